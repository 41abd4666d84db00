/*
 * Groups working-tree changes by the first segment of their path for display. A file at the root
 * is a group of its own; files under one top folder share a group, naturally sorted inside, and
 * the groups are naturally sorted too. Groups hold indices into the original list, and the paths
 * are kept so fits can tell whether a later list still matches.
 */
#include "Utilities/ChangeListGrouping.h"

#include "Utilities/NaturalOrder.h"

#include <QHash>

#include <algorithm>

ChangeListGrouping::ChangeListGrouping(const QList<WorkingTreeChange> &changes)
{
    m_paths.reserve(changes.size());
    QList<QString> folderOrder;
    QHash<QString, QList<qsizetype>> buckets;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const QString &path = changes[i].path;
        m_paths.append(path);
        // Only the first slash counts: "src/a/b.cpp" lands in folder "src", and "README" becomes a
        // group of its own.
        const qsizetype slash = path.indexOf(u'/');
        if (slash < 0) {
            m_positions.append(QList<qsizetype>{i});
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
        m_positions.append(std::move(bucket));
    }
    // Multi-file groups sort by folder name and single-entry groups by full path; a folder holding
    // one file therefore sorts by that file's full path too.
    NaturalOrder::sort(m_positions, [&changes](const QList<qsizetype> &item) {
        const QString &path = changes[item.first()].path;
        return item.size() == 1 ? path : path.left(path.indexOf(u'/'));
    });
}

bool ChangeListGrouping::fits(const QList<WorkingTreeChange> &changes) const
{
    // The four-iterator form of std::equal also returns false when the lengths differ.
    return std::equal(m_paths.cbegin(), m_paths.cend(), changes.cbegin(), changes.cend(),
                      [](const QString &path, const WorkingTreeChange &change) { return path == change.path; });
}
