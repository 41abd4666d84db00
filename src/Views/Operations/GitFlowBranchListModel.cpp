/*
 * Turns a list of branch names into rows that all carry the same finish flag, and gives each row's
 * name as its display, tooltip and accessible text.
 */
#include "Views/Operations/GitFlowBranchListModel.h"

void GitFlowBranchListModel::setBranches(const QList<QString> &names, bool canFinish)
{
    QList<GitFlowBranchRow> rows;
    rows.reserve(names.size());
    for (const QString &name : names)
        rows.append({name, canFinish});
    setRows(std::move(rows));
}

QVariant GitFlowBranchListModel::rowData(const GitFlowBranchRow &row, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
        return row.name;
    return {};
}
