// Staging, commit and remote operations of the workspace engine.
#include "Services/Git/GitWorkspaceService.h"

#include "Platform/Async.h"
#include "Platform/LosslessText.h"
#include "Services/Git/GitNameValidation.h"

#include <QDir>
#include <QTemporaryFile>
#include <QTextBoundaryFinder>

#include <memory>

namespace {

// Cap on the diff part of the commit context, in graphemes: commitMessageContext cuts the finished
// diff to this many, and adding untracked files stops once the room left under it is too small.
constexpr qsizetype commitContextDiffLimit = 24000;
// Each untracked file costs one grapheme for its '\n' separator, so at least one more must remain
// for its text; with a length of 23998 the room is 2, one grapheme of text goes in and the length
// reaches exactly 24000.
constexpr qsizetype commitContextMinimumRoom = 2;

// Characters as the user sees them (grapheme clusters), not UTF-16 units.
qsizetype graphemeCount(const QString &text)
{
    // Each boundary after the start closes one grapheme, so "é" written as "e" plus a combining
    // accent is two UTF-16 units but counts as 1.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// Returns the first `count` graphemes, the whole text when it holds fewer, and an empty string
// when `count` is zero or negative.
QString graphemePrefix(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype position = 0;
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        // The text ran out before `count` graphemes, so nothing is cut.
        if (next == -1)
            return text;
        position = next;
        ++seen;
    }
    // `position` is the UTF-16 offset of the boundary after the last grapheme taken, so left()
    // never separates a combining mark or a surrogate pair from its base.
    return text.left(position);
}

// A detached HEAD has no branch to pull into or push from; git's own state decides it,
// not the wording of the branch label.
void refuseDetachedHead(const QString &repositoryPath, const QString &message)
{
    // symbolic-ref exits 0 when HEAD names a branch and 1 when it is detached; both codes are
    // passed as accepted, so exit 1 is answered here with the caller's own message.
    const auto r = GitWorkspaceService::runGit(
        {QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("HEAD")}, repositoryPath, {0, 1});
    if (r.exitCode != 0)
        throw GitError::gitCommandFailed(message);
}

// The file git reads a batch's paths from: each path ends in a NUL, so no name is split or
// read as an option. None when no temporary file can be written.
std::unique_ptr<QTemporaryFile> pathspecFile(const QStringList &paths)
{
    // QTemporaryFile fills in the XXXXXX and deletes the file with the object, so the returned
    // pointer must outlive the git run that reads it.
    auto file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("ravidiv-paths-XXXXXX")));
    if (!file->open())
        return nullptr;
    QByteArray bytes;
    // A name that is not UTF-8 goes into the file as the bytes git listed.
    for (const QString &path : paths) {
        bytes += LosslessText::encode(path);
        bytes += '\0';
    }
    // git runs as another process, so the bytes must be flushed to disk before it reads them; a
    // short write or failed flush counts as no file.
    if (file->write(bytes) != bytes.size() || !file->flush())
        return nullptr;
    return file;
}

QStringList pathspecArguments(const QTemporaryFile &file)
{
    // --pathspec-file-nul makes git split the file at the NULs written above instead of at
    // newlines.
    return {QStringLiteral("--pathspec-from-file=") + file.fileName(), QStringLiteral("--pathspec-file-nul")};
}

// Applies `one` to a single path and `many` to a longer run of paths, batch by batch. git
// leaves the index untouched when a batch fails, so that batch is halved until the first
// failing path is found: the paths before it end up done and the ones after it untried.
void applyInBatches(const QStringList &paths, const std::function<void(const QString &)> &one,
                    const std::function<void(const QStringList &)> &many,
                    const GitWorkspaceService::CountHandler &progress)
{
    // Running total of paths handled over all batches, which is what `progress` receives.
    qsizetype done = 0;
    // A std::function so the lambda can call itself while halving.
    std::function<void(qsizetype, qsizetype)> apply = [&](qsizetype from, qsizetype count) {
        // A single path goes to `one`, whose error is not caught here, so it ends the whole run
        // and leaves later paths untried.
        if (count == 1) {
            one(paths.at(from));
        } else {
            try {
                many(paths.mid(from, count));
            } catch (const GitError &) {
                // With paths a b c d e and d failing: abcde fails, ab succeeds (done 2), cde
                // fails, c alone succeeds (done 3), de fails, and d alone throws, leaving e
                // untried.
                const qsizetype half = count / 2;
                apply(from, half);
                apply(from + half, count - half);
                // The halves already added their own counts to `done`, so this call must not add
                // `count` again.
                return;
            }
        }
        // Reached both after one path and after a whole batch that succeeded.
        done += count;
        if (progress)
            progress(done);
    };
    // N paths give ceil(N / pathBatchSize) batches, the last holding the remainder; an empty list
    // runs nothing and reports no progress.
    for (qsizetype from = 0; from < paths.size(); from += GitWorkspaceService::pathBatchSize)
        apply(from, qMin(GitWorkspaceService::pathBatchSize, paths.size() - from));
}

// Runs `run` with the batch in a pathspec file, or path by path when no file can be written.
void withPathspecFile(const QStringList &batch, const std::function<void(const QString &)> &one,
                      const std::function<void(const QStringList &pathspec)> &run)
{
    // `file` stays alive until `run` returns, so git still finds it while it reads the paths.
    const auto file = pathspecFile(batch);
    if (!file) {
        // A GitError thrown here reaches applyInBatches like any failed batch, which then halves
        // it.
        for (const QString &path : batch)
            one(path);
        return;
    }
    run(pathspecArguments(*file));
}

} // namespace

void GitWorkspaceService::stagePaths(const QStringList &paths, const QString &repositoryPath,
                                     const CountHandler &progress)
{
    // Used both for lone paths while halving and for the path-by-path fallback.
    const auto one = [&repositoryPath](const QString &path) { stage(path, repositoryPath); };
    applyInBatches(
        paths, one,
        [&](const QStringList &batch) {
            withPathspecFile(batch, one, [&](const QStringList &pathspec) {
                // No "--" is needed because the paths come from the file; --literal-pathspecs
                // still keeps names such as "*.txt" from matching other files.
                runGit(QStringList{QStringLiteral("--literal-pathspecs"), QStringLiteral("add")} + pathspec,
                       repositoryPath);
            });
        },
        progress);
}

void GitWorkspaceService::unstagePaths(const QStringList &paths, const QString &repositoryPath,
                                       const CountHandler &progress)
{
    const auto one = [&repositoryPath](const QString &path) { unstage(path, repositoryPath); };
    applyInBatches(
        paths, one,
        [&](const QStringList &batch) {
            withPathspecFile(batch, one, [&](const QStringList &pathspec) {
                // As for one path: restore needs a HEAD, reset takes over without one.
                const auto restored = runGit(QStringList{QStringLiteral("--literal-pathspecs"),
                                                         QStringLiteral("restore"), QStringLiteral("--staged")}
                                                 + pathspec,
                                             repositoryPath, {0, 1, 128});
                if (restored.exitCode != 0)
                    runGit(QStringList{QStringLiteral("--literal-pathspecs"), QStringLiteral("reset")} + pathspec
                               + QStringList{QStringLiteral("HEAD"), QStringLiteral("--")},
                           repositoryPath);
            });
        },
        progress);
}

void GitWorkspaceService::stage(const QString &path, const QString &repositoryPath)
{
    // A file named like a pattern ("*.txt") is that one file, not every match.
    runGit({QStringLiteral("--literal-pathspecs"), QStringLiteral("add"), QStringLiteral("--"), path}, repositoryPath);
}

void GitWorkspaceService::unstage(const QString &path, const QString &repositoryPath)
{
    // restore needs a HEAD; in an unborn repository it fails and reset takes over.
    const auto restored = runGit({QStringLiteral("--literal-pathspecs"), QStringLiteral("restore"),
                                  QStringLiteral("--staged"), QStringLiteral("--"), path},
                                 repositoryPath, {0, 1, 128});
    // Exit codes 1 and 128 are accepted above so a failed restore returns here instead of
    // throwing; any non-zero code hands the path to reset.
    if (restored.exitCode != 0)
        runGit({QStringLiteral("--literal-pathspecs"), QStringLiteral("reset"), QStringLiteral("HEAD"),
                QStringLiteral("--"), path},
               repositoryPath);
}

void GitWorkspaceService::commit(const QString &message, const QString &repositoryPath)
{
    // A message of only whitespace is refused before git runs, and the trimmed text is what gets
    // committed.
    const QString trimmed = message.trimmed();
    if (trimmed.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("提交消息不能为空"));
    GitNameValidation::requireText(trimmed, QStringLiteral("提交消息"));
    // The message goes as its own argument after -m, so leading dashes in it are not read as
    // options.
    runGit({QStringLiteral("commit"), QStringLiteral("-m"), trimmed}, repositoryPath);
}

QFuture<void> GitWorkspaceService::commitAsync(const QString &message, const QString &repositoryPath)
{
    // The lambda captures copies of both strings, so the caller's values may be gone by the time
    // Async::run calls it.
    return Async::run([message, repositoryPath] { commit(message, repositoryPath); });
}

QStringList GitWorkspaceService::fetchArguments(const QString &remote)
{
    // --end-of-options keeps a remote name starting with "-" from being taken as an option;
    // --prune drops remote-tracking branches that the remote no longer has.
    return {QStringLiteral("fetch"), QStringLiteral("--prune"), QStringLiteral("--progress"),
            QStringLiteral("--end-of-options"), remote};
}

QStringList GitWorkspaceService::pullArguments(GitPullStrategy strategy, const QString &remote, const QString &branch)
{
    // Stays empty for a strategy value outside the three cases below.
    QString flag;
    switch (strategy) {
    case GitPullStrategy::fastForwardOnly: flag = QStringLiteral("--ff-only"); break;
    case GitPullStrategy::rebase: flag = QStringLiteral("--rebase"); break;
    // --no-rebase forces a merge even where the repository config asks pull to rebase.
    case GitPullStrategy::merge: flag = QStringLiteral("--no-rebase"); break;
    }
    return {QStringLiteral("pull"),
            QStringLiteral("--progress"),
            flag,
            QStringLiteral("--end-of-options"),
            remote,
            GitNameValidation::branchRef(branch)};
}

QStringList GitWorkspaceService::pushArguments(const QString &remote, const QString &branch)
{
    // --set-upstream records the pushed branch's remote counterpart as its upstream.
    return {QStringLiteral("push"),
            QStringLiteral("--progress"),
            QStringLiteral("--set-upstream"),
            QStringLiteral("--end-of-options"),
            remote,
            GitNameValidation::branchRefspec(branch)};
}

void GitWorkspaceService::fetch(const std::optional<QString> &remote, const QString &repositoryPath,
                                const ProgressHandler &progress)
{
    // An empty name counts as no name and fetches every remote.
    if (remote && !remote->isEmpty()) {
        GitNameValidation::refuseOptionLike(*remote, QStringLiteral("远端名称"));
        runGitStreaming(fetchArguments(*remote), repositoryPath, progress);
        return;
    }
    // Every remote by name, not "fetch --all": git hands each name to a fetch of its own
    // without "--end-of-options", so a remote named "--all" or "-o" became an option there.
    // A remote that fails costs only itself; the failures are told together at the end.
    QStringList failures;
    const QByteArray names = runGitRaw({QStringLiteral("remote")}, repositoryPath).output;
    for (const QString &name : GitWorkspaceParsers::parseRemoteNames(names)) {
        try {
            fetch(name, repositoryPath, progress);
        } catch (const GitError &error) {
            // With no remotes the loop does nothing and fetch returns without error.
            failures << error.message();
        }
    }
    // Two failing remotes give a two-line message, one per remote, in the order git listed them.
    if (!failures.isEmpty())
        throw GitError::gitCommandFailed(failures.join(QLatin1Char('\n')));
}

QFuture<void> GitWorkspaceService::fetchAsync(const std::optional<QString> &remote, const QString &repositoryPath,
                                              const ProgressHandler &progress)
{
    // [=] copies the optional remote, the path and the handler into the task.
    return Async::run([=] { fetch(remote, repositoryPath, progress); });
}

void GitWorkspaceService::pull(const QString &remote, const QString &branch, GitPullStrategy strategy,
                               const QString &repositoryPath, const ProgressHandler &progress)
{
    // All three checks come before any network command, so a bad name or a detached HEAD ends the
    // pull before git contacts the remote.
    GitNameValidation::requireArgument(remote, QStringLiteral("远端名称"));
    GitNameValidation::requireArgument(branch, QStringLiteral("分支名称"));
    refuseDetachedHead(repositoryPath, QStringLiteral("分离 HEAD 状态下不能直接拉取当前分支"));
    runGitStreaming(pullArguments(strategy, remote, branch), repositoryPath, progress);
}

QFuture<void> GitWorkspaceService::pullAsync(const QString &remote, const QString &branch, GitPullStrategy strategy,
                                             const QString &repositoryPath, const ProgressHandler &progress)
{
    return Async::run([=] { pull(remote, branch, strategy, repositoryPath, progress); });
}

void GitWorkspaceService::push(const QString &remote, const QString &branch, const QString &repositoryPath,
                               const ProgressHandler &progress)
{
    GitNameValidation::requireArgument(remote, QStringLiteral("远端名称"));
    GitNameValidation::requireArgument(branch, QStringLiteral("分支名称"));
    refuseDetachedHead(repositoryPath, QStringLiteral("分离 HEAD 状态下不能直接推送当前分支"));
    runGitStreaming(pushArguments(remote, branch), repositoryPath, progress);
}

QFuture<void> GitWorkspaceService::pushAsync(const QString &remote, const QString &branch,
                                             const QString &repositoryPath, const ProgressHandler &progress)
{
    return Async::run([=] { push(remote, branch, repositoryPath, progress); });
}

QString GitWorkspaceService::commitMessageContext(const GitWorkspaceSnapshot &snapshot, const QString &repositoryPath)
{
    // When anything is staged, only the staged changes are described and the unstaged ones are
    // left out.
    const bool staged = !snapshot.stagedChanges.isEmpty();
    if (!staged && snapshot.unstagedChanges.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("当前工作区没有可用于生成提交消息的变更"));
    const QList<WorkingTreeChange> &changes = staged ? snapshot.stagedChanges : snapshot.unstagedChanges;

    QStringList args{QStringLiteral("diff")};
    if (staged)
        args << QStringLiteral("--cached");
    // --stat puts the file summary before the patch; --no-color and --no-ext-diff keep color codes
    // and external diff tools out of the text.
    args << QStringLiteral("--stat") << QStringLiteral("--patch") << QStringLiteral("--no-color")
         << QStringLiteral("--no-ext-diff");
    QString diff = runGit(args, repositoryPath).output;

    // Untracked files do not appear in a plain diff, so each one is diffed against /dev/null with
    // --no-index; a staged new file is already in the --cached diff.
    if (!staged) {
        qsizetype length = graphemeCount(diff);
        for (const WorkingTreeChange &change : changes) {
            if (change.status != FileStatus::untracked)
                continue;
            // With a length of 23990 the room is 10, so up to 9 graphemes of the file plus the
            // newline fit, bringing the length to 24000, and the next untracked file breaks the
            // loop.
            const qsizetype room = commitContextDiffLimit - length;
            if (room < commitContextMinimumRoom)
                break;
            // diff --no-index exits 1 when the files differ, which is always the case against
            // /dev/null for a non-empty file, so 1 is accepted.
            const QString untracked =
                runGit({QStringLiteral("diff"), QStringLiteral("--no-index"), QStringLiteral("--unified=3"),
                        QStringLiteral("--no-color"), QStringLiteral("--no-ext-diff"), QStringLiteral("--"),
                        QStringLiteral("/dev/null"), change.path},
                       repositoryPath, {0, 1})
                    .output;
            const QString part = graphemePrefix(untracked, room - 1);
            diff += QLatin1Char('\n') + part;
            length += 1 + graphemeCount(part);
        }
    }

    QStringList files;
    for (const WorkingTreeChange &change : changes)
        files << QStringLiteral("- ") + rawValue(change.status) + QStringLiteral(": ") + change.path;

    // The final cut also bounds the tracked diff, which was never limited before; the file list
    // stays complete.
    return QStringLiteral("当前分支：") + snapshot.currentBranch + QStringLiteral("\n使用范围：")
        + (staged ? QStringLiteral("已暂存变更") : QStringLiteral("未暂存变更")) + QStringLiteral("\n文件：\n")
        + files.join(QLatin1Char('\n')) + QStringLiteral("\n\n差异：\n") + graphemePrefix(diff, commitContextDiffLimit);
}

QString GitWorkspaceService::cleanGeneratedCommitMessage(const QString &reply)
{
    const QString fence = QStringLiteral("```");
    QString text = reply.trimmed();
    // Fences are stripped only when the reply opens with one, and then every fence in it goes;
    // "```text" is removed first so the language tag is not left as a first line.
    if (text.startsWith(fence)) {
        text.replace(fence + QStringLiteral("text"), QString());
        text.replace(fence, QString());
        text = text.trimmed();
    }
    // At least two graphemes are needed so a lone quote is not taken as both opener and closer;
    // "\"fix bug\"" becomes fix bug, as does the same text in curly quotes.
    if (graphemeCount(text) >= 2) {
        const bool straight = text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'));
        const bool curly = text.startsWith(QChar(0x201C)) && text.endsWith(QChar(0x201D));
        if (straight || curly)
            text = text.mid(1, text.size() - 2);
    }
    // Trimmed again, since removing quotes can expose spaces that were inside them.
    return text.trimmed();
}
