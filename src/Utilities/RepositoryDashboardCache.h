#pragma once

#include "Models/Repository.h"
#include "Models/RepositoryDashboard.h"

#include <QList>

#include <optional>

class UserDefaults;

// The last dashboard snapshot, kept in the user defaults so that a window shows the board
// of the last launch (or of another window) at once while its own refresh runs. Every call
// goes to the store; all windows share the one value and the last save wins.
class RepositoryDashboardCache
{
public:
    // `defaults` must outlive the cache.
    explicit RepositoryDashboardCache(UserDefaults &defaults)
        : m_defaults(&defaults)
    {
    }
    virtual ~RepositoryDashboardCache() = default;

    // Replaces what is stored with the snapshot as compact JSON.
    virtual void save(const RepositoryDashboardSnapshot &snapshot);

    // What is stored for the repositories known now: each kept summary tied to the current
    // repository value by id, the items of known ids in stored order (their old names kept),
    // the stored time, never the stored warning. None when nothing is stored, the stored
    // value does not read (it is left as it is), or nothing of it is kept.
    virtual std::optional<RepositoryDashboardSnapshot> load(const QList<Repository> &repositories) const;

private:
    UserDefaults *m_defaults;
};
