#pragma once

#include "Views/Common/RowDelegate.h"
#include "Views/Workspace/WorkingTreeChangeListModel.h"

// Paints the prepared rows of a WorkingTreeChangeListModel: folder rows and change rows,
// 34 points high.
class WorkingTreeChangeDelegate : public RowDelegate<WorkingTreeChangeListModel>
{
    Q_OBJECT

public:
    using RowDelegate<WorkingTreeChangeListModel>::RowDelegate;

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                  const WorkingTreeChangeListRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const WorkingTreeChangeListRow &row) const override;
};
