/*
 * Keeps one dashboard snapshot under a single user-defaults key. On load it filters that snapshot
 * against the repositories the caller knows now. Summaries are rebound to the current repository
 * value by id, and items of unknown ids are dropped. A result with nothing left counts as nothing
 * stored.
 */
#include "Utilities/RepositoryDashboardCache.h"

#include "Utilities/JsonSettingStore.h"
#include "Utilities/SettingsKeys.h"

#include <QHash>

void RepositoryDashboardCache::save(const RepositoryDashboardSnapshot &snapshot)
{
    JsonSettingStore(*m_defaults).setValue(SettingsKeys::repositoryDashboardSnapshot, snapshot.toJson());
}

std::optional<RepositoryDashboardSnapshot> RepositoryDashboardCache::load(const QList<Repository> &repositories) const
{
    const std::optional<RepositoryDashboardSnapshot> stored =
        JsonSettingStore(*m_defaults)
            .value(SettingsKeys::repositoryDashboardSnapshot, RepositoryDashboardSnapshot::read);
    if (!stored)
        return std::nullopt;

    // A list that names an id twice binds the first.
    QHash<QUuid, const Repository *> known;
    known.reserve(repositories.size());
    for (const Repository &repository : repositories) {
        if (!known.contains(repository.id))
            known.insert(repository.id, &repository);
    }

    RepositoryDashboardSnapshot snapshot;
    for (const RepositoryDashboardSummary &summary : stored->summaries) {
        // value() yields null for an id not in the list, so summaries of repositories no longer
        // known are dropped here.
        if (const Repository *current = known.value(summary.id())) {
            RepositoryDashboardSummary rebound = summary;
            rebound.repository = *current;
            snapshot.summaries.append(std::move(rebound));
        }
    }
    for (const RepositoryDashboardItem &item : stored->items) {
        if (known.contains(item.repositoryID))
            snapshot.items.append(item);
    }
    // The stored time is copied only once something survived, so a returned snapshot always
    // carries it.
    if (snapshot.summaries.isEmpty() && snapshot.items.isEmpty())
        return std::nullopt;
    snapshot.refreshedAt = stored->refreshedAt;
    return snapshot;
}
