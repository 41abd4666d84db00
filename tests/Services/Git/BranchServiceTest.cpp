/*
 * Checks BranchService directly: its listing on real repositories, its parsing helpers on crafted
 * output, and branch creation, switching and deletion. getBranches lists local branches with their
 * tips first, then remote branches, with origin's prefix dropped. parseNames and parseTip are fed
 * literal git-style text, including malformed tips. The mutating calls must refuse option-like or
 * invalid names without touching the working tree. A branch name that is not valid UTF-8 must
 * still decode while the others list normally.
 */
#include "Services/Git/BranchService.h"

#include "Services/Git/GitError.h"
#include "Support/GitFailure.h"
#include "Support/TestRepo.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(BranchServiceTest, ListsLocalWithTipsThenRemote)
{
    // The same bare repository serves as both "origin" and "upstream", so each remote gets a main
    // branch.
    auto remote = TestRepo::bare();
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("first"));
    repo.addRemote(QStringLiteral("origin"), remote->path())
        .pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));
    repo.addRemote(QStringLiteral("upstream"), remote->path());
    repo.git({QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("upstream")});
    repo.checkoutNew(QStringLiteral("dev")).commitFile(QStringLiteral("b"), "2\n", QStringLiteral("on dev"));
    const QString devHead = repo.head();
    repo.checkout(QStringLiteral("main"));

    BranchService service;
    const QList<Branch> branches = service.getBranches(repo.path());
    QStringList names;
    for (const Branch &b : branches)
        names << b.name;
    // Local dev and main come first, in name order. origin/main appears as plain "main" while
    // upstream/main keeps its prefix, so "main" is listed twice.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("dev"), QStringLiteral("main"), QStringLiteral("main"),
                           QStringLiteral("upstream/main")}));
    ASSERT_EQ(branches.size(), 4);
    EXPECT_TRUE(branches[0].isLocal);
    EXPECT_FALSE(branches[0].isCurrent);
    EXPECT_TRUE(branches[1].isCurrent);
    // A local tip carries a seven-character hash, the subject, and a commit time that matches
    // git's %ct.
    EXPECT_EQ(branches[0].commitHash, devHead.left(7));
    EXPECT_EQ(branches[0].commitMessage, QStringLiteral("on dev"));
    ASSERT_TRUE(branches[0].lastCommitDate.has_value());
    EXPECT_EQ(
        branches[0].lastCommitDate->toSecsSinceEpoch(),
        repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%ct"), QStringLiteral("dev")})
            .trimmed()
            .toLongLong());
    // Remote entries are neither local nor current and carry no tip hash.
    for (int i : {2, 3}) {
        EXPECT_FALSE(branches[i].isLocal);
        EXPECT_FALSE(branches[i].isCurrent);
        EXPECT_FALSE(branches[i].commitHash.has_value());
    }
}

TEST(BranchServiceTest, EmptyRepositoryHasNoBranches)
{
    TestRepo repo;
    BranchService service;
    EXPECT_TRUE(service.getBranches(repo.path()).isEmpty());
}

TEST(BranchServiceTest, ParsesNamesAndTips)
{
    // Each name is trimmed, carriage returns and empty lines are dropped, and the remote flag is
    // off, so nothing is stripped.
    EXPECT_EQ(BranchService::parseNames(QStringLiteral(" main \n\n dev\r\n"), false),
              (QStringList{QStringLiteral("main"), QStringLiteral("dev")}));
    // Only the leading "origin/" of an origin branch goes.
    EXPECT_EQ(
        BranchService::parseNames(QStringLiteral("origin/feature/origin/x\nupstream/origin/y\norigin/main\n"), true),
        (QStringList{QStringLiteral("feature/origin/x"), QStringLiteral("upstream/origin/y"), QStringLiteral("main")}));

    // U+001F separates the hash, subject and time fields of a tip line.
    const QChar us(0x1f);
    const struct
    {
        const char *name;
        QString output;
        BranchService::Tip expected;
    } cases[] = {
        {"full",
         QStringLiteral("0123456789abcdef") + us + QStringLiteral("subject") + us + QStringLiteral("1700000000\n"),
         {QStringLiteral("0123456"), QStringLiteral("subject"), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)}},
        {"empty subject",
         QStringLiteral("abc") + us + us + QStringLiteral("60"),
         {QStringLiteral("abc"), QString(), QDateTime::fromSecsSinceEpoch(60, Qt::UTC)}},
        {"bad number is epoch",
         QStringLiteral("abc") + us + QStringLiteral("s") + us + QStringLiteral("12x"),
         {QStringLiteral("abc"), QStringLiteral("s"), QDateTime::fromSecsSinceEpoch(0, Qt::UTC)}},
        {"two pieces",
         QStringLiteral("abc") + us + QStringLiteral("s"),
         {QStringLiteral("abc"), QStringLiteral("s"), std::nullopt}},
        {"nothing", QString(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BranchService::parseTip(c.output), c.expected);
    }
}

TEST(BranchServiceTest, CreateSwitchAndDelete)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("first"));
    BranchService service;
    // createBranch also switches to the new branch.
    service.createBranch(QStringLiteral("topic"), repo.path());
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("topic"));
    repo.commitFile(QStringLiteral("b"), "2\n", QStringLiteral("topic work"));
    service.checkoutBranch(QStringLiteral("main"), repo.path());
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("main"));

    // Not merged: "-d" fails with git's whole standard error, "-D" deletes.
    const QString refused =
        gitFailureMessage([&] { service.deleteBranch(QStringLiteral("topic"), false, repo.path()); });
    EXPECT_TRUE(refused.contains(QStringLiteral("topic")));
    EXPECT_TRUE(refused.endsWith(QLatin1Char('\n')));
    // Forced deletion removes the unmerged branch, leaving only main.
    service.deleteBranch(QStringLiteral("topic"), true, repo.path());
    EXPECT_EQ(service.listLocalBranches(repo.path()), QStringList{QStringLiteral("main")});
}

TEST(BranchServiceTest, RefusesUnsafeNamesAndNeverTouchesFiles)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("first"));
    // The uncommitted edit is the witness: it must survive every refused call below.
    repo.write(QStringLiteral("a.txt"), "unsaved work\n");
    BranchService service;
    // A leading dash, "..", and a space each make the name invalid, so creation throws.
    for (const QString &name : {QStringLiteral("-f"), QStringLiteral("a..b"), QStringLiteral("bad name")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(service.createBranch(name, repo.path()), GitError);
    }
    EXPECT_THROW(service.deleteBranch(QStringLiteral("-D"), false, repo.path()), GitError);
    // A name that is only a path: "checkout a.txt" would discard the edit; the switch refuses.
    EXPECT_THROW(service.checkoutBranch(QStringLiteral("a.txt"), repo.path()), GitError);
    // An option passed as a branch name is refused as well.
    EXPECT_THROW(service.checkoutBranch(QStringLiteral("--force"), repo.path()), GitError);
    QFile f(repo.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file still holds the unsaved edit, and no branch was created.
    EXPECT_EQ(f.readAll(), QByteArray("unsaved work\n"));
    EXPECT_EQ(service.listLocalBranches(repo.path()), QStringList{QStringLiteral("main")});
}

// A branch whose name is not UTF-8 reads with U+FFFD and takes nothing else with it.
TEST(BranchServiceTest, ABranchNameThatIsNotUtf8KeepsTheOthersListed)
{
    auto remote = TestRepo::bare();
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("first"));
    repo.addRemote(QStringLiteral("origin"), remote->path())
        .pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));
    repo.branch(QStringLiteral("dev"));
    // The alias runs in a shell. printf adds the octal byte \351 to "caf", a byte that is not
    // valid UTF-8 by itself, and the branch of that name is created and pushed.
    repo.git(
        {QStringLiteral("-c"),
         QStringLiteral("alias.mk=!git branch \"$(printf 'caf\\351')\" && git push -q origin \"$(printf 'caf\\351')\""),
         QStringLiteral("mk")});

    BranchService service;
    QStringList names;
    for (const Branch &b : service.getBranches(repo.path()))
        names << (b.isLocal ? QStringLiteral("local ") : QStringLiteral("remote ")) + b.name;
    // Sorted so that only the set of names is compared, not the listing order.
    names.sort();
    // The bad byte reads as U+FFFD in both the local and the remote entry, and every other branch
    // is still listed.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("local caf\uFFFD"), QStringLiteral("local dev"), QStringLiteral("local main"),
                           QStringLiteral("remote caf\uFFFD"), QStringLiteral("remote main")}));
}
