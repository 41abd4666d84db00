// The notification center over the program's manager and a window's hosting context, with
// fake gh and glab behind the real providers.
#include "Views/Issues/NotificationCenterView.h"

#include "../Shell/MainWindowTestSupport.h"
#include "Platform/DesktopNotifications.h"
#include "Services/Hosting/GitHubProviderFixture.h"
#include "Support/AwaitFuture.h"
#include "Support/FakeNotificationServer.h"
#include "Support/PrivateSessionBus.h"
#include "Support/RequiredService.h"
#include "ViewModels/HostingWorkspaceFixture.h"
#include "ViewModels/NotificationManager.h"
#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Issues/IssueDestinations.h"
#include "Views/Shell/DestinationFactory.h"

#include <QAbstractButton>
#include <QDBusConnection>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Pane = NotificationCenterView::Pane;

// The exact gh arguments of the manager's notification list request for github.com. The fake
// answers requests that match them, and the tests compare recorded calls against them to spot a
// reload.
const QStringList kList{"api", "notifications?all=false&participating=false&per_page=100", "--hostname", "github.com"};

// The gh arguments that mark one thread read. The tests use them both to script the fake's answer
// and to check which threads were marked, in what order.
QStringList patch(const QString &id)
{
    return {"api", "notifications/threads/" + id, "--hostname", "github.com", "--method", "PATCH"};
}

// A thread of octo/app of the subject type, updated at `minute` past ten.
QByteArray thread(const char *id, const char *reason, const char *type, bool unread, int minute = 0)
{
    const QByteArray api = QByteArray("https://api.github.com/repos/octo/app/issues/") + id;
    // CheckSuite threads get no subject address. `updated_at` is replaced with a zero-padded
    // minute, so minute 5 gives 10:05. everyKind counts its minutes down from 6, so its input
    // order is also newest first.
    return withKey(notificationThreadJSON(id, reason, type,
                                          type == QByteArray("CheckSuite") ? nullptr : api.constData(), "octo/app",
                                          unread),
                   "updated_at", QStringLiteral("2024-05-01T10:%1:00Z").arg(minute, 2, 10, QLatin1Char('0')));
}

QByteArray threads(const QList<QByteArray> &items)
{
    // Joins already-serialised thread objects into one JSON array, with a comma only between
    // items: {a, b} gives "[a,b]", and an empty list gives "[]".
    QByteArray json = "[";
    for (qsizetype i = 0; i < items.size(); ++i)
        json += (i ? "," : "") + items[i];
    return json + "]";
}

// One of each kind: issue, request, mention, assignment, ci, other; two unread.
QByteArray everyKind()
{
    // Ids 2 and 4 are the unread ones. Every filter's expected ids in the first test are read off
    // this list.
    return threads({thread("1", "subscribed", "Issue", false, 6),
                    thread("2", "review_requested", "PullRequest", true, 5), thread("3", "mention", "Issue", false, 4),
                    thread("4", "assign", "Issue", true, 3), thread("5", "ci_activity", "CheckSuite", false, 2),
                    thread("6", "subscribed", "Release", false, 1)});
}

// The hosting fixture supplies the fake `gh`, the window's hosting context `model` and
// `repository()`. This class adds the view under test and what it opened.
class NotificationCenterViewTest
    : public ::testing::Test
    , protected HostingWorkspaceFixture
{
protected:
    // Loads a github.com remote into the window's context before any view exists. It then drops
    // the fake's recorded calls, so later counts include only what the manager and view ask for.
    void SetUp() override
    {
        awaitFuture(model->load(repository("git@github.com:octo/app.git")));
        gh.clearInvocations();
    }

    // Builds a fresh center over the shared manager. The opener records addresses instead of
    // launching anything, and it notes how many gh calls had already happened, so a test can prove
    // the page opened before the mark was sent.
    std::unique_ptr<NotificationCenterView> screen()
    {
        auto view = std::make_unique<NotificationCenterView>(manager, *model);
        view->setURLOpener([this](const QUrl &url) {
            opened << url;
            // What the host was asked when the page opened: the page comes first.
            callsWhenOpened = gh.invocations().size();
        });
        view->resize(1100, 720);
        return view;
    }

    // Reads the model's row keys in display order, so the expected lists also check ordering.
    QStringList shownIDs(const NotificationCenterView &view) const
    {
        QStringList ids;
        for (const NotificationRow &row : view.model()->rows())
            ids << row.key();
        return ids;
    }

    QList<QStringList> ghCalls() const
    {
        QList<QStringList> calls;
        for (const FakeCli::Invocation &call : gh.invocations())
            calls << call.arguments;
        return calls;
    }

    // No desktop notification service is given here. Only the system-alert test builds a manager
    // that has one.
    NotificationManager manager{NotificationManager::Dependencies()};
    QList<QUrl> opened;
    // Stays -1 until the opener has run at least once.
    qsizetype callsWhenOpened = -1;
};

} // namespace

TEST_F(NotificationCenterViewTest, TheCountCoversEveryKindUnderEveryFilterAndHidesAtZero)
{
    // onEach answers successive list requests in turn: the first load sees every kind, and the
    // later refresh sees only thread 1, which is read.
    gh.onEach(kList,
              {FakeCli::output(everyKind()), FakeCli::output(threads({thread("1", "subscribed", "Issue", false)}))});
    auto view = screen();
    EXPECT_EQ(view->title(), "通知");
    view->show();
    // Showing the view starts the first load, and the list pane appears only once it has finished.
    ASSERT_TRUE(waitUntil([&] { return view->pane() == Pane::list; }));
    EXPECT_EQ(shownIDs(*view), (QStringList{"1", "2", "3", "4", "5", "6"}));
    // "unread" keeps 2 and 4. "issues" keeps the subscribed Issue and the assignment. Thread 6, a
    // Release, shows only under "all".
    const std::pair<NotificationFilter, QStringList> filters[] = {
        {NotificationFilter::all, {"1", "2", "3", "4", "5", "6"}},
        {NotificationFilter::unread, {"2", "4"}},
        {NotificationFilter::reviews, {"2"}},
        {NotificationFilter::issues, {"1", "4"}},
        {NotificationFilter::mentions, {"3"}},
        {NotificationFilter::ci, {"5"}},
    };
    for (const auto &[filter, ids] : filters) {
        SCOPED_TRACE(NotificationFilters::label(filter).toStdString());
        view->filterButton(filter)->click();
        EXPECT_EQ(view->filter(), filter);
        EXPECT_EQ(shownIDs(*view), ids);
        // The badge counts unread threads across all loaded rows, not the filtered ones. It reads
        // "2" even under "ci", which shows only thread 5, a read thread.
        EXPECT_TRUE(view->unreadBadge()->isVisible());
        EXPECT_EQ(view->unreadBadge()->text(), "2");
        EXPECT_TRUE(view->markAllButton()->isEnabled());
    }

    // Nothing unread: no count, nothing to mark; the filter that matches nothing says so.
    view->refreshButton()->click();
    // Both conditions are needed: the manager must have finished, and the view must have left the
    // loading pane it switched to on refresh.
    ASSERT_TRUE(waitUntil([&] { return !manager.isLoading(*model) && view->pane() != Pane::loading; }));
    // The loop left the "ci" filter selected. The refreshed list holds only the Issue thread 1, so
    // this filter matches nothing and the empty pane shows while rows exist.
    EXPECT_EQ(view->pane(), Pane::empty);
    EXPECT_EQ(view->emptyView()->title(), "没有待处理通知");
    EXPECT_EQ(view->emptyView()->detail(), "GitHub Notifications 或 GitLab To-Do 里没有匹配当前仓库的项目。");
    // With no unread thread, the badge hides and mark-all has nothing to do.
    EXPECT_FALSE(view->unreadBadge()->isVisible());
    EXPECT_FALSE(view->markAllButton()->isEnabled());
    view->filterButton(NotificationFilter::all)->click();
    EXPECT_EQ(view->pane(), Pane::list);
}

TEST_F(NotificationCenterViewTest, LoadingThenTheErrorBeforeTheListAndRetryLoadsAgain)
{
    // The first load is slowed so the loading pane can be observed. The refresh then fails with a
    // host error, and the retry succeeds.
    gh.onEach(kList,
              {slow(FakeCli::output(everyKind()), 1), FakeCli::failure("HTTP 401: Bad credentials"),
               FakeCli::output(everyKind())});
    auto view = screen();
    // Nothing of this window's project yet: the loading pane, even before the first refresh.
    EXPECT_EQ(view->pane(), Pane::loading);
    view->show();
    EXPECT_EQ(view->pane(), Pane::loading);
    ASSERT_TRUE(waitUntil([&] { return view->pane() == Pane::list; }));

    // A refresh hides the list it has; its failure shows the manager's text.
    view->refreshButton()->click();
    // The switch happens on the click itself, before the failing request answers.
    EXPECT_EQ(view->pane(), Pane::loading);
    ASSERT_TRUE(waitUntil([&] { return view->pane() == Pane::error; }));
    EXPECT_TRUE(view->errorText()->text().contains("HTTP 401: Bad credentials"))
        << view->errorText()->text().toStdString();
    // The host's error text is shown as plain text, so markup in it is never rendered.
    EXPECT_EQ(view->errorText()->textFormat(), Qt::PlainText);
    view->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->pane() == Pane::list; }));
    // SetUp cleared the log, so these three calls are the first load, the refresh and the retry.
    EXPECT_EQ(ghCalls().size(), 3);

    // A window whose repository has no host shows the hosting context's reason.
    awaitFuture(model->load(repository("/srv/git/app.git")));
    ASSERT_TRUE(waitUntil([&] { return view->pane() == Pane::error; }));
    EXPECT_EQ(view->errorText()->text(), *model->errorMessage());
}

TEST_F(NotificationCenterViewTest, ARowOpensOnlyWebPagesThenMarksItRead)
{
    gh.on(kList, FakeCli::output(threads({thread("7", "mention", "Issue", true)})));
    gh.on(patch("7"), FakeCli::output(""));
    auto view = screen();
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->pane() == Pane::list; }));
    // Only the calls caused by the click below are counted.
    gh.clearInvocations();

    const QRect row = view->listView()->visualRect(view->model()->index(0));
    QTest::mouseClick(view->listView()->viewport(), Qt::LeftButton, {}, row.center());
    // Opening a row makes exactly two calls: the PATCH for its thread, then a reload of the list.
    ASSERT_TRUE(waitUntil([&] { return ghCalls().size() == 2; }));
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://github.com/octo/app/issues/7")}));
    // Zero means the opener ran before the mark or the reload reached gh.
    EXPECT_EQ(callsWhenOpened, 0);
    EXPECT_EQ(ghCalls(), (QList<QStringList>{patch("7"), kList}));

    // Return on the current row does the same.
    gh.clearInvocations();
    view->listView()->setFocus();
    view->listView()->setCurrentIndex(view->model()->index(0));
    QTest::keyClick(view->listView(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return ghCalls().size() == 2; }));
    EXPECT_EQ(opened.size(), 2);

    // Another scheme from the host opens nothing; the mark still goes.
    for (const char *address : {"file:///etc/passwd", "javascript:alert(1)", "https:relative"}) {
        SCOPED_TRACE(address);
        // A copy of row 0 with only its address changed, so the mark still targets thread 7.
        ProviderNotification odd = view->model()->rowAt(0)->notification;
        odd.webURL = QUrl(QString::fromLatin1(address));
        gh.clearInvocations();
        opened.clear();
        // Calls open directly, with no click on the list.
        view->open(odd);
        ASSERT_TRUE(waitUntil([&] { return ghCalls().size() == 2; }));
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(ghCalls().at(0), patch("7"));
    }
}

TEST_F(NotificationCenterViewTest, SystemAlertsCanBeAskedForUntilGranted)
{
    // A private session bus keeps the fake notification daemon off the user's own bus. When it
    // cannot start, the test is skipped or, in CI, failed.
    const PrivateSessionBus bus;
    if (!bus.problem().isEmpty())
        SKIP_OR_FAIL_IN_CI(bus.problem().toStdString());
    QDBusConnection server = QDBusConnection::connectToBus(bus.address(), "center-daemon");
    QDBusConnection client = QDBusConnection::connectToBus(bus.address(), "center-client");
    {
        FakeNotificationServer daemon;
        ASSERT_TRUE(daemon.start(server));
        DesktopNotifications desktop(client);
        NotificationManager withDesktop(NotificationManager::Dependencies{&desktop});
        gh.on(kList, FakeCli::output("[]"));
        NotificationCenterView view(withDesktop, *model);
        view.show();
        // The button is enabled while permission has not been granted.
        EXPECT_TRUE(view.authorizeButton()->isEnabled());
        view.authorizeButton()->click();
        ASSERT_TRUE(waitUntil([&] { return withDesktop.systemAuthorizationGranted(); }));
        // Once permission is granted, the button disables itself.
        EXPECT_FALSE(view.authorizeButton()->isEnabled());
    }
    QDBusConnection::disconnectFromBus("center-client");
    QDBusConnection::disconnectFromBus("center-daemon");
}

TEST(NotificationCenterWindowsTest, TwoWindowsOfOneProgramEachShowAndMarkTheirOwnProject)
{
    FakeCli gh;
    // These answer the version and signed-in-user queries the GitHub provider makes before it
    // lists anything.
    gh.on({"--version"}, FakeCli::output("gh version 2.23.0\n"));
    gh.on(HostingWorkspaceFixture::userQuery("github.com"), FakeCli::output(R"({"login":"octo"})"));
    // One list answer serves both windows. Thread 2's repository is rewritten to octo/other, so
    // each window should keep just one of the two threads.
    gh.on(kList,
          FakeCli::output(threads(
              {thread("1", "mention", "Issue", true),
               withKey(thread("2", "mention", "Issue", true), "repository",
                       QJsonObject{{"full_name", "octo/other"}, {"html_url", "https://github.com/octo/other"}})})));
    // Every unscripted call, the PATCH marks included, succeeds with empty output.
    gh.setFallback(FakeCli::output(""));
    // GitLab gets an empty locator, so only the gh provider can serve these repositories.
    const HostingProviderRegistry providers(GitHubCLIProvider(defaultCommandRunner(), gh.locator()),
                                            GitLabCLIProvider(defaultCommandRunner(), FakeCli::emptyLocator()));
    TestRepo app;
    app.commitFile("a.txt", "one\n", "first").addRemote("origin", "https://github.com/octo/app.git");
    TestRepo other;
    other.commitFile("b.txt", "two\n", "second").addRemote("origin", "https://github.com/octo/other.git");

    MainWindowHarness first(&providers);
    // Without registering these destinations, selecting the notifications sidebar item would not
    // build a center.
    registerIssueDestinations(first.environment->destinations());
    ASSERT_TRUE(first.open(app.path()));
    first.content()->setSelectedView(SidebarItem(SidebarItem::Kind::notifications));
    ASSERT_TRUE(waitUntil([&] { return first.content()->findChild<NotificationCenterView *>() != nullptr; }));
    auto *firstCenter = first.content()->findChild<NotificationCenterView *>();
    ASSERT_TRUE(waitUntil([&] { return firstCenter->pane() == Pane::list; }));
    // Only thread 1 belongs to octo/app.
    EXPECT_EQ(firstCenter->model()->rowCount(), 1);

    ProjectWindowFrame secondFrame;
    // The second window shares the first one's environment, so both windows run in one program.
    auto *secondContext = new ProjectWindowContext(*first.environment, {}, &secondFrame);
    secondFrame.setContext(secondContext);
    secondFrame.resize(1100, 720);
    secondFrame.show();
    ASSERT_TRUE(awaitFuture(secondContext->repositoryViewModel().addRepository(other.path())));
    ASSERT_TRUE(waitUntil([&] { return secondFrame.rootView()->content()->toolbar() != nullptr; }));
    ContentView *second = secondFrame.rootView()->content();
    second->setSelectedView(SidebarItem(SidebarItem::Kind::notifications));
    ASSERT_TRUE(waitUntil([&] { return second->findChild<NotificationCenterView *>() != nullptr; }));
    auto *secondCenter = second->findChild<NotificationCenterView *>();
    QList<QUrl> secondOpened;
    secondCenter->setURLOpener([&](const QUrl &url) { secondOpened << url; });
    ASSERT_TRUE(waitUntil([&] { return secondCenter->pane() == Pane::list; }));
    ASSERT_EQ(secondCenter->model()->rowCount(), 1);
    EXPECT_EQ(secondCenter->model()->rowAt(0)->key(), "2");
    EXPECT_EQ(secondCenter->unreadBadge()->text(), "1");
    EXPECT_EQ(firstCenter->model()->rowAt(0)->key(), "1");

    // A row of A's handed to B is refused before anything runs; B's 全部已读 marks B's own,
    // then reloads. The windows' own checks and loads may still be on their way: only what
    // marks is counted, and the reload after it.
    const auto marks = [&gh] {
        QList<QStringList> calls;
        for (const FakeCli::Invocation &call : gh.invocations())
            if (call.arguments.contains(QStringLiteral("PATCH")))
                calls << call.arguments;
        return calls;
    };
    // True once a list request follows some PATCH. For calls [list, PATCH 2, list] it is true; for
    // [list, PATCH 2] it is false.
    const auto reloadedAfterMarking = [&gh] {
        bool marked = false;
        for (const FakeCli::Invocation &call : gh.invocations()) {
            marked = marked || call.arguments.contains(QStringLiteral("PATCH"));
            if (marked && call.arguments == kList)
                return true;
        }
        return false;
    };
    gh.clearInvocations();
    // The second window is handed thread 1, which belongs to octo/app. It must refuse before
    // sending anything.
    secondCenter->open(firstCenter->model()->rowAt(0)->notification);
    EXPECT_TRUE(marks().isEmpty());
    secondCenter->markAllButton()->click();
    ASSERT_TRUE(waitUntil(reloadedAfterMarking));
    // Mark-all in the second window sends a PATCH only for its own unread thread, 2.
    EXPECT_EQ(marks(), QList<QStringList>{patch("2")});
    // The first window's row and its unread count of 1 are unchanged by the other window's
    // mark-all.
    EXPECT_EQ(firstCenter->model()->rowAt(0)->key(), "1");
    EXPECT_EQ(firstCenter->unreadBadge()->text(), "1");
}
