/*
 * Reverts one commit with git's revert and returns the new HEAD on success. After a failure it
 * inspects the repository to tell a revert stopped on conflicts from any other failure. An
 * option-like hash and a dirty working tree are both refused before git runs. The async form runs
 * the same call on a worker.
 */
#include "Services/Git/RevertService.h"

#include "Models/FilePaths.h"
#include "Platform/Async.h"
#include "Services/Git/GitNameValidation.h"
#include "Services/Git/GitServiceRunner.h"
#include "Services/Git/MergeService.h"

#include <QFileInfo>

const std::shared_ptr<RevertService> &RevertService::shared()
{
    // Built once on first use; held by shared_ptr so shared_from_this works in revertCommitAsync.
    static const std::shared_ptr<RevertService> instance = std::make_shared<RevertService>();
    return instance;
}

RevertResult RevertService::revertCommit(const QString &commitHash, const QString &repositoryPath)
{
    GitNameValidation::refuseOptionLike(commitHash, QStringLiteral("修订"));
    MergeService::requireCleanWorkingTree(repositoryPath);
    try {
        GitServiceRunner::run(
            {QStringLiteral("revert"), QStringLiteral("--no-edit"), QStringLiteral("--end-of-options"), commitHash},
            repositoryPath);
        // After a successful revert, HEAD is the new revert commit.
        const QString hash =
            GitServiceRunner::run({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, repositoryPath).trimmed();
        return RevertResult{true, false, hash, QStringLiteral("Revert 成功")};
    } catch (const GitError &failure) {
        // A conflict is what the repository shows, not what git's (translated) text says.
        QStringList unmerged;
        try {
            unmerged = GitServiceRunner::unmergedPaths(repositoryPath);
        } catch (const GitError &) {
            // A failure while listing unmerged paths rethrows the revert's own error, not this
            // one.
            throw failure;
        }
        const QString gitDir = GitServiceRunner::gitDirectory(repositoryPath);
        // An empty git directory counts as not stopped.
        const bool stopped =
            !gitDir.isEmpty() && QFileInfo::exists(FilePaths::appending(gitDir, QStringLiteral("REVERT_HEAD")));
        if (unmerged.isEmpty() && !stopped)
            throw failure;
        return RevertResult{false, true, std::nullopt, QStringLiteral("Revert 冲突，需要解决")};
    }
}

QFuture<RevertResult> RevertService::revertCommitAsync(const QString &commitHash, const QString &repositoryPath)
{
    // Capturing self keeps the service alive until the task has run.
    return Async::run([self = shared_from_this(), commitHash, repositoryPath] {
        return self->revertCommit(commitHash, repositoryPath);
    });
}
