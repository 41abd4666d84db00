#pragma once

#include "Models/EnumCoding.h"
#include "Models/GitRecords.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Which references the history follows.
enum class GitHistoryScope { allReferences, currentBranch };

QString rawValue(GitHistoryScope scope);
QString title(GitHistoryScope scope);
template<> inline QList<GitHistoryScope> allCases<GitHistoryScope>()
{
    return {GitHistoryScope::allReferences, GitHistoryScope::currentBranch};
}

// What the history starts on a chosen commit; the git arguments belong to the service.
enum class GitHistoryOperation { merge, rebase, cherryPick };

// One reference decoration of a commit.
struct GitReference
{
    // The raw value is also the order of kinds on a commit: head, local, remote, tag.
    enum class Kind { head = 0, localBranch = 1, remoteBranch = 2, tag = 3 };

    QString fullName{};
    QString displayName{};
    Kind kind = Kind::head;
    bool isCurrent = false;

    // "1:refs/heads/main", "0:HEAD": unique among one repository's references.
    QString id() const { return QString::number(int(kind)) + u':' + fullName; }

    bool operator==(const GitReference &) const = default;
};

int rawValue(GitReference::Kind kind);
std::optional<GitReference::Kind> gitReferenceKindFromRawValue(int raw);

size_t qHash(const GitReference &reference, size_t seed = 0);

// What checking out a commit from the history means: switch to a local branch, or make a
// local branch from a remote one.
struct GitHistoryCheckoutTarget
{
    enum class Kind { local, remote };

    Kind kind = Kind::local;
    QString branch{}; // local
    QString remoteBranch{}; // remote: display name such as origin/feature/x
    QString localBranch{}; // remote: the local name to create, such as feature/x

    static GitHistoryCheckoutTarget local(const QString &branch) { return {Kind::local, branch, {}, {}}; }
    static GitHistoryCheckoutTarget remote(const QString &remoteBranch, const QString &localBranch)
    {
        return {Kind::remote, {}, remoteBranch, localBranch};
    }

    bool operator==(const GitHistoryCheckoutTarget &) const = default;
};

// Display names of the local and remote branch references, each once, first place kept.
QList<QString> branchNames(const QList<GitReference> &references);

// Another local branch of the commit before the current one; else the first remote branch
// as a local branch named after its first "/"; else nothing.
std::optional<GitHistoryCheckoutTarget> checkoutTarget(const QList<GitReference> &references);

struct GitHistorySnapshot
{
    QList<Commit> commits{};
    // Keyed by the full hash of the commit a reference points at (annotated tags peeled).
    QHash<QString, QList<GitReference>> referencesByHash{};
    bool isTruncated = false;

    // The commit that HEAD is on, or nothing when no reference is current.
    std::optional<QString> currentCommitHash() const;

    static const GitHistorySnapshot &empty();
};
