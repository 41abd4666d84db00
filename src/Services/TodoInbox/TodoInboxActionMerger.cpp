/*
 * Collapses one load's actions so each id appears once, then sorts them. The hash maps an id to
 * that action's index in the output list, so a later duplicate is folded into the entry made by
 * its first appearance, and that entry keeps its place until the final sort.
 */
#include "Services/TodoInbox/TodoInboxActionMerger.h"

#include <QHash>

#include <algorithm>

namespace TodoInboxActionMerger {

QList<TodoInboxAction> merge(const QList<TodoInboxAction> &actions)
{
    QList<TodoInboxAction> merged;
    merged.reserve(actions.size());
    QHash<QString, qsizetype> slotOfId;
    slotOfId.reserve(actions.size());
    for (const TodoInboxAction &action : actions) {
        const auto found = slotOfId.constFind(action.id);
        if (found == slotOfId.constEnd()) {
            slotOfId.insert(action.id, merged.size());
            merged.append(action);
        } else {
            TodoInboxAction &stored = merged[*found];
            stored = stored.merging(action);
        }
    }
    // Ascending rank decides first, then the later updatedAt. Folding leaves every id unique, so
    // the last comparison settles any remaining tie and the order is total.
    std::stable_sort(merged.begin(), merged.end(), [](const TodoInboxAction &a, const TodoInboxAction &b) {
        if (rank(a.urgency) != rank(b.urgency))
            return rank(a.urgency) < rank(b.urgency);
        if (a.updatedAt != b.updatedAt)
            return a.updatedAt > b.updatedAt;
        return a.id < b.id;
    });
    return merged;
}

} // namespace TodoInboxActionMerger
