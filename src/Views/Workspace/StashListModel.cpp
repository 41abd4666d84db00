/*
 * Holds the full stash list and the search text, and rebuilds the shown rows from both whenever
 * either one changes. The keyed base's setRows then reconciles those rows with the ones already
 * shown. Each row carries its stash, the displayed summary and an index badge.
 */
#include "Views/Workspace/StashListModel.h"

#include "Platform/Gui/PlainToolTip.h"
#include "Utilities/TextFilter.h"

StashRow StashRow::make(const GitStashInfo &stash)
{
    // The badge comes from the stash index; for example, index 2 gives "#2".
    return {stash, stash.displaySummary(), QStringLiteral("#%1").arg(stash.index)};
}

StashListModel::StashListModel(QObject *parent)
    : KeyedListModel<StashRow>(parent)
{
}

QList<GitStashInfo> StashListModel::filteredStashes(const QList<GitStashInfo> &stashes, const QString &searchText)
{
    return TextFilter::filtered(stashes, searchText, [](const GitStashInfo &stash) {
        return QStringList{stash.reference, stash.displaySummary(), stash.originalBranch.value_or(QString()),
                           stash.author};
    });
}

void StashListModel::setStashes(const QList<GitStashInfo> &stashes)
{
    m_all = stashes;
    apply();
}

void StashListModel::setSearchText(const QString &text)
{
    // An unchanged text skips the rebuild.
    if (text == m_searchText)
        return;
    m_searchText = text;
    apply();
}

void StashListModel::apply()
{
    QList<StashRow> shown;
    for (const GitStashInfo &stash : filteredStashes(m_all, m_searchText))
        shown.append(StashRow::make(stash));
    // Rows are rebuilt from m_all each time, so the filter never narrows an already filtered list.
    setRows(std::move(shown));
}

const GitStashInfo *StashListModel::stashAt(const QModelIndex &index) const
{
    const StashRow *row = rowAt(index);
    return row ? &row->stash : nullptr;
}

QVariant StashListModel::rowData(const StashRow &row, int role) const
{
    switch (role) {
    case Qt::DisplayRole: return row.summary;
    // The tooltip shows the stash's raw summary, while the row itself shows the displayed one.
    case Qt::ToolTipRole: return PlainToolTip::text(row.stash.summary);
    default: return {};
    }
}
