#pragma once

#include "Models/GitWorkspaceSnapshot.h"
#include "Views/Common/KeyedListModel.h"

// One stash of the list, prepared for its delegate.
struct StashRow
{
    GitStashInfo stash;
    QString summary; // the displayed summary
    QString badge; // "#n"

    static StashRow make(const GitStashInfo &stash);
    QString key() const { return stash.reference; }
    bool operator==(const StashRow &) const = default;
};

// The stash list after the filter, one row per stash, keyed by its reference. A refresh
// moves, inserts and removes rows in place; changed rows are updated.
class StashListModel : public KeyedListModel<StashRow>
{
    Q_OBJECT

public:
    explicit StashListModel(QObject *parent = nullptr);

    void setStashes(const QList<GitStashInfo> &stashes);
    void setSearchText(const QString &text);
    const QList<GitStashInfo> &allStashes() const { return m_all; }
    bool isFilteredEmpty() const { return rows().isEmpty(); }

    // The stashes whose reference, displayed summary, original branch or author contain the
    // text, case-insensitively; an empty text keeps all. The text is not trimmed.
    static QList<GitStashInfo> filteredStashes(const QList<GitStashInfo> &stashes, const QString &searchText);

    const GitStashInfo *stashAt(const QModelIndex &index) const;

protected:
    QVariant rowData(const StashRow &row, int role) const override;

private:
    void apply();

    QList<GitStashInfo> m_all;
    QString m_searchText;
};
