/*
 * Models the worktree parent folders as a list with one active id, and stores both under two
 * user-defaults keys. select, add and remove keep the active id pointing at a listed entry. load
 * rebuilds the list, falling back to entries made from the older single-value keys, then checks
 * the stored choice against it. save writes the list and the choice separately.
 */
#include "Utilities/WorktreeParentStore.h"

#include "Models/JsonCoding.h"
#include "Platform/UserDefaults.h"
#include "Utilities/JsonSettingStore.h"
#include "Utilities/SettingsKeys.h"

std::optional<WorktreeParentEntry> WorktreeParents::active() const
{
    return entry(activeID);
}

std::optional<WorktreeParentEntry> WorktreeParents::entry(const QString &id) const
{
    for (const WorktreeParentEntry &listed : entries) {
        if (listed.id() == id)
            return listed;
    }
    return std::nullopt;
}

bool WorktreeParents::select(const QString &id)
{
    if (!entry(id))
        return false;
    activeID = id;
    return true;
}

bool WorktreeParents::add(const WorktreeParentEntry &added)
{
    // An id already listed is not appended again, yet it still becomes active. Adding an existing
    // entry therefore acts as a select and keeps the listed entry, not the given one.
    if (!entry(added.id()))
        entries.append(added);
    activeID = added.id();
    return true;
}

bool WorktreeParents::remove(const QString &id)
{
    if (entries.size() < 2)
        return false;
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&](const WorktreeParentEntry &e) { return e.id() == id; });
    if (it == entries.end())
        return false;
    entries.erase(it);
    // The first remaining entry takes over: removing active `a` from [a, b, c] makes `b` active.
    if (activeID == id)
        activeID = entries.first().id();
    return true;
}

WorktreeParents WorktreeParentStore::load() const
{
    WorktreeParents parents;
    parents.entries = JsonSettingStore(m_defaults)
                          .list(SettingsKeys::worktreeParentEntries, WorktreeParentEntry::read)
                          .value_or(QList<WorktreeParentEntry>());
    if (parents.entries.isEmpty()) {
        parents.entries = WorktreeParentEntry::initialEntries(m_defaults.string(SettingsKeys::worktreeParentPreset),
                                                              m_defaults.string(SettingsKeys::worktreeParentDirectory));
    }
    const QString stored = m_defaults.string(SettingsKeys::worktreeActiveParentEntry).value_or(QString());
    // A stored id that is not in the list, or none stored, makes the last entry active.
    parents.activeID = parents.entry(stored) ? stored : parents.entries.last().id();
    return parents;
}

void WorktreeParentStore::save(const WorktreeParents &parents)
{
    JsonSettingStore(m_defaults)
        .setValue(SettingsKeys::worktreeParentEntries,
                  JsonCoding::array(parents.entries, &WorktreeParentEntry::toJson));
    m_defaults.setString(SettingsKeys::worktreeActiveParentEntry, parents.activeID);
}
