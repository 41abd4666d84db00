// Branch and history operations of the workspace engine.
#include "Services/Git/GitWorkspaceService.h"

#include "Models/Repository.h"
#include "Services/Git/GitNameValidation.h"

#include <algorithm>

namespace {

// A stash is made only for a dirty tree and is not restored after the switch.
void autoStashIfNeeded(BranchSwitchMode mode, const QString &message, const QString &repositoryPath)
{
    // Direct mode never stashes; any other mode stashes only when the tree has changes.
    if (mode == BranchSwitchMode::direct)
        return;
    const auto status =
        GitWorkspaceService::runGit({QStringLiteral("status"), QStringLiteral("--porcelain=v1")}, repositoryPath);
    // Porcelain output lists staged, unstaged and untracked entries, so empty output means nothing
    // would be put away.
    if (status.output.isEmpty())
        return;
    // Untracked files are stashed too, because the status check counted them as dirty.
    GitWorkspaceService::runGit({QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("--include-untracked"),
                                 QStringLiteral("--message"), message},
                                repositoryPath);
}

bool refExists(const QString &ref, const QString &repositoryPath)
{
    // show-ref exits 1 for a missing ref; accepting 1 turns that into false instead of a throw,
    // while any other failure still throws.
    const auto r = GitWorkspaceService::runGit({QStringLiteral("show-ref"), QStringLiteral("--verify"),
                                                QStringLiteral("--quiet"), GitNameValidation::endOfOptions, ref},
                                               repositoryPath, {0, 1});
    return r.exitCode == 0;
}

} // namespace

void GitWorkspaceService::createAndSwitchBranch(const QString &name, const QString &startPoint,
                                                const QString &repositoryPath)
{
    // Only the new name is trimmed; startPoint is passed through exactly as given.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("分支名称不能为空"));
    GitNameValidation::refuseOptionLike(startPoint, QStringLiteral("起点"));
    GitNameValidation::requireBranchName(trimmed, repositoryPath);
    // git refuses if the branch already exists, and that failure is thrown by runGit.
    runGit({QStringLiteral("switch"), QStringLiteral("-c"), trimmed, GitNameValidation::endOfOptions, startPoint},
           repositoryPath);
}

QString GitWorkspaceService::localBranchName(const QString &remoteBranch, const QString &remote)
{
    const QString prefix = remote + QLatin1Char('/');
    // With remote "origin", "origin/feature/x" gives "feature/x"; "upstream/x" or an empty remote
    // leaves the name unchanged, since an empty remote would make the prefix just "/".
    if (!remote.isEmpty() && remoteBranch.startsWith(prefix))
        return remoteBranch.mid(prefix.size());
    return remoteBranch;
}

BranchSwitchPreflight GitWorkspaceService::branchSwitchPreflight(const QString &targetBranch,
                                                                 const std::optional<QString> &sourceRemoteBranch,
                                                                 const QString &repositoryPath)
{
    const GitWorkspaceParsers::WorkingTreeChanges changes = loadWorkingTreeChanges(repositoryPath);
    QStringList dirty;
    for (const WorkingTreeChange &change : changes.staged)
        dirty << change.path;
    for (const WorkingTreeChange &change : changes.unstaged)
        dirty << change.path;
    // A path both staged and modified appears in both lists; it is kept once and sorted so the
    // result is stable.
    dirty.removeDuplicates();
    std::sort(dirty.begin(), dirty.end());

    // The repository itself reached through a link or with a trailing slash is not
    // "another" worktree.
    const QString repository = Repository::normalizePath(repositoryPath);
    std::optional<QString> occupied;
    for (const GitWorktreeInfo &worktree : loadWorktrees(repositoryPath)) {
        // Only the first other worktree holding the branch is reported; the branch names are
        // compared as text.
        if (worktree.branch == targetBranch && Repository::normalizePath(worktree.path) != repository) {
            occupied = worktree.path;
            break;
        }
    }

    BranchSwitchPreflight preflight;
    preflight.targetBranch = targetBranch;
    preflight.dirtyPaths = dirty;
    preflight.occupiedWorktreePath = occupied;
    preflight.sourceRemoteBranch = sourceRemoteBranch;
    return preflight;
}

void GitWorkspaceService::switchBranch(const QString &branch, BranchSwitchMode mode, const QString &repositoryPath)
{
    // Unlike createAndSwitchBranch, the name is not trimmed before the checks.
    if (branch.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("分支名称不能为空"));
    GitNameValidation::requireBranchName(branch, repositoryPath);
    autoStashIfNeeded(mode, QStringLiteral("Ravidiv：切换到 ") + branch + QStringLiteral(" 前自动贮藏"),
                      repositoryPath);
    // The stash is taken first; if the switch then fails, the stash stays in place.
    runGit({QStringLiteral("switch"), GitNameValidation::endOfOptions, branch}, repositoryPath);
}

void GitWorkspaceService::checkoutRemoteBranch(const QString &remoteBranch, const QString &localName,
                                               BranchSwitchMode mode, const QString &repositoryPath)
{
    const QString local = localName.trimmed();
    if (local.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("本地分支名称不能为空"));
    GitNameValidation::refuseOptionLike(remoteBranch, QStringLiteral("远程分支"));
    GitNameValidation::requireBranchName(local, repositoryPath, QStringLiteral("本地分支名称"));
    // The local name is checked before the remote one, so a name clash is reported even when the
    // remote branch is also missing.
    if (refExists(QStringLiteral("refs/heads/") + local, repositoryPath))
        throw GitError::gitCommandFailed(QStringLiteral("本地分支 ") + local + QStringLiteral(" 已存在，请换一个名称"));
    // remoteBranch is expected in "remote/name" form, since it is prefixed with refs/remotes/.
    if (!refExists(QStringLiteral("refs/remotes/") + remoteBranch, repositoryPath))
        throw GitError::gitCommandFailed(QStringLiteral("远程分支 ") + remoteBranch
                                         + QStringLiteral(" 不存在，请先抓取远端信息"));
    autoStashIfNeeded(mode, QStringLiteral("Ravidiv：检出 ") + remoteBranch + QStringLiteral(" 前自动贮藏"),
                      repositoryPath);
    // --track records remoteBranch as the upstream of the new local branch.
    runGit({QStringLiteral("switch"), QStringLiteral("--track"), QStringLiteral("-c"), local,
            GitNameValidation::endOfOptions, remoteBranch},
           repositoryPath);
}

void GitWorkspaceService::renameBranch(const QString &oldName, const QString &newName, const QString &repositoryPath)
{
    const QString trimmed = newName.trimmed();
    if (trimmed.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("新分支名称不能为空"));
    GitNameValidation::refuseOptionLike(oldName, QStringLiteral("分支名称"));
    GitNameValidation::refuseOptionLike(trimmed, QStringLiteral("新分支名称"));
    // oldName is checked untrimmed, so it must match the existing branch name exactly.
    GitNameValidation::requireBranchName(oldName, repositoryPath);
    GitNameValidation::requireBranchName(trimmed, repositoryPath, QStringLiteral("新分支名称"));
    runGit({QStringLiteral("branch"), QStringLiteral("--move"), GitNameValidation::endOfOptions, oldName, trimmed},
           repositoryPath);
}

void GitWorkspaceService::deleteBranch(const QString &name, bool force, const QString &repositoryPath)
{
    if (name.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("分支名称不能为空"));
    GitNameValidation::requireBranchName(name, repositoryPath);
    // -d lets git refuse a branch that is not merged; -D deletes it regardless.
    runGit({QStringLiteral("branch"), force ? QStringLiteral("-D") : QStringLiteral("-d"),
            GitNameValidation::endOfOptions, name},
           repositoryPath);
}

void GitWorkspaceService::setUpstream(const QString &branch, const QString &upstream, const QString &repositoryPath)
{
    GitNameValidation::refuseOptionLike(branch, QStringLiteral("分支名称"));
    GitNameValidation::refuseOptionLike(upstream, QStringLiteral("上游分支"));
    GitNameValidation::requireBranchName(branch, repositoryPath);
    // upstream is the value of --set-upstream-to and sits before the end-of-options marker, so
    // refuseOptionLike is its only check here.
    runGit({QStringLiteral("branch"), QStringLiteral("--set-upstream-to"), upstream, GitNameValidation::endOfOptions,
            branch},
           repositoryPath);
}

void GitWorkspaceService::merge(const QString &branch, const QString &repositoryPath)
{
    // Any revision is accepted here, not only a branch; only option-like text is refused.
    GitNameValidation::refuseOptionLike(branch, QStringLiteral("分支名称"));
    runGit({QStringLiteral("merge"), QStringLiteral("--no-edit"), GitNameValidation::endOfOptions, branch},
           repositoryPath);
}

void GitWorkspaceService::rebase(const QString &onto, const QString &repositoryPath)
{
    GitNameValidation::refuseOptionLike(onto, QStringLiteral("分支名称"));
    runGit({QStringLiteral("rebase"), GitNameValidation::endOfOptions, onto}, repositoryPath);
}

QStringList GitWorkspaceService::historyOperationArguments(GitHistoryOperation operation, const QString &revision)
{
    switch (operation) {
    case GitHistoryOperation::merge:
        return {QStringLiteral("merge"), QStringLiteral("--no-edit"), GitNameValidation::endOfOptions, revision};
    case GitHistoryOperation::rebase: return {QStringLiteral("rebase"), GitNameValidation::endOfOptions, revision};
    case GitHistoryOperation::cherryPick:
        return {QStringLiteral("cherry-pick"), QStringLiteral("--no-edit"), GitNameValidation::endOfOptions, revision};
    }
    // Reached only for a value outside the three cases; the empty list would make runGit run git
    // with no arguments.
    return {};
}

void GitWorkspaceService::applyHistoryOperation(GitHistoryOperation operation, const QString &revision,
                                                const QString &repositoryPath)
{
    const QString trimmed = revision.trimmed();
    if (trimmed.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("提交 Hash 不能为空"));
    GitNameValidation::refuseOptionLike(trimmed, QStringLiteral("提交"));
    const auto status = runGit({QStringLiteral("status"), QStringLiteral("--porcelain=v1")}, repositoryPath);
    // No auto-stash here: a tree with any change, untracked files included, is refused.
    if (!status.output.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("工作区存在未提交变更，请先提交或贮藏后再执行"));
    // Appending ^{commit} makes the check fail unless the revision resolves to a commit (a tag is
    // peeled to its commit), so the operation never starts on a bad revision.
    runGit({QStringLiteral("rev-parse"), QStringLiteral("--verify"), GitNameValidation::endOfOptions,
            trimmed + QStringLiteral("^{commit}")},
           repositoryPath);
    runGit(historyOperationArguments(operation, trimmed), repositoryPath);
}
