#pragma once

#include "Models/RepositoryDashboard.h"
#include "Views/Common/KeyedListModel.h"
#include "Views/Common/RowDelegate.h"

// One card of a lane, keyed by the item's id so a refresh that merges another repository's
// entry inserts and removes around it and the selection and scroll position stay.
struct DashboardWorkRow
{
    RepositoryDashboardItem item{};

    QString key() const { return item.id; }
    bool operator==(const DashboardWorkRow &) const = default;
};

class DashboardLaneModel : public KeyedListModel<DashboardWorkRow>
{
    Q_OBJECT

public:
    using KeyedListModel::KeyedListModel;

    void setItems(const QList<RepositoryDashboardItem> &items);

protected:
    QVariant rowData(const DashboardWorkRow &row, int role) const override;
};

// Paints a card: the item's symbol in its tone, then the repository's avatar and name, the
// title in at most two lines, the subtitle, and the detail with the status and "打开". The
// selected card has the accent tint.
class DashboardWorkRowDelegate : public RowDelegate<DashboardLaneModel>
{
    Q_OBJECT

public:
    using RowDelegate::RowDelegate;

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const DashboardWorkRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const DashboardWorkRow &row) const override;
};
