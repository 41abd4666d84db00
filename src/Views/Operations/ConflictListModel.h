#pragma once

#include "Services/Git/MergeService.h"
#include "Views/Common/KeyedListModel.h"

#include <QStringList>

// One row of the conflict list: a file's header, one of its conflict blocks, or the row of
// its two whole-file buttons.
struct ConflictRow
{
    enum class Kind { file, hunk, actions };

    Kind kind = Kind::file;
    QString path;
    int hunkIndex = -1; // the block's place among its file's blocks
    ConflictHunk hunk;

    QString key() const;
    bool operator==(const ConflictRow &) const = default;
};

// The conflicted files in their order, each followed by its blocks and its buttons. A
// resolution removes its file's rows in place; the other files keep theirs.
class ConflictListModel : public KeyedListModel<ConflictRow>
{
    Q_OBJECT

public:
    explicit ConflictListModel(QObject *parent = nullptr);

    void setContent(const QStringList &files, const QList<ConflictHunk> &hunks);

    // The blocks whose path is `path` as a whole (no prefix match, no case folding), in order.
    static QList<ConflictHunk> hunksOf(const QString &path, const QList<ConflictHunk> &hunks);

protected:
    QVariant rowData(const ConflictRow &row, int role) const override;
};
