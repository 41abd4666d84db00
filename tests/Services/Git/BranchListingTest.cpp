// The branch list's own service calls on real repositories: the whole-name listing, the
// checkout of a remote-tracking branch through a new tracking branch, and creating a branch
// at a chosen base.
#include "Services/Git/BranchService.h"
#include "Services/Git/GitManager.h"

#include "Services/Git/GitError.h"
#include "Support/AwaitFuture.h"
#include "Support/GitFailure.h"
#include "Support/TestRepo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Turns each branch into "local name" or "remote name", with " *" added for the current one, so a
// whole listing compares as a single string list.
QStringList described(const QList<Branch> &branches)
{
    QStringList out;
    for (const Branch &b : branches)
        out << (b.isLocal ? QStringLiteral("local ") : QStringLiteral("remote ")) + b.name
                + (b.isCurrent ? QStringLiteral(" *") : QString());
    return out;
}

// A repository with "main" and "dev", pushed to "origin" (which also has "feature"), and a
// second remote "up/stream" whose name holds a slash.
struct Remotes
{
    std::unique_ptr<TestRepo> origin = TestRepo::bare();
    TestRepo repo;
    // main is pushed to origin. feature is pushed and its local branch deleted, so it exists only
    // remotely. dev is local only. "up/stream" points at the same bare repository and is fetched,
    // giving up/stream/main and up/stream/feature. Finally origin's symbolic HEAD is set.
    Remotes()
    {
        repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("first"));
        repo.addRemote(QStringLiteral("origin"), origin->path())
            .pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));
        repo.checkoutNew(QStringLiteral("feature"))
            .commitFile(QStringLiteral("f"), "f\n", QStringLiteral("feature work"));
        repo.pushUpstream(QStringLiteral("origin"), QStringLiteral("feature"));
        repo.checkout(QStringLiteral("main"));
        repo.git({QStringLiteral("branch"), QStringLiteral("-D"), QStringLiteral("feature")});
        repo.branch(QStringLiteral("dev"));
        repo.addRemote(QStringLiteral("up/stream"), origin->path());
        repo.git({QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("up/stream")});
        // What a clone leaves: the remote's symbolic HEAD.
        repo.git(
            {QStringLiteral("remote"), QStringLiteral("set-head"), QStringLiteral("origin"), QStringLiteral("main")});
    }
};

} // namespace

TEST(BranchListingTest, LocalByNameThenRemotesByTheirWholeNames)
{
    Remotes r;
    // The new commit is not pushed, so local main's tip differs from origin/main's.
    r.repo.commitFile(QStringLiteral("b"), "2\n", QStringLiteral("on main"));
    BranchService service;
    const QList<Branch> branches = service.listBranches(r.repo.path());
    // Local branches come first, sorted by name, then remote branches sorted by full name with the
    // remote prefix kept. The symbolic origin/HEAD is left out.
    EXPECT_EQ(described(branches),
              (QStringList{"local dev", "local main *", "remote origin/feature", "remote origin/main",
                           "remote up/stream/feature", "remote up/stream/main"}));
    ASSERT_EQ(branches.size(), 6);
    EXPECT_EQ(branches[1].commitMessage, QStringLiteral("on main"));
    // The hash is an abbreviated prefix of the real tip, at least seven characters long.
    EXPECT_EQ(branches[1].commitHash, r.repo.head().left(branches[1].commitHash->size()));
    EXPECT_GE(branches[1].commitHash->size(), 7);
    EXPECT_EQ(branches[1].lastCommitDate->toSecsSinceEpoch(),
              r.repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%ct")})
                  .trimmed()
                  .toLongLong());
    // Remote branches are listed without tip details.
    EXPECT_FALSE(branches[2].commitMessage.has_value());

    // Detached: no branch is current.
    r.repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("--detach"), QStringLiteral("dev")});
    // Once HEAD is detached, no branch in the list carries the current marker.
    EXPECT_FALSE(described(service.listBranches(r.repo.path())).join(u',').contains(u'*'));
}

TEST(BranchListingTest, AFolderThatIsNoRepositoryFailsWithGitsText)
{
    QTemporaryDir plain;
    BranchService service;
    // In a plain folder the listing throws. The message starts with the service's prefix and
    // includes git's own text.
    const QString text = gitFailureText([&] { service.listBranches(plain.path()); });
    EXPECT_TRUE(text.startsWith(QStringLiteral("Git 命令执行失败: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("git"))) << text.toStdString();

    TestRepo empty;
    // A repository with no commits has no branches, which gives an empty list rather than an
    // error.
    EXPECT_TRUE(service.listBranches(empty.path()).isEmpty());
}

TEST(BranchListingTest, ARemoteBranchIsCheckedOutThroughANewTrackingBranch)
{
    Remotes r;
    const QString mainTip = r.repo.head();
    // Local main moves past the pushed tip, so the refusal below can be checked to have left main
    // where it was.
    r.repo.commitFile(QStringLiteral("local"), "mine\n", QStringLiteral("local only"));
    const QString localMain = r.repo.head();
    GitManager manager;

    // Creates a local "feature" tracking origin/feature and switches to it.
    awaitResult(manager.checkoutRemoteBranch(QStringLiteral("origin/feature"), r.repo.path()));
    EXPECT_EQ(r.repo.currentBranch(), QStringLiteral("feature"));
    EXPECT_EQ(
        r.repo.git({QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("feature@{upstream}")})
            .trimmed(),
        QStringLiteral("origin/feature"));

    // A remote whose name holds a slash gives the rest as the local name.
    r.repo.checkout(QStringLiteral("main"));
    r.repo.git({QStringLiteral("branch"), QStringLiteral("-D"), QStringLiteral("feature")});
    // The remote name is matched as a whole, slash included, so "up/stream/feature" gives the
    // local name "feature" and not "stream/feature".
    awaitResult(manager.checkoutRemoteBranch(QStringLiteral("up/stream/feature"), r.repo.path()));
    EXPECT_EQ(r.repo.currentBranch(), QStringLiteral("feature"));

    // The local namesake of origin/main is refused and left where it was.
    r.repo.checkout(QStringLiteral("dev"));
    // origin/main would need a local "main", which already exists. The call throws a message
    // naming it, HEAD stays on dev, and main keeps its own tip.
    try {
        awaitResult(manager.checkoutRemoteBranch(QStringLiteral("origin/main"), r.repo.path()));
        ADD_FAILURE() << "the local main was taken";
    } catch (const GitError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("本地分支 main 已存在，请换一个名称"));
    }
    EXPECT_EQ(r.repo.currentBranch(), QStringLiteral("dev"));
    EXPECT_EQ(r.repo.git({QStringLiteral("rev-parse"), QStringLiteral("main")}).trimmed(), localMain);
    EXPECT_NE(localMain, mainTip);

    BranchService service;
    // An unknown remote and a name that looks like an option are both refused, and the current
    // branch does not change.
    for (const QString &name : {QStringLiteral("nowhere/x"), QStringLiteral("-f")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(service.checkoutRemoteBranch(name, r.repo.path()), GitError);
    }
    EXPECT_EQ(r.repo.currentBranch(), QStringLiteral("dev"));
}

TEST(BranchListingTest, CreatesABranchAtTheGivenBaseAndSwitchesToIt)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("first"));
    const QString mainTip = repo.head();
    repo.checkoutNew(QStringLiteral("dev")).commitFile(QStringLiteral("b"), "2\n", QStringLiteral("dev work"));
    GitManager manager;

    // Starting from dev, the new branch is made at main's tip and checked out.
    awaitResult(manager.createBranchFrom(QStringLiteral("x"), QStringLiteral("main"), repo.path()));
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("x"));
    EXPECT_EQ(repo.head(), mainTip);

    // No base: where HEAD is.
    repo.checkout(QStringLiteral("dev"));
    const QString devTip = repo.head();
    // The name is trimmed to "y", and an empty base means the current HEAD.
    awaitResult(manager.createBranchFrom(QStringLiteral(" y "), QString(), repo.path()));
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("y"));
    EXPECT_EQ(repo.head(), devTip);

    BranchService service;
    const struct
    {
        const char *name, *base;
    } refused[] = {{" ", "main"}, {"bad name", "main"}, {"-x", "main"}, {"z", "--orphan"}, {"z", "no-such-base"}};
    for (const auto &c : refused) {
        SCOPED_TRACE(std::string(c.name) + " from " + c.base);
        EXPECT_THROW(service.createBranchFrom(QString::fromUtf8(c.name), QString::fromUtf8(c.base), repo.path()),
                     GitError);
    }
    // After the refusals HEAD is still on y. rev-parse --verify -q exits with 1, so no branch z
    // was made.
    EXPECT_EQ(repo.currentBranch(), QStringLiteral("y"));
    EXPECT_EQ(repo.gitStatus(
                  {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("-q"), QStringLiteral("z")}),
              1);
}
