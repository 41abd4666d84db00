// The notification manager through the real providers, over fake gh and glab.
#include "ViewModels/NotificationManager.h"

#include "Platform/DesktopNotifications.h"
#include "Services/Hosting/GitHubProviderFixture.h"
#include "Support/AwaitFuture.h"
#include "Support/FakeNotificationServer.h"
#include "Support/PrivateSessionBus.h"
#include "Support/RequiredService.h"
#include "ViewModels/HostingWorkspaceFixture.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

namespace {

// The argument lists the fakes answer for each host's list fetch. Tests also compare recorded
// calls against them.
const QStringList kGitHubList{"api", "notifications?all=false&participating=false&per_page=100", "--hostname",
                              "github.com"};
const QStringList kGitLabList{"api", "todos?state=pending&per_page=100", "--hostname", "gitlab.com"};

// The argument list of one GitHub mark-read PATCH for thread `id`. It is used both to script a
// reply and to compare recorded calls.
QStringList patch(const QString &id)
{
    return {"api", "notifications/threads/" + id, "--hostname", "github.com", "--method", "PATCH"};
}

// A thread of octo/app (or `repository`) updated at `time` on 1 May 2024.
QByteArray thread(const char *id, const char *time, bool unread = true, const char *repository = "octo/app")
{
    // withKey sets updated_at in the thread JSON from the HH:MM `time`; for example, "12:00" gives
    // 2024-05-01T12:00:00Z. Later times sort first in the manager's list.
    return withKey(notificationThreadJSON(id, "mention", "Issue", "https://api.github.com/repos/octo/app/issues/3",
                                          repository, unread),
                   "updated_at", QStringLiteral("2024-05-01T%1:00Z").arg(QLatin1String(time)));
}

QByteArray list(const QList<QByteArray> &threads)
{
    // Builds a JSON array, with a comma before every element but the first; no threads gives "[]".
    QByteArray json = "[";
    for (qsizetype i = 0; i < threads.size(); ++i)
        json += (i ? "," : "") + threads[i];
    return json + "]";
}

QByteArray gitlabToDo(int id, const char *title, const char *action = "review_requested")
{
    // One GitLab to-do as JSON. %1 is the numeric id, %2 the action name and %3 the title, which
    // is inserted as is.
    return QStringLiteral(R"({"id":%1,"action_name":"%2","target_type":"MergeRequest",)"
                          R"("target":{"title":"%3","web_url":"https://gitlab.com/group/proj/-/merge_requests/4"},)"
                          R"("project":{"path_with_namespace":"group/proj","web_url":"https://gitlab.com/group/proj"},)"
                          R"("created_at":"2024-05-03T10:00:00Z"})")
        .arg(id)
        .arg(QLatin1String(action), QString::fromUtf8(title))
        .toUtf8();
}

// Keeps the manager's order, so tests can compare both membership and order.
QStringList notificationIDs(const QList<ProviderNotification> &notifications)
{
    QStringList notificationIDs;
    for (const ProviderNotification &notification : notifications)
        notificationIDs << notification.id;
    return notificationIDs;
}

class NotificationManagerTest
    : public ::testing::Test
    , protected HostingWorkspaceFixture
{
protected:
    // Loads the repository for the remote into the window, then clears both fakes' records. A test
    // then sees only the calls made after the window opened.
    void open(HostingWorkspaceViewModel &window, const QString &remote)
    {
        awaitFuture(window.load(repository(remote)));
        gh.clearInvocations();
        glab.clearInvocations();
    }

    // Only the argument lists are kept, so the result compares directly with kGitHubList, patch()
    // and the like.
    QList<QStringList> calls(const FakeCli &cli) const
    {
        QList<QStringList> all;
        for (const FakeCli::Invocation &call : cli.invocations())
            all << call.arguments;
        return all;
    }

    // Shared manager built from default Dependencies. The desktop-notification test builds its own
    // manager with a DesktopNotifications pointer.
    NotificationManager manager{NotificationManager::Dependencies()};
};

} // namespace

TEST_F(NotificationManagerTest, TheListComesNewestFirstAndEqualTimesKeepTheHostsOrder)
{
    open(*model, "git@github.com:octo/app.git");
    EXPECT_FALSE(manager.hasLoaded(*model));
    // Thread 5 belongs to octo/other and is dropped. The rest sort by time: 2 (12:00), then 3 and
    // 4 (both 11:00, kept in the host's order), then 1 (10:00). Only thread 1 is unread, so the
    // unread count is 1.
    gh.on(kGitHubList,
          FakeCli::output(list({thread("1", "10:00"), thread("2", "12:00", false), thread("3", "11:00", false),
                                thread("4", "11:00", false), thread("5", "10:00", false, "octo/other")})));
    awaitFuture(manager.refresh(*model));
    EXPECT_TRUE(manager.hasLoaded(*model));
    EXPECT_EQ(notificationIDs(manager.notifications(*model)), (QStringList{"2", "3", "4", "1"}));
    EXPECT_EQ(manager.unreadNotifications(*model), 1);
    EXPECT_FALSE(manager.isLoading(*model));
    EXPECT_FALSE(manager.errorMessage(*model));
}

TEST_F(NotificationManagerTest, AFailedRefreshEmptiesTheListAndAWindowWithoutAProjectSaysWhy)
{
    open(*model, "git@github.com:octo/app.git");
    // onEach gives its replies in turn: a one-thread list, then a 401 failure.
    gh.onEach(kGitHubList,
              {FakeCli::output(list({thread("1", "10:00")})), FakeCli::failure("HTTP 401: Bad credentials")});
    awaitFuture(manager.refresh(*model));
    ASSERT_EQ(manager.notifications(*model).size(), 1);
    awaitFuture(manager.refresh(*model));
    // The failed refresh leaves an empty list instead of the earlier one.
    EXPECT_TRUE(manager.notifications(*model).isEmpty());
    ASSERT_TRUE(manager.errorMessage(*model));
    EXPECT_TRUE(manager.errorMessage(*model)->contains("HTTP 401: Bad credentials"))
        << manager.errorMessage(*model)->toStdString();

    // A local path remote has no hosting project. The manager reports the window's own error
    // message and still counts that window as loaded.
    const auto local = makeModel(registry);
    awaitFuture(local->load(repository("/srv/git/app.git")));
    awaitFuture(manager.refresh(*local));
    EXPECT_EQ(manager.errorMessage(*local), local->errorMessage());
    EXPECT_TRUE(manager.hasLoaded(*local));
    // Each window keeps its own state.
    EXPECT_TRUE(manager.errorMessage(*model)->contains("HTTP 401"));
}

TEST_F(NotificationManagerTest, MarkingAllStopsAtTheFirstFailureWithoutARefresh)
{
    open(*model, "git@github.com:octo/app.git");
    gh.on(kGitHubList,
          FakeCli::output(list({thread("101", "12:00"), thread("102", "11:00"), thread("104", "10:30", false),
                                thread("103", "10:00")})));
    awaitFuture(manager.refresh(*model));
    gh.on(patch("101"), FakeCli::output(""));
    gh.on(patch("102"), FakeCli::failure("HTTP 500: boom"));
    gh.on(patch("103"), FakeCli::output(""));
    gh.clearInvocations();
    awaitFuture(manager.markAllRead(*model));
    // PATCHes go in list order and stop after 102 fails, so 103 is never sent. No list fetch
    // follows, which leaves the shown list unchanged.
    EXPECT_EQ(calls(gh), (QList<QStringList>{patch("101"), patch("102")}));
    ASSERT_TRUE(manager.errorMessage(*model));
    EXPECT_TRUE(manager.errorMessage(*model)->contains("HTTP 500: boom"));
    EXPECT_EQ(notificationIDs(manager.notifications(*model)), (QStringList{"101", "102", "104", "103"}));
}

TEST_F(NotificationManagerTest, MarkingWithNothingUnreadOnlyRefreshesAndGitLabMarksToDosDone)
{
    open(*model, "git@github.com:octo/app.git");
    // The only thread is already read.
    gh.on(kGitHubList, FakeCli::output(list({thread("1", "10:00", false)})));
    awaitFuture(manager.refresh(*model));
    gh.clearInvocations();
    awaitFuture(manager.markAllRead(*model));
    // With nothing unread, no PATCH runs; the only call is the list fetch of a refresh.
    EXPECT_EQ(calls(gh), (QList<QStringList>{kGitHubList}));

    open(*model, "git@gitlab.com:group/proj.git");
    // The first fetch returns to-dos 12 and 13; the one after marking returns only 13.
    glab.onEach(kGitLabList,
                {FakeCli::output("[" + gitlabToDo(12, "Review me") + "," + gitlabToDo(13, "Also") + "]"),
                 FakeCli::output("[" + gitlabToDo(13, "Also") + "]")});
    const QStringList done{"api", "todos/12/mark_as_done", "--hostname", "gitlab.com", "--method", "POST"};
    glab.on(done, FakeCli::output(gitlabToDo(12, "Review me")));
    awaitFuture(manager.refresh(*model));
    ASSERT_EQ(notificationIDs(manager.notifications(*model)), (QStringList{"12", "13"}));
    awaitFuture(manager.markRead(manager.notifications(*model).at(0), *model));
    // GitLab marks a to-do done with a POST and then refetches, so the calls are list, mark, list.
    EXPECT_EQ(calls(glab), (QList<QStringList>{kGitLabList, done, kGitLabList}));
    // The host's list replaces the old one; nothing is edited locally.
    EXPECT_EQ(notificationIDs(manager.notifications(*model)), (QStringList{"13"}));
}

TEST_F(NotificationManagerTest, AMarkOfAnotherProjectOrHostRunsNothing)
{
    open(*model, "git@github.com:octo/app.git");
    // Any unscripted gh call now succeeds, so a wrongly allowed mark would show up in the recorded
    // invocations instead of failing.
    gh.setFallback(FakeCli::output(""));
    ProviderNotification mine;
    mine.id = "7";
    mine.platform = HostingPlatform::github;
    mine.host = "github.com";
    // The case differs from the window's octo/app.
    mine.repositoryPath = "Octo/App";
    ProviderNotification otherProject = mine;
    otherProject.repositoryPath = "octo/other";
    ProviderNotification otherHost = mine;
    otherHost.host = "github.example.com";
    ProviderNotification otherPlatform = mine;
    otherPlatform.platform = HostingPlatform::gitlab;
    // Each foreign notification differs from mine in one field: project, host or platform. Each
    // must be refused with the not-this-repository message before either CLI runs.
    for (const ProviderNotification &foreign : {otherProject, otherHost, otherPlatform}) {
        SCOPED_TRACE(foreign.repositoryPath.toStdString() + " " + foreign.host.toStdString());
        awaitFuture(manager.markRead(foreign, *model));
        EXPECT_EQ(manager.errorMessage(*model), "该通知不属于当前仓库，操作未执行");
        EXPECT_TRUE(gh.invocations().isEmpty());
        EXPECT_TRUE(glab.invocations().isEmpty());
    }
    // The path's letter case is the host's to ignore.
    awaitFuture(manager.markRead(mine, *model));
    // value(0) gives an empty list when no call was made, so a missing call fails the comparison
    // instead of indexing out of range.
    EXPECT_EQ(calls(gh).value(0), patch("7"));
}

TEST_F(NotificationManagerTest, AWindowSeesCountsAndMarksOnlyItsOwnProject)
{
    open(*model, "git@github.com:octo/app.git");
    const auto other = makeModel(registry);
    open(*other, "git@github.com:octo/other.git");
    // One host list holds threads of both projects; each window keeps only the threads of its own
    // project.
    gh.on(kGitHubList, FakeCli::output(list({thread("1", "10:00"), thread("2", "11:00", true, "octo/other")})));
    gh.setFallback(FakeCli::output(""));
    awaitFuture(manager.refresh(*model));
    EXPECT_EQ(notificationIDs(manager.notifications(*model)), (QStringList{"1"}));
    // Refreshing one window does not load another window, even one on the same host.
    EXPECT_FALSE(manager.hasLoaded(*other));
    EXPECT_TRUE(manager.notifications(*other).isEmpty());
    EXPECT_EQ(manager.unreadNotifications(*other), 0);

    // The other window marks nothing of the first one's, although gh would take it.
    gh.clearInvocations();
    // The notification belongs to octo/app, so marking it through the octo/other window is
    // refused. Only that window's error is set.
    awaitFuture(manager.markRead(manager.notifications(*model).at(0), *other));
    EXPECT_EQ(manager.errorMessage(*other), "该通知不属于当前仓库，操作未执行");
    EXPECT_FALSE(manager.errorMessage(*model));
    // The other window has nothing loaded and so nothing unread. markAllRead therefore only
    // refreshes: one list call, which now fills that window with thread 2.
    awaitFuture(manager.markAllRead(*other));
    EXPECT_EQ(calls(gh), (QList<QStringList>{kGitHubList}));
    EXPECT_EQ(notificationIDs(manager.notifications(*other)), (QStringList{"2"}));
    EXPECT_EQ(notificationIDs(manager.notifications(*model)), (QStringList{"1"}));

    // A window that moves to another project shows nothing of the one before until its
    // own refresh.
    open(*model, "git@github.com:octo/third.git");
    // After the move, the window is unloaded and empty until its own refresh.
    EXPECT_FALSE(manager.hasLoaded(*model));
    EXPECT_TRUE(manager.notifications(*model).isEmpty());
}

TEST_F(NotificationManagerTest, OfOverlappingRefreshesTheNewestStartedWins)
{
    open(*model, "git@github.com:octo/app.git");
    // The first list reply is delayed by slow(); the second comes at once.
    gh.onEach(kGitHubList,
              {slow(FakeCli::output(list({thread("1", "10:00")})), 3), FakeCli::output(list({thread("2", "10:00")}))});
    const QFuture<void> older = manager.refresh(*model);
    // Waits until the first fetch has started, so the second refresh truly overlaps it.
    ASSERT_TRUE(waitUntil([&] { return gh.invocations().size() == 1; }));
    const QFuture<void> newer = manager.refresh(*model);
    awaitFuture(newer);
    // Loading ends when the newest refresh ends, even while the older one is still running.
    EXPECT_FALSE(manager.isLoading(*model));
    awaitFuture(older);
    // The older reply arrives last but is discarded; the list comes from the newer refresh.
    EXPECT_EQ(notificationIDs(manager.notifications(*model)), (QStringList{"2"}));
    EXPECT_FALSE(manager.isLoading(*model));

    // A list that comes after its window moved to another project is dropped.
    gh.onEach(kGitHubList, {slow(FakeCli::output(list({thread("3", "10:00")})), 1)});
    // The window switches to octo/other before this refresh's reply arrives.
    const QFuture<void> late = manager.refresh(*model);
    awaitFuture(model->load(repository("git@github.com:octo/other.git")));
    awaitFuture(late);
    // The late list is not stored for octo/other.
    EXPECT_FALSE(manager.hasLoaded(*model));
    open(*model, "git@github.com:octo/app.git");
    // Back on octo/app, the list is still the one from the earlier newest refresh, not the late
    // "3".
    EXPECT_EQ(notificationIDs(manager.notifications(*model)), (QStringList{"2"}));
}

TEST_F(NotificationManagerTest, LocalNotificationsOnlyAfterTheDesktopAllowedThem)
{
    // A private session bus is used. When it cannot start, the test is skipped, or failed in CI.
    const PrivateSessionBus bus;
    if (!bus.problem().isEmpty())
        SKIP_OR_FAIL_IN_CI(bus.problem().toStdString());
    // Two separate connections, one acting as the notification daemon and one as the client, so
    // calls really cross the bus.
    QDBusConnection server = QDBusConnection::connectToBus(bus.address(), "fake-daemon");
    QDBusConnection client = QDBusConnection::connectToBus(bus.address(), "manager-client");
    FakeNotificationServer daemon;
    ASSERT_TRUE(daemon.start(server));
    DesktopNotifications desktop(client);
    NotificationManager local(NotificationManager::Dependencies{&desktop});

    open(*model, "git@gitlab.com:group/proj.git");
    glab.on(kGitLabList, FakeCli::output("[" + gitlabToDo(12, "Review <me>") + "]"));
    awaitFuture(local.refresh(*model));
    ASSERT_EQ(local.notifications(*model).size(), 1);
    const ProviderNotification todo = local.notifications(*model).at(0);

    // This post comes before authorization is requested.
    local.postSystemNotification(todo);
    awaitFuture(local.requestAuthorization(*model));
    EXPECT_TRUE(local.systemAuthorizationGranted());
    // Nothing posted before the grant ever shows.
    EXPECT_TRUE(daemon.calls.isEmpty());
    local.postSystemNotification(todo);
    local.postSystemNotification(todo);
    // The two posts of the same to-do reach the daemon as two calls, but only one notification is
    // shown.
    ASSERT_TRUE(waitUntil([&] { return daemon.calls.size() == 2; }));
    ASSERT_EQ(daemon.shown.size(), 1);
    // The title is the summary, with its angle brackets kept. The body joins the project path and
    // the action with a middle dot.
    EXPECT_EQ(daemon.shown.first().summary, "Review <me>");
    EXPECT_EQ(daemon.shown.first().body, "group/proj · review_requested");

    // A bus without a server is a plain "no"; no bus at all is a failure the window shows.
    server.unregisterService("org.freedesktop.Notifications");
    awaitFuture(local.requestAuthorization(*model));
    EXPECT_FALSE(local.systemAuthorizationGranted());
    EXPECT_FALSE(local.errorMessage(*model));
    // Connects to a socket path that does not exist, so no bus is reachable.
    QDBusConnection nowhere = QDBusConnection::connectToBus("unix:path=/nonexistent/ravidiv-bus", "no-bus");
    DesktopNotifications unreachable(nowhere);
    NotificationManager without(NotificationManager::Dependencies{&unreachable});
    awaitFuture(without.requestAuthorization(*model));
    ASSERT_TRUE(without.errorMessage(*model));
    EXPECT_TRUE(without.errorMessage(*model)->startsWith("系统通知授权失败："))
        << without.errorMessage(*model)->toStdString();
    // Some failure detail must follow the prefix.
    EXPECT_GT(without.errorMessage(*model)->size(), QStringLiteral("系统通知授权失败：").size());
    // The named connections are removed, so their names are free for later tests in the same
    // process.
    QDBusConnection::disconnectFromBus("no-bus");
    QDBusConnection::disconnectFromBus("manager-client");
    QDBusConnection::disconnectFromBus("fake-daemon");
}
