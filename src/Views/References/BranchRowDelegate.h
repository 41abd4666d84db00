#pragma once

#include "Views/Common/RowDelegate.h"
#include "Views/References/BranchListModel.h"

// A branch of the branch list: the kind's symbol on a faint circle (green for the current
// branch, blue for a local one, orange for a remote one), the name with the "当前" badge,
// the tip's subject, the kind line, and the actions button at the end. Section headers as
// secondary titles.
class BranchRowDelegate : public RowDelegate<BranchListModel>
{
    Q_OBJECT

public:
    explicit BranchRowDelegate(const BranchListModel *model, QObject *parent = nullptr);

    // Where a branch row of this rectangle has its actions button.
    static QRect menuButtonRect(const QRect &rowRect);

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const BranchListRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const BranchListRow &row) const override;
};
