/*
 * Builds the items of a change list from ChangeListGrouping's positions. A position list of one
 * change becomes a file item, and a longer one becomes a folder group under the first change's
 * top-level folder. The file also holds the search match over path and status raw value, and the
 * path shown inside a folder. A folder's line totals are summed from its changes on each call.
 */
#include "Views/Workspace/WorkingTreeChangeListItem.h"

#include "Utilities/ChangeListGrouping.h"
#include "Utilities/TextFilter.h"

QString WorkingTreeChangeDirectoryGroup::id() const
{
    return rawValue(area) + QStringLiteral(":directory:") + directoryPath;
}

namespace {

// Sums one optional count over all changes through a member pointer. A single missing count makes
// the whole total missing: counts 3, 5 and absent give no total, while 3 and 5 give 8. An empty
// list sums to 0.
template<typename Field> std::optional<qint64> total(const QList<WorkingTreeChange> &changes, Field field)
{
    qint64 sum = 0;
    for (const WorkingTreeChange &change : changes) {
        const std::optional<qint64> &count = change.*field;
        if (!count)
            return std::nullopt;
        sum += *count;
    }
    return sum;
}

} // namespace

std::optional<qint64> WorkingTreeChangeDirectoryGroup::additions() const
{
    return total(changes, &WorkingTreeChange::additions);
}

std::optional<qint64> WorkingTreeChangeDirectoryGroup::deletions() const
{
    return total(changes, &WorkingTreeChange::deletions);
}

WorkingTreeChangeListItem WorkingTreeChangeListItem::directory(WorkingTreeChangeDirectoryGroup group)
{
    return WorkingTreeChangeListItem(std::move(group));
}

WorkingTreeChangeListItem WorkingTreeChangeListItem::file(WorkingTreeChange change)
{
    return WorkingTreeChangeListItem(std::move(change));
}

QString WorkingTreeChangeListItem::id() const
{
    return isDirectory() ? group().id() : change().id();
}

namespace WorkingTreeChangeList {

namespace {

QStringList searchedTexts(const WorkingTreeChange &change)
{
    // Both the path and the status raw value are searched.
    return {change.path, rawValue(change.status)};
}

} // namespace

bool matchesSearch(const WorkingTreeChange &change, const QString &searchText)
{
    return TextFilter::matches(searchText, searchedTexts(change));
}

QList<WorkingTreeChange> filteredChanges(const QList<WorkingTreeChange> &changes, const QString &searchText)
{
    return TextFilter::filtered(changes, searchText, searchedTexts);
}

QList<WorkingTreeChangeListItem> changeListItems(const QList<WorkingTreeChange> &changes)
{
    QList<WorkingTreeChangeListItem> items;
    const ChangeListGrouping grouping(changes);
    for (const QList<qsizetype> &positions : grouping.positions()) {
        const WorkingTreeChange &first = changes[positions.first()];
        // A single position stays a file item even when its path lies in a folder.
        if (positions.size() == 1) {
            items.append(WorkingTreeChangeListItem::file(first));
            continue;
        }
        // The folder name is the first change's path up to its first slash; for example,
        // "Sources/App/main.cpp" gives "Sources".
        WorkingTreeChangeDirectoryGroup group{first.area, first.path.left(first.path.indexOf(u'/')), {}};
        group.changes.reserve(positions.size());
        for (qsizetype i : positions)
            group.changes.append(changes[i]);
        items.append(WorkingTreeChangeListItem::directory(std::move(group)));
    }
    return items;
}

QString displayPath(const WorkingTreeChange &change, const QString &directoryPath)
{
    const QString prefix = directoryPath + u'/';
    // Only a path starting with the folder and a slash is shortened. "Sources/a.cpp" under
    // "Sources" shows "a.cpp", while "SourcesX/a.cpp" keeps its full path, because the prefix
    // includes the slash.
    return change.path.startsWith(prefix) ? change.path.mid(prefix.size()) : change.path;
}

} // namespace WorkingTreeChangeList
