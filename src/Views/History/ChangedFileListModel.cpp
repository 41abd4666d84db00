/*
 * Turns a commit's changed-file records into keyed list rows and answers the text roles for them.
 */
#include "Views/History/ChangedFileListModel.h"

#include "Platform/Gui/PlainToolTip.h"

ChangedFileDiffRow ChangedFileDiffRow::make(const ChangedFile &file)
{
    ChangedFileDiffRow row{file, {}};
    // The old-path line is made only when the old path really differs, so an oldPath equal to the
    // path gives no second line.
    if (file.oldPath && *file.oldPath != file.path)
        row.oldPathText = QStringLiteral("原路径：") + *file.oldPath;
    return row;
}

ChangedFileListModel::ChangedFileListModel(QObject *parent)
    : KeyedListModel<ChangedFileDiffRow>(parent)
{
}

void ChangedFileListModel::setFiles(const QList<ChangedFile> &files)
{
    QList<ChangedFileDiffRow> rows;
    rows.reserve(files.size());
    for (const ChangedFile &file : files)
        rows.append(ChangedFileDiffRow::make(file));
    setRows(std::move(rows));
}

QVariant ChangedFileListModel::rowData(const ChangedFileDiffRow &row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return row.file.path;
    case Qt::ToolTipRole: return PlainToolTip::text(row.file.path);
    // Other roles are empty; the delegates paint from the row itself.
    default: return {};
    }
}
