/*
 * Gives the history scope its stored raw values and user-facing titles, codes reference kinds as
 * their integers, and derives from one commit's reference decorations the branch names to list and
 * the branch a checkout should use. The snapshot helpers find HEAD's commit among the decorated
 * hashes and share one empty snapshot.
 */
#include "Models/GitHistory.h"

#include <QHashFunctions>

QString rawValue(GitHistoryScope scope)
{
    switch (scope) {
    case GitHistoryScope::allReferences: return QStringLiteral("allReferences");
    case GitHistoryScope::currentBranch: return QStringLiteral("currentBranch");
    }
    return {};
}

QString title(GitHistoryScope scope)
{
    switch (scope) {
    case GitHistoryScope::allReferences: return QStringLiteral("所有分支");
    case GitHistoryScope::currentBranch: return QStringLiteral("当前分支");
    }
    return {};
}

int rawValue(GitReference::Kind kind)
{
    return int(kind);
}

std::optional<GitReference::Kind> gitReferenceKindFromRawValue(int raw)
{
    // Only 0 to 3, the four declared kinds, are accepted: 2 gives remoteBranch, while 4 or -1 give
    // nothing.
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return GitReference::Kind(raw);
}

size_t qHash(const GitReference &reference, size_t seed)
{
    // Hashes the same four fields the defaulted == compares, so equal references hash equal.
    return qHashMulti(seed, reference.fullName, reference.displayName, int(reference.kind), reference.isCurrent);
}

QList<QString> branchNames(const QList<GitReference> &references)
{
    QList<QString> names;
    for (const GitReference &reference : references) {
        // Heads and tags are skipped; contains keeps a name listed twice at its first place.
        if (reference.kind != GitReference::Kind::localBranch && reference.kind != GitReference::Kind::remoteBranch)
            continue;
        if (!names.contains(reference.displayName))
            names.append(reference.displayName);
    }
    return names;
}

// With main current and feature also local, feature is returned at once; with only main, main
// comes back through firstLocal, which only ever holds a current branch.
std::optional<GitHistoryCheckoutTarget> checkoutTarget(const QList<GitReference> &references)
{
    const GitReference *firstLocal = nullptr;
    for (const GitReference &reference : references) {
        if (reference.kind != GitReference::Kind::localBranch)
            continue;
        if (!reference.isCurrent)
            return GitHistoryCheckoutTarget::local(reference.displayName);
        if (!firstLocal)
            firstLocal = &reference;
    }
    if (firstLocal)
        return GitHistoryCheckoutTarget::local(firstLocal->displayName);

    for (const GitReference &reference : references) {
        if (reference.kind != GitReference::Kind::remoteBranch)
            continue;
        // Only the first remote branch counts, even when a later one would have a name.
        const qsizetype slash = reference.displayName.indexOf(u'/');
        // origin/feature/x gives the local name feature/x; origin or origin/ gives nothing, and no
        // later remote is tried.
        if (slash < 0 || slash + 1 == reference.displayName.size())
            return std::nullopt;
        return GitHistoryCheckoutTarget::remote(reference.displayName, reference.displayName.mid(slash + 1));
    }
    return std::nullopt;
}

std::optional<QString> GitHistorySnapshot::currentCommitHash() const
{
    // QHash order is arbitrary, so the answer is fixed only while a single key holds a current
    // reference.
    for (auto it = referencesByHash.cbegin(); it != referencesByHash.cend(); ++it) {
        for (const GitReference &reference : it.value()) {
            if (reference.isCurrent)
                return it.key();
        }
    }
    return std::nullopt;
}

const GitHistorySnapshot &GitHistorySnapshot::empty()
{
    static const GitHistorySnapshot snapshot;
    return snapshot;
}
