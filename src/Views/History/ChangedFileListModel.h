#pragma once

#include "Models/GitRecords.h"
#include "Views/Common/KeyedListModel.h"

// One changed file of a commit as its row paints it.
struct ChangedFileDiffRow
{
    ChangedFile file;
    // "原路径：old" when the file had another path before; empty otherwise.
    QString oldPathText;

    static ChangedFileDiffRow make(const ChangedFile &file);
    // Paths are unique within one commit's changes; the selection is a path.
    QString key() const { return file.path; }
    bool operator==(const ChangedFileDiffRow &other) const
    {
        // The record's id is new on every read; the row shows the rest.
        return file.path == other.file.path && file.oldPath == other.file.oldPath && file.status == other.file.status
            && file.additions == other.file.additions && file.deletions == other.file.deletions
            && oldPathText == other.oldPathText;
    }
};

// The changed files of one commit, in the order git lists them.
class ChangedFileListModel : public KeyedListModel<ChangedFileDiffRow>
{
    Q_OBJECT

public:
    explicit ChangedFileListModel(QObject *parent = nullptr);

    void setFiles(const QList<ChangedFile> &files);

protected:
    QVariant rowData(const ChangedFileDiffRow &row, int role) const override;
};
