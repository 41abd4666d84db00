#include "Views/Workspace/WorkingTreeChangeListItem.h"

#include "Utilities/NaturalOrder.h"
#include "Utilities/TextFilter.h"

#include <QHash>

QString WorkingTreeChangeDirectoryGroup::id() const
{
    return rawValue(area) + QStringLiteral(":directory:") + directoryPath;
}

namespace {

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

QList<WorkingTreeChange> filteredChanges(const QList<WorkingTreeChange> &changes, const QString &searchText)
{
    return TextFilter::filtered(changes, searchText, [](const WorkingTreeChange &change) {
        return QStringList{change.path, rawValue(change.status)};
    });
}

QList<WorkingTreeChangeListItem> changeListItems(const QList<WorkingTreeChange> &changes)
{
    QList<WorkingTreeChangeListItem> items;
    QList<QString> folderOrder;
    QHash<QString, QList<WorkingTreeChange>> buckets;
    for (const WorkingTreeChange &change : changes) {
        const qsizetype slash = change.path.indexOf(u'/');
        if (slash < 0) {
            items.append(WorkingTreeChangeListItem::file(change));
            continue;
        }
        const QString folder = change.path.left(slash);
        auto bucket = buckets.find(folder);
        if (bucket == buckets.end()) {
            folderOrder.append(folder);
            bucket = buckets.insert(folder, {});
        }
        bucket->append(change);
    }
    for (const QString &folder : folderOrder) {
        QList<WorkingTreeChange> bucket = buckets.take(folder);
        if (bucket.size() == 1) {
            items.append(WorkingTreeChangeListItem::file(bucket.first()));
            continue;
        }
        NaturalOrder::sort(bucket, [](const WorkingTreeChange &c) { return c.path; });
        const WorkingTreeArea area = bucket.first().area;
        items.append(WorkingTreeChangeListItem::directory({area, folder, std::move(bucket)}));
    }
    NaturalOrder::sort(items, [](const WorkingTreeChangeListItem &item) {
        return item.isDirectory() ? item.group().directoryPath : item.change().path;
    });
    return items;
}

QString displayPath(const WorkingTreeChange &change, const QString &directoryPath)
{
    const QString prefix = directoryPath + u'/';
    return change.path.startsWith(prefix) ? change.path.mid(prefix.size()) : change.path;
}

} // namespace WorkingTreeChangeList
