#pragma once

#include <QStyledItemDelegate>

// Paints the sidebar's rows from the model's prepared roles: section titles, symbol and
// title, the change count capsule, the current branch's check mark, the two-line stash and
// worktree rows and trailing captions.
class SidebarDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int rowHeight = 28;
    static constexpr int twoLineHeight = 42;
    static constexpr int headerHeight = 28;
    static constexpr int gapHeight = 12;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
