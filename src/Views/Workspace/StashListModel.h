#pragma once

#include "Models/GitWorkspaceSnapshot.h"

#include <QAbstractListModel>

// The stash list after the filter, one row per stash, identified by its reference. A refresh
// that keeps the same references in the same order only updates rows in place.
class StashListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        ReferenceRole = Qt::UserRole + 1,
        StashRole, // the GitStashInfo
    };

    explicit StashListModel(QObject *parent = nullptr);

    void setStashes(const QList<GitStashInfo> &stashes);
    void setSearchText(const QString &text);
    const QList<GitStashInfo> &allStashes() const { return m_all; }
    const QList<GitStashInfo> &shownStashes() const { return m_shown; }

    // The stashes whose reference, displayed summary, original branch or author contain the
    // text, case-insensitively; an empty text keeps all. The text is not trimmed.
    static QList<GitStashInfo> filteredStashes(const QList<GitStashInfo> &stashes, const QString &searchText);

    QModelIndex indexOfReference(const QString &reference) const;
    const GitStashInfo *stashAt(const QModelIndex &index) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void apply();

    QList<GitStashInfo> m_all;
    QList<GitStashInfo> m_shown;
    QString m_searchText;
};

Q_DECLARE_METATYPE(GitStashInfo)
