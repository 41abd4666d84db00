#pragma once

#include "Models/GitWorkspaceSnapshot.h"
#include "Views/Common/KeyedListModel.h"

// One file of a stash, as its delegate paints it.
struct StashFileRow
{
    GitStashFile file;
    // "原路径：old" under a moved file; empty otherwise.
    QString oldPathText;

    static StashFileRow make(const GitStashFile &file);
    QString key() const { return file.path; }
    bool operator==(const StashFileRow &) const = default;
};

// The files of the selected stash, keyed by path.
class StashFileListModel : public KeyedListModel<StashFileRow>
{
    Q_OBJECT

public:
    explicit StashFileListModel(QObject *parent = nullptr);

    void setFiles(const QList<GitStashFile> &files);
    const GitStashFile *fileAt(const QModelIndex &index) const;

protected:
    QVariant rowData(const StashFileRow &row, int role) const override;
};
