/*
 * Keeps one to-do inbox snapshot under a single user-defaults key. On load it keeps only the
 * actions whose repository id is in the caller's list. It returns none when no action survives.
 */
#include "Utilities/TodoInboxCache.h"

#include "Utilities/JsonSettingStore.h"
#include "Utilities/SettingsKeys.h"

#include <QSet>

void TodoInboxCache::save(const TodoInboxSnapshot &snapshot)
{
    JsonSettingStore(*m_defaults).setValue(SettingsKeys::todoInboxSnapshot, snapshot.toJson());
}

std::optional<TodoInboxSnapshot> TodoInboxCache::load(const QList<Repository> &repositories) const
{
    const std::optional<TodoInboxSnapshot> stored =
        JsonSettingStore(*m_defaults).value(SettingsKeys::todoInboxSnapshot, TodoInboxSnapshot::read);
    if (!stored)
        return std::nullopt;
    // Only ids are needed here, so a set suffices and a list that repeats an id does no harm.
    QSet<QUuid> known;
    known.reserve(repositories.size());
    for (const Repository &repository : repositories)
        known.insert(repository.id);

    TodoInboxSnapshot snapshot;
    for (const TodoInboxAction &action : stored->actions) {
        if (known.contains(action.repositoryID))
            snapshot.actions.append(action);
    }
    if (snapshot.actions.isEmpty())
        return std::nullopt;
    // Warnings belong to the load that raised them.
    snapshot.refreshedAt = stored->refreshedAt;
    return snapshot;
}
