// Tag, stash and worktree operations of the workspace engine.
#include "Services/Git/GitWorkspaceService.h"

#include "Platform/Async.h"
#include "Services/Git/GitNameValidation.h"

namespace {

// Labels handed to GitNameValidation::requireArgument for stash references and worktree paths,
// shared by every check of those arguments below.
const QString kStash = QStringLiteral("贮藏引用");
const QString kWorktreePath = QStringLiteral("Worktree 路径");

// "stash apply" or "stash pop" of one stash.
QStringList stashRestoreArguments(const QString &verb, const QString &stash, bool restoreIndex)
{
    // "--index" goes before the separator so git reads it as an option. The stash reference
    // follows it only after requireArgument has checked it, because the value it returns is what
    // gets appended. For example, apply with "stash@{1}" and restoreIndex set gives: stash apply
    // --index, the separator, then stash@{1}.
    QStringList args{QStringLiteral("stash"), verb};
    if (restoreIndex)
        args << QStringLiteral("--index");
    return args << GitNameValidation::endOfOptions << GitNameValidation::requireArgument(stash, kStash);
}

// The stash reflog's tip, empty when there is no stash at all.
QString stashTip(const QString &repositoryPath)
{
    // Status 1 is accepted along with 0, so a repository with no refs/stash gives empty output
    // instead of a throw. Trimming drops the trailing newline, so two reads compare by hash alone.
    return GitWorkspaceService::runGit({QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                        QStringLiteral("--quiet"), QStringLiteral("refs/stash")},
                                       repositoryPath, {0, 1})
        .output.trimmed();
}

} // namespace

// ---- Tags -----------------------------------------------------------------------------

QStringList GitWorkspaceService::createTagArguments(const QString &name, const QString &message)
{
    // The message is trimmed here as well, so a message of only spaces still gives a lightweight
    // tag. Any other message gives an annotated tag with "-a -m".
    const QString trimmedName = name.trimmed();
    const QString trimmedMessage = message.trimmed();
    // Options go before "--end-of-options": git reads nothing after it as an option.
    if (trimmedMessage.isEmpty())
        return {QStringLiteral("tag"), GitNameValidation::endOfOptions, trimmedName};
    return {QStringLiteral("tag"),           QStringLiteral("-a"), QStringLiteral("-m"), trimmedMessage,
            GitNameValidation::endOfOptions, trimmedName};
}

void GitWorkspaceService::createTag(const QString &name, const QString &message, const QString &repositoryPath)
{
    // The empty check runs on the trimmed name, and that trimmed name is what gets validated and
    // passed on. The message goes to requireText as given and is trimmed only when the arguments
    // are built.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("标签名称不能为空"));
    GitNameValidation::requireTagName(trimmed, repositoryPath);
    GitNameValidation::requireText(message, QStringLiteral("标签说明"));
    runGit(createTagArguments(trimmed, message), repositoryPath);
}

void GitWorkspaceService::deleteTag(const QString &name, const QString &repositoryPath)
{
    // The name is used untrimmed, both for the check and for git, so it must match the tag
    // exactly.
    if (name.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("标签名称不能为空"));
    GitNameValidation::requireTagName(name, repositoryPath);
    runGit({QStringLiteral("tag"), QStringLiteral("-d"), GitNameValidation::endOfOptions, name}, repositoryPath);
}

void GitWorkspaceService::pushTag(const QString &tag, const QString &remote, const QString &repositoryPath,
                                  const ProgressHandler &progress)
{
    // The remote is checked first, so a call with both values empty is refused for its remote.
    GitNameValidation::requireArgument(remote, QStringLiteral("远端名称"));
    if (tag.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("标签名称不能为空"));
    // "a:refs/heads/main" would otherwise be a refspec that moves a remote branch.
    GitNameValidation::requireTagName(tag, repositoryPath);
    runGitStreaming({QStringLiteral("push"), QStringLiteral("--progress"), GitNameValidation::endOfOptions, remote,
                     GitNameValidation::tagRefspec(tag)},
                    repositoryPath, progress);
}

QFuture<void> GitWorkspaceService::pushTagAsync(const QString &tag, const QString &remote,
                                                const QString &repositoryPath, const ProgressHandler &progress)
{
    // [=] copies the referred strings and the handler into the closure, so they outlive the
    // caller's references while the pool thread runs pushTag.
    return Async::run([=] { pushTag(tag, remote, repositoryPath, progress); });
}

void GitWorkspaceService::pushTags(const QString &remote, const QString &repositoryPath,
                                   const ProgressHandler &progress)
{
    GitNameValidation::requireArgument(remote, QStringLiteral("远端名称"));
    // Every option stands before the separator, and only the remote follows it. There is no tag
    // name to check, because "--tags" pushes them all.
    runGitStreaming({QStringLiteral("push"), QStringLiteral("--progress"), QStringLiteral("--tags"),
                     GitNameValidation::endOfOptions, remote},
                    repositoryPath, progress);
}

QFuture<void> GitWorkspaceService::pushTagsAsync(const QString &remote, const QString &repositoryPath,
                                                 const ProgressHandler &progress)
{
    return Async::run([=] { pushTags(remote, repositoryPath, progress); });
}

// ---- Stashes --------------------------------------------------------------------------

QStringList GitWorkspaceService::stashPushArguments(const QString &message, GitStashContentScope scope, bool keepIndex)
{
    // trackedOnly adds no flag. Whitespace-only or empty messages leave out "--message" entirely.
    // For example, "  wip " with includeUntracked and keepIndex gives: stash push
    // --include-untracked --keep-index --message wip.
    QStringList args{QStringLiteral("stash"), QStringLiteral("push")};
    switch (scope) {
    case GitStashContentScope::trackedOnly: break;
    case GitStashContentScope::includeUntracked: args << QStringLiteral("--include-untracked"); break;
    case GitStashContentScope::includeIgnored: args << QStringLiteral("--all"); break;
    }
    if (keepIndex)
        args << QStringLiteral("--keep-index");
    const QString trimmed = message.trimmed();
    if (!trimmed.isEmpty())
        args << QStringLiteral("--message") << trimmed;
    return args;
}

void GitWorkspaceService::stashPush(const QString &message, GitStashContentScope scope, bool keepIndex,
                                    const QString &repositoryPath)
{
    // The message is checked before refs/stash is read, so a refused message runs no git at all.
    GitNameValidation::requireText(message, QStringLiteral("贮藏说明"));
    // git exits 0 and prints a translated notice when there is nothing to save; whether a
    // stash was made shows in refs/stash.
    const QString before = stashTip(repositoryPath);
    runGit(stashPushArguments(message, scope, keepIndex), repositoryPath);
    // An unchanged tip means no stash was made. This also covers a repository that had no stash
    // before and still has none, where both reads are empty.
    if (stashTip(repositoryPath) == before)
        throw GitError::gitCommandFailed(QStringLiteral("当前选择的范围内没有可贮藏变更"));
}

void GitWorkspaceService::stashApply(const QString &stash, bool restoreIndex, const QString &repositoryPath)
{
    // Apply and pop share one argument builder and differ only in the verb.
    runGit(stashRestoreArguments(QStringLiteral("apply"), stash, restoreIndex), repositoryPath);
}

void GitWorkspaceService::stashPop(const QString &stash, bool restoreIndex, const QString &repositoryPath)
{
    runGit(stashRestoreArguments(QStringLiteral("pop"), stash, restoreIndex), repositoryPath);
}

void GitWorkspaceService::stashBranch(const QString &name, const QString &stash, const QString &repositoryPath)
{
    // The checks run in this order: empty name, then the stash argument, then the branch name
    // against the repository. All of them come before git runs.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("分支名称不能为空"));
    GitNameValidation::requireArgument(stash, kStash);
    GitNameValidation::requireBranchName(trimmed, repositoryPath);
    // "stash branch" takes the branch as its first operand, so the separator follows it.
    runGit({QStringLiteral("stash"), QStringLiteral("branch"), trimmed, GitNameValidation::endOfOptions, stash},
           repositoryPath);
}

void GitWorkspaceService::stashDrop(const QString &stash, const QString &repositoryPath)
{
    // requireArgument runs while the argument list is built, so a refused stash throws before
    // runGit starts.
    runGit({QStringLiteral("stash"), QStringLiteral("drop"), GitNameValidation::endOfOptions,
            GitNameValidation::requireArgument(stash, kStash)},
           repositoryPath);
}

QString GitWorkspaceService::stashReference(const QString &hash, const QString &repositoryPath)
{
    // An empty hash skips listing and goes straight to the refusal. Otherwise the current stash
    // list is read again, and the first entry with that commit gives its position at this moment.
    if (!hash.isEmpty()) {
        for (const GitStashInfo &stash : loadStashes(repositoryPath)) {
            if (stash.hash == hash)
                return stash.reference;
        }
    }
    throw GitError::gitCommandFailed(
        QStringLiteral("所选的贮藏已不存在（可能已在别处应用或删除），操作已取消。请在刷新后的列表中重新选择。"));
}

void GitWorkspaceService::stashClear(const QString &repositoryPath)
{
    // Takes no stash argument; every stash entry goes at once.
    runGit({QStringLiteral("stash"), QStringLiteral("clear")}, repositoryPath);
}

// ---- Worktrees ------------------------------------------------------------------------

QStringList GitWorkspaceService::addWorktreeArguments(const QString &path, const std::optional<QString> &newBranch,
                                                      const QString &commitish)
{
    // An absent branch and an empty branch both mean no new branch. For example, path "../wt",
    // branch "topic" and commitish "main" give: worktree add -b topic, the separator, ../wt, main.
    QStringList args{QStringLiteral("worktree"), QStringLiteral("add")};
    if (newBranch && !newBranch->isEmpty())
        args << QStringLiteral("-b") << *newBranch;
    args << GitNameValidation::endOfOptions << path << commitish;
    return args;
}

void GitWorkspaceService::addWorktree(const QString &path, const std::optional<QString> &newBranch,
                                      const QString &commitish, const QString &repositoryPath)
{
    // The path, an empty commitish, an option-like commitish and the new branch's name are all
    // checked in that order before git runs.
    GitNameValidation::requireArgument(path, kWorktreePath);
    if (commitish.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("起点不能为空"));
    GitNameValidation::refuseOptionLike(commitish, QStringLiteral("起点"));
    if (newBranch && !newBranch->isEmpty())
        GitNameValidation::requireBranchName(*newBranch, repositoryPath);
    runGit(addWorktreeArguments(path, newBranch, commitish), repositoryPath);
}

void GitWorkspaceService::removeWorktree(const QString &path, const QString &repositoryPath)
{
    // The path is checked as the list is built, before git starts.
    runGit({QStringLiteral("worktree"), QStringLiteral("remove"), GitNameValidation::endOfOptions,
            GitNameValidation::requireArgument(path, kWorktreePath)},
           repositoryPath);
}

void GitWorkspaceService::pruneWorktrees(const QString &repositoryPath)
{
    runGit({QStringLiteral("worktree"), QStringLiteral("prune")}, repositoryPath);
}

void GitWorkspaceService::setWorktreeLocked(const QString &path, bool locked, const QString &repositoryPath)
{
    // One member serves both directions; only the verb changes with `locked`.
    runGit({QStringLiteral("worktree"), locked ? QStringLiteral("lock") : QStringLiteral("unlock"),
            GitNameValidation::endOfOptions, GitNameValidation::requireArgument(path, kWorktreePath)},
           repositoryPath);
}

void GitWorkspaceService::repairWorktrees(const QStringList &paths, const QString &repositoryPath)
{
    // With no paths, git gets neither the separator nor operands. Otherwise every path is checked
    // before any is appended, so one bad path refuses the whole call.
    QStringList args{QStringLiteral("worktree"), QStringLiteral("repair")};
    if (!paths.isEmpty()) {
        for (const QString &path : paths)
            GitNameValidation::requireArgument(path, kWorktreePath);
        args << GitNameValidation::endOfOptions << paths;
    }
    runGit(args, repositoryPath);
}
