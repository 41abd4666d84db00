/*
 * Runs merges, rebases and conflict resolution by calling git on a repository, with an async form
 * of each call. merge and rebase check the branch names, require a clean working tree, switch
 * branch and then run git. A failure becomes a conflict result only when unmerged paths or the
 * operation's marker confirm it; otherwise the error is rethrown. Conflicted files are read only
 * inside the repository and split into hunks by marker lines. A side is taken from the index and
 * staged, and the async wrappers keep the service alive through shared_from_this.
 */
#include "Services/Git/MergeService.h"

#include "Models/FilePaths.h"
#include "Platform/Async.h"
#include "Platform/GitCommandRunner.h"
#include "Services/Git/GitNameValidation.h"
#include "Services/Git/GitServiceRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString headHash(const QString &repositoryPath)
{
    // The output is trimmed to drop git's trailing newline.
    return GitServiceRunner::run({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, repositoryPath).trimmed();
}

bool markerExists(const QString &repositoryPath, const QString &name)
{
    // An empty git directory counts as no marker.
    const QString gitDir = GitServiceRunner::gitDirectory(repositoryPath);
    return !gitDir.isEmpty() && QFileInfo::exists(FilePaths::appending(gitDir, name));
}

bool rebaseInProgress(const QString &repositoryPath)
{
    // Either folder means a rebase is in progress.
    return markerExists(repositoryPath, QStringLiteral("rebase-apply"))
        || markerExists(repositoryPath, QStringLiteral("rebase-merge"));
}

// A failed command is a conflict only when the repository says so (unmerged paths or
// the operation's marker); git's wording is translated under other locales and is not read.
MergeResult conflictOrRethrow(const GitError &failure, const QString &repositoryPath, bool markerPresent,
                              const QString &message)
{
    QStringList files;
    try {
        // If the unmerged-path query itself fails, the original failure is rethrown rather than
        // this second error.
        files = GitServiceRunner::unmergedPaths(repositoryPath);
    } catch (const GitError &) {
        throw failure;
    }
    if (files.isEmpty() && !markerPresent)
        throw failure;
    // The result carries the unmerged files and no new head hash.
    return MergeResult{false, true, files, std::nullopt, message};
}

void switchTo(const QString &branch, const QString &repositoryPath)
{
    // "switch" only takes branches, so a name that is also a path never touches files.
    GitServiceRunner::run({QStringLiteral("switch"), QStringLiteral("--end-of-options"), branch}, repositoryPath);
}

// The file of a repository-relative path, refused when it leads outside the repository.
// The git folder of the repository or of a nested one is never read as a conflict.
QString fileInside(const QString &filePath, const QString &repositoryPath)
{
    // Empty, absolute and .git-containing paths are refused before the disk is touched.
    if (filePath.isEmpty() || QDir::isAbsolutePath(filePath) || FilePaths::hasGitFolderComponent(filePath))
        return {};
    // canonicalFilePath resolves links and is empty for a file that does not exist, so missing
    // files are refused too.
    const QString root = QFileInfo(repositoryPath).canonicalFilePath();
    const QString resolved = QFileInfo(QDir(repositoryPath).filePath(filePath)).canonicalFilePath();
    // The trailing '/' keeps a sibling such as "repo2" from passing as inside "repo". The .git
    // check is repeated on the resolved path because a link may lead into a git folder.
    if (root.isEmpty() || resolved.isEmpty() || !resolved.startsWith(root + QLatin1Char('/'))
        || FilePaths::hasGitFolderComponent(resolved.mid(root.size() + 1)))
        return {};
    return resolved;
}

// Taking a side of a path that is not in conflict would overwrite its unsaved edits with
// the index: only a path git lists as unmerged right now is resolved.
void takeSide(const QString &filePath, const QString &side, const QString &repositoryPath)
{
    // The path must match an entry of git's unmerged list exactly, as a string.
    if (FilePaths::hasGitFolderComponent(filePath)
        || !GitServiceRunner::unmergedPaths(repositoryPath).contains(filePath))
        throw GitError::gitCommandFailed(QStringLiteral("文件没有未解决的冲突：") + filePath);
    // Byte-exact from the index stage; "--" keeps the path a path, and literal pathspecs
    // keep a file named "*" from matching every file.
    GitServiceRunner::run(
        {QStringLiteral("--literal-pathspecs"), QStringLiteral("checkout"), side, QStringLiteral("--"), filePath},
        repositoryPath);
    // Staging the file is what marks the conflict resolved for git.
    GitServiceRunner::run(
        {QStringLiteral("--literal-pathspecs"), QStringLiteral("add"), QStringLiteral("--"), filePath}, repositoryPath);
}

} // namespace

const std::shared_ptr<MergeService> &MergeService::shared()
{
    // Built once, on the first call; the shared_ptr ownership is what lets shared_from_this work
    // in the async methods.
    static const std::shared_ptr<MergeService> instance = std::make_shared<MergeService>();
    return instance;
}

void MergeService::requireCleanWorkingTree(const QString &repositoryPath)
{
    // Any line of porcelain output refuses, whether it is a staged, changed or untracked entry.
    const QString status =
        GitServiceRunner::run({QStringLiteral("status"), QStringLiteral("--porcelain")}, repositoryPath);
    if (!status.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("工作区不干净，请先提交或暂存更改"));
}

MergeResult MergeService::merge(const QString &source, const QString &target, MergeStrategy strategy,
                                const QString &repositoryPath)
{
    // Option-like names are refused before the names are looked up in the repository.
    GitNameValidation::refuseOptionLike(source, GitNameValidation::branchNoun);
    GitNameValidation::refuseOptionLike(target, GitNameValidation::branchNoun);
    GitNameValidation::requireBranchName(source, repositoryPath, GitNameValidation::branchNoun);
    GitNameValidation::requireBranchName(target, repositoryPath, GitNameValidation::branchNoun);
    // Checked before switching: a switch would carry the changes to the other branch.
    requireCleanWorkingTree(repositoryPath);
    // The merge runs into target, so target must be checked out first.
    switchTo(target, repositoryPath);

    switch (strategy) {
    case MergeStrategy::mergeCommit:
        try {
            // --no-ff always makes a merge commit; --end-of-options keeps a source name from being
            // read as an option.
            GitServiceRunner::run(
                {QStringLiteral("merge"), QStringLiteral("--no-ff"), QStringLiteral("--end-of-options"), source},
                repositoryPath);
            return MergeResult{true, false, {}, headHash(repositoryPath), QStringLiteral("合并成功")};
        } catch (const GitError &e) {
            // MERGE_HEAD in the git directory marks an unfinished merge.
            return conflictOrRethrow(e, repositoryPath, markerExists(repositoryPath, QStringLiteral("MERGE_HEAD")),
                                     QStringLiteral("合并冲突，需要解决"));
        }
    case MergeStrategy::fastForwardOnly:
        try {
            GitServiceRunner::run(
                {QStringLiteral("merge"), QStringLiteral("--ff-only"), QStringLiteral("--end-of-options"), source},
                repositoryPath);
            return MergeResult{true, false, {}, headHash(repositoryPath), QStringLiteral("快进合并成功")};
        } catch (const GitError &) {
            // Only a real divergence gets the divergence text; a missing branch keeps git's own.
            GitCommand isAncestor{
                {QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"), QStringLiteral("HEAD"), source},
                repositoryPath};
            // --is-ancestor exits 0 when HEAD is an ancestor and 1 when it is not; any other exit
            // code, such as from an unknown name, is not accepted.
            isAncestor.acceptedExitCodes = {0, 1};
            const GitCommandResult r = GitCommandRunner::shared().run(isAncestor);
            // Exit code 1 means HEAD is not an ancestor of source, so the branches have diverged.
            if (r.accepted && r.exitCode == 1)
                throw GitError::gitCommandFailed(QStringLiteral("无法快进合并，分支已分叉"));
            // Rethrows the original merge error, not the check's.
            throw;
        }
    case MergeStrategy::squash:
        try {
            GitServiceRunner::run(
                {QStringLiteral("merge"), QStringLiteral("--squash"), QStringLiteral("--end-of-options"), source},
                repositoryPath);
            // git --squash stages the changes without committing, so no head hash is returned.
            return MergeResult{false, false, {}, std::nullopt, QStringLiteral("压缩合并完成，需要手动提交")};
        } catch (const GitError &e) {
            // A squash leaves no MERGE_HEAD, so only unmerged paths can show a conflict.
            return conflictOrRethrow(e, repositoryPath, false, QStringLiteral("压缩合并冲突，需要解决"));
        }
    // The roles swap here: source is rebased onto target, which switches to source and leaves
    // target's checkout behind.
    case MergeStrategy::rebase: return rebase(source, target, repositoryPath);
    }
    // Reached only for a strategy value outside the listed cases; it returns a default result.
    return {};
}

MergeResult MergeService::rebase(const QString &branch, const QString &onto, const QString &repositoryPath)
{
    GitNameValidation::refuseOptionLike(branch, GitNameValidation::branchNoun);
    GitNameValidation::refuseOptionLike(onto, GitNameValidation::branchNoun);
    GitNameValidation::requireBranchName(branch, repositoryPath, GitNameValidation::branchNoun);
    GitNameValidation::requireBranchName(onto, repositoryPath, GitNameValidation::branchNoun);
    requireCleanWorkingTree(repositoryPath);
    // A failed switch is git's error, not a conflict.
    switchTo(branch, repositoryPath);
    try {
        // Rebases the now checked-out branch onto onto.
        GitServiceRunner::run({QStringLiteral("rebase"), QStringLiteral("--end-of-options"), onto}, repositoryPath);
        return MergeResult{true, false, {}, headHash(repositoryPath), QStringLiteral("变基成功")};
    } catch (const GitError &e) {
        return conflictOrRethrow(e, repositoryPath, rebaseInProgress(repositoryPath),
                                 QStringLiteral("变基冲突，需要解决"));
    }
}

void MergeService::abortMerge(const QString &repositoryPath)
{
    // Fails through git when no merge is in progress.
    GitServiceRunner::run({QStringLiteral("merge"), QStringLiteral("--abort")}, repositoryPath);
}

void MergeService::abortRebase(const QString &repositoryPath)
{
    GitServiceRunner::run({QStringLiteral("rebase"), QStringLiteral("--abort")}, repositoryPath);
}

std::pair<bool, bool> MergeService::operationInProgress(const QString &repositoryPath)
{
    // Through the git directory a ".git" file names, so a linked worktree reports its own state.
    return {markerExists(repositoryPath, QStringLiteral("MERGE_HEAD")), rebaseInProgress(repositoryPath)};
}

QStringList MergeService::conflictFiles(const QString &repositoryPath)
{
    return GitServiceRunner::unmergedPaths(repositoryPath);
}

QList<ConflictHunk> MergeService::parseConflictHunks(const QString &filePath, const QString &repositoryPath)
{
    // Every refusal below uses this same text.
    const QString unreadable = QStringLiteral("无法读取文件: ") + filePath;
    const QString path = fileInside(filePath, repositoryPath);
    if (path.isEmpty())
        throw GitError::gitCommandFailed(unreadable);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw GitError::gitCommandFailed(unreadable);
    // Bytes that do not decode strictly are refused rather than shown with replacement characters.
    const auto text = Process::decodeStrict(file.readAll());
    if (!text)
        throw GitError::gitCommandFailed(unreadable);
    return parseConflictText(*text, filePath);
}

QList<ConflictHunk> MergeService::parseConflictText(const QString &text, const QString &filePath)
{
    struct Open
    {
        int start = 0;
        QStringList ours;
        int divider = 0;
        QStringList theirs;
    };
    QList<ConflictHunk> hunks;
    std::optional<Open> open;
    int number = 0;
    qsizetype begin = 0;
    // CR and LF each end a line, so "\r\n" leaves an empty line between them.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != QLatin1Char('\n') && text.at(i) != QLatin1Char('\r'))
            continue;
        const QString line = text.mid(begin, i - begin);
        begin = i + 1;
        // Lines are numbered from 1, and the empty lines that CR LF produces are counted too.
        ++number;
        if (line.startsWith(QLatin1String("<<<<<<<"))) {
            // A new opening marker replaces any hunk still open, which drops its lines.
            open = Open{number, {}, 0, {}};
        } else if (line.startsWith(QLatin1String("======="))) {
            // A divider outside a hunk is ignored, and a second divider inside one moves
            // theirsStart to it.
            if (open)
                open->divider = number;
        } else if (line.startsWith(QLatin1String(">>>>>>>"))) {
            // A closing marker with no open hunk is ignored.
            if (!open)
                continue;
            ConflictHunk hunk;
            hunk.filePath = filePath;
            hunk.oursStart = open->start;
            hunk.oursEnd = open->start + int(open->ours.size()) - 1;
            hunk.theirsStart = open->divider;
            hunk.theirsEnd = open->divider + int(open->theirs.size()) - 1;
            hunk.oursContent = open->ours.join(QLatin1Char('\n'));
            hunk.theirsContent = open->theirs.join(QLatin1Char('\n'));
            hunks << hunk;
            open.reset();
        } else if (open) {
            (open->divider == 0 ? open->ours : open->theirs) << line;
        }
    }
    return hunks;
}

void MergeService::resolveWithOurs(const QString &filePath, const QString &repositoryPath)
{
    // Takes the index stage of the checked-out side.
    takeSide(filePath, QStringLiteral("--ours"), repositoryPath);
}

void MergeService::resolveWithTheirs(const QString &filePath, const QString &repositoryPath)
{
    // Takes the index stage of the side being merged in.
    takeSide(filePath, QStringLiteral("--theirs"), repositoryPath);
}

QString MergeService::continueMerge(const QString &repositoryPath)
{
    // --no-edit commits with the message git prepared; the new HEAD is returned.
    GitServiceRunner::run({QStringLiteral("commit"), QStringLiteral("--no-edit")}, repositoryPath);
    return headHash(repositoryPath);
}

QFuture<MergeResult> MergeService::mergeAsync(const QString &source, const QString &target, MergeStrategy strategy,
                                              const QString &repositoryPath)
{
    // Arguments are captured by value, and self keeps the service alive until the job has run.
    return Async::run([self = shared_from_this(), source, target, strategy, repositoryPath] {
        return self->merge(source, target, strategy, repositoryPath);
    });
}

QFuture<MergeResult> MergeService::rebaseAsync(const QString &branch, const QString &onto,
                                               const QString &repositoryPath)
{
    return Async::run([self = shared_from_this(), branch, onto, repositoryPath] {
        return self->rebase(branch, onto, repositoryPath);
    });
}

QFuture<void> MergeService::abortMergeAsync(const QString &repositoryPath)
{
    // Same pattern as mergeAsync, for abortMerge.
    return Async::run([self = shared_from_this(), repositoryPath] { self->abortMerge(repositoryPath); });
}

QFuture<void> MergeService::abortRebaseAsync(const QString &repositoryPath)
{
    return Async::run([self = shared_from_this(), repositoryPath] { self->abortRebase(repositoryPath); });
}

QFuture<std::pair<bool, bool>> MergeService::operationInProgressAsync(const QString &repositoryPath)
{
    // Runs operationInProgress off the calling thread; the pair holds merge then rebase state.
    return Async::run(
        [self = shared_from_this(), repositoryPath] { return self->operationInProgress(repositoryPath); });
}

QFuture<QStringList> MergeService::conflictFilesAsync(const QString &repositoryPath)
{
    return Async::run([self = shared_from_this(), repositoryPath] { return self->conflictFiles(repositoryPath); });
}

QFuture<QList<ConflictHunk>> MergeService::parseConflictHunksAsync(const QString &filePath,
                                                                   const QString &repositoryPath)
{
    // The file is read and parsed inside the job, not at call time.
    return Async::run([self = shared_from_this(), filePath, repositoryPath] {
        return self->parseConflictHunks(filePath, repositoryPath);
    });
}

QFuture<void> MergeService::resolveWithOursAsync(const QString &filePath, const QString &repositoryPath)
{
    return Async::run(
        [self = shared_from_this(), filePath, repositoryPath] { self->resolveWithOurs(filePath, repositoryPath); });
}

QFuture<void> MergeService::resolveWithTheirsAsync(const QString &filePath, const QString &repositoryPath)
{
    return Async::run(
        [self = shared_from_this(), filePath, repositoryPath] { self->resolveWithTheirs(filePath, repositoryPath); });
}

QFuture<QString> MergeService::continueMergeAsync(const QString &repositoryPath)
{
    // Returns the commit hash once the job finishes.
    return Async::run([self = shared_from_this(), repositoryPath] { return self->continueMerge(repositoryPath); });
}
