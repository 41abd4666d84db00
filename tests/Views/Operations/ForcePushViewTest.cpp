// The forced-push screen over a real repository with a bare remote: the typed
// confirmation, a push with a lease, the lock notice, a lease that fails because the remote
// moved on, and no git at all without a repository.
#include "Support/AwaitFuture.h"
#include "Support/GitTrace.h"
#include "Support/TestRepo.h"
#include "Views/Common/Spinner.h"
#include "Views/Operations/ForcePushView.h"
#include "Views/Operations/SpinnerButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// "origin" has main at "two"; locally main was rewound and got "two, again" instead.
struct DivergedRemote
{
    // The bare remote is owned through unique_ptr and kept for the whole fixture, so tests can
    // read its refs after pushing.
    std::unique_ptr<TestRepo> origin = TestRepo::bare();
    TestRepo local;

    DivergedRemote()
    {
        // Commits "one" and "two" and pushes them, so origin's main sits at "two".
        local.commitFile("a.txt", "1\n", "one").commitFile("a.txt", "2\n", "two");
        local.addRemote("origin", origin->path()).pushUpstream("origin", "main");
        // Rewinding by one and committing a different second commit makes local main diverge from
        // origin, so only a forced push can move origin.
        local.git({"reset", "-q", "--hard", "HEAD~1"});
        local.commitFile("a.txt", "2b\n", "two, again");
    }
    // Reads main directly from the bare remote, so tests see what a push really changed there.
    QString remoteTip() const { return origin->git({"rev-parse", "refs/heads/main"}).trimmed(); }
};

// The view is shown at once so that isVisible checks on its sections reflect what is really on
// screen.
std::unique_ptr<ForcePushView> showView(const QString &branch, const QString &path)
{
    auto view = std::make_unique<ForcePushView>(branch, path, std::nullopt, std::nullopt);
    view->show();
    return view;
}

void type(ForcePushView &view, const QString &text)
{
    // Clearing first makes each call set the whole text instead of appending to what was typed
    // before.
    view.confirmationField()->clear();
    QTest::keyClicks(view.confirmationField(), text);
}

bool pushed(ForcePushView &view)
{
    view.pushButton()->click();
    // Returns only whether the wait for pushing to stop succeeded, not whether the push itself
    // worked.
    return waitUntil([&] { return !view.viewModel()->isPushing(); });
}

} // namespace

TEST(ForcePushViewTest, TheTypedConfirmationDecidesAndAPushRewritesTheRemoteWithALease)
{
    DivergedRemote repos;
    const QString before = repos.remoteTip();
    auto view = showView("main", repos.local.path());
    EXPECT_EQ(view->windowTitle(), "Force Push");
    EXPECT_EQ(view->windowModality(), Qt::WindowModal);
    EXPECT_EQ(view->prompt()->text(), "请输入分支名 \"main\" 或 \"FORCE\" 以确认");
    EXPECT_TRUE(view->warningSection()->isVisible());
    EXPECT_FALSE(view->lockSection()->isVisible());
    EXPECT_FALSE(view->errorSection()->isVisible());
    EXPECT_FALSE(view->pushButton()->isEnabled()); // nothing typed yet
    EXPECT_EQ(view->pushButton()->labelText(), "执行 Force Push");

    // "force" enables the button, but on push it is rejected as lowercase: an error shows, the
    // typed text stays and the remote tip is unchanged.
    type(*view, "force");
    EXPECT_TRUE(view->pushButton()->isEnabled());
    ASSERT_TRUE(pushed(*view));
    EXPECT_TRUE(view->errorSection()->isVisible());
    EXPECT_EQ(view->errorText()->text(), "确认文本不匹配，请输入分支名或 FORCE");
    EXPECT_EQ(view->confirmationField()->text(), "force");
    EXPECT_EQ(repos.remoteTip(), before);

    type(*view, "FORCE");
    view->pushButton()->click();
    // While it pushes: the running label beside a spinner, the button off, "取消" still there.
    EXPECT_EQ(view->pushButton()->labelText(), "推送中...");
    EXPECT_TRUE(view->pushButton()->spinner()->isVisible());
    EXPECT_FALSE(view->pushButton()->isEnabled());
    EXPECT_TRUE(view->cancelButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel()->isPushing(); }));
    EXPECT_FALSE(view->errorSection()->isVisible()) << view->errorText()->text().toStdString();
    // Origin's main now equals the local head, so the diverged commit replaced "two".
    EXPECT_EQ(repos.remoteTip(), repos.local.head());
    // On success the field is cleared, which disables the button again.
    EXPECT_TRUE(view->confirmationField()->text().isEmpty());
    EXPECT_FALSE(view->pushButton()->isEnabled());
    EXPECT_EQ(view->pushButton()->labelText(), "执行 Force Push");
    EXPECT_TRUE(view->isVisible()); // it stays open; only 取消 closes it
}

TEST(ForcePushViewTest, ARemoteThatMovedOnMakesTheLeaseFailWithGitsText)
{
    DivergedRemote repos;
    // Someone else pushes to origin after our last fetch.
    TestRepo other(false);
    other.git({"clone", "-q", repos.origin->path(), "."});
    other.git({"config", "user.name", "Other"});
    other.git({"config", "user.email", "other@example.com"});
    other.commitFile("b.txt", "b\n", "theirs");
    // Origin moves past the tip local last recorded for it, so the lease local pushes with no
    // longer matches.
    other.git({"push", "-q", "origin", "main"});
    const QString theirs = repos.remoteTip();

    auto view = showView("main", repos.local.path());
    type(*view, "main");
    ASSERT_TRUE(pushed(*view));
    ASSERT_TRUE(view->errorSection()->isVisible());
    EXPECT_TRUE(view->errorText()->text().startsWith("Git 命令执行失败: ")) << view->errorText()->text().toStdString();
    // "stale info" is git's own wording when a lease check refuses a push.
    EXPECT_TRUE(view->errorText()->text().contains("stale info")) << view->errorText()->text().toStdString();
    EXPECT_EQ(repos.remoteTip(), theirs);
    EXPECT_EQ(view->confirmationField()->text(), "main");
}

TEST(ForcePushViewTest, WithoutABranchTheLockNoticeShowsAndNothingCanBePushed)
{
    DivergedRemote repos;
    auto view = showView(QString(), repos.local.path());
    EXPECT_TRUE(view->lockSection()->isVisible());
    type(*view, "FORCE");
    // Even "FORCE" cannot enable push while the lock notice is showing.
    EXPECT_FALSE(view->pushButton()->isEnabled());
    const QLabel *notice = nullptr;
    for (const QLabel *label : view->lockSection()->findChildren<QLabel *>())
        if (label->text() == "您没有权限执行 Force Push，只有管理员可以执行此操作")
            notice = label;
    EXPECT_NE(notice, nullptr);
}

TEST(ForcePushViewTest, AnEmptyRepositoryPathIsNoRepositoryAndRunsNoGit)
{
    // Records every git command run while it lives; the final check expects none at all.
    GitTrace trace;
    auto view = showView("main", QString());
    EXPECT_FALSE(view->viewModel()->canForcePush());
    EXPECT_TRUE(view->lockSection()->isVisible());
    type(*view, "FORCE");
    EXPECT_FALSE(view->pushButton()->isEnabled());
    // Calling forcePush directly, past the disabled button, still completes and reports 未选择仓库
    // without running git.
    ASSERT_TRUE(awaitFuture(view->viewModel()->forcePush()));
    EXPECT_EQ(view->errorText()->text(), "未选择仓库");
    EXPECT_TRUE(view->errorSection()->isVisible());
    EXPECT_TRUE(trace.commands().isEmpty()) << trace.commands().join('\n').toStdString();
}
