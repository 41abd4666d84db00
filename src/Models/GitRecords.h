#pragma once

#include "Models/EnumCoding.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// Records of branches, commits, changed files and parsed diffs. Records with an `id`
// draw a new random one whenever they are made, so two reads of the same commit differ;
// a copy keeps the identifier and compares equal.

enum class FileStatus { modified, added, deleted, renamed, untracked };

QString rawValue(FileStatus status);
template<> inline QList<FileStatus> allCases<FileStatus>()
{
    return {FileStatus::modified, FileStatus::added, FileStatus::deleted, FileStatus::renamed, FileStatus::untracked};
}

enum class DiffLineType { added, removed, unchanged, context };

struct Branch
{
    QUuid id = QUuid::createUuid();
    QString name{};
    bool isLocal = true;
    bool isCurrent = false;
    std::optional<QString> commitHash{};
    std::optional<QString> commitMessage{};
    std::optional<QDateTime> lastCommitDate{};
    std::optional<QString> upstreamBranch{};
};

struct ChangedFile
{
    QUuid id = QUuid::createUuid();
    QString path{};
    std::optional<QString> oldPath{};
    FileStatus status = FileStatus::modified;
    std::optional<qint64> additions{};
    std::optional<qint64> deletions{};

    bool operator==(const ChangedFile &) const = default;
};

struct Commit
{
    QUuid id = QUuid::createUuid();
    QString hash{};
    QString shortHash{};
    QString message{};
    QString author{};
    QString authorEmail{};
    QDateTime date{};
    QList<QString> parentHashes{};
    QList<ChangedFile> changedFiles{};

    bool operator==(const Commit &) const = default;
};

struct DiffLine
{
    QUuid id = QUuid::createUuid();
    std::optional<qint64> oldLineNumber{};
    std::optional<qint64> newLineNumber{};
    QString content{};
    DiffLineType type = DiffLineType::context;
    // A line of a combined diff (a conflicted file against both sides): git's column per
    // side, each '+', '-' or ' '. Empty in a two-way diff.
    QString combinedMarkers{};

    bool operator==(const DiffLine &) const = default;
};

struct FileDiff
{
    QString path{};
    FileStatus status = FileStatus::modified;
    QList<DiffLine> lines{};
    // Set instead of lines when the diff is too large to show: the file's size in bytes.
    std::optional<qint64> omittedFileSize{};

    bool operator==(const FileDiff &) const = default;
};

// One entry of the plain working-tree status list.
struct FileChange
{
    QUuid id = QUuid::createUuid();
    QString path{};
    FileStatus status = FileStatus::modified;
};
