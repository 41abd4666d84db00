/*
 * Tests ForcePushViewModel against real repositories. The first two tests cover validation and the
 * refusals that come before git runs. The rest cover a confirmed push, a rejected lease,
 * branch-name checks, a branch literally named "+main", and a remote that asks for credentials.
 * RewoundRemote builds a bare origin whose main and topic sit one commit ahead of the local
 * branches. A lease taken from the local remote-tracking refs therefore matches the remote unless
 * someone else pushes. The push helper awaits forcePush and then checks that the model reports it
 * is no longer pushing.
 */
#include "ViewModels/ForcePushViewModel.h"

#include "ViewModels/ViewModelTestSupport.h"
#include "Support/LoopbackHttpServer.h"
#include "Support/TestRepo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// "origin" holds main and topic at their second commit; locally both are rewound by one.
struct RewoundRemote
{
    // Bare repository the local clone pushes to. remoteTip reads its refs directly, so assertions
    // see what the push really wrote.
    std::unique_ptr<TestRepo> origin = TestRepo::bare();
    TestRepo local;
    QString firstMain, firstTopic;

    // On main: commit "one" (firstMain), commit "two", push main. Then branch topic off main:
    // commit "t1" (firstTopic), commit "t2", push topic. Finally reset topic to firstTopic and
    // main to firstMain. The remote-tracking refs stay at "two" and "t2", matching origin.
    RewoundRemote()
    {
        local.commitFile(QStringLiteral("a.txt"), "1\n", QStringLiteral("one"));
        firstMain = local.head();
        local.commitFile(QStringLiteral("a.txt"), "2\n", QStringLiteral("two"));
        local.addRemote(QStringLiteral("origin"), origin->path())
            .pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));
        local.checkoutNew(QStringLiteral("topic")).commitFile(QStringLiteral("t.txt"), "1\n", QStringLiteral("t1"));
        firstTopic = local.head();
        local.commitFile(QStringLiteral("t.txt"), "2\n", QStringLiteral("t2"));
        local.pushUpstream(QStringLiteral("origin"), QStringLiteral("topic"));
        // topic is reset while it is still checked out, because a hard reset moves only the
        // current branch. main is then reset the same way after checking it out.
        local.git({QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), firstTopic});
        local.checkout(QStringLiteral("main"));
        local.git({QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), firstMain});
    }

    QString remoteTip(const QString &branch) const
    {
        // rev-parse prints the hash with a trailing newline, so trimmed() is needed for the hash
        // to compare equal to head().
        return origin->git({QStringLiteral("rev-parse"), QStringLiteral("refs/heads/") + branch}).trimmed();
    }
};

// An ASSERT inside this void helper returns only from the helper. The calling test still runs its
// later expectations after a failed await.
void push(ForcePushViewModel &vm)
{
    ASSERT_TRUE(awaitFuture(vm.forcePush()));
    EXPECT_FALSE(vm.isPushing());
}

} // namespace

// canForcePush needs both repositoryPath and a branch name. It changes only when validate() runs,
// not when a setter runs. A fresh model starts with showWarning true.
TEST(ForcePushViewModelTest, ValidateNeedsRepositoryAndBranch)
{
    ForcePushViewModel vm;
    EXPECT_TRUE(vm.showWarning());
    vm.setBranchName(QStringLiteral("main"));
    vm.validate();
    EXPECT_FALSE(vm.canForcePush());
    // repositoryPath is a plain public field with no setter, so it is assigned directly.
    vm.repositoryPath = QStringLiteral("/tmp");
    vm.setBranchName(QString());
    vm.validate();
    EXPECT_FALSE(vm.canForcePush());
    vm.setBranchName(QStringLiteral("main"));
    EXPECT_FALSE(vm.canForcePush()) << "only validate() recomputes it";
    vm.validate();
    EXPECT_TRUE(vm.canForcePush());
}

// The checks run in a fixed order: repository first, then branch name, then confirmation text.
// Each refusal leaves the typed confirmation untouched.
TEST(ForcePushViewModelTest, RefusalsBeforeAnythingRuns)
{
    ForcePushViewModel vm;
    vm.setBranchName(QStringLiteral("main"));
    vm.setConfirmationText(QStringLiteral("FORCE"));
    push(vm);
    EXPECT_EQ(vm.errorMessage(), QStringLiteral("未选择仓库"));

    // A path that does not exist is enough here, because the empty branch name is refused before
    // the repository is touched.
    vm.repositoryPath = QStringLiteral("/nonexistent/ravidiv-force-push");
    vm.setBranchName(QString());
    push(vm);
    EXPECT_EQ(vm.errorMessage(), QStringLiteral("请指定分支名"));

    vm.setBranchName(QStringLiteral("main"));
    // The confirmation must equal the branch name or "FORCE" exactly. A case change, a leading or
    // trailing space, or an empty string is each refused.
    for (const char *typed : {"force", "Force", " FORCE", "FORCE ", "main ", " main", "MAIN", ""}) {
        SCOPED_TRACE(typed);
        // The error is cleared each round, so the expectation sees the message set by this push
        // rather than one left from the previous round.
        vm.setErrorMessage(std::nullopt);
        vm.setConfirmationText(QString::fromUtf8(typed));
        push(vm);
        EXPECT_EQ(vm.errorMessage(), QStringLiteral("确认文本不匹配，请输入分支名或 FORCE"));
        EXPECT_EQ(vm.confirmationText(), QString::fromUtf8(typed));
    }
}

TEST(ForcePushViewModelTest, ConfirmedPushRewindsTheRemote)
{
    RewoundRemote setup;
    struct Case
    {
        const char *branch;
        const char *typed;
    };
    // main is confirmed with "FORCE" and topic with its own name, so both accepted forms are used
    // once.
    for (const Case &c : {Case{"main", "FORCE"}, Case{"topic", "topic"}}) {
        SCOPED_TRACE(c.branch);
        ForcePushViewModel vm;
        vm.repositoryPath = setup.local.path();
        vm.setBranchName(QString::fromUtf8(c.branch));
        vm.setConfirmationText(QString::fromUtf8(c.typed));
        // A stale error is planted first, to show that a successful push clears it to nullopt.
        vm.setErrorMessage(QStringLiteral("earlier failure"));
        push(vm);
        EXPECT_EQ(vm.errorMessage(), std::nullopt);
        EXPECT_EQ(vm.confirmationText(), QString()) << "a second push needs the confirmation again";
        const QString expected =
            QString::fromUtf8(c.branch) == QLatin1String("main") ? setup.firstMain : setup.firstTopic;
        // After the push, origin's tip equals the local first commit, so the remote branch really
        // moved backwards.
        EXPECT_EQ(setup.remoteTip(QString::fromUtf8(c.branch)), expected);
    }
}

// Another clone pushes a third commit to main, while the local origin/main still points at "two".
// The lease check rejects the push, git's failure is reported, the confirmation is kept for a
// retry, and origin keeps the other clone's commit.
TEST(ForcePushViewModelTest, LeaseRejectsARemoteThatMovedAndKeepsTheConfirmation)
{
    RewoundRemote setup;
    // Someone else pushes to main; our remote-tracking ref does not know it.
    TestRepo other;
    other.addRemote(QStringLiteral("origin"), setup.origin->path());
    // The other clone fetches and builds main on origin/main. Its commit is then a fast-forward,
    // and a plain push succeeds without force.
    other.git({QStringLiteral("fetch"), QStringLiteral("-q"), QStringLiteral("origin")});
    other.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-B"), QStringLiteral("main"),
               QStringLiteral("origin/main")});
    other.commitFile(QStringLiteral("b.txt"), "x\n", QStringLiteral("theirs"));
    other.git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("main")});
    const QString theirs = other.head();

    ForcePushViewModel vm;
    vm.repositoryPath = setup.local.path();
    vm.setBranchName(QStringLiteral("main"));
    vm.setConfirmationText(QStringLiteral("main"));
    push(vm);
    ASSERT_TRUE(vm.errorMessage().has_value());
    EXPECT_TRUE(vm.errorMessage()->startsWith(QStringLiteral("Git 命令执行失败: ")))
        << vm.errorMessage()->toStdString();
    EXPECT_EQ(vm.confirmationText(), QStringLiteral("main"));
    EXPECT_EQ(setup.remoteTip(QStringLiteral("main")), theirs);
}

TEST(ForcePushViewModelTest, BranchNameIsCheckedBeforeThePush)
{
    RewoundRemote setup;
    const QString before = setup.remoteTip(QStringLiteral("main"));
    // An option, a refspec, a name that is no local branch: none reaches the push.
    for (const char *name : {"--all", "main:topic", "HEAD", "nope", "-f", "@{-1}"}) {
        SCOPED_TRACE(name);
        ForcePushViewModel vm;
        vm.repositoryPath = setup.local.path();
        vm.setBranchName(QString::fromUtf8(name));
        vm.setConfirmationText(QStringLiteral("FORCE"));
        push(vm);
        ASSERT_TRUE(vm.errorMessage().has_value());
        EXPECT_EQ(vm.confirmationText(), QStringLiteral("FORCE"));
    }
    EXPECT_EQ(setup.remoteTip(QStringLiteral("main")), before);
    // topic is compared with the local remote-tracking ref, which still holds "t2". This shows
    // that no refused name pushed topic either.
    EXPECT_EQ(setup.remoteTip(QStringLiteral("topic")),
              setup.local.git({QStringLiteral("rev-parse"), QStringLiteral("origin/topic")}).trimmed());
}

// "+main" is a branch of its own; git would read the bare name as a forced push of main.
TEST(ForcePushViewModelTest, APlusBranchIsPushedAsItselfNotAsAForcedMain)
{
    RewoundRemote setup;
    const QString before = setup.remoteTip(QStringLiteral("main"));
    // The "+main" branch points at firstMain. A correct push creates refs/heads/+main on origin at
    // that commit and leaves origin's main at "two".
    setup.local.git({QStringLiteral("branch"), QStringLiteral("+main"), setup.firstMain});

    ForcePushViewModel vm;
    vm.repositoryPath = setup.local.path();
    vm.setBranchName(QStringLiteral("+main"));
    vm.setConfirmationText(QStringLiteral("+main"));
    push(vm);
    EXPECT_EQ(vm.errorMessage(), std::nullopt);
    EXPECT_EQ(setup.remoteTip(QStringLiteral("main")), before);
    EXPECT_EQ(setup.remoteTip(QStringLiteral("+main")), setup.firstMain);
}

TEST(ForcePushViewModelTest, ARemoteThatAsksForCredentialsFailsInsteadOfWaiting)
{
    LoopbackHttpServer server;
    // Every request gets a 401 with a Basic challenge. git must fail rather than wait for a
    // username or password.
    server.setDefaultResponse({401, {{"WWW-Authenticate", "Basic realm=\"git\""}}, "", 0});
    TestRepo local;
    local.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("a"));
    local.git({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
               server.baseUrl() + QStringLiteral("/repo.git")});

    ForcePushViewModel vm;
    vm.repositoryPath = local.path();
    vm.setBranchName(QStringLiteral("main"));
    vm.setConfirmationText(QStringLiteral("FORCE"));
    push(vm);
    ASSERT_TRUE(vm.errorMessage().has_value());
    EXPECT_TRUE(vm.errorMessage()->startsWith(QStringLiteral("Git 命令执行失败: ")))
        << vm.errorMessage()->toStdString();
    // At least one request shows that the failure came from the remote's answer, not from a
    // refusal before git ran.
    EXPECT_GE(server.requestCount(), 1) << "git did reach the remote";
}
