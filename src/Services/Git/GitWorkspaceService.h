#pragma once

#include "Platform/Process.h"
#include "Services/Git/GitError.h"
#include "Services/Git/GitWorkspaceParsers.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The working-copy engine: reads the workspace snapshot and carries out the workbench's
// operations. It keeps no state; every call names its repository. Synchronous members
// block the calling thread and belong on Async::processPool() (never the GUI thread).
class GitWorkspaceService
{
public:
    struct GitOutput
    {
        QString output;   // standard output as git wrote it (lossy UTF-8), not trimmed
        int exitCode = 0;
    };
    struct GitRawOutput
    {
        QByteArray output;  // standard output bytes, for content that must stay byte-exact
        int exitCode = 0;
    };

    // ---- Runner -------------------------------------------------------------------------
    // "/usr/bin/git" with the fixed environment. Exit statuses outside `acceptedExitCodes`
    // throw GitError::gitCommandFailed (standard error trimmed, or the joined arguments).
    // A launch failure throws Process::ProcessLaunchError.
    static GitOutput runGit(const QStringList &arguments, const QString &repositoryPath,
                            const QSet<int> &acceptedExitCodes = {0});
    static GitRawOutput runGitRaw(const QStringList &arguments, const QString &repositoryPath,
                                  const QSet<int> &acceptedExitCodes = {0});
    // Reports each progress line of standard error (split at "\r" and "\n", trimmed, blank
    // lines skipped) on the calling thread; only status 0 succeeds.
    static void runGitStreaming(const QStringList &arguments, const QString &repositoryPath,
                                const std::function<void(const QString &line)> &progress);
    // The four variables every workspace git child gets.
    static QHash<QString, QString> fixedEnvironment();
    // The request runGit starts and the check it applies to the result, for callers that
    // start several commands at once with Process::runAll.
    static Process::Request gitRequest(const QStringList &arguments, const QString &repositoryPath);
    static GitRawOutput checkedOutput(Process::Result &&result, const QStringList &arguments,
                                      const QSet<int> &acceptedExitCodes);

    // ---- Readers and snapshot -----------------------------------------------------------
    // Readers run their git commands through the runner and parse with GitWorkspaceParsers.
    // A command outside its accepted statuses fails the reader with the runner's error;
    // nothing partial is returned.

    // Status, staged and unstaged line counts (run side by side), joined and sorted.
    static GitWorkspaceParsers::WorkingTreeChanges loadWorkingTreeChanges(const QString &repositoryPath);
    static GitWorkspaceParsers::LineCountMap loadNumstat(const QStringList &arguments, const QString &repositoryPath);
    // refPrefix "refs/heads" or "refs/remotes"; newest commit first.
    static QList<Branch> loadBranches(const QString &repositoryPath, const QString &refPrefix, bool isLocal,
                                      const QString &currentBranch);
    static QList<GitRemoteInfo> loadRemotes(const QString &repositoryPath);
    static QList<GitTagInfo> loadTags(const QString &repositoryPath);
    static QList<GitStashInfo> loadStashes(const QString &repositoryPath);
    static QList<GitWorktreeInfo> loadWorktrees(const QString &repositoryPath);
    // No ".gitmodules": the empty list, without running git.
    static QList<GitSubmoduleInfo> loadSubmodules(const QString &repositoryPath);

    // The short branch name, or GitWorkspaceParsers::detachedHeadText().
    static QString currentBranchName(const QString &repositoryPath);
    // Empty when there is no commit yet.
    static QString headCommitHash(const QString &repositoryPath);
    static BranchTrackingStatus trackingStatus(const QString &repositoryPath);
    // Whether a file or folder of that name exists in the Git directory ("MERGE_HEAD").
    static bool gitPathExists(const QString &name, const QString &repositoryPath);
    // None when no merge, rebase, cherry-pick or revert is in progress.
    static std::optional<GitOperationStatus> loadOperationStatus(const QString &repositoryPath);
    // 第 n / m 步 of a rebase in progress; never throws.
    static std::optional<QString> rebaseProgress(const QString &repositoryPath);
    // A key of the repository's own configuration; none when unset or empty.
    static std::optional<QString> configValue(const QString &key, const QString &repositoryPath);
    static GitFlowState loadGitFlowState(const QString &repositoryPath);

    // Every field read from the repository: the current branch first, then the other twelve
    // parts side by side from the calling thread. The first failing part in the fixed order
    // fails the load, after every part has ended.
    static GitWorkspaceSnapshot loadSnapshot(const QString &repositoryPath);
    // Reads changes, current branch, operation, HEAD and tracking again and takes the rest
    // from `previous`; local branches keep their ids with `isCurrent` set anew.
    static GitWorkspaceSnapshot refreshWorkingTree(const QString &repositoryPath, const GitWorkspaceSnapshot &previous);
    // The two loads on Async::processPool(), one pool thread each.
    static QFuture<GitWorkspaceSnapshot> loadSnapshotAsync(const QString &repositoryPath);
    static QFuture<GitWorkspaceSnapshot> refreshWorkingTreeAsync(const QString &repositoryPath,
                                                                 const GitWorkspaceSnapshot &previous);

    // ---- Operations ---------------------------------------------------------------------
};
