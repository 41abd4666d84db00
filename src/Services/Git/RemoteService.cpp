/*
 * Pushes, pulls and fetches by building git's arguments in the static *Arguments helpers and
 * running them through runRemote, with standard error folded into the output. Each public member
 * first refuses option-like remote and branch names, because the argument builders check nothing
 * themselves. pull reads the repository's conflict state before and after git runs, so it can tell
 * a conflict the pull caused from any other failure. The *Async forms run the same members on the
 * pool while holding a shared pointer to the service.
 */
#include "Services/Git/RemoteService.h"

#include "Models/FilePaths.h"
#include "Platform/Async.h"
#include "Platform/GitCommandRunner.h"
#include "Services/Git/GitNameValidation.h"
#include "Services/Git/GitServiceRunner.h"

#include <QFileInfo>

namespace {

const QString kRemoteNoun = QStringLiteral("远端名");
// Runs with both streams in one; a failure carries the whole output, untrimmed.
void runRemote(const QStringList &arguments, const QString &repositoryPath, const QString &fallback)
{
    // Both streams are merged, so git's error text ends up in standardOutput; that is why the
    // failure text is built from standardOutput and not from standard error.
    GitCommand command{arguments, repositoryPath, GitCommand::Profile::remote};
    command.mergeStandardError = true;
    const GitCommandResult r = GitCommandRunner::shared().run(command);
    if (!r.accepted)
        throw GitError::gitCommandFailed(GitServiceRunner::failureText(r.standardOutput, fallback));
}

// True when the git directory holds a merge or rebase marker, or when git lists unmerged paths. If
// that listing fails, the answer is "not stopped", so pull rethrows git's own error.
bool stoppedOnConflict(const QString &repositoryPath)
{
    const QString gitDir = GitServiceRunner::gitDirectory(repositoryPath);
    for (const char *marker : {"MERGE_HEAD", "rebase-merge", "rebase-apply"}) {
        // An empty git directory skips every marker test, but the unmerged-path listing below
        // still decides.
        if (!gitDir.isEmpty() && QFileInfo::exists(FilePaths::appending(gitDir, QString::fromLatin1(marker))))
            return true;
    }
    try {
        return !GitServiceRunner::unmergedPaths(repositoryPath).isEmpty();
    } catch (const GitError &) {
        return false;
    }
}

} // namespace

void RemoteService::push(const QString &repositoryPath, const std::optional<QString> &branch, const QString &remote,
                         bool force)
{
    // The names are checked before any command runs, so a name starting with "-" never reaches
    // git.
    GitNameValidation::refuseOptionLike(remote, kRemoteNoun);
    if (branch)
        GitNameValidation::refuseOptionLike(*branch, GitNameValidation::branchNoun);
    runRemote(pushArguments(branch, remote, force), repositoryPath, QStringLiteral("推送失败"));
}

QStringList RemoteService::pushArguments(const std::optional<QString> &branch, const QString &remote, bool force)
{
    QStringList args{QStringLiteral("push")};
    if (force)
        args << QStringLiteral("--force-with-lease");
    // "--end-of-options" makes git read every later argument as a name or refspec, even one that
    // looks like an option.
    args << QStringLiteral("--end-of-options") << remote;
    if (branch)
        args << GitNameValidation::branchRefspec(*branch);
    return args;
}

void RemoteService::forcePushLocalBranch(const QString &repositoryPath, const QString &branch, const QString &remote)
{
    GitNameValidation::requireBranchName(branch, repositoryPath, GitNameValidation::branchNoun);
    // "--verify --quiet" exits 0 only when the ref resolves, so the exit code alone decides
    // whether the branch exists.
    GitCommand lookup{{QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                       GitNameValidation::branchRef(branch)},
                      repositoryPath};
    lookup.acceptedExitCodes = {};
    if (GitCommandRunner::shared().run(lookup).exitCode != 0)
        throw GitError::branchNotFound();
    // push checks the names again and adds "--force-with-lease".
    push(repositoryPath, branch, remote, true);
}

void RemoteService::pull(const QString &repositoryPath, const QString &remote, const std::optional<QString> &branch)
{
    GitNameValidation::refuseOptionLike(remote, kRemoteNoun);
    if (branch)
        GitNameValidation::refuseOptionLike(*branch, GitNameValidation::branchNoun);
    const QStringList args = pullArguments(remote, branch);
    // A repository already stopped on a conflict makes git refuse the pull: that is
    // git's error, not a conflict of this pull.
    const bool stoppedBefore = stoppedOnConflict(repositoryPath);
    try {
        runRemote(args, repositoryPath, QStringLiteral("拉取失败"));
    } catch (const GitError &) {
        // Decided from the repository: git's text is translated under other locales.
        if (!stoppedBefore && stoppedOnConflict(repositoryPath))
            throw GitError::mergeConflict();
        throw;
    }
}

void RemoteService::fetch(const QString &repositoryPath, const std::optional<QString> &remote)
{
    if (remote)
        GitNameValidation::refuseOptionLike(*remote, kRemoteNoun);
    runRemote(fetchArguments(remote), repositoryPath, QStringLiteral("获取失败"));
}

QStringList RemoteService::pullArguments(const QString &remote, const std::optional<QString> &branch)
{
    QStringList args{QStringLiteral("pull"), QStringLiteral("--end-of-options"), remote};
    if (branch)
        args << GitNameValidation::branchRef(*branch);
    return args;
}

QStringList RemoteService::fetchArguments(const std::optional<QString> &remote)
{
    QStringList args{QStringLiteral("fetch")};
    if (remote)
        args << QStringLiteral("--end-of-options") << *remote;
    return args;
}

QFuture<void> RemoteService::pushAsync(const QString &repositoryPath, const std::optional<QString> &branch,
                                       const QString &remote, bool force)
{
    // The lambda copies the arguments and holds the service through shared_from_this, so neither
    // can go away before the pool runs it. The service must therefore be owned by a shared_ptr.
    return Async::run([self = shared_from_this(), repositoryPath, branch, remote, force] {
        self->push(repositoryPath, branch, remote, force);
    });
}

QFuture<void> RemoteService::pullAsync(const QString &repositoryPath, const QString &remote,
                                       const std::optional<QString> &branch)
{
    return Async::run(
        [self = shared_from_this(), repositoryPath, remote, branch] { self->pull(repositoryPath, remote, branch); });
}

QFuture<void> RemoteService::fetchAsync(const QString &repositoryPath, const std::optional<QString> &remote)
{
    return Async::run([self = shared_from_this(), repositoryPath, remote] { self->fetch(repositoryPath, remote); });
}
