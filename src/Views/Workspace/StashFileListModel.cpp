#include "Views/Workspace/StashFileListModel.h"
#include "Platform/Gui/PlainToolTip.h"

StashFileListModel::StashFileListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void StashFileListModel::setFiles(const QList<GitStashFile> &files)
{
    if (files == m_files)
        return;
    beginResetModel();
    m_files = files;
    endResetModel();
}

const GitStashFile *StashFileListModel::fileAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_files.size())
        return nullptr;
    return &m_files[index.row()];
}

QModelIndex StashFileListModel::indexOfPath(const QString &path) const
{
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        if (m_files[i].path == path)
            return index(int(i));
    }
    return {};
}

int StashFileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant StashFileListModel::data(const QModelIndex &index, int role) const
{
    const GitStashFile *file = fileAt(index);
    if (!file)
        return {};
    switch (role) {
    case Qt::ToolTipRole:
        return PlainToolTip::text(file->path);
    case Qt::DisplayRole:
    case PathRole:
        return file->path;
    default:
        return {};
    }
}
