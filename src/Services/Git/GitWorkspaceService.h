#pragma once

#include "Models/GitHistory.h"
#include "Models/GitRecords.h"
#include "Models/GitWorkspaceSnapshot.h"
#include "Models/WorkingTreeChange.h"
#include "Models/WorkspaceOperations.h"
#include "Platform/GitCommandRunner.h"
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
        QString output; // standard output as git wrote it (lossy UTF-8), not trimmed
        int exitCode = 0;
    };
    struct GitRawOutput
    {
        QByteArray output; // standard output bytes, for content that must stay byte-exact
        int exitCode = 0;
    };

    // ---- Runner -------------------------------------------------------------------------
    // Git through GitCommandRunner with the workspace profile. Exit statuses outside
    // `acceptedExitCodes` throw GitError::gitCommandFailed (standard error trimmed, or the
    // joined arguments; redacted). A launch failure throws Process::ProcessLaunchError.
    static GitOutput runGit(const QStringList &arguments, const QString &repositoryPath,
                            const QSet<int> &acceptedExitCodes = {0});
    static GitRawOutput runGitRaw(const QStringList &arguments, const QString &repositoryPath,
                                  const QSet<int> &acceptedExitCodes = {0});
    // A command that talks to a remote (the remote profile). Reports each progress line of
    // standard error (split at "\r" and "\n", trimmed, blank lines skipped) on the calling
    // thread; only status 0 succeeds.
    static void runGitStreaming(const QStringList &arguments, const QString &repositoryPath,
                                const std::function<void(const QString &line)> &progress);
    // The command runGit starts and the check it applies to the result, for callers that
    // start several commands at once with GitCommandRunner::runAll.
    static GitCommand gitCommand(const QStringList &arguments, const QString &repositoryPath,
                                 const QSet<int> &acceptedExitCodes = {0},
                                 GitCommand::Profile profile = GitCommand::Profile::workspace);
    static GitRawOutput checkedOutput(GitCommandResult &&result, const QStringList &arguments);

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
    // URLs without user-info (remoteURLWithoutCredentials): a token never reaches a screen.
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

    // Told on the loading thread the moment the status read ends, before the line counts
    // (which take far longer on a big working tree): the change lists the load will give,
    // each change with lineCountsPending set and no counts yet.
    using ChangesListed = std::function<void(const GitWorkspaceParsers::WorkingTreeChanges &changes)>;

    // Every field read from the repository: the current branch first, then the other twelve
    // parts side by side from the calling thread. The first failing part in the fixed order
    // fails the load, after every part has ended. `listed` (optional) hears the change list
    // first; the snapshot returned is the same whether it is given or not.
    static GitWorkspaceSnapshot loadSnapshot(const QString &repositoryPath, const ChangesListed &listed = {});
    // Reads changes, current branch, operation, HEAD and tracking again and takes the rest
    // from `previous`; local branches keep their ids with `isCurrent` set anew.
    static GitWorkspaceSnapshot refreshWorkingTree(const QString &repositoryPath, const GitWorkspaceSnapshot &previous,
                                                   const ChangesListed &listed = {});
    // The two loads on Async::processPool(), one pool thread each.
    static QFuture<GitWorkspaceSnapshot> loadSnapshotAsync(const QString &repositoryPath);
    static QFuture<GitWorkspaceSnapshot> refreshWorkingTreeAsync(const QString &repositoryPath,
                                                                 const GitWorkspaceSnapshot &previous);

    // ---- Operations ---------------------------------------------------------------------
    // Refusals (empty or option-like names, invalid ref names, paths outside the repository)
    // throw GitError::gitCommandFailed with their text before any git runs for them. A
    // multi-command operation stops at the first failing command and undoes nothing.
    // Names typed by the user never reach git where it could read them as options: they
    // are refused when they start with "-" and git gets "--end-of-options" or "--".
    // *Async members run the synchronous form on Async::processPool().

    using ProgressHandler = std::function<void(const QString &line)>;

    // Staging, commit and remote
    // A diff past diffByteLimit bytes or diffLineLimit lines is not read on: it comes back
    // without lines and with omittedFileSize set.
    static constexpr qint64 diffByteLimit = 16 * 1024 * 1024;
    static constexpr qsizetype diffLineLimit = 200000;
    static FileDiff fileDiff(const WorkingTreeChange &change, const QString &repositoryPath);
    static QFuture<FileDiff> fileDiffAsync(const WorkingTreeChange &change, const QString &repositoryPath);
    static void stage(const QString &path, const QString &repositoryPath);
    static void unstage(const QString &path, const QString &repositoryPath);
    // Many paths at the cost of a few git runs: the paths go to git in batches (NUL-separated
    // and literal), and only a batch that fails is narrowed down. The result is that of one
    // call per path in list order: the paths before the failing one stay done, the rest are
    // not tried, and that path's failure is thrown. `progress` hears the count done so far.
    using CountHandler = std::function<void(qsizetype done)>;
    static void stagePaths(const QStringList &paths, const QString &repositoryPath, const CountHandler &progress = {});
    static void unstagePaths(const QStringList &paths, const QString &repositoryPath,
                             const CountHandler &progress = {});
    static constexpr qsizetype pathBatchSize = 1000;
    static void commit(const QString &message, const QString &repositoryPath);
    static QFuture<void> commitAsync(const QString &message, const QString &repositoryPath);
    // An absent or empty remote fetches every remote.
    static void fetch(const std::optional<QString> &remote, const QString &repositoryPath,
                      const ProgressHandler &progress);
    static QFuture<void> fetchAsync(const std::optional<QString> &remote, const QString &repositoryPath,
                                    const ProgressHandler &progress);
    // Pull and push act on the current branch; a detached HEAD (read from the repository)
    // is refused before the network is touched.
    static void pull(const QString &remote, const QString &branch, GitPullStrategy strategy,
                     const QString &repositoryPath, const ProgressHandler &progress);
    static QFuture<void> pullAsync(const QString &remote, const QString &branch, GitPullStrategy strategy,
                                   const QString &repositoryPath, const ProgressHandler &progress);
    static void push(const QString &remote, const QString &branch, const QString &repositoryPath,
                     const ProgressHandler &progress);
    static QFuture<void> pushAsync(const QString &remote, const QString &branch, const QString &repositoryPath,
                                   const ProgressHandler &progress);
    // One remote, named after "--end-of-options".
    static QStringList fetchArguments(const QString &remote);
    static QStringList pullArguments(GitPullStrategy strategy, const QString &remote, const QString &branch);
    static QStringList pushArguments(const QString &remote, const QString &branch);
    // The change text handed to the AI commit-message writer (at most 24000 characters of diff).
    static QString commitMessageContext(const GitWorkspaceSnapshot &snapshot, const QString &repositoryPath);
    static QString cleanGeneratedCommitMessage(const QString &reply);

    // Branches and history
    static void createAndSwitchBranch(const QString &name, const QString &startPoint, const QString &repositoryPath);
    // "origin/feature/x" with remote "origin" gives "feature/x"; anything else is unchanged.
    static QString localBranchName(const QString &remoteBranch, const QString &remote);
    static BranchSwitchPreflight branchSwitchPreflight(const QString &targetBranch,
                                                       const std::optional<QString> &sourceRemoteBranch,
                                                       const QString &repositoryPath);
    static void switchBranch(const QString &branch, BranchSwitchMode mode, const QString &repositoryPath);
    static void checkoutRemoteBranch(const QString &remoteBranch, const QString &localName, BranchSwitchMode mode,
                                     const QString &repositoryPath);
    static void renameBranch(const QString &oldName, const QString &newName, const QString &repositoryPath);
    static void deleteBranch(const QString &name, bool force, const QString &repositoryPath);
    static void setUpstream(const QString &branch, const QString &upstream, const QString &repositoryPath);
    static void merge(const QString &branch, const QString &repositoryPath);
    static void rebase(const QString &onto, const QString &repositoryPath);
    static void applyHistoryOperation(GitHistoryOperation operation, const QString &revision,
                                      const QString &repositoryPath);
    static QStringList historyOperationArguments(GitHistoryOperation operation, const QString &revision);

    // Tags
    static void createTag(const QString &name, const QString &message, const QString &repositoryPath);
    static QStringList createTagArguments(const QString &name, const QString &message);
    static void deleteTag(const QString &name, const QString &repositoryPath);
    static void pushTag(const QString &tag, const QString &remote, const QString &repositoryPath,
                        const ProgressHandler &progress);
    static QFuture<void> pushTagAsync(const QString &tag, const QString &remote, const QString &repositoryPath,
                                      const ProgressHandler &progress);
    static void pushTags(const QString &remote, const QString &repositoryPath, const ProgressHandler &progress);
    static QFuture<void> pushTagsAsync(const QString &remote, const QString &repositoryPath,
                                       const ProgressHandler &progress);

    // Stashes (`stash` is the reference text of a GitStashInfo, such as "stash@{0}")
    static QList<GitStashFile> stashChangedFiles(const QString &stash, const QString &repositoryPath);
    static FileDiff stashFileDiff(const QString &stash, const GitStashFile &file, const QString &repositoryPath);
    // "Nothing to stash" is read from refs/stash, not from git's (translated) words.
    static void stashPush(const QString &message, GitStashContentScope scope, bool keepIndex,
                          const QString &repositoryPath);
    static QStringList stashPushArguments(const QString &message, GitStashContentScope scope, bool keepIndex);
    static void stashApply(const QString &stash, bool restoreIndex, const QString &repositoryPath);
    static void stashPop(const QString &stash, bool restoreIndex, const QString &repositoryPath);
    static void stashBranch(const QString &name, const QString &stash, const QString &repositoryPath);
    static void stashDrop(const QString &stash, const QString &repositoryPath);
    // The position ("stash@{n}") the stash with commit `hash` has now: a stash made or
    // dropped elsewhere moves every position. Refused when no stash has that commit any more.
    static QString stashReference(const QString &hash, const QString &repositoryPath);
    static void stashClear(const QString &repositoryPath);

    // Worktrees
    static void addWorktree(const QString &path, const std::optional<QString> &newBranch, const QString &commitish,
                            const QString &repositoryPath);
    static QStringList addWorktreeArguments(const QString &path, const std::optional<QString> &newBranch,
                                            const QString &commitish);
    // Makes `parentFolder`, refuses a `path` that leads out of it once links are resolved, lists
    // a worktree inside the repository in the repository's exclude file, then adds it.
    // Folder and exclude-file failures throw WorkspaceFileError.
    static void addWorktreeInFolder(const QString &parentFolder, const QString &path,
                                    const std::optional<QString> &newBranch, const QString &commitish,
                                    const QString &repositoryPath);
    static void removeWorktree(const QString &path, const QString &repositoryPath);
    static void pruneWorktrees(const QString &repositoryPath);
    static void setWorktreeLocked(const QString &path, bool locked, const QString &repositoryPath);
    static void repairWorktrees(const QStringList &paths, const QString &repositoryPath);

    // Operation in progress
    enum class ControlAction { continueOperation, skip, abort };
    // Throws "合并操作不支持跳过" for skipping a merge.
    static QStringList operationControlArguments(GitOperationKind kind, ControlAction action);
    static void continueOperation(GitOperationKind kind, const QString &repositoryPath);
    static void skipOperation(GitOperationKind kind, const QString &repositoryPath);
    static void abortOperation(GitOperationKind kind, const QString &repositoryPath);

    // Conflicts. Each acts only on a path git lists as unmerged at the time of the call
    // (refused with "文件没有未解决的冲突：<path>") and never inside a ".git" folder.
    static GitConflictContent conflictContent(const QString &path, const QString &repositoryPath);
    // With a text: written (UTF-8, atomically, file mode kept) and added; refused when a
    // side or the file is binary or not UTF-8. Without: the file is deleted (never a
    // folder) and the path removed from the index.
    static void resolveConflict(const QString &path, const std::optional<QString> &resolution,
                                const QString &repositoryPath);
    // Takes one side byte for byte from the index (git checkout --ours/--theirs); a side
    // that deleted the file resolves by deleting it.
    enum class ConflictSide { current, incoming };
    static void acceptConflictSide(const QString &path, ConflictSide side, const QString &repositoryPath);
    // The absolute path of a conflicted file, symbolic links resolved; refused with
    // "冲突文件路径不在当前仓库内" unless it lies inside the repository and no component
    // is ".git" in any letter case (the repository's own or a nested one's).
    static QString validatedConflictPath(const QString &path, const QString &repositoryPath);

    // Git Flow (plain branches and local configuration; no external tool)
    static void gitFlowInit(const GitFlowConfiguration &configuration, const QString &repositoryPath);
    static void gitFlowStart(GitFlowBranchKind kind, const QString &name, const GitFlowConfiguration &configuration,
                             const QString &repositoryPath);
    static void gitFlowFinish(GitFlowBranchKind kind, const QString &branch, const GitFlowConfiguration &configuration,
                              const QString &repositoryPath);

    // Submodules (empty paths: all of them)
    static void updateSubmodules(const QStringList &paths, const QString &repositoryPath);
    static QStringList updateSubmodulesArguments(const QStringList &paths);
    static void syncSubmodules(const QString &repositoryPath);
};
