#include "Services/Dashboard/RepositoryDashboardService.h"

#include "Models/StoredJson.h"
#include "Services/Dashboard/DashboardServiceFixture.h"
#include "Services/Hosting/GitHubProviderFixture.h"
#include "Support/AwaitFuture.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using Tone = RepositoryDashboardTone;
using DashboardKind = RepositoryDashboardItemKind;

const QDateTime kNow = QDateTime::fromString("2024-05-02T12:00:00Z", Qt::ISODate);

const QStringList kDashboardNotificationsCall{"api", "notifications?all=false&participating=false&per_page=100",
                                              "--hostname", "github.com"};

// A GitHub notification thread as gh prints it.
QByteArray thread(int id, bool unread, const char *repository = "octo/app")
{
    const QByteArray n = QByteArray::number(id);
    return R"({"id":")" + n + R"(","unread":)" + (unread ? "true" : "false")
        + R"(,"reason":"mention","updated_at":"2024-05-02T0)" + QByteArray::number(id % 10)
        + R"(:00:00Z","last_read_at":null,"subject":{"title":"Thread )" + n
        + R"(","url":"https://api.github.com/repos/octo/app/issues/)" + n
        + R"(","latest_comment_url":null,"type":"Issue"},"repository":{"id":1,"full_name":")" + repository
        + R"(","html_url":"https://github.com/)" + repository + R"(","private":false},)"
        + R"("url":"https://api.github.com/notifications/threads/)" + n + R"(","subscription_url":"x"})";
}

QByteArray list(const QList<QByteArray> &elements)
{
    QByteArray text = "[";
    for (const QByteArray &element : elements)
        text += (text.size() > 1 ? "," : "") + element;
    return text + "]";
}

// The service with a fixed clock, and the answers of a GitHub project.
struct HostingFixture : DashboardServiceFixture
{
    RepositoryDashboardService service()
    {
        RepositoryDashboardService::Dependencies parts = dependencies();
        parts.clock = [] { return kNow; };
        return RepositoryDashboardService(std::move(parts));
    }

    void projectAnswers(int issues, int requests, const FakeCli::Reply &notifications)
    {
        QList<QByteArray> issueList;
        for (int number = 1; number <= issues; ++number)
            issueList << issueJSON(number, "https://github.com/octo/app", {});
        QList<QByteArray> requestList;
        for (int number = 1; number <= requests; ++number)
            requestList << pullRequestJSON(100 + number, "https://github.com/octo/app");
        gh.onPrefix({"issue", "list"}, FakeCli::output(list(issueList)));
        gh.onPrefix({"pr", "list"}, FakeCli::output(list(requestList)));
        gh.on(kDashboardNotificationsCall, notifications);
    }

    QList<QStringList> ghCalls() const
    {
        QList<QStringList> calls;
        for (const FakeCli::Invocation &call : gh.invocations())
            calls << call.arguments;
        return calls;
    }
};

// How many times gh asked for the signed-in user: once per status.
int accountQueries(const FakeCli &cli)
{
    int count = 0;
    for (const FakeCli::Invocation &call : cli.invocations())
        count += call.arguments.value(1) == QStringLiteral("user");
    return count;
}

int countOf(const QList<RepositoryDashboardItem> &items, DashboardKind kind)
{
    return int(std::count_if(items.begin(), items.end(), [kind](const auto &item) { return item.kind == kind; }));
}

} // namespace

TEST(RepositoryDashboardHostingTest, WithoutAMatchedProjectNoToolRuns)
{
    struct Case
    {
        const char *name;
        const char *url;
        std::optional<QString> warning;
    };
    const Case cases[] = {
        {"no remote", "", std::nullopt},
        {"unknown host", "https://git.example.com/team/app.git",
         QString("无法自动判断 git.example.com 使用 GitHub 还是 GitLab")},
        {"unreadable URL with a token", "https://x-access-token:ghp_secret@git.example.com/app",
         QString("无法解析远端地址：https://***@git.example.com/app")},
    };
    HostingFixture fixture;
    fixture.githubReady();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Repository repository = fixture.repository(QString::fromUtf8(c.url));
        const RemoteRepositoryDashboardStatus status = fixture.service().remoteStatus(repository);
        EXPECT_EQ(status.warningMessage, c.warning);
        EXPECT_EQ(status.platformName, std::nullopt);
        EXPECT_EQ(status.workItemCount + status.changeRequestCount + status.notificationCount, 0);
        EXPECT_TRUE(status.items.isEmpty());

        // The entry carries the warning and the local part all the same.
        const RepositoryDashboardEntry entry =
            awaitResult(fixture.service().loadEntryAsync(repository, RepositoryDashboardService::Refresh()));
        EXPECT_EQ(entry.warningMessage, c.warning);
        EXPECT_EQ(entry.summary.status, "无法读取本地状态");
    }
    EXPECT_TRUE(fixture.gh.invocations().isEmpty());
    EXPECT_TRUE(fixture.glab.invocations().isEmpty());
}

TEST(RepositoryDashboardHostingTest, AGitLabChoiceRunsGlabInTheRepositoryFolder)
{
    HostingFixture fixture;
    HostingPreferenceStore(fixture.defaults.defaults()).setPlatformOverride(HostingPlatform::gitlab, "git.example.com");
    fixture.glab.on({"--version"}, FakeCli::output("glab 1.36.0\n"));
    fixture.glab.on({"api", "user", "--hostname", "git.example.com"}, FakeCli::output(R"({"id":7,"username":"ann"})"));
    const Repository repository = fixture.repository("https://git.example.com/team/app.git");

    const RemoteRepositoryDashboardStatus status = fixture.service().remoteStatus(repository);
    EXPECT_EQ(status.platformName, QString("GitLab"));
    EXPECT_EQ(status.warningMessage, std::nullopt);
    EXPECT_TRUE(fixture.gh.invocations().isEmpty());
    const QList<FakeCli::Invocation> calls = fixture.glab.invocations();
    ASSERT_GT(calls.size(), 2);
    // The queries (after the version and the account) run in the repository's folder.
    for (const FakeCli::Invocation &call : calls.mid(2)) {
        SCOPED_TRACE(call.arguments.join(' ').toStdString());
        EXPECT_EQ(call.workingDirectory, QDir(repository.path).canonicalPath());
        EXPECT_TRUE(call.arguments.join(' ').contains("git.example.com"));
    }
}

TEST(RepositoryDashboardHostingTest, ALoggedOutToolGivesThePlatformNameOnly)
{
    HostingFixture fixture;
    fixture.gh.on({"--version"}, FakeCli::output("gh version 2.23.0\n"));
    fixture.gh.on({"api", "user", "--hostname", "github.com"},
                  FakeCli::failure("To get started with GitHub CLI, please run:  gh auth login\n", 4));
    const Repository repository = fixture.repository("git@github.com:octo/app.git");
    const RemoteRepositoryDashboardStatus status = fixture.service().remoteStatus(repository);
    EXPECT_EQ(status.platformName, QString("GitHub"));
    EXPECT_EQ(status.warningMessage, std::nullopt);
    EXPECT_EQ(status.workItemCount + status.changeRequestCount + status.notificationCount, 0);
    EXPECT_TRUE(status.items.isEmpty());
    EXPECT_EQ(fixture.ghCalls().size(), 2);
}

TEST(RepositoryDashboardHostingTest, AReadyProjectGivesCappedCardsAndUnreadCounts)
{
    HostingFixture fixture;
    fixture.githubReady();
    fixture.projectAnswers(
        7, 2,
        FakeCli::output(list({thread(1, true), thread(2, false), thread(3, true), thread(4, true, "other/repo"),
                              thread(5, true), thread(6, false), thread(7, true)})));
    const Repository repository = fixture.repository("https://github.com/octo/app.git");
    const RemoteRepositoryDashboardStatus status = fixture.service().remoteStatus(repository);

    EXPECT_EQ(status.platformName, QString("GitHub"));
    EXPECT_EQ(status.workItemCount, 7);
    EXPECT_EQ(status.changeRequestCount, 2);
    EXPECT_EQ(status.notificationCount, 4);
    EXPECT_EQ(countOf(status.items, DashboardKind::workItem), 5);
    EXPECT_EQ(countOf(status.items, DashboardKind::changeRequest), 2);
    ASSERT_EQ(countOf(status.items, DashboardKind::notification), 3);
    // Issues, then requests, then the first three unread notifications of this project.
    EXPECT_EQ(status.items.at(0).id, StoredJson::uuidText(repository.id) + ":work-item:github:github.com:octo/app#1");
    EXPECT_EQ(status.items.at(5).kind, DashboardKind::changeRequest);
    EXPECT_EQ(status.items.at(7).id, StoredJson::uuidText(repository.id) + ":notification:1");
    EXPECT_EQ(status.items.at(8).id, StoredJson::uuidText(repository.id) + ":notification:3");
    EXPECT_EQ(status.items.at(9).id, StoredJson::uuidText(repository.id) + ":notification:5");

    // The queries ask for the signed-in user's work, five at most.
    const QStringList issueCall = fixture.ghCalls().at(2).mid(0, 8);
    EXPECT_EQ(issueCall, QStringList({"issue", "list", "--repo", "octo/app", "--state", "open", "--limit", "5"}));
    QStringList issues, requests;
    for (const QStringList &call : fixture.ghCalls()) {
        if (call.startsWith("issue"))
            issues = call;
        if (call.startsWith("pr"))
            requests = call;
    }
    EXPECT_EQ(issues.mid(issues.indexOf("--assignee"), 2), QStringList({"--assignee", "@me"}));
    EXPECT_EQ(requests.mid(2, 6), QStringList({"--repo", "octo/app", "--state", "open", "--limit", "5"}));
    EXPECT_EQ(requests.mid(requests.indexOf("--search"), 2), QStringList({"--search", "review-requested:@me"}));
    for (const FakeCli::Invocation &call : fixture.gh.invocations().mid(2))
        EXPECT_EQ(call.workingDirectory, QDir(repository.path).canonicalPath());

    // Through the entry the cards come in board order: review, then pending newest first.
    const RepositoryDashboardEntry entry = fixture.service().loadEntry(repository);
    EXPECT_EQ(entry.items.first().kind, DashboardKind::changeRequest);
    EXPECT_EQ(entry.summary.workItemCount, 7);
    EXPECT_EQ(entry.summary.platformName, QString("GitHub"));
}

TEST(RepositoryDashboardHostingTest, AFailingQueryLeavesTheOthersIntact)
{
    HostingFixture fixture;
    fixture.githubReady();
    fixture.projectAnswers(2, 1, FakeCli::failure("HTTP 502: Bad Gateway\n"));
    const Repository repository = fixture.repository("https://github.com/octo/app.git");
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "QFuture form" : "synchronous form");
        const RemoteRepositoryDashboardStatus status = async
            ? awaitResult(fixture.service().remoteStatusAsync(repository))
            : fixture.service().remoteStatus(repository);
        EXPECT_EQ(status.workItemCount, 2);
        EXPECT_EQ(status.changeRequestCount, 1);
        EXPECT_EQ(status.notificationCount, 0);
        EXPECT_EQ(status.items.size(), 3);
        EXPECT_EQ(status.warningMessage, std::nullopt);
    }
}

TEST(RepositoryDashboardHostingTest, OneStatusPerHostAndRefresh)
{
    HostingFixture fixture;
    fixture.githubReady();
    fixture.projectAnswers(1, 0, FakeCli::output("[]"));
    RepositoryDashboardService service = fixture.service();
    QList<Repository> repositories;
    for (const char *name : {"one", "two", "three"})
        repositories << fixture.repository("https://github.com/octo/app.git", name);

    const RepositoryDashboardSnapshot first = awaitResult(service.loadEntriesAsync(repositories));
    EXPECT_EQ(accountQueries(fixture.gh), 1);
    ASSERT_EQ(first.summaries.size(), 3);
    for (const RepositoryDashboardSummary &summary : first.summaries)
        EXPECT_EQ(summary.workItemCount, 1);
    EXPECT_EQ(first.items.size(), 3);
    EXPECT_EQ(first.refreshedAt, kNow);

    awaitResult(service.loadEntriesAsync(repositories));
    EXPECT_EQ(accountQueries(fixture.gh), 2);
}

TEST(RepositoryDashboardHostingTest, AHangingQueryDelaysOnlyItsRepositoryAndStopsWithTheRefresh)
{
    HostingFixture fixture;
    fixture.githubReady();
    FakeCli::Reply hanging = FakeCli::output("[]");
    hanging.delaySeconds = 120;
    fixture.gh.onPrefix({"issue", "list", "--repo", "octo/slow"}, hanging);
    fixture.projectAnswers(1, 1, FakeCli::output("[]"));
    RepositoryDashboardService service = fixture.service();
    Async::CancellationToken cancellation;
    const RepositoryDashboardService::Refresh refresh(cancellation);

    QFuture<RepositoryDashboardEntry> slow =
        service.loadEntryAsync(fixture.repository("https://github.com/octo/slow.git", "slow"), refresh);
    QList<QFuture<RepositoryDashboardEntry>> others;
    for (const char *name : {"a", "b", "c", "d"})
        others << service.loadEntryAsync(fixture.repository("https://github.com/octo/app.git", name), refresh);
    for (const QFuture<RepositoryDashboardEntry> &other : others) {
        const RepositoryDashboardEntry entry = awaitResult(other);
        EXPECT_EQ(entry.summary.workItemCount, 1);
        EXPECT_EQ(entry.summary.changeRequestCount, 1);
    }
    EXPECT_FALSE(slow.isFinished());

    cancellation.cancel();
    const RepositoryDashboardEntry stopped = awaitResult(slow, 10000);
    EXPECT_EQ(stopped.summary.workItemCount, 0);
    EXPECT_EQ(stopped.summary.platformName, QString("GitHub"));
}

TEST(RepositoryDashboardHostingTest, CardTexts)
{
    Repository repository{.path = "/work/app", .name = "app"};
    const RemoteEntityID id{HostingPlatform::github, "github.com", "octo/app", 7};
    auto issue = [&](QList<PlatformUser> assignees, std::optional<PlatformUser> author) {
        WorkItem value{.id = id, .title = "Crash", .author = std::move(author), .assignees = std::move(assignees)};
        value.updatedAt = kNow.addSecs(-3 * 3600);
        return value;
    };
    struct IssueCase
    {
        const char *name;
        WorkItem issue;
        const char *subtitle, *status;
        Tone tone;
    };
    WorkItem closed = issue({}, std::nullopt);
    closed.lifecycleState = WorkItemLifecycleState::closed;
    WorkItem urgent = issue({}, std::nullopt);
    urgent.priority = WorkItemPriorityValue{"priority:p0", "P0", WorkItemPriorityCategory::p0};
    WorkItem started = issue({}, std::nullopt);
    started.priority = WorkItemPriorityValue{"priority:p1", "P1", WorkItemPriorityCategory::p1};
    started.workflowStatus = WorkItemWorkflowStatus{"status:doing", "status:doing", WorkItemStatusCategory::inProgress};
    const IssueCase issues[] = {
        {"three assignees", issue({{"a"}, {"b"}, {"c"}}, PlatformUser{"d"}), "#7 · @a、@b", "待分类", Tone::accent},
        {"one assignee", issue({{"a"}}, std::nullopt), "#7 · @a", "待分类", Tone::accent},
        {"author only", issue({}, PlatformUser{"d"}), "#7 · @d", "待分类", Tone::accent},
        {"nobody", issue({}, std::nullopt), "#7 · 未指派", "待分类", Tone::accent},
        {"closed", closed, "#7 · 未指派", "已完成", Tone::accent},
        {"p0", urgent, "#7 · 未指派", "待分类", Tone::danger},
        {"p1 in progress", started, "#7 · 未指派", "进行中", Tone::accent},
    };
    for (const IssueCase &c : issues) {
        SCOPED_TRACE(c.name);
        const RepositoryDashboardItem card = RepositoryDashboardCards::item(c.issue, repository, kNow);
        EXPECT_EQ(card.id, StoredJson::uuidText(repository.id) + ":work-item:github:github.com:octo/app#7");
        EXPECT_EQ(card.lane, RepositoryDashboardLane::pending);
        EXPECT_EQ(card.source, RepositoryDashboardSource::workItems);
        EXPECT_EQ(card.title, "Crash");
        EXPECT_EQ(card.subtitle, QString::fromUtf8(c.subtitle));
        EXPECT_EQ(card.detail, "3小时前");
        EXPECT_EQ(card.status, QString::fromUtf8(c.status));
        EXPECT_EQ(card.tone, c.tone);
        EXPECT_EQ(card.systemImage, "exclamationmark.circle");
        EXPECT_EQ(card.updatedAt, c.issue.updatedAt);
    }

    struct RequestCase
    {
        const char *name;
        std::optional<PlatformUser> author;
        QList<CheckConclusion> checks;
        const char *subtitle, *status;
        Tone tone;
    };
    const RequestCase requests[] = {
        {"failed check",
         PlatformUser{"octo"},
         {CheckConclusion::success, CheckConclusion::failure},
         "#7 · octo",
         "checks failed",
         Tone::danger},
        {"approved",
         PlatformUser{"octo"},
         {CheckConclusion::cancelled, CheckConclusion::pending},
         "#7 · octo",
         "已批准",
         Tone::accent},
        {"no author", std::nullopt, {}, "#7 · feature/x", "已批准", Tone::accent},
    };
    for (const RequestCase &c : requests) {
        SCOPED_TRACE(c.name);
        ChangeRequest request{.id = id,
                              .title = "Add x",
                              .reviewDecision = ReviewDecision::approved,
                              .sourceBranch = "feature/x",
                              .author = c.author};
        for (CheckConclusion conclusion : c.checks)
            request.checks.append({"check", conclusion});
        request.updatedAt = kNow.addDays(-1);
        const RepositoryDashboardItem card = RepositoryDashboardCards::item(request, repository, kNow);
        EXPECT_EQ(card.id, StoredJson::uuidText(repository.id) + ":change-request:github:github.com:octo/app#7");
        EXPECT_EQ(card.lane, RepositoryDashboardLane::review);
        EXPECT_EQ(card.subtitle, QString::fromUtf8(c.subtitle));
        EXPECT_EQ(card.status, QString::fromUtf8(c.status));
        EXPECT_EQ(card.tone, c.tone);
        EXPECT_EQ(card.detail, "昨天");
        EXPECT_EQ(card.systemImage, "arrow.triangle.pull");
    }

    using NK = ProviderNotificationKind;
    const std::tuple<NK, const char *, const char *> notifications[] = {
        {NK::issue, "Issue", "exclamationmark.circle"},
        {NK::changeRequest, "PR/MR", "arrow.triangle.pull"},
        {NK::mention, "提及", "at"},
        {NK::assignment, "指派", "person.crop.circle.badge.exclamationmark"},
        {NK::ci, "CI", "checkmark.seal"},
        {NK::other, "通知", "bell"},
    };
    for (const auto &[kind, status, symbol] : notifications) {
        SCOPED_TRACE(status);
        ProviderNotification notification{.id = "N1", .kind = kind, .title = "T", .reason = "review_requested"};
        notification.updatedAt = kNow.addSecs(-90);
        const RepositoryDashboardItem card = RepositoryDashboardCards::item(notification, repository, kNow);
        EXPECT_EQ(card.id, StoredJson::uuidText(repository.id) + ":notification:N1");
        EXPECT_EQ(card.lane, RepositoryDashboardLane::pending);
        EXPECT_EQ(card.source, RepositoryDashboardSource::notifications);
        EXPECT_EQ(card.subtitle, "review_requested");
        EXPECT_EQ(card.status, QString::fromUtf8(status));
        EXPECT_EQ(card.systemImage, QString::fromUtf8(symbol));
        EXPECT_EQ(card.tone, Tone::neutral);
        EXPECT_EQ(card.detail, "1分钟前");
    }
}
