/*
 * Fills a WorkingTreeChange from its arguments and defaults to an unstaged modification. Line
 * counts that are left out stay nullopt, which differs from a count of zero.
 */
#pragma once

#include "Models/WorkingTreeChange.h"

#include <optional>

// A working-tree change as the status reader would report it.
inline WorkingTreeChange makeChange(const QString &path, FileStatus status = FileStatus::modified,
                                    WorkingTreeArea area = WorkingTreeArea::unstaged,
                                    std::optional<qint64> additions = std::nullopt,
                                    std::optional<qint64> deletions = std::nullopt)
{
    WorkingTreeChange value;
    value.path = path;
    value.status = status;
    value.area = area;
    value.additions = additions;
    value.deletions = deletions;
    return value;
}
