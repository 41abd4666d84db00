/*
 * Flattens the conflicted files and their blocks into one keyed row list. Each file contributes a
 * header row, then its own blocks in order, then an actions row for its buttons. Keys combine the
 * kind, the block's index within its file and the path, so rows of different files never share a
 * key. File headers show the path through LosslessText. Blocks show ours over theirs. Actions rows
 * return no data.
 */
#include "Views/Operations/ConflictListModel.h"

#include "Platform/Gui/PlainToolTip.h"
#include "Platform/LosslessText.h"

QString ConflictRow::key() const
{
    // The path last: it may hold any character.
    switch (kind) {
    case Kind::file: return QStringLiteral("file:") + path;
    // For example, the third block of "a:b.c" has the key "hunk:2:a:b.c".
    case Kind::hunk: return QStringLiteral("hunk:%1:").arg(hunkIndex) + path;
    case Kind::actions: return QStringLiteral("actions:") + path;
    }
    return {};
}

ConflictListModel::ConflictListModel(QObject *parent)
    : KeyedListModel<ConflictRow>(parent)
{
}

QList<ConflictHunk> ConflictListModel::hunksOf(const QString &path, const QList<ConflictHunk> &hunks)
{
    QList<ConflictHunk> matching;
    for (const ConflictHunk &hunk : hunks) {
        // Paths must be exactly equal to match.
        if (hunk.filePath == path)
            matching.append(hunk);
    }
    return matching;
}

void ConflictListModel::setContent(const QStringList &files, const QList<ConflictHunk> &hunks)
{
    QList<ConflictRow> rows;
    for (const QString &path : files) {
        // Rows that are not blocks carry an index of −1 and an empty block.
        rows.append({ConflictRow::Kind::file, path, -1, {}});
        const QList<ConflictHunk> own = hunksOf(path, hunks);
        // The index counts only this file's blocks, so it restarts at 0 for every file.
        for (int i = 0; i < own.size(); ++i)
            rows.append({ConflictRow::Kind::hunk, path, i, own.at(i)});
        rows.append({ConflictRow::Kind::actions, path, -1, {}});
    }
    setRows(std::move(rows));
}

QVariant ConflictListModel::rowData(const ConflictRow &row, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (row.kind) {
    case ConflictRow::Kind::file:
        return role == Qt::ToolTipRole ? QVariant(PlainToolTip::text(LosslessText::displayed(row.path)))
                                       : QVariant(LosslessText::displayed(row.path));
    case ConflictRow::Kind::hunk:
        // Blocks have display text but no tooltip. Actions rows have neither.
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Ours: ") + row.hunk.oursContent
                                                  + QStringLiteral("\nTheirs: ") + row.hunk.theirsContent)
                                       : QVariant();
    case ConflictRow::Kind::actions: return {};
    }
    return {};
}
