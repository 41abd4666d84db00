#pragma once

#include "Models/GitWorkspaceSnapshot.h"

#include <QAbstractListModel>

// The files of the selected stash, identified by path.
class StashFileListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { PathRole = Qt::UserRole + 1 };

    explicit StashFileListModel(QObject *parent = nullptr);

    void setFiles(const QList<GitStashFile> &files);
    const QList<GitStashFile> &files() const { return m_files; }
    const GitStashFile *fileAt(const QModelIndex &index) const;
    QModelIndex indexOfPath(const QString &path) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<GitStashFile> m_files;
};
