#pragma once

#include "Models/TodoInbox.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

class UserDefaults;

// When the user marked each action handled, by action id, so that the action stays hidden
// until its host reports a newer update. Entries are never removed by the inbox.
class TodoInboxDismissalStore
{
public:
    using Dismissals = QHash<QString, QDateTime>;

    // `defaults` must outlive the store.
    explicit TodoInboxDismissalStore(UserDefaults &defaults)
        : m_defaults(&defaults)
    {
    }

    // Empty when nothing is stored or the value does not read.
    Dismissals load() const;
    void save(const Dismissals &dismissals);

    // Records the later of `at` and the action's updatedAt, replacing an earlier entry.
    void dismiss(const TodoInboxAction &action, const QDateTime &at);
    // Whether the action was dismissed and not updated since (an equal time counts).
    bool isDismissed(const TodoInboxAction &action) const;
    static bool isDismissed(const TodoInboxAction &action, const Dismissals &dismissals);
    // The actions not dismissed, in order; the stored value is read once for the whole list.
    QList<TodoInboxAction> withoutDismissed(const QList<TodoInboxAction> &actions) const;
    // Keeps only the entries of the given actions.
    void prune(const QList<TodoInboxAction> &keeping);

private:
    UserDefaults *m_defaults;
};
