#pragma once

#include "Views/Common/RowDelegate.h"
#include "Views/Shell/SidebarModel.h"

// Paints the sidebar's prepared rows: section titles, symbol and title, the change count
// capsule, the current branch's check mark, the two-line stash and worktree rows and
// trailing captions.
class SidebarDelegate : public RowDelegate<SidebarModel>
{
    Q_OBJECT
public:
    using RowDelegate<SidebarModel>::RowDelegate;

    static constexpr int rowHeightPlain = 28;
    static constexpr int twoLineHeight = 42;
    static constexpr int headerHeight = 28;
    static constexpr int gapHeight = 12;

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const SidebarRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const SidebarRow &row) const override;
};
