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

namespace {

QStringList searchedTexts(const WorkingTreeChange &change)
{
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

QList<QList<qsizetype>> changeListPositions(const QList<WorkingTreeChange> &changes)
{
    QList<QList<qsizetype>> items;
    QList<QString> folderOrder;
    QHash<QString, QList<qsizetype>> buckets;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const QString &path = changes[i].path;
        const qsizetype slash = path.indexOf(u'/');
        if (slash < 0) {
            items.append(QList<qsizetype>{i});
            continue;
        }
        const QString folder = path.left(slash);
        auto bucket = buckets.find(folder);
        if (bucket == buckets.end()) {
            folderOrder.append(folder);
            bucket = buckets.insert(folder, {});
        }
        bucket->append(i);
    }
    for (const QString &folder : folderOrder) {
        QList<qsizetype> bucket = buckets.take(folder);
        NaturalOrder::sort(bucket, [&changes](qsizetype i) { return changes[i].path; });
        items.append(std::move(bucket));
    }
    NaturalOrder::sort(items, [&changes](const QList<qsizetype> &item) {
        const QString &path = changes[item.first()].path;
        return item.size() == 1 ? path : path.left(path.indexOf(u'/'));
    });
    return items;
}

QList<WorkingTreeChangeListItem> changeListItems(const QList<WorkingTreeChange> &changes)
{
    QList<WorkingTreeChangeListItem> items;
    for (const QList<qsizetype> &positions : changeListPositions(changes)) {
        const WorkingTreeChange &first = changes[positions.first()];
        if (positions.size() == 1) {
            items.append(WorkingTreeChangeListItem::file(first));
            continue;
        }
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
    return change.path.startsWith(prefix) ? change.path.mid(prefix.size()) : change.path;
}

} // namespace WorkingTreeChangeList
