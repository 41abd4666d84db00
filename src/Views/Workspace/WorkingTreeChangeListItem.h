#pragma once

#include "Models/WorkingTreeChange.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// The changes of one list under one top-level folder (two or more of them).
struct WorkingTreeChangeDirectoryGroup
{
    WorkingTreeArea area = WorkingTreeArea::unstaged;
    QString directoryPath{};
    QList<WorkingTreeChange> changes{};

    // "unstaged:directory:Sources": also the key of the screen's expanded folders.
    QString id() const;
    // Absent as soon as one change lacks its count.
    std::optional<qint64> additions() const;
    std::optional<qint64> deletions() const;

    bool operator==(const WorkingTreeChangeDirectoryGroup &) const = default;
};

// One entry of a change list: a folder item or a change shown on its own.
class WorkingTreeChangeListItem
{
public:
    enum class Kind { directory, file };

    static WorkingTreeChangeListItem directory(WorkingTreeChangeDirectoryGroup group);
    static WorkingTreeChangeListItem file(WorkingTreeChange change);

    Kind kind() const { return m_value.index() == 0 ? Kind::directory : Kind::file; }
    bool isDirectory() const { return kind() == Kind::directory; }
    // Only valid for the matching kind.
    const WorkingTreeChangeDirectoryGroup &group() const { return std::get<0>(m_value); }
    const WorkingTreeChange &change() const { return std::get<1>(m_value); }

    QString id() const;

    bool operator==(const WorkingTreeChangeListItem &) const = default;

private:
    explicit WorkingTreeChangeListItem(std::variant<WorkingTreeChangeDirectoryGroup, WorkingTreeChange> value)
        : m_value(std::move(value))
    {
    }

    std::variant<WorkingTreeChangeDirectoryGroup, WorkingTreeChange> m_value;
};

// The pure rules of a change list: filter, grouping and order, display paths. (Status
// symbols and the line-count pair are FileStatusStyle's.)
namespace WorkingTreeChangeList {

// The changes whose path (or else status raw value) contains the text, case-insensitively,
// in their given order. An empty text keeps everything; the text is not trimmed.
QList<WorkingTreeChange> filteredChanges(const QList<WorkingTreeChange> &changes, const QString &searchText);

// True when the change passes the search text (its path or status raw value).
bool matchesSearch(const WorkingTreeChange &change, const QString &searchText);

// Root-level files and top-level folders with two or more changes, in file-name order
// (digit runs by value, case-insensitive); a folder with one change stays a file item. The
// same items as positions in the list are a ChangeListGrouping.
QList<WorkingTreeChangeListItem> changeListItems(const QList<WorkingTreeChange> &changes);

// The path shown for a change inside a folder: the path without "folder/".
QString displayPath(const WorkingTreeChange &change, const QString &directoryPath);

} // namespace WorkingTreeChangeList
