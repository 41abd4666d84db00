#pragma once

#include "Views/Common/RowDelegate.h"
#include "Views/Workspace/StashFileListModel.h"

// A stash file row: status symbol, the path (the old path below when it moved), and the
// line-count pair when both counts are known.
class StashFileRowDelegate : public RowDelegate<StashFileListModel>
{
    Q_OBJECT

public:
    explicit StashFileRowDelegate(const StashFileListModel *model, QObject *parent = nullptr);

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const StashFileRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const StashFileRow &row) const override;
};
