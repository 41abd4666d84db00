#include "Views/Workspace/StashListModel.h"
#include "Platform/Gui/PlainToolTip.h"

StashListModel::StashListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

QList<GitStashInfo> StashListModel::filteredStashes(const QList<GitStashInfo> &stashes, const QString &searchText)
{
    if (searchText.isEmpty())
        return stashes;
    QList<GitStashInfo> kept;
    for (const GitStashInfo &stash : stashes) {
        const bool matches = stash.reference.contains(searchText, Qt::CaseInsensitive)
            || stash.displaySummary().contains(searchText, Qt::CaseInsensitive)
            || (stash.originalBranch && stash.originalBranch->contains(searchText, Qt::CaseInsensitive))
            || stash.author.contains(searchText, Qt::CaseInsensitive);
        if (matches)
            kept.append(stash);
    }
    return kept;
}

void StashListModel::setStashes(const QList<GitStashInfo> &stashes)
{
    m_all = stashes;
    apply();
}

void StashListModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    apply();
}

void StashListModel::apply()
{
    QList<GitStashInfo> shown = filteredStashes(m_all, m_searchText);
    bool sameRows = shown.size() == m_shown.size();
    for (qsizetype i = 0; sameRows && i < shown.size(); ++i)
        sameRows = shown[i].reference == m_shown[i].reference;
    if (!sameRows) {
        beginResetModel();
        m_shown = std::move(shown);
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == m_shown[i])
            continue;
        m_shown[i] = shown[i];
        const QModelIndex changed = index(int(i));
        emit dataChanged(changed, changed);
    }
}

QModelIndex StashListModel::indexOfReference(const QString &reference) const
{
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        if (m_shown[i].reference == reference)
            return index(int(i));
    }
    return {};
}

const GitStashInfo *StashListModel::stashAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return nullptr;
    return &m_shown[index.row()];
}

int StashListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant StashListModel::data(const QModelIndex &index, int role) const
{
    const GitStashInfo *stash = stashAt(index);
    if (!stash)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return stash->displaySummary();
    case Qt::ToolTipRole:
        return PlainToolTip::text(stash->summary);
    case ReferenceRole:
        return stash->reference;
    case StashRole:
        return QVariant::fromValue(*stash);
    default:
        return {};
    }
}
