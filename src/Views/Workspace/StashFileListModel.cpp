/*
 * Turns a stash's files into keyed rows for a list view. Each GitStashFile becomes a StashFileRow
 * with a prepared old-path caption, setFiles hands all rows to KeyedListModel, and rowData answers
 * the display and tooltip roles with the path.
 */
#include "Views/Workspace/StashFileListModel.h"

#include "Platform/Gui/PlainToolTip.h"

StashFileRow StashFileRow::make(const GitStashFile &file)
{
    // The caption appears only when an old path exists and differs from the current path.
    const bool moved = file.oldPath && *file.oldPath != file.path;
    return {file, moved ? QStringLiteral("原路径：") + *file.oldPath : QString()};
}

StashFileListModel::StashFileListModel(QObject *parent)
    : KeyedListModel<StashFileRow>(parent)
{
}

void StashFileListModel::setFiles(const QList<GitStashFile> &files)
{
    QList<StashFileRow> rows;
    rows.reserve(files.size());
    for (const GitStashFile &file : files)
        rows.append(StashFileRow::make(file));
    setRows(std::move(rows));
}

const GitStashFile *StashFileListModel::fileAt(const QModelIndex &index) const
{
    const StashFileRow *row = rowAt(index);
    return row ? &row->file : nullptr;
}

QVariant StashFileListModel::rowData(const StashFileRow &row, int role) const
{
    switch (role) {
    case Qt::ToolTipRole: return PlainToolTip::text(row.file.path);
    case Qt::DisplayRole: return row.file.path;
    default: return {};
    }
}
