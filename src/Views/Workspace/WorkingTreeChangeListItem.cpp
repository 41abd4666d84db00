#include "Views/Workspace/WorkingTreeChangeListItem.h"

#include "Utilities/AppColor.h"
#include "Utilities/StringUtils.h"

#include <QCollator>
#include <QHash>
#include <QPalette>

#include <algorithm>
#include <functional>

QString WorkingTreeChangeDirectoryGroup::id() const
{
    return rawValue(area) + QStringLiteral(":directory:") + directoryPath;
}

namespace {

template <typename Field>
std::optional<qint64> total(const QList<WorkingTreeChange> &changes, Field field)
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

// Stable sort by keys computed once per element.
template <typename T>
void sortByName(QList<T> &values, const QCollator &collator, const std::function<QString(const T &)> &name)
{
    if (values.size() < 2)
        return;
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keyed;
    keyed.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        keyed.emplace_back(collator.sortKey(name(values[i])), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return a.first.compare(b.first) < 0;
    });
    QList<T> sorted;
    sorted.reserve(values.size());
    for (const auto &entry : keyed)
        sorted.append(std::move(values[entry.second]));
    values = std::move(sorted);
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
    if (searchText.isEmpty())
        return changes;
    QList<WorkingTreeChange> kept;
    for (const WorkingTreeChange &change : changes) {
        if (change.path.contains(searchText, Qt::CaseInsensitive)
            || rawValue(change.status).contains(searchText, Qt::CaseInsensitive))
            kept.append(change);
    }
    return kept;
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
    const QCollator collator = StringUtils::standardCollator();
    for (const QString &folder : folderOrder) {
        QList<WorkingTreeChange> bucket = buckets.take(folder);
        if (bucket.size() == 1) {
            items.append(WorkingTreeChangeListItem::file(bucket.first()));
            continue;
        }
        sortByName<WorkingTreeChange>(bucket, collator, [](const WorkingTreeChange &c) { return c.path; });
        const WorkingTreeArea area = bucket.first().area;
        items.append(WorkingTreeChangeListItem::directory({area, folder, std::move(bucket)}));
    }
    sortByName<WorkingTreeChangeListItem>(items, collator, [](const WorkingTreeChangeListItem &item) {
        return item.isDirectory() ? item.group().directoryPath : item.change().path;
    });
    return items;
}

QString displayPath(const WorkingTreeChange &change, const QString &directoryPath)
{
    const QString prefix = directoryPath + u'/';
    return change.path.startsWith(prefix) ? change.path.mid(prefix.size()) : change.path;
}

QString statusIcon(FileStatus status)
{
    switch (status) {
    case FileStatus::modified: return QStringLiteral("pencil.circle.fill");
    case FileStatus::added: return QStringLiteral("plus.circle.fill");
    case FileStatus::deleted: return QStringLiteral("minus.circle.fill");
    case FileStatus::renamed: return QStringLiteral("arrow.right.circle.fill");
    case FileStatus::untracked: return QStringLiteral("doc.badge.plus");
    }
    return QStringLiteral("doc.badge.plus");
}

QString statusLetter(FileStatus status)
{
    switch (status) {
    case FileStatus::modified: return QStringLiteral("M");
    case FileStatus::added: return QStringLiteral("A");
    case FileStatus::deleted: return QStringLiteral("D");
    case FileStatus::renamed: return QStringLiteral("R");
    case FileStatus::untracked: return QStringLiteral("U");
    }
    return QStringLiteral("?");
}

namespace {

// The desktop's system tints, a lighter variant for dark backgrounds.
QColor systemTint(const QPalette &palette, QColor light, QColor dark)
{
    return AppColor::isDark(palette) ? dark : light;
}

} // namespace

QColor statusColor(FileStatus status, const QPalette &palette)
{
    switch (status) {
    case FileStatus::modified: return systemTint(palette, QColor(232, 130, 0), QColor(255, 159, 10));
    case FileStatus::added: return additionsColor(palette);
    case FileStatus::deleted: return deletionsColor(palette);
    case FileStatus::renamed: return systemTint(palette, QColor(0, 110, 230), QColor(10, 132, 255));
    case FileStatus::untracked: break;
    }
    return palette.color(QPalette::PlaceholderText);
}

QColor additionsColor(const QPalette &palette)
{
    return systemTint(palette, QColor(36, 160, 70), QColor(48, 209, 88));
}

QColor deletionsColor(const QPalette &palette)
{
    return systemTint(palette, QColor(220, 50, 40), QColor(255, 69, 58));
}

LineCountPair lineCountPair(qint64 additions, qint64 deletions)
{
    return {u'+' + QString::number(additions), QChar(0x2212) + QString::number(deletions)};
}

} // namespace WorkingTreeChangeList
