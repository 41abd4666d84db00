/*
 * Spells out each FileStatus case as its raw text, which fromRawValue matches against the cases
 * allCases lists; an out-of-range value gives empty text.
 */
#include "Models/GitRecords.h"

QString rawValue(FileStatus status)
{
    switch (status) {
    case FileStatus::modified: return QStringLiteral("modified");
    case FileStatus::added: return QStringLiteral("added");
    case FileStatus::deleted: return QStringLiteral("deleted");
    case FileStatus::renamed: return QStringLiteral("renamed");
    case FileStatus::untracked: return QStringLiteral("untracked");
    }
    return {};
}
