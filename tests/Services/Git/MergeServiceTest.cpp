#include "Services/Git/MergeService.h"

#include "Services/Git/GitError.h"
#include "Support/GitFailure.h"
#include "Support/TestRepo.h"

#include <QDir>
#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// main: base, then "main side"; feature: base, then "feature side" on another file.
void makeDiverged(TestRepo &repo)
{
    repo.commitFile(QStringLiteral("base.txt"), "base\n", QStringLiteral("base"));
    repo.checkoutNew(QStringLiteral("feature"));
    repo.commitFile(QStringLiteral("feature.txt"), "feature\n", QStringLiteral("feature side"));
    repo.checkout(QStringLiteral("main"));
    repo.commitFile(QStringLiteral("main.txt"), "main\n", QStringLiteral("main side"));
}

// main and feature change the same line of conflict.txt.
void makeConflicting(TestRepo &repo)
{
    repo.commitFile(QStringLiteral("conflict.txt"), "base\n", QStringLiteral("base"));
    repo.checkoutNew(QStringLiteral("feature"));
    repo.commitFile(QStringLiteral("conflict.txt"), "theirs\n", QStringLiteral("theirs"));
    repo.checkout(QStringLiteral("main"));
    repo.commitFile(QStringLiteral("conflict.txt"), "ours\n", QStringLiteral("ours"));
}

QString readFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST(MergeServiceTest, MergeCommitCreatesTwoParentCommitOnTarget)
{
    TestRepo repo;
    makeDiverged(repo);
    repo.checkout(QStringLiteral("feature"));
    MergeService service;
    const MergeResult r =
        service.merge(QStringLiteral("feature"), QStringLiteral("main"), MergeStrategy::mergeCommit, repo.path());
    EXPECT_TRUE(r.success);
    EXPECT_FALSE(r.hasConflicts);
    EXPECT_EQ(r.message, QStringLiteral("合并成功"));
    EXPECT_EQ(r.mergeCommitHash, repo.head());
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("main"));
    EXPECT_EQ(repo.git({QStringLiteral("rev-list"), QStringLiteral("--parents"), QStringLiteral("-1"),
                        QStringLiteral("HEAD")})
                  .trimmed()
                  .split(QLatin1Char(' '))
                  .size(),
              3);
}

TEST(MergeServiceTest, FastForwardOnly)
{
    TestRepo repo;
    makeDiverged(repo);
    MergeService service;
    // Diverged: the divergence text, and nothing merged.
    const QString before = repo.head();
    EXPECT_EQ(gitFailureText([&] {
                  service.merge(QStringLiteral("feature"), QStringLiteral("main"), MergeStrategy::fastForwardOnly,
                                repo.path());
              }),
              QStringLiteral("Git 命令执行失败: 无法快进合并，分支已分叉"));
    EXPECT_EQ(repo.head(), before);

    // A missing branch is git's own error, not a divergence.
    const QString missing = gitFailureText([&] {
        service.merge(QStringLiteral("no-such-branch"), QStringLiteral("main"), MergeStrategy::fastForwardOnly,
                      repo.path());
    });
    EXPECT_FALSE(missing.contains(QStringLiteral("分叉")));
    EXPECT_TRUE(missing.contains(QStringLiteral("no-such-branch")));

    // Behind: moves forward.
    repo.checkoutNew(QStringLiteral("ahead")).commitFile(QStringLiteral("more.txt"), "x\n", QStringLiteral("more"));
    const QString aheadHead = repo.head();
    const MergeResult r =
        service.merge(QStringLiteral("ahead"), QStringLiteral("main"), MergeStrategy::fastForwardOnly, repo.path());
    EXPECT_EQ(r, (MergeResult{true, false, {}, aheadHead, QStringLiteral("快进合并成功")}));
}

TEST(MergeServiceTest, SquashLeavesChangesStaged)
{
    TestRepo repo;
    makeDiverged(repo);
    MergeService service;
    const QString before = repo.head();
    const MergeResult r =
        service.merge(QStringLiteral("feature"), QStringLiteral("main"), MergeStrategy::squash, repo.path());
    EXPECT_EQ(r, (MergeResult{false, false, {}, std::nullopt, QStringLiteral("压缩合并完成，需要手动提交")}));
    EXPECT_EQ(repo.head(), before);
    EXPECT_EQ(repo.git({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--name-only")}).trimmed(),
              QStringLiteral("feature.txt"));
    EXPECT_EQ(service.operationInProgress(repo.path()), std::make_pair(false, false));
}

TEST(MergeServiceTest, ConflictsListTheirFilesForMergeAndSquash)
{
    for (const MergeStrategy strategy : {MergeStrategy::mergeCommit, MergeStrategy::squash}) {
        SCOPED_TRACE(int(strategy));
        TestRepo repo;
        makeConflicting(repo);
        MergeService service;
        const MergeResult r = service.merge(QStringLiteral("feature"), QStringLiteral("main"), strategy, repo.path());
        EXPECT_FALSE(r.success);
        EXPECT_TRUE(r.hasConflicts);
        EXPECT_EQ(r.conflictFiles, QStringList{QStringLiteral("conflict.txt")});
        EXPECT_EQ(r.message,
                  strategy == MergeStrategy::squash ? QStringLiteral("压缩合并冲突，需要解决")
                                                    : QStringLiteral("合并冲突，需要解决"));
        EXPECT_EQ(service.operationInProgress(repo.path()).first, strategy == MergeStrategy::mergeCommit);
    }
}

TEST(MergeServiceTest, ConflictResolvedWithTheirsAndContinued)
{
    TestRepo repo;
    makeConflicting(repo);
    MergeService service;
    service.merge(QStringLiteral("feature"), QStringLiteral("main"), MergeStrategy::mergeCommit, repo.path());

    const auto hunks = service.parseConflictHunks(QStringLiteral("conflict.txt"), repo.path());
    ASSERT_EQ(hunks.size(), 1);
    EXPECT_EQ(hunks[0].oursContent, QStringLiteral("ours"));
    EXPECT_EQ(hunks[0].theirsContent, QStringLiteral("theirs"));

    service.resolveWithTheirs(QStringLiteral("conflict.txt"), repo.path());
    EXPECT_EQ(readFile(repo.filePath(QStringLiteral("conflict.txt"))), QStringLiteral("theirs\n"));
    EXPECT_TRUE(service.conflictFiles(repo.path()).isEmpty());
    const QString hash = service.continueMerge(repo.path());
    EXPECT_EQ(hash, repo.head());
    EXPECT_EQ(service.operationInProgress(repo.path()), std::make_pair(false, false));
}

TEST(MergeServiceTest, AbortMergeAndRebase)
{
    TestRepo repo;
    makeConflicting(repo);
    MergeService service;
    const QString before = repo.head();
    service.merge(QStringLiteral("feature"), QStringLiteral("main"), MergeStrategy::mergeCommit, repo.path());
    service.abortMerge(repo.path());
    EXPECT_EQ(service.operationInProgress(repo.path()), std::make_pair(false, false));
    EXPECT_EQ(repo.head(), before);

    const MergeResult r = service.rebase(QStringLiteral("feature"), QStringLiteral("main"), repo.path());
    EXPECT_EQ(r,
              (MergeResult{
                  false, true, {QStringLiteral("conflict.txt")}, std::nullopt, QStringLiteral("变基冲突，需要解决")}));
    EXPECT_EQ(service.operationInProgress(repo.path()), std::make_pair(false, true));
    service.abortRebase(repo.path());
    EXPECT_EQ(service.operationInProgress(repo.path()), std::make_pair(false, false));
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("feature"));
    // Nothing to abort: git's error comes through.
    EXPECT_THROW(service.abortMerge(repo.path()), GitError);
}

TEST(MergeServiceTest, RebaseStrategyLeavesSourceRebasedOntoTarget)
{
    TestRepo repo;
    makeDiverged(repo);
    const QString mainHead = repo.head();
    MergeService service;
    const MergeResult r =
        service.merge(QStringLiteral("feature"), QStringLiteral("main"), MergeStrategy::rebase, repo.path());
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.message, QStringLiteral("变基成功"));
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("feature"));
    EXPECT_EQ(r.mergeCommitHash, repo.head());
    EXPECT_EQ(repo.git({QStringLiteral("rev-parse"), QStringLiteral("HEAD~1")}).trimmed(), mainHead);
}

TEST(MergeServiceTest, FailuresThatAreNotConflictsPassGitsErrorOn)
{
    TestRepo repo;
    makeDiverged(repo);
    MergeService service;
    for (const MergeStrategy strategy : {MergeStrategy::mergeCommit, MergeStrategy::squash, MergeStrategy::rebase}) {
        SCOPED_TRACE(int(strategy));
        const QString text = gitFailureText(
            [&] { service.merge(QStringLiteral("no-such-branch"), QStringLiteral("main"), strategy, repo.path()); });
        EXPECT_TRUE(text.contains(QStringLiteral("no-such-branch"))) << text.toStdString();
    }
    // A target that does not exist is refused by git before anything changes.
    EXPECT_THROW(
        service.merge(QStringLiteral("feature"), QStringLiteral("missing"), MergeStrategy::mergeCommit, repo.path()),
        GitError);
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("main"));
}

TEST(MergeServiceTest, DirtyTreeIsRefusedBeforeSwitching)
{
    TestRepo repo;
    makeDiverged(repo);
    repo.checkout(QStringLiteral("feature"));
    repo.write(QStringLiteral("untracked.txt"), "x\n");
    MergeService service;
    for (const MergeStrategy strategy : {MergeStrategy::mergeCommit, MergeStrategy::rebase}) {
        EXPECT_EQ(gitFailureText(
                      [&] { service.merge(QStringLiteral("feature"), QStringLiteral("main"), strategy, repo.path()); }),
                  QStringLiteral("Git 命令执行失败: 工作区不干净，请先提交或暂存更改"));
        EXPECT_EQ(repo.currentBranch(), QStringLiteral("feature"));
    }
}

TEST(MergeServiceTest, OptionLikeNamesAreRefused)
{
    TestRepo repo;
    makeDiverged(repo);
    MergeService service;
    const QString before = repo.head();
    EXPECT_THROW(
        service.merge(QStringLiteral("--abort"), QStringLiteral("main"), MergeStrategy::mergeCommit, repo.path()),
        GitError);
    EXPECT_THROW(
        service.merge(QStringLiteral("feature"), QStringLiteral("-f"), MergeStrategy::mergeCommit, repo.path()),
        GitError);
    EXPECT_THROW(service.rebase(QStringLiteral("feature"), QStringLiteral("--root"), repo.path()), GitError);
    EXPECT_EQ(repo.head(), before);
}

TEST(MergeServiceTest, OperationInProgressFollowsDotGitFile)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    QTemporaryDir parent;
    const QString worktree = parent.path() + QStringLiteral("/wt");
    repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
              QStringLiteral("side"), worktree});
    MergeService service;
    EXPECT_EQ(service.operationInProgress(worktree), std::make_pair(false, false));
    // The linked worktree's own git directory holds its markers.
    const QString gitDir = repo.filePath(QStringLiteral(".git/worktrees/wt"));
    QFile(gitDir + QStringLiteral("/MERGE_HEAD")).open(QIODevice::WriteOnly);
    QDir(gitDir).mkdir(QStringLiteral("rebase-apply"));
    EXPECT_EQ(service.operationInProgress(worktree), std::make_pair(true, true));
    EXPECT_EQ(service.operationInProgress(repo.path()), std::make_pair(false, false));
}

TEST(MergeServiceTest, ConflictHunkParsing)
{
    const struct
    {
        const char *name;
        const char *text;
        QList<ConflictHunk> expected;
    } cases[] = {
        {"example",
         "a\n<<<<<<< HEAD\nx\n=======\ny\nz\n>>>>>>> feature\n",
         {{QStringLiteral("f"), 2, 2, 4, 5, QStringLiteral("x"), QStringLiteral("y\nz")}}},
        {"empty ours",
         "<<<<<<< HEAD\n=======\ny\n>>>>>>> b\n",
         {{QStringLiteral("f"), 1, 0, 2, 2, QString(), QStringLiteral("y")}}},
        {"no divider",
         "<<<<<<< HEAD\nx\ny\n>>>>>>> b\n",
         {{QStringLiteral("f"), 1, 2, 0, -1, QStringLiteral("x\ny"), QString()}}},
        {"base section is ours",
         "<<<<<<< HEAD\nx\n||||||| base\nb\n=======\ny\n>>>>>>> t\n",
         {{QStringLiteral("f"), 1, 3, 5, 5, QStringLiteral("x\n||||||| base\nb"), QStringLiteral("y")}}},
        {"eight equals divide",
         "<<<<<<< HEAD\nx\n========\ny\n>>>>>>> t\n",
         {{QStringLiteral("f"), 1, 1, 3, 3, QStringLiteral("x"), QStringLiteral("y")}}},
        {"crlf counts empty pieces",
         "<<<<<<< HEAD\r\nx\r\n=======\r\ny\r\n>>>>>>> t\r\n",
         {{QStringLiteral("f"), 1, 3, 5, 7, QStringLiteral("\nx\n"), QStringLiteral("\ny\n")}}},
        {"reopened discards first",
         "<<<<<<< A\nq\n<<<<<<< B\nx\n=======\ny\n>>>>>>> t\n",
         {{QStringLiteral("f"), 3, 3, 5, 5, QStringLiteral("x"), QStringLiteral("y")}}},
        {"unterminated dropped", "<<<<<<< A\nx\n=======\ny\n", {}},
        {"stray markers ignored", "=======\n>>>>>>> t\nplain\n", {}},
        {"two hunks",
         "<<<<<<< A\n1\n=======\n2\n>>>>>>> B\nmid\n<<<<<<< A\n3\n=======\n4\n>>>>>>> B\n",
         {{QStringLiteral("f"), 1, 1, 3, 3, QStringLiteral("1"), QStringLiteral("2")},
          {QStringLiteral("f"), 7, 7, 9, 9, QStringLiteral("3"), QStringLiteral("4")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MergeService::parseConflictText(QString::fromUtf8(c.text), QStringLiteral("f")), c.expected);
    }
}

TEST(MergeServiceTest, ConflictHunksRefuseUnreadableAndOutsideFiles)
{
    TestRepo repo;
    repo.write(QStringLiteral("binary.dat"), QByteArray("\xff\xfe<<<<<<<\n", 10));
    repo.write(QStringLiteral("ok.txt"), "<<<<<<< a\nx\n=======\ny\n>>>>>>> b\n");
    QTemporaryDir outside;
    QFile(outside.path() + QStringLiteral("/secret.txt")).open(QIODevice::WriteOnly);
    QFile::link(outside.path() + QStringLiteral("/secret.txt"), repo.filePath(QStringLiteral("link.txt")));
    MergeService service;
    EXPECT_EQ(service.parseConflictHunks(QStringLiteral("ok.txt"), repo.path()).size(), 1);
    for (const QString &path : {QStringLiteral("binary.dat"), QStringLiteral("missing.txt"), QStringLiteral("../x.txt"),
                                QStringLiteral("link.txt")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(gitFailureText([&] { service.parseConflictHunks(path, repo.path()); }),
                  QStringLiteral("Git 命令执行失败: 无法读取文件: ") + path);
    }
}

// A conflicted file named "*" is resolved alone: edits made to another file while the
// merge is stopped survive taking a side and stay unstaged.
TEST(MergeServiceTest, GlobLikeConflictNamesAreTakenLiterally)
{
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours);
        TestRepo repo;
        repo.commitFile(QStringLiteral("keep.txt"), "kept\n", QStringLiteral("keep"));
        repo.commitFile(QStringLiteral("*"), "base\n", QStringLiteral("base"));
        repo.checkoutNew(QStringLiteral("feature"));
        repo.commitFile(QStringLiteral("*"), "theirs\n", QStringLiteral("theirs"));
        repo.checkout(QStringLiteral("main"));
        repo.commitFile(QStringLiteral("*"), "ours\n", QStringLiteral("ours"));
        MergeService service;
        ASSERT_TRUE(
            service.merge(QStringLiteral("feature"), QStringLiteral("main"), MergeStrategy::mergeCommit, repo.path())
                .hasConflicts);
        repo.write(QStringLiteral("keep.txt"), "unsaved edit\n");

        if (ours)
            service.resolveWithOurs(QStringLiteral("*"), repo.path());
        else
            service.resolveWithTheirs(QStringLiteral("*"), repo.path());
        EXPECT_EQ(readFile(repo.filePath(QStringLiteral("keep.txt"))), QStringLiteral("unsaved edit\n"));
        EXPECT_EQ(repo.git({QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("--"),
                            QStringLiteral("keep.txt")}),
                  QStringLiteral(" M keep.txt\n"));
        EXPECT_EQ(readFile(repo.filePath(QStringLiteral("*"))),
                  ours ? QStringLiteral("ours\n") : QStringLiteral("theirs\n"));
    }
}

// Taking a side writes the index's version over the file: only a path git lists as
// unmerged is taken, and a nested repository's git folder is never read.
TEST(MergeServiceTest, SidesAreTakenOnlyForConflictsAndNestedGitFoldersAreNotRead)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("edited.txt"), "committed\n", QStringLiteral("edited"));
    makeConflicting(repo);
    MergeService service;
    ASSERT_TRUE(
        service.merge(QStringLiteral("feature"), QStringLiteral("main"), MergeStrategy::mergeCommit, repo.path())
            .hasConflicts);
    repo.write(QStringLiteral("edited.txt"), "unsaved edit\n");
    QDir().mkpath(repo.filePath(QStringLiteral("nested")));
    repo.write(QStringLiteral("nested/x"), "x\n");
    repo.git({QStringLiteral("init"), QStringLiteral("-q"), repo.filePath(QStringLiteral("nested"))});
    repo.write(QStringLiteral("nested/.git/description"), "<<<<<<< a\nsecret\n=======\ny\n>>>>>>> b\n");

    for (const QString &path :
         {QStringLiteral("edited.txt"), QStringLiteral("-D"), QStringLiteral("nested/.git/description")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(gitFailureText([&] { service.resolveWithOurs(path, repo.path()); }),
                  QStringLiteral("Git 命令执行失败: 文件没有未解决的冲突：") + path);
        EXPECT_EQ(gitFailureText([&] { service.resolveWithTheirs(path, repo.path()); }),
                  QStringLiteral("Git 命令执行失败: 文件没有未解决的冲突：") + path);
    }
    EXPECT_EQ(readFile(repo.filePath(QStringLiteral("edited.txt"))), QStringLiteral("unsaved edit\n"));
    EXPECT_FALSE(QFile::exists(repo.filePath(QStringLiteral("-D"))));
    for (const QString &path : {QStringLiteral("nested/.git/description"), QStringLiteral("nested/.GIT/description")}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(gitFailureText([&] { service.parseConflictHunks(path, repo.path()); }),
                  QStringLiteral("Git 命令执行失败: 无法读取文件: ") + path);
    }
    EXPECT_EQ(service.conflictFiles(repo.path()), QStringList{QStringLiteral("conflict.txt")});
}
