// Diffs of one working-tree change and of one stashed file.
#include "Services/Git/GitWorkspaceService.h"

#include "Platform/Async.h"
#include "Platform/LocalFile.h"
#include "Services/Git/CommitService.h"
#include "Services/Git/GitNameValidation.h"
#include "Services/Git/UnifiedDiffParser.h"

namespace {

// git's empty tree: what an untracked file of a stash is compared against.
const QString emptyTree = QStringLiteral("4b825dc642cb6eb9a060e54bf8d69288fbee4904");

// Every diff in this file uses these options: three lines of context, no colour escapes in the
// bytes the parser reads, and no external diff driver in place of git's own output.
QStringList diffOptions()
{
    return {QStringLiteral("--unified=3"), QStringLiteral("--no-color"), QStringLiteral("--no-ext-diff")};
}

// The size of the file whose diff is left out: the working tree's copy, or the staged one.
qint64 sizeOf(const WorkingTreeChange &change, const QString &repositoryPath)
{
    // An unstaged change is measured on disk. A staged one is measured by asking git for the size
    // of its index entry, since ":path" names the staged blob. Exit 128 is accepted rather than
    // thrown, and any non-zero exit gives a size of 0.
    if (change.area == WorkingTreeArea::unstaged)
        return LocalFile::status(repositoryPath + u'/' + change.path).size;
    const auto out = GitWorkspaceService::runGit(
        {QStringLiteral("cat-file"), QStringLiteral("-s"), QStringLiteral(":") + change.path}, repositoryPath,
        {0, 128});
    return out.exitCode == 0 ? out.output.trimmed().toLongLong() : 0;
}

// The third field is left empty, and the size goes with path and status so the screen can say how
// large the file is.
FileDiff omitted(const WorkingTreeChange &change, const QString &repositoryPath)
{
    return FileDiff{change.path, change.status, {}, sizeOf(change, repositoryPath)};
}

} // namespace

// Picks one of three git diff forms from the change's area and status, and shows a file as omitted
// when it is past the size or line limits. Otherwise it parses git's unified output into a
// FileDiff. The call blocks; fileDiffAsync runs the same work off the calling thread.
FileDiff GitWorkspaceService::fileDiff(const WorkingTreeChange &change, const QString &repositoryPath)
{
    // A file named "*.txt" names itself, not every text file.
    QStringList args{QStringLiteral("--literal-pathspecs"), QStringLiteral("diff")};
    // Only exit 0 counts as success unless the untracked branch below widens the set.
    QSet<int> accepted{0};
    // Staged compares the index with HEAD. Untracked compares /dev/null with the file outside the
    // index, so every line shows as added. Anything else compares the working tree with the index.
    if (change.area == WorkingTreeArea::staged) {
        args << QStringLiteral("--cached") << diffOptions() << QStringLiteral("--") << change.path;
    } else if (change.status == FileStatus::untracked) {
        // git exits with 1 when the two sides differ, which they always do here.
        args << QStringLiteral("--no-index") << diffOptions() << QStringLiteral("--") << QStringLiteral("/dev/null")
             << change.path;
        accepted = {0, 1};
    } else {
        args << diffOptions() << QStringLiteral("--") << change.path;
    }
    // A huge file (a 200 MB log someone left untracked) would be read whole and drawn line by
    // line: past the limits the screen says how large it is instead.
    if (change.status == FileStatus::untracked
        && LocalFile::status(repositoryPath + u'/' + change.path).size > diffByteLimit)
        return omitted(change, repositoryPath);
    // Only untracked files are measured before git runs. For the other forms the output cap does
    // the work: past diffByteLimit bytes the run ends with outputLimitExceeded, and the file is
    // shown as omitted.
    GitCommand command = gitCommand(args, repositoryPath, accepted);
    command.outputLimit = diffByteLimit;
    GitCommandResult result = GitCommandRunner::shared().run(command);
    if (result.outcome == Process::Outcome::outputLimitExceeded)
        return omitted(change, repositoryPath);
    const auto out = checkedOutput(std::move(result), args);
    // A diff under the byte limit can still hold too many lines to draw; lines are counted by
    // their line feeds.
    if (out.output.count('\n') > diffLineLimit)
        return omitted(change, repositoryPath);
    return UnifiedDiffParser::parse(QByteArrayView(out.output), change.path, change.status);
}

QFuture<FileDiff> GitWorkspaceService::fileDiffAsync(const WorkingTreeChange &change, const QString &repositoryPath)
{
    // change and repositoryPath are captured by value, so the caller's objects need not outlive
    // the call.
    return Async::run([change, repositoryPath] { return fileDiff(change, repositoryPath); });
}

// Runs git stash show twice, once for status letters and once for line counts, both with
// NUL-separated paths. CommitService joins the two outputs into ChangedFile records, which are
// copied field by field. --include-untracked also brings in files the stash saved as untracked.
QList<GitStashFile> GitWorkspaceService::stashChangedFiles(const QString &stash, const QString &repositoryPath)
{
    // An empty ref is refused before git runs. refuseOptionLike stops a ref such as "-p" from
    // reading as an option, and --end-of-options guards the same place.
    if (stash.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("贮藏引用不能为空"));
    GitNameValidation::refuseOptionLike(stash, QStringLiteral("贮藏引用"));
    const QStringList show{QStringLiteral("stash"), QStringLiteral("show"), QStringLiteral("--include-untracked")};
    const auto nameStatus = runGitRaw(show
                                          + QStringList{QStringLiteral("--name-status"), QStringLiteral("-z"),
                                                        QStringLiteral("--end-of-options"), stash},
                                      repositoryPath);
    const auto numstat = runGitRaw(
        show
            + QStringList{QStringLiteral("--numstat"), QStringLiteral("-z"), QStringLiteral("--end-of-options"), stash},
        repositoryPath);
    QList<GitStashFile> files;
    for (const ChangedFile &changed : CommitService::parseNameStatusAndNumstat(nameStatus.output, numstat.output)) {
        GitStashFile file;
        file.path = changed.path;
        file.oldPath = changed.oldPath;
        file.status = changed.status;
        file.additions = changed.additions;
        file.deletions = changed.deletions;
        files << file;
    }
    return files;
}

// Diffs the stash commit against its first parent, the commit it was made on, limited to this
// file. For a rename the old path is passed as well, so both sides appear.
FileDiff GitWorkspaceService::stashFileDiff(const QString &stash, const GitStashFile &file,
                                            const QString &repositoryPath)
{
    if (stash.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("贮藏引用不能为空"));
    GitNameValidation::refuseOptionLike(stash, QStringLiteral("贮藏引用"));
    QStringList args{QStringLiteral("--literal-pathspecs"), QStringLiteral("diff")};
    args << diffOptions() << QStringLiteral("--end-of-options") << stash + QStringLiteral("^1") << stash
         << QStringLiteral("--");
    if (file.oldPath && *file.oldPath != file.path)
        args << *file.oldPath;
    args << file.path;
    QByteArray output = runGitRaw(args, repositoryPath).output;

    // Empty output means the file is not among the stash's tracked changes. rev-parse --verify
    // tells whether a third parent exists; exit 128 is accepted, and then the empty output is
    // parsed as it is.
    if (output.isEmpty()) {
        // Untracked files of a stash live in its third parent.
        const QString untracked = stash + QStringLiteral("^3");
        const auto hasUntracked = runGit(
            {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--end-of-options"), untracked},
            repositoryPath, {0, 128});
        if (hasUntracked.exitCode == 0) {
            QStringList untrackedArgs{QStringLiteral("--literal-pathspecs"), QStringLiteral("diff")};
            // Comparing against the empty tree makes every line of the untracked file an addition.
            untrackedArgs << diffOptions() << QStringLiteral("--end-of-options") << emptyTree << untracked
                          << QStringLiteral("--") << file.path;
            output = runGitRaw(untrackedArgs, repositoryPath).output;
        }
    }
    return UnifiedDiffParser::parse(QByteArrayView(output), file.path, file.status);
}
