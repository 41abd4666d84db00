/*
 * Builds one row per conflicted path in the given order. The raw path is kept as the key, and its
 * displayable form is computed once here. The display, tooltip and accessible roles all return
 * that displayable form.
 */
#include "Views/Operations/ConflictPathListModel.h"

#include "Platform/LosslessText.h"

void ConflictPathListModel::setPaths(const QList<QString> &paths)
{
    QList<ConflictPathRow> rows;
    rows.reserve(paths.size());
    for (const QString &path : paths)
        rows.append({path, LosslessText::displayed(path)});
    setRows(std::move(rows));
}

QVariant ConflictPathListModel::rowData(const ConflictPathRow &row, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
        return row.shown;
    return {};
}
