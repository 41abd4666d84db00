/*
 * Wraps each issue in a row keyed by its host id and hands the list to the base model. The
 * display, tooltip and accessible roles all show "#number title".
 */
#include "Views/Issues/WorkItemListModel.h"

void WorkItemListModel::setItems(const QList<WorkItem> &items)
{
    QList<WorkItemRow> rows;
    rows.reserve(items.size());
    for (const WorkItem &item : items)
        rows.append(WorkItemRow{item});
    setRows(std::move(rows));
}

QVariant WorkItemListModel::rowData(const WorkItemRow &row, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
        return QStringLiteral("#") + QString::number(row.item.id.number) + u' ' + row.item.title;
    return {};
}
