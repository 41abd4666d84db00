#pragma once

#include "Models/EnumCoding.h"
#include "Models/GitRecords.h"

#include <QString>

#include <optional>

enum class WorkingTreeArea { staged, unstaged };

QString rawValue(WorkingTreeArea area);
template<> inline QList<WorkingTreeArea> allCases<WorkingTreeArea>()
{
    return {WorkingTreeArea::staged, WorkingTreeArea::unstaged};
}

// One changed file of the working copy in one area; the same file may appear in both.
struct WorkingTreeChange
{
    QString path{};
    std::optional<QString> oldPath{};
    FileStatus status = FileStatus::modified;
    WorkingTreeArea area = WorkingTreeArea::unstaged;
    std::optional<qint64> additions{};
    std::optional<qint64> deletions{};
    // The list is read, its line counts not yet: absent counts mean "not known yet" here,
    // not "binary". Screens show no "+0 −0" for such a change.
    bool lineCountsPending = false;

    // "staged:src/a.c" and "unstaged:src/a.c" are distinct list identities.
    QString id() const { return rawValue(area) + u':' + path; }
    // The same status entry: everything but the line counts.
    bool sameEntry(const WorkingTreeChange &other) const
    {
        return path == other.path && oldPath == other.oldPath && status == other.status && area == other.area;
    }

    bool operator==(const WorkingTreeChange &) const = default;
};

size_t qHash(const WorkingTreeChange &change, size_t seed = 0);

// What a running fetch, pull or push shows: its title and git's latest progress line.
struct WorkspaceOperationProgress
{
    QString title{};
    std::optional<QString> detail{};

    // In user-perceived characters, not bytes or UTF-16 units.
    static constexpr int maximumDetailLength = 90;

    // Text of at most maximumDetailLength characters: a longer one keeps its first 89
    // followed by "…".
    static QString limitedDetail(const QString &text);

    bool operator==(const WorkspaceOperationProgress &) const = default;
};
