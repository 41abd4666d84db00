/*
 * Tests the static conflict-handling calls of GitWorkspaceService against real temporary
 * repositories. Each test builds history with TestRepo, usually through makeConflict, which leaves
 * a merge of branch "theirs" into main stopped on one conflicted path. It then reads the conflict,
 * resolves it by text, by deletion or by taking a side, or continues, aborts or skips the
 * operation. Results are checked on disk (bytes and owner execute bit) and through git's own view
 * (unmerged paths, index mode, status, merge state files). Refusals are compared by exact message
 * text, and after each refusal the test confirms that no file was written.
 */
#include "Services/Git/GitWorkspaceService.h"

#include "Services/Git/WorkspaceFileError.h"
#include "WorkspaceOperationsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace WorkspaceOperationsTest;

namespace {

using Action = GitWorkspaceService::ControlAction;

// Returns a marker instead of an empty array when the file can't be opened, so a missing file
// never compares equal to expected empty content.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool isExecutable(const QString &path)
{
    // Only the owner execute bit is checked, since that is the bit the tests set and expect to
    // keep.
    return QFileInfo(path).permissions().testFlag(QFile::ExeOwner);
}

// main and "theirs" both change `file` from a common base; main then merges theirs.
// A null side deletes the file on that side; `theirsExecutable` sets the mode there.
void makeConflict(TestRepo &repo, const QString &file, const QByteArray &ours, const QByteArray &theirs,
                  bool theirsExecutable = false)
{
    // The base commit is made before branching, so both sides change the same committed file and
    // the merge below must stop on it.
    repo.commitFile(file, "base\n", QStringLiteral("base")).checkoutNew(QStringLiteral("theirs"));
    if (theirs.isNull())
        repo.remove(file);
    else
        repo.write(file, theirs);
    // The mode is changed on the theirs branch only, so after the merge main's copy keeps its own
    // mode unless a test adds the bit again.
    if (theirsExecutable)
        QFile::setPermissions(repo.filePath(file), QFileInfo(repo.filePath(file)).permissions() | QFile::ExeOwner);
    repo.commitAll(QStringLiteral("theirs")).checkout(QStringLiteral("main"));
    if (ours.isNull())
        repo.remove(file);
    else
        repo.write(file, ours);
    // Every caller relies on this merge stopping with `file` unmerged; the helper doesn't check
    // that itself.
    repo.commitAll(QStringLiteral("ours")).merge(QStringLiteral("theirs"));
}

// Each way the service reads or resolves a conflict, and what it refused with.
enum class Attempt { read, writeText, remove, takeIncoming };
// Lets a test try every attempt against one path and expect each one to be refused with the same
// message.
const Attempt allAttempts[] = {Attempt::read, Attempt::writeText, Attempt::remove, Attempt::takeIncoming};

QString refusalOf(Attempt attempt, const QString &path, const TestRepo &repo)
{
    // Each case passes a path that should be rejected, so no branch is expected to return
    // normally; the text written in writeText must never reach disk.
    return refusal([&] {
        switch (attempt) {
        case Attempt::read: GitWorkspaceService::conflictContent(path, repo.path()); break;
        case Attempt::writeText:
            GitWorkspaceService::resolveConflict(path, QStringLiteral("#!/bin/sh\necho written\n"), repo.path());
            break;
        case Attempt::remove: GitWorkspaceService::resolveConflict(path, std::nullopt, repo.path()); break;
        case Attempt::takeIncoming:
            GitWorkspaceService::acceptConflictSide(path, GitWorkspaceService::ConflictSide::incoming, repo.path());
            break;
        }
    });
}

QString unmerged(const TestRepo &repo)
{
    // `--diff-filter=U` lists only unmerged paths, one per line with a trailing newline, so an
    // empty result means every conflict is resolved.
    return repo.git({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")});
}

} // namespace

TEST(GitWorkspaceConflictsTest, OperationControlArguments)
{
    // One row per operation kind: the git arguments expected for continue, skip and abort. An
    // empty skip list marks a kind that has no skip.
    struct Row
    {
        GitOperationKind kind;
        QStringList proceed;
        QStringList skip;
        QStringList abort;
    };
    const Row rows[] = {
        {GitOperationKind::merge,
         {QStringLiteral("commit"), QStringLiteral("--no-edit")},
         {},
         {QStringLiteral("merge"), QStringLiteral("--abort")}},
        {GitOperationKind::rebase,
         {QStringLiteral("rebase"), QStringLiteral("--continue")},
         {QStringLiteral("rebase"), QStringLiteral("--skip")},
         {QStringLiteral("rebase"), QStringLiteral("--abort")}},
        {GitOperationKind::cherryPick,
         {QStringLiteral("cherry-pick"), QStringLiteral("--continue")},
         {QStringLiteral("cherry-pick"), QStringLiteral("--skip")},
         {QStringLiteral("cherry-pick"), QStringLiteral("--abort")}},
        {GitOperationKind::revert,
         {QStringLiteral("revert"), QStringLiteral("--continue")},
         {QStringLiteral("revert"), QStringLiteral("--skip")},
         {QStringLiteral("revert"), QStringLiteral("--abort")}},
    };
    for (const Row &row : rows) {
        // Names the kind in any failure so one row's mismatch can be told from another's.
        SCOPED_TRACE(rawValue(row.kind).toStdString());
        EXPECT_EQ(GitWorkspaceService::operationControlArguments(row.kind, Action::continueOperation), row.proceed);
        EXPECT_EQ(GitWorkspaceService::operationControlArguments(row.kind, Action::abort), row.abort);
        // A merge has no skip, so the call must be refused. missingRepository() shows that this
        // refusal comes before any repository is used.
        if (row.skip.isEmpty())
            EXPECT_EQ(refusal([&] { GitWorkspaceService::skipOperation(row.kind, missingRepository()); }),
                      QStringLiteral("合并操作不支持跳过"));
        else
            EXPECT_EQ(GitWorkspaceService::operationControlArguments(row.kind, Action::skip), row.skip);
    }
}

TEST(GitWorkspaceConflictsTest, ContinueMergeAfterResolvingWithText)
{
    TestRepo repo;
    makeConflict(repo, QStringLiteral("c.txt"), "ours\n", "theirs\n");
    // Reading the conflict gives both sides' text and the working file, which still holds git's
    // conflict markers.
    const GitConflictContent content = GitWorkspaceService::conflictContent(QStringLiteral("c.txt"), repo.path());
    EXPECT_EQ(content.path, QStringLiteral("c.txt"));
    EXPECT_EQ(content.current, QStringLiteral("ours\n"));
    EXPECT_EQ(content.incoming, QStringLiteral("theirs\n"));
    EXPECT_TRUE(content.currentExists && content.incomingExists);
    EXPECT_TRUE(content.result.contains(QStringLiteral("<<<<<<<")));

    // Continuing with conflicts left fails and keeps the merge.
    EXPECT_THROW(GitWorkspaceService::continueOperation(GitOperationKind::merge, repo.path()), GitError);
    // The CRLF endings in the resolution text must reach the file unchanged; the next check
    // compares the raw bytes.
    GitWorkspaceService::resolveConflict(QStringLiteral("c.txt"), QStringLiteral("both\r\nkept\r\n"), repo.path());
    EXPECT_EQ(readBytes(repo.filePath(QStringLiteral("c.txt"))), QByteArray("both\r\nkept\r\n"));
    EXPECT_TRUE(unmerged(repo).isEmpty());
    GitWorkspaceService::continueOperation(GitOperationKind::merge, repo.path());
    // `%P` prints the parent hashes separated by spaces; two parents show that continuing made a
    // real merge commit.
    EXPECT_EQ(repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%P")})
                  .split(QLatin1Char(' '))
                  .size(),
              2);
    // With MERGE_HEAD gone, git no longer treats a merge as in progress.
    EXPECT_FALSE(QFile::exists(repo.filePath(QStringLiteral(".git/MERGE_HEAD"))));
}

TEST(GitWorkspaceConflictsTest, AbortAndSkipCherryPick)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("c"), "base\n", QStringLiteral("base")).checkoutNew(QStringLiteral("pick"));
    repo.commitFile(QStringLiteral("c"), "pick\n", QStringLiteral("pick"));
    const QString pick = repo.head();
    repo.checkout(QStringLiteral("main")).commitFile(QStringLiteral("c"), "main\n", QStringLiteral("main"));
    const QString before = repo.head();

    // Both branches changed c from the same base, so the cherry-pick stops on a conflict and
    // throws. The stopped pick is what abort then undoes.
    EXPECT_THROW(GitWorkspaceService::applyHistoryOperation(GitHistoryOperation::cherryPick, pick, repo.path()),
                 GitError);
    GitWorkspaceService::abortOperation(GitOperationKind::cherryPick, repo.path());
    EXPECT_EQ(repo.head(), before);
    EXPECT_FALSE(QFile::exists(repo.filePath(QStringLiteral(".git/CHERRY_PICK_HEAD"))));

    // The same pick is started a second time so that skip, not abort, can be checked from the same
    // state. Skipping the only picked commit leaves HEAD unchanged.
    EXPECT_THROW(GitWorkspaceService::applyHistoryOperation(GitHistoryOperation::cherryPick, pick, repo.path()),
                 GitError);
    GitWorkspaceService::skipOperation(GitOperationKind::cherryPick, repo.path());
    EXPECT_EQ(repo.head(), before);
    EXPECT_FALSE(QFile::exists(repo.filePath(QStringLiteral(".git/CHERRY_PICK_HEAD"))));
}

TEST(GitWorkspaceConflictsTest, TakingASideIsByteExactAndKeepsTheMode)
{
    // CRLF endings, a trailing byte without line feed and bytes that are not UTF-8.
    const QByteArray theirs("line one\r\nline two\r\n\xff\xfe raw\x00 end", 31);
    TestRepo repo;
    makeConflict(repo, QStringLiteral("tool.sh"), "ours\n", theirs, /*theirsExecutable=*/true);

    const GitConflictContent content = GitWorkspaceService::conflictContent(QStringLiteral("tool.sh"), repo.path());
    EXPECT_TRUE(content.incomingExists);
    // The incoming side exists but is neither text nor UTF-8, so it comes back empty rather than
    // as garbled text.
    EXPECT_TRUE(content.incoming.isEmpty()); // not text: not offered for editing

    GitWorkspaceService::acceptConflictSide(QStringLiteral("tool.sh"), GitWorkspaceService::ConflictSide::incoming,
                                            repo.path());
    // Taking the incoming side must copy its bytes exactly, CRLF and NUL included.
    EXPECT_EQ(readBytes(repo.filePath(QStringLiteral("tool.sh"))), theirs);
    EXPECT_TRUE(isExecutable(repo.filePath(QStringLiteral("tool.sh"))));
    EXPECT_TRUE(unmerged(repo).isEmpty());
    // `ls-files -s` starts with the index mode; 100755 shows that the staged entry kept the
    // execute bit from the incoming side.
    EXPECT_EQ(repo.git({QStringLiteral("ls-files"), QStringLiteral("-s"), QStringLiteral("tool.sh")}).left(6),
              QStringLiteral("100755"));

    TestRepo other;
    // A second repository checks the current side: its CRLF ending must survive as written.
    makeConflict(other, QStringLiteral("f.txt"), "ours\r\n", "theirs\n");
    GitWorkspaceService::acceptConflictSide(QStringLiteral("f.txt"), GitWorkspaceService::ConflictSide::current,
                                            other.path());
    EXPECT_EQ(readBytes(other.filePath(QStringLiteral("f.txt"))), QByteArray("ours\r\n"));
    EXPECT_TRUE(unmerged(other).isEmpty());
}

TEST(GitWorkspaceConflictsTest, ConflictContentSaysWhichPartsAreText)
{
    const QByteArray latin1("caf\xe9\n");
    // The length is given because of the NUL byte: P, N, G, NUL, 0x01, 0x02 make 6.
    const QByteArray binary("PNG\0\x01\x02", 6);
    const struct
    {
        const char *name;
        QByteArray ours, theirs;
        bool currentIsText, incomingIsText, resultIsText;
    } rows[] = {
        {"both text", "ours\n", "theirs\n", true, true, true},
        {"incoming binary (git keeps ours in the file)", "ours\n", binary, true, false, true},
        {"current not UTF-8", latin1, "theirs\n", false, true, false},
        {"current deleted, incoming text", QByteArray(), "theirs\n", true, true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TestRepo repo;
        makeConflict(repo, QStringLiteral("f"), row.ours, row.theirs);
        const GitConflictContent content = GitWorkspaceService::conflictContent(QStringLiteral("f"), repo.path());
        EXPECT_EQ(content.currentIsText, row.currentIsText);
        EXPECT_EQ(content.incomingIsText, row.incomingIsText);
        EXPECT_EQ(content.resultIsText, row.resultIsText);
        // Text editing is offered only when all three parts are text; a single non-text part
        // disables it.
        EXPECT_EQ(content.isEditableAsText(), row.currentIsText && row.incomingIsText && row.resultIsText);
        // A side that is not text is also left empty, so no garbled text is offered for editing.
        if (!row.incomingIsText) {
            EXPECT_TRUE(content.incoming.isEmpty());
        }
        if (!row.currentIsText) {
            EXPECT_TRUE(content.current.isEmpty());
        }
    }
}

TEST(GitWorkspaceConflictsTest, TextResolutionKeepsTheFileMode)
{
    TestRepo repo;
    makeConflict(repo, QStringLiteral("run.sh"), "ours\n", "theirs\n", true);
    // The working file is made executable after the merge, so the check below shows whether
    // writing the resolution text keeps that mode.
    QFile::setPermissions(repo.filePath(QStringLiteral("run.sh")),
                          QFileInfo(repo.filePath(QStringLiteral("run.sh"))).permissions() | QFile::ExeOwner);
    GitWorkspaceService::resolveConflict(QStringLiteral("run.sh"), QStringLiteral("merged\n"), repo.path());
    EXPECT_TRUE(isExecutable(repo.filePath(QStringLiteral("run.sh"))));
    EXPECT_EQ(readBytes(repo.filePath(QStringLiteral("run.sh"))), QByteArray("merged\n"));
}

TEST(GitWorkspaceConflictsTest, SideThatDeletedTheFileResolvesByDeleting)
{
    TestRepo repo;
    // Ours deleted the file and theirs edited it, giving a delete/modify conflict in which current
    // does not exist.
    makeConflict(repo, QStringLiteral("gone.txt"), QByteArray(), "theirs edit\n");
    const GitConflictContent content = GitWorkspaceService::conflictContent(QStringLiteral("gone.txt"), repo.path());
    EXPECT_FALSE(content.currentExists);
    EXPECT_TRUE(content.current.isEmpty());
    EXPECT_TRUE(content.incomingExists);

    // Taking the side that deleted the file resolves the conflict by removing it.
    GitWorkspaceService::acceptConflictSide(QStringLiteral("gone.txt"), GitWorkspaceService::ConflictSide::current,
                                            repo.path());
    EXPECT_FALSE(QFile::exists(repo.filePath(QStringLiteral("gone.txt"))));
    EXPECT_TRUE(unmerged(repo).isEmpty());

    // Resolving with no text when the file is already gone still resolves it.
    TestRepo again;
    makeConflict(again, QStringLiteral("gone.txt"), QByteArray(), "theirs edit\n");
    // The file is removed beforehand, so resolving with no text must not fail because nothing is
    // left to delete.
    again.remove(QStringLiteral("gone.txt"));
    GitWorkspaceService::resolveConflict(QStringLiteral("gone.txt"), std::nullopt, again.path());
    EXPECT_TRUE(unmerged(again).isEmpty());
}

TEST(GitWorkspaceConflictsTest, ConflictPathsStayInsideTheRepository)
{
    TestRepo repo;
    QTemporaryDir outside;
    // "escape" is a link from inside the repository to a folder outside it, for testing escape
    // through links.
    QFile::link(outside.path(), repo.filePath(QStringLiteral("escape")));
    QDir().mkpath(repo.filePath(QStringLiteral("sub")));

    const QString outsideText = QStringLiteral("冲突文件路径不在当前仓库内");
    // Each path either climbs above the root, names the root itself, points into .git or passes
    // through the outside link.
    for (const char *path : {"../x", "sub/../../x", ".", "", ".git/config", "escape/x"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(refusal([&] { GitWorkspaceService::validatedConflictPath(QString::fromUtf8(path), repo.path()); }),
                  outsideText);
    }
    // ".." that stays inside is accepted and normalised. x is not in conflict here, so this check
    // is about where a path points, not whether it is conflicted.
    EXPECT_EQ(GitWorkspaceService::validatedConflictPath(QStringLiteral("sub/../x"), repo.path()),
              repo.filePath(QStringLiteral("x")));

    // A repository reached through a link is the same repository.
    QTemporaryDir links;
    const QString linked = QDir(links.path()).filePath(QStringLiteral("repo"));
    QFile::link(repo.path(), linked);
    // The result is expressed under the real repository path, not the link that was passed in.
    EXPECT_EQ(GitWorkspaceService::validatedConflictPath(QStringLiteral("sub/y"), linked),
              repo.filePath(QStringLiteral("sub/y")));

    // Nothing is written through the link to the outside.
    EXPECT_EQ(refusal([&] {
                  GitWorkspaceService::resolveConflict(QStringLiteral("escape/x"), QStringLiteral("pwned"),
                                                       repo.path());
              }),
              outsideText);
    // Besides the refusal, the outside folder must not have gained the file.
    EXPECT_FALSE(QFile::exists(QDir(outside.path()).filePath(QStringLiteral("x"))));
}

TEST(GitWorkspaceConflictsTest, FoldersAreNeverRemoved)
{
    // A conflicted path where a folder now stands.
    TestRepo repo;
    // Ours deleted "dir" and theirs edited it; the test then puts a folder with a file at that
    // path.
    makeConflict(repo, QStringLiteral("dir"), QByteArray(), "theirs edit\n");
    repo.remove(QStringLiteral("dir"));
    repo.write(QStringLiteral("dir/keep.txt"), "keep\n");
    const QString message =
        refusal([&] { GitWorkspaceService::resolveConflict(QStringLiteral("dir"), std::nullopt, repo.path()); });
    EXPECT_EQ(message, QStringLiteral("冲突路径是文件夹，不会删除：dir"));
    EXPECT_TRUE(QFile::exists(repo.filePath(QStringLiteral("dir/keep.txt"))));
}

// A conflicted file whose name is a glob ("*") must not reach the other files: the
// operation touches exactly that path, and an unrelated file's edits survive.
TEST(GitWorkspaceConflictsTest, GlobLikeNamesAreTakenLiterally)
{
    enum class Step { takeCurrent, takeIncoming, deleteFile, writeText };
    const Step steps[] = {Step::takeCurrent, Step::takeIncoming, Step::deleteFile, Step::writeText};
    for (const Step step : steps) {
        // The step number is traced so a failure shows which of the four resolutions it came from.
        SCOPED_TRACE(static_cast<int>(step));
        TestRepo repo;
        repo.commitFile(QStringLiteral("keep.txt"), "kept\n", QStringLiteral("keep"));
        makeConflict(repo, QStringLiteral("*"), "ours\n", "theirs\n");
        // This edit is made after the merge and left unstaged; a glob-like match on "*" would
        // overwrite or stage it.
        repo.write(QStringLiteral("keep.txt"), "unsaved edit\n");

        const QString star = QStringLiteral("*");
        switch (step) {
        case Step::takeCurrent:
            GitWorkspaceService::acceptConflictSide(star, GitWorkspaceService::ConflictSide::current, repo.path());
            break;
        case Step::takeIncoming:
            GitWorkspaceService::acceptConflictSide(star, GitWorkspaceService::ConflictSide::incoming, repo.path());
            break;
        case Step::deleteFile: GitWorkspaceService::resolveConflict(star, std::nullopt, repo.path()); break;
        case Step::writeText: GitWorkspaceService::resolveConflict(star, QStringLiteral("done\n"), repo.path()); break;
        }
        EXPECT_EQ(readBytes(repo.filePath(QStringLiteral("keep.txt"))), QByteArray("unsaved edit\n"));
        // " M" means modified in the working tree but not staged, so keep.txt was neither restored
        // nor added.
        EXPECT_EQ(repo.git({QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("--"),
                            QStringLiteral("keep.txt")}),
                  QStringLiteral(" M keep.txt\n"));
        EXPECT_TRUE(unmerged(repo).isEmpty());
    }
}

// A repository nested in the working tree has a git folder of its own; its configuration
// and hooks are never read or written as a conflict, whatever the letter case.
TEST(GitWorkspaceConflictsTest, NestedGitFoldersAreNeverReadOrWritten)
{
    TestRepo repo;
    makeConflict(repo, QStringLiteral("c.txt"), "ours\n", "theirs\n");
    QDir().mkpath(repo.filePath(QStringLiteral("nested")));
    repo.write(QStringLiteral("nested/x"), "x\n");
    // The nested repository must exist before its paths are tried; without it the checks below
    // would prove nothing.
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("git"),
                          {QStringLiteral("init"), QStringLiteral("-q"), repo.filePath(QStringLiteral("nested"))}),
        0);
    const QString config = repo.filePath(QStringLiteral("nested/.git/config"));
    const QByteArray configBytes = readBytes(config);
    const QString hook = repo.filePath(QStringLiteral("nested/.git/hooks/post-checkout"));

    const QString outsideText = QStringLiteral("冲突文件路径不在当前仓库内");
    // The case variants and the path through "sub/.." must all be recognised as git folders and
    // refused.
    for (const char *path :
         {"nested/.git/config", "nested/.GIT/config", "nested/.Git/hooks/post-checkout",
          "nested/.git/hooks/post-checkout", ".git/hooks/post-checkout", "nested/sub/../.git/config"}) {
        for (const Attempt attempt : allAttempts) {
            SCOPED_TRACE(std::string(path) + " attempt " + std::to_string(int(attempt)));
            EXPECT_EQ(refusalOf(attempt, QString::fromUtf8(path), repo), outsideText);
        }
    }
    // The config is still byte-for-byte the same, and no hook was created by any write attempt.
    EXPECT_EQ(readBytes(config), configBytes);
    EXPECT_FALSE(QFile::exists(hook));
    EXPECT_FALSE(QFile::exists(repo.filePath(QStringLiteral(".git/hooks/post-checkout"))));
    // Every attempt was refused, so the real conflict is still the only unmerged path.
    EXPECT_EQ(unmerged(repo), QStringLiteral("c.txt\n"));
}

// Resolving writes and stages: only a path git lists as unmerged right now may be touched.
// A new file named "-D" and a tracked file with unsaved edits stay exactly as they are.
TEST(GitWorkspaceConflictsTest, OnlyPathsInConflictAreReadOrResolved)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("edited.txt"), "committed\n", QStringLiteral("edited"));
    makeConflict(repo, QStringLiteral("c.txt"), "ours\n", "theirs\n");
    repo.write(QStringLiteral("edited.txt"), "unsaved edit\n");
    // "-D" would read as a git option, edited.txt is tracked with unsaved edits, and new.txt
    // doesn't exist; none of them is unmerged.
    for (const char *path : {"-D", "edited.txt", "new.txt"}) {
        for (const Attempt attempt : allAttempts) {
            SCOPED_TRACE(std::string(path) + " attempt " + std::to_string(int(attempt)));
            EXPECT_EQ(refusalOf(attempt, QString::fromUtf8(path), repo),
                      QStringLiteral("文件没有未解决的冲突：") + QString::fromUtf8(path));
        }
    }
    EXPECT_FALSE(QFile::exists(repo.filePath(QStringLiteral("-D"))));
    EXPECT_FALSE(QFile::exists(repo.filePath(QStringLiteral("new.txt"))));
    EXPECT_EQ(readBytes(repo.filePath(QStringLiteral("edited.txt"))), QByteArray("unsaved edit\n"));
    // "UU" marks c.txt as still conflicted on both sides; edited.txt keeps its unstaged change.
    EXPECT_EQ(repo.git({QStringLiteral("status"), QStringLiteral("--porcelain=v1")}),
              QStringLiteral("UU c.txt\n M edited.txt\n"));

    // Resolved a moment ago: no longer a conflict either.
    GitWorkspaceService::resolveConflict(QStringLiteral("c.txt"), QStringLiteral("done\n"), repo.path());
    // A path that was just resolved no longer counts as a conflict, so a second resolution is
    // refused and the file keeps "done\n".
    EXPECT_EQ(refusal([&] {
                  GitWorkspaceService::resolveConflict(QStringLiteral("c.txt"), QStringLiteral("again\n"), repo.path());
              }),
              QStringLiteral("文件没有未解决的冲突：c.txt"));
    EXPECT_EQ(readBytes(repo.filePath(QStringLiteral("c.txt"))), QByteArray("done\n"));
}

// The service itself keeps an edited text off a file that is not UTF-8 text; taking a
// side still works.
TEST(GitWorkspaceConflictsTest, TextResolutionOfABinaryFileIsRefused)
{
    // The length counts the NUL: 0x89, P, N, G, CR, LF, 0x1A, LF, NUL, 0x01 make 10.
    const QByteArray binary("\x89PNG\r\n\x1a\n\x00\x01", 10);
    const QByteArray latin1("caf\xe9\n");
    struct Row
    {
        const char *name;
        QByteArray ours;
        QByteArray theirs;
    };
    // The two rows cover both ways text editing is ruled out: binary on the incoming side, and
    // non-UTF-8 on the current side.
    for (const Row &row : {Row{"binary incoming", "ours\n", binary}, Row{"latin-1 current", latin1, "theirs\n"}}) {
        SCOPED_TRACE(row.name);
        TestRepo repo;
        makeConflict(repo, QStringLiteral("f.dat"), row.ours, row.theirs);
        // The bytes are saved before the refused write so the test can prove that nothing was
        // written.
        const QByteArray before = readBytes(repo.filePath(QStringLiteral("f.dat")));
        EXPECT_EQ(refusal([&] {
                      GitWorkspaceService::resolveConflict(QStringLiteral("f.dat"), QStringLiteral("text\n"),
                                                           repo.path());
                  }),
                  QStringLiteral("二进制或非 UTF-8 文件不能按文本编辑，请采用当前或传入一侧的版本"));
        EXPECT_EQ(readBytes(repo.filePath(QStringLiteral("f.dat"))), before);
        EXPECT_EQ(unmerged(repo), QStringLiteral("f.dat\n"));
        // After the refused text edit, taking a side still resolves the same path, and the file
        // gets exactly theirs' bytes.
        GitWorkspaceService::acceptConflictSide(QStringLiteral("f.dat"), GitWorkspaceService::ConflictSide::incoming,
                                                repo.path());
        EXPECT_EQ(readBytes(repo.filePath(QStringLiteral("f.dat"))), row.theirs);
    }
}
