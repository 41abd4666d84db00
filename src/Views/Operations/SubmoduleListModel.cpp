/*
 * Turns submodule snapshots into prepared rows, each with a state text and a warning flag, and
 * answers the view's roles from them. The display and accessible text is the name plus the state,
 * and the tooltip is the path.
 */
#include "Views/Operations/SubmoduleListModel.h"

#include "Platform/LosslessText.h"

SubmoduleRow SubmoduleRow::make(const GitSubmoduleInfo &submodule)
{
    SubmoduleRow row;
    row.submodule = submodule;
    // The state text checks the initialised flag first. A submodule that is both uninitialised and
    // on a different commit reads 未初始化, but is still drawn orange.
    if (!submodule.isInitialized)
        row.stateText = QStringLiteral("未初始化");
    else if (submodule.hasDifferentCommit)
        row.stateText = QStringLiteral("提交不一致");
    else
        row.stateText = QStringLiteral("已就绪");
    // Orange follows the commit, also for a submodule not initialised.
    row.stateIsWarning = submodule.hasDifferentCommit;
    return row;
}

void SubmoduleListModel::setSubmodules(const QList<GitSubmoduleInfo> &submodules)
{
    QList<SubmoduleRow> rows;
    rows.reserve(submodules.size());
    for (const GitSubmoduleInfo &submodule : submodules)
        rows.append(SubmoduleRow::make(submodule));
    // The rows are handed over whole. KeyedListModel's setRows matches them to existing rows by
    // key, which is the path.
    setRows(std::move(rows));
}

QVariant SubmoduleListModel::rowData(const SubmoduleRow &row, int role) const
{
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return row.submodule.name + QLatin1Char(' ') + row.stateText;
    if (role == Qt::ToolTipRole)
        return LosslessText::displayed(row.submodule.path);
    return {};
}
