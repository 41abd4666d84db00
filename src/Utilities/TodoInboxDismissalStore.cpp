/*
 * Keeps a map of action id to the time the action was marked handled, stored as one JSON object
 * under a user-defaults key. Each call reads or rewrites the whole map. dismiss, prune and save
 * replace it. isDismissed and withoutDismissed compare an action's updatedAt with its entry, so a
 * later host update shows the action again.
 */
#include "Utilities/TodoInboxDismissalStore.h"

#include "Models/JsonCoding.h"
#include "Utilities/JsonSettingStore.h"
#include "Utilities/SettingsKeys.h"

#include <QJsonObject>
#include <QSet>

namespace {

TodoInboxDismissalStore::Dismissals readDismissals(const JsonValueReader &value)
{
    const QJsonObject object = value.object().object();
    TodoInboxDismissalStore::Dismissals dismissals;
    dismissals.reserve(object.size());
    for (auto member = object.constBegin(); member != object.constEnd(); ++member)
        dismissals.insert(member.key(), JsonValueReader(member.value()).storedDate());
    return dismissals;
}

} // namespace

TodoInboxDismissalStore::Dismissals TodoInboxDismissalStore::load() const
{
    return JsonSettingStore(*m_defaults)
        .value(SettingsKeys::todoInboxDismissals, readDismissals)
        .value_or(Dismissals());
}

void TodoInboxDismissalStore::save(const Dismissals &dismissals)
{
    QJsonObject object;
    for (auto entry = dismissals.constBegin(); entry != dismissals.constEnd(); ++entry)
        object.insert(entry.key(), JsonCoding::storedDate(entry.value()));
    JsonSettingStore(*m_defaults).setValue(SettingsKeys::todoInboxDismissals, object);
}

void TodoInboxDismissalStore::dismiss(const TodoInboxAction &action, const QDateTime &at)
{
    Dismissals dismissals = load();
    // Storing the later time keeps the current update hidden even when the local clock is behind
    // the host: at 10:00 against an updatedAt of 10:05 records 10:05.
    dismissals.insert(action.id, at < action.updatedAt ? action.updatedAt : at);
    save(dismissals);
}

bool TodoInboxDismissalStore::isDismissed(const TodoInboxAction &action) const
{
    return isDismissed(action, load());
}

bool TodoInboxDismissalStore::isDismissed(const TodoInboxAction &action, const Dismissals &dismissals)
{
    const auto entry = dismissals.constFind(action.id);
    // No entry, or an update after the entry, means the action is shown; updatedAt 10:05 against
    // an entry of 10:05 stays hidden.
    return entry != dismissals.constEnd() && action.updatedAt <= *entry;
}

QList<TodoInboxAction> TodoInboxDismissalStore::withoutDismissed(const QList<TodoInboxAction> &actions) const
{
    const Dismissals dismissals = load();
    if (dismissals.isEmpty())
        return actions;
    QList<TodoInboxAction> kept;
    kept.reserve(actions.size());
    for (const TodoInboxAction &action : actions) {
        if (!isDismissed(action, dismissals))
            kept.append(action);
    }
    return kept;
}

void TodoInboxDismissalStore::prune(const QList<TodoInboxAction> &keeping)
{
    QSet<QString> ids;
    for (const TodoInboxAction &action : keeping)
        ids.insert(action.id);
    Dismissals dismissals = load();
    // Ids missing from `keeping` are dropped, and the map is written back even when nothing
    // changed.
    dismissals.removeIf([&](const auto &entry) { return !ids.contains(entry.key()); });
    save(dismissals);
}
