#include "Services/Git/RevertService.h"

#include "Services/Git/GitError.h"
#include "Support/GitFailure.h"
#include "Support/TestRepo.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(RevertServiceTest, CleanRevertGivesTheNewCommit)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("one"));
    repo.commitFile(QStringLiteral("b.txt"), "2\n", QStringLiteral("two"));
    const QString target = repo.head();
    RevertService service;
    const RevertResult r = service.revertCommit(target, repo.path());
    EXPECT_TRUE(r.success);
    EXPECT_FALSE(r.hasConflicts);
    EXPECT_EQ(r.revertCommitHash, repo.head());
    EXPECT_EQ(r.message, QStringLiteral("Revert 成功"));
    EXPECT_FALSE(QFile::exists(repo.filePath(QStringLiteral("b.txt"))));
}

TEST(RevertServiceTest, ConflictingRevertStops)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("one"));
    repo.commitFile(QStringLiteral("a.txt"), "2\n", QStringLiteral("two"));
    const QString target = repo.head();
    repo.commitFile(QStringLiteral("a.txt"), "3\n", QStringLiteral("three"));
    RevertService service;
    const RevertResult r = service.revertCommit(target, repo.path());
    EXPECT_FALSE(r.success);
    EXPECT_TRUE(r.hasConflicts);
    EXPECT_FALSE(r.revertCommitHash.has_value());
    EXPECT_EQ(r.message, QStringLiteral("Revert 冲突，需要解决"));
    EXPECT_TRUE(QFile::exists(repo.filePath(QStringLiteral(".git/REVERT_HEAD"))));
}

TEST(RevertServiceTest, RefusalsAndFailuresAreErrors)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("one"));
    const QString head = repo.head();
    RevertService service;
    // An unknown commit is git's error, not a conflict.
    const QString unknown =
        gitFailureText([&] { service.revertCommit(QStringLiteral("0123456789abcdef"), repo.path()); });
    EXPECT_TRUE(unknown.contains(QStringLiteral("0123456789abcdef"))) << unknown.toStdString();
    EXPECT_FALSE(unknown.contains(QStringLiteral("冲突")));
    EXPECT_THROW(service.revertCommit(QStringLiteral("--abort"), repo.path()), GitError);

    repo.write(QStringLiteral("untracked.txt"), "x\n");
    EXPECT_EQ(gitFailureText([&] { service.revertCommit(head, repo.path()); }),
              QStringLiteral("Git 命令执行失败: 工作区不干净，请先提交或暂存更改"));
    EXPECT_EQ(repo.head(), head);
}
