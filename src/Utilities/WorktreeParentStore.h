#pragma once

#include "Models/WorkspaceOperations.h"

#include <QList>
#include <QString>

#include <optional>

class UserDefaults;

// The parent folders offered for new worktrees and the one chosen. Kept per user, not per
// repository; never empty.
struct WorktreeParents
{
    QList<WorktreeParentEntry> entries{WorktreeParentEntry(WorktreeParentPreset::sibling)};
    QString activeID = QStringLiteral("sibling");

    // The first entry with the active id, or none.
    std::optional<WorktreeParentEntry> active() const;
    std::optional<WorktreeParentEntry> entry(const QString &id) const;

    // Each returns false, changing nothing, when it refuses: choosing an id not listed,
    // removing the last entry or one not listed. Adding lists an entry once and chooses it;
    // removing the chosen entry chooses the first one left.
    bool select(const QString &id);
    bool add(const WorktreeParentEntry &entry);
    bool remove(const QString &id);

    bool operator==(const WorktreeParents &) const = default;
};

// WorktreeParents in the user defaults.
class WorktreeParentStore
{
public:
    explicit WorktreeParentStore(UserDefaults &defaults)
        : m_defaults(defaults)
    {
    }

    // The stored list (unreadable entries skipped); when none is left, the list made from the
    // older single-value settings. The stored choice when it is listed, else the last entry.
    WorktreeParents load() const;
    // The list, then the choice (stored even when the list could not be).
    void save(const WorktreeParents &parents);

private:
    UserDefaults &m_defaults;
};
