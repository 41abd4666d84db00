#pragma once

#include "Models/WorkItem.h"
#include "Views/Common/KeyedListModel.h"

// One issue as a board card or a list row, keyed by its id on the host.
struct WorkItemRow
{
    WorkItem item;

    QString key() const { return item.id.id(); }
    bool operator==(const WorkItemRow &) const = default;
};

// The issues of one board column, or of the list, in the order given.
class WorkItemListModel : public KeyedListModel<WorkItemRow>
{
public:
    using KeyedListModel::KeyedListModel;

    void setItems(const QList<WorkItem> &items);

protected:
    QVariant rowData(const WorkItemRow &row, int role) const override;
};
