#pragma once

#include "Models/Repository.h"
#include "Models/TodoInbox.h"

#include <QList>
#include <QString>

#include <optional>

class UserDefaults;

// The last inbox a load or a mark-handled request left, kept in the user defaults so that a
// window shows it at once while the hosts are asked again. Every call goes to the store; all
// windows share the one value and the last save wins. Nothing is reported: a value that does
// not read counts as absent and stays stored until the next save.
class TodoInboxCache
{
public:
    // `defaults` must outlive the cache.
    explicit TodoInboxCache(UserDefaults &defaults)
        : m_defaults(&defaults)
    {
    }

    // Replaces what is stored with the snapshot as compact JSON.
    void save(const TodoInboxSnapshot &snapshot);

    // The stored actions of the repositories given, in stored order, with the stored time and
    // no warnings. None when nothing is stored, it does not read, or no action is kept.
    std::optional<TodoInboxSnapshot> load(const QList<Repository> &repositories) const;

private:
    UserDefaults *m_defaults;
};
