/*
 * Builds the flat row list for the branch view: section header rows and branch rows in one list.
 * Keys keep headers, local branches and remote branches apart, so KeyedListModel can move rows in
 * place. Header rows are enabled but not selectable, and only branch rows have a tooltip.
 */
#include "Views/References/BranchListModel.h"

#include "Platform/Gui/PlainToolTip.h"

QString BranchListRow::key() const
{
    // Header keys are fixed, so a header keeps its identity when only its text changes. E.g. "其他分支
    // (3)" becoming "其他分支 (2)" updates one row instead of replacing it.
    if (kind == Kind::section)
        return isCurrentRow ? QStringLiteral("section:current") : QStringLiteral("section:others");
    // A local branch may be called like a remote one ("origin/x"): the kind keeps them apart.
    return (isLocal ? QStringLiteral("local:") : QStringLiteral("remote:")) + name;
}

BranchListModel::BranchListModel(QObject *parent)
    : KeyedListModel<BranchListRow>(parent)
{
}

QList<BranchListRow> BranchListModel::rowsOf(const QList<Branch> &branches)
{
    auto rowOf = [](const Branch &branch, bool current) {
        BranchListRow row;
        row.name = branch.name;
        row.isLocal = branch.isLocal;
        row.isCurrentRow = current;
        row.commitMessage = branch.commitMessage.value_or(QString());
        return row;
    };
    QList<BranchListRow> rows;
    for (const Branch &branch : branches) {
        if (!branch.isCurrent)
            continue;
        // Fields in declaration order: kind, title, name, isLocal, isCurrentRow, commitMessage.
        // Only the first current branch gets the section; the loop stops there.
        rows.append({BranchListRow::Kind::section, QStringLiteral("当前分支"), {}, true, true, {}});
        rows.append(rowOf(branch, true));
        break;
    }
    QList<BranchListRow> others;
    for (const Branch &branch : branches) {
        if (!branch.isCurrent)
            others.append(rowOf(branch, false));
    }
    // E.g. [main (current), dev, origin/main] gives: 当前分支, main, 其他分支 (2), dev, origin/main. With
    // only the current branch, no second header appears.
    if (!others.isEmpty()) {
        rows.append(
            {BranchListRow::Kind::section, QStringLiteral("其他分支 (%1)").arg(others.size()), {}, true, false, {}});
        rows.append(others);
    }
    return rows;
}

void BranchListModel::setBranches(const QList<Branch> &branches)
{
    setRows(rowsOf(branches));
}

Qt::ItemFlags BranchListModel::flags(const QModelIndex &index) const
{
    const BranchListRow *row = rowAt(index);
    // Headers drop the selectable flag the base model would give.
    if (row && row->kind == BranchListRow::Kind::section)
        return Qt::ItemIsEnabled;
    return KeyedListModel<BranchListRow>::flags(index);
}

QVariant BranchListModel::rowData(const BranchListRow &row, int role) const
{
    const QString text = row.kind == BranchListRow::Kind::section ? row.title : row.name;
    switch (role) {
    case Qt::DisplayRole: return text;
    case Qt::ToolTipRole:
        // Section headers get no tooltip; branch names go through PlainToolTip.
        return row.kind == BranchListRow::Kind::branch ? QVariant(PlainToolTip::text(text)) : QVariant();
    default: return {};
    }
}
