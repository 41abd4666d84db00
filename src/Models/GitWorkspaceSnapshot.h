#pragma once

#include "Models/EnumCoding.h"
#include "Models/GitRecords.h"
#include "Models/WorkingTreeChange.h"
#include "Models/WorkspaceOperations.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A remote of the working copy; separate from the repository record's GitRemote.
struct GitRemoteInfo
{
    QString name{};
    QString fetchURL{};
    QString pushURL{};

    QString id() const { return name; }
    bool operator==(const GitRemoteInfo &) const = default;
};

size_t qHash(const GitRemoteInfo &remote, size_t seed = 0);

// A tag and the commit it marks. An annotated tag is an object of its own: its hash is
// never shown as the commit, and its note is not the commit's message.
struct GitTagInfo
{
    QString name{};
    // Of the tagged commit (the tag object peeled), not of an annotated tag's own object.
    QString shortHash{};
    // An annotated tag's own note; the commit's subject for a lightweight tag.
    QString subject{};
    // When the tag was made: an annotated tag's date, a lightweight one's commit date.
    std::optional<QDateTime> date{};
    QString commitSubject{};
    std::optional<QDateTime> commitDate{};
    bool isAnnotated = false;

    QString id() const { return name; }
    bool operator==(const GitTagInfo &) const = default;
};

struct GitStashInfo
{
    QString reference{};
    qint64 index = 0;
    QString hash{};
    QList<QString> parentHashes{};
    QString author{};
    std::optional<QDateTime> date{};
    QString summary{};
    std::optional<QString> originalBranch{};

    QString id() const { return reference; }
    QString shortHash() const;
    // The message without git's "WIP on <branch>:" or "On <branch>:" prefix.
    QString displaySummary() const;

    bool operator==(const GitStashInfo &) const = default;
};

struct GitStashFile
{
    QString path{};
    std::optional<QString> oldPath{};
    FileStatus status = FileStatus::modified;
    std::optional<qint64> additions{};
    std::optional<qint64> deletions{};

    QString id() const { return path; }
    bool operator==(const GitStashFile &) const = default;
};

// What a new stash takes in.
enum class GitStashContentScope { trackedOnly, includeUntracked, includeIgnored };

QString rawValue(GitStashContentScope scope);
QString title(GitStashContentScope scope);
template<> inline QList<GitStashContentScope> allCases<GitStashContentScope>()
{
    return {GitStashContentScope::trackedOnly, GitStashContentScope::includeUntracked,
            GitStashContentScope::includeIgnored};
}

struct GitWorktreeInfo
{
    QString path{};
    QString headHash{};
    std::optional<QString> branch{};
    bool isBare = false;
    bool isDetached = false;
    bool isLocked = false;
    bool isPrunable = false;

    QString id() const { return path; }
    // The folder's name, a trailing slash ignored.
    QString directoryName() const;

    bool operator==(const GitWorktreeInfo &) const = default;
};

// The upstream of the current branch and how far the two have moved apart.
struct BranchTrackingStatus
{
    std::optional<QString> upstream{};
    qint64 ahead = 0;
    qint64 behind = 0;

    static const BranchTrackingStatus &empty();
    bool operator==(const BranchTrackingStatus &) const = default;
};

// How much of the snapshot a refresh reloads; full covers everything workingTree does.
enum class WorkspaceRefreshScope { full, workingTree };

// Everything the working-copy screens show at once; replaced whole on every refresh.
struct GitWorkspaceSnapshot
{
    QList<WorkingTreeChange> stagedChanges{};
    QList<WorkingTreeChange> unstagedChanges{};
    QList<Branch> localBranches{};
    QList<Branch> remoteBranches{};
    QList<GitRemoteInfo> remotes{};
    QList<GitTagInfo> tags{};
    QList<GitStashInfo> stashes{};
    QList<GitWorktreeInfo> worktrees{};
    std::optional<GitOperationStatus> operationStatus{};
    GitFlowState gitFlow{};
    QList<GitSubmoduleInfo> submodules{};
    QString currentBranch{};
    QString headCommitHash{};
    BranchTrackingStatus tracking{};

    // Staged then unstaged; a file changed in both areas is listed twice.
    QList<WorkingTreeChange> allChanges() const;
    // This snapshot with a change list just read whose line counts are still coming: a
    // change whose status entry is the same as here keeps the counts it has here until its
    // new ones arrive; the others stay pending.
    GitWorkspaceSnapshot withListedChanges(QList<WorkingTreeChange> staged, QList<WorkingTreeChange> unstaged) const;

    static const GitWorkspaceSnapshot &empty();
};
