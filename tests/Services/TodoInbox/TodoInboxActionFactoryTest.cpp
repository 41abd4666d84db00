#include "Models/ChangeRequest.h"
#include "Models/WorkItem.h"
#include "Services/Hosting/HostingCLIOutput.h"
#include "Services/TodoInbox/TodoInboxActionFactory.h"

#include <gtest/gtest.h>

namespace {

using InboxLane = TodoInboxLane;
using ActionKind = TodoInboxActionKind;
using ActionSource = TodoInboxActionSource;
using Urgency = TodoInboxUrgency;
namespace Factory = TodoInboxActionFactory;

const QDateTime updated(QDate(2024, 5, 2), QTime(10, 0), Qt::UTC);

TodoInboxRepositoryContext context()
{
    Repository repository{.path = "/work/app", .name = "app"};
    return {repository, {HostingPlatform::github, "github.com", "acme", "app", "origin"}};
}

ProviderNotification notification(const char *url, const char *reason = "subscribed",
                                  ProviderNotificationKind kind = ProviderNotificationKind::other,
                                  const char *repositoryPath = "Acme/App")
{
    return {
        .id = "9001",
        .platform = HostingPlatform::github,
        .host = "GitHub.com",
        .kind = kind,
        .title = "title",
        .reason = QString::fromUtf8(reason),
        .repositoryPath = QString::fromUtf8(repositoryPath),
        .webURL = url ? std::optional<QUrl>(QUrl(QString::fromUtf8(url))) : std::nullopt,
        .isUnread = true,
        .updatedAt = updated,
    };
}

WorkItem issue(qint64 number, std::optional<WorkItemPriorityCategory> priority = std::nullopt)
{
    WorkItem item;
    item.id = {HostingPlatform::github, "GitHub.com", "Acme/App", number};
    item.title = "crash";
    item.body = QString("body");
    item.author = PlatformUser{"octo"};
    item.labels = {{"bug", std::nullopt}};
    if (priority)
        item.priority = WorkItemPriorityValue{"p", "p", *priority};
    item.webURL = QUrl("https://github.com/Acme/App/issues/7");
    item.updatedAt = updated;
    return item;
}

ChangeRequest request(HostingPlatform platform, QList<CheckConclusion> conclusions, Mergeability mergeability)
{
    ChangeRequest value;
    value.id = {platform, "gitlab.example.com", "group/app", 12};
    value.title = "feature";
    value.sourceBranch = "feature";
    value.targetBranch = "main";
    value.mergeability = mergeability;
    for (qsizetype i = 0; i < conclusions.size(); ++i)
        value.checks.append({QStringLiteral("check %1").arg(i), conclusions.at(i), std::nullopt});
    value.webURL = QUrl("https://gitlab.example.com/group/app/-/merge_requests/12");
    value.updatedAt = updated;
    return value;
}

} // namespace

TEST(TodoInboxActionFactoryTest, SignedDecimalIsStrict)
{
    const std::pair<const char *, std::optional<qint64>> rows[] = {
        {"7", 7},
        {"+7", 7},
        {"-7", -7},
        {"0012", 12},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {" 7", std::nullopt},
        {"7 ", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"+-7", std::nullopt},
        {"1e3", std::nullopt},
        {"0x1F", std::nullopt},
        {"٣", std::nullopt},
    };
    for (const auto &[text, expected] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HostingCLIOutput::signedDecimal(QString::fromUtf8(text)), expected);
    }
}

TEST(TodoInboxActionFactoryTest, KeysLowerCaseHostAndPathExceptANotificationsOwn)
{
    EXPECT_EQ(Factory::entityKey(HostingPlatform::github, "GitHub.com", "Acme/App", ActionKind::issue, 7),
              "entity:github:github.com:acme/app:issue:7");
    EXPECT_EQ(Factory::entityKey(HostingPlatform::gitlab, "h", "g/s/a", ActionKind::changeRequest, -3),
              "entity:gitlab:h:g/s/a:changeRequest:-3");

    // The same issue assigned and notified gets one id.
    const TodoInboxAction assigned = Factory::action(issue(7), context());
    const TodoInboxAction notified =
        Factory::action(notification("https://github.com/acme/app/issues/7", "mention"), context());
    EXPECT_EQ(assigned.id, "entity:github:github.com:acme/app:issue:7");
    EXPECT_EQ(notified.id, assigned.id);

    // Naming nothing: the notification key keeps the host as the notification has it.
    const TodoInboxAction bare =
        Factory::action(notification(nullptr, "subscribed", ProviderNotificationKind::assignment), context());
    EXPECT_EQ(bare.id, "notification:github:GitHub.com:9001");
    EXPECT_EQ(bare.kind, ActionKind::issue);
    EXPECT_FALSE(bare.number);
}

TEST(TodoInboxActionFactoryTest, WhatANotificationAddressNames)
{
    struct Row
    {
        const char *name;
        const char *url;
        const char *repositoryPath;
        ProviderNotificationKind kind;
        ActionKind expectedKind;
        std::optional<qint64> number;
    };
    using N = ProviderNotificationKind;
    const Row rows[] = {
        {"pull/12", "https://github.com/acme/app/pull/12", "acme/app", N::other, ActionKind::changeRequest, 12},
        {"-/merge_requests/45", "https://gitlab.com/g/sub/app/-/merge_requests/45", "g/sub/app", N::other,
         ActionKind::changeRequest, 45},
        {"issues/3", "https://github.com/acme/app/issues/3", "acme/app", N::mention, ActionKind::issue, 3},
        {"pulls/12 is no keyword", "https://github.com/acme/app/pulls/12", "acme/app", N::other,
         ActionKind::notification, std::nullopt},
        {"pull/abc/issues/5", "https://github.com/acme/app/pull/abc/issues/5", "acme/app", N::other, ActionKind::issue,
         5},
        {"issues/x/issues/9", "https://github.com/acme/app/issues/x/issues/9", "acme/app", N::changeRequest,
         ActionKind::changeRequest, std::nullopt},
        {"keyword last", "https://github.com/acme/app/pull", "acme/app", N::issue, ActionKind::issue, std::nullopt},
        {"\" 7\" is no number", "https://github.com/acme/app/issues/%207", "acme/app", N::other,
         ActionKind::notification, std::nullopt},
        {"signed number", "https://github.com/acme/app/issues/+8", "acme/app", N::other, ActionKind::issue, 8},
        {"path in another case", "https://github.com/ACME/App/pull/4", "acme/app", N::other, ActionKind::changeRequest,
         4},
        {"relative root before the project", "https://git.example.com/gitlab/g/app/-/issues/6", "g/app", N::other,
         ActionKind::issue, 6},
        // The mended case: keywords inside the project's own path name nothing.
        {"owner pull, repository 12", "https://github.com/pull/12", "pull/12", N::mention, ActionKind::notification,
         std::nullopt},
        {"owner pull, repository 12, then its issue", "https://github.com/pull/12/issues/2", "pull/12", N::other,
         ActionKind::issue, 2},
        {"project not in the path", "https://github.com/other/app/pull/12", "acme/app", N::ci, ActionKind::notification,
         std::nullopt},
        {"no address, mention", nullptr, "acme/app", N::mention, ActionKind::notification, std::nullopt},
        {"no address, changeRequest", nullptr, "acme/app", N::changeRequest, ActionKind::changeRequest, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TodoInboxAction action =
            Factory::action(notification(row.url, "subscribed", row.kind, row.repositoryPath), context());
        EXPECT_EQ(action.kind, row.expectedKind);
        EXPECT_EQ(action.number, row.number);
        EXPECT_EQ(action.id.startsWith("entity:"), row.number.has_value()) << action.id.toStdString();
    }
}

TEST(TodoInboxActionFactoryTest, NotificationReasonsGiveLaneReasonAndUrgency)
{
    struct Row
    {
        const char *reason;
        ProviderNotificationKind kind;
        InboxLane lane;
        const char *text;
        Urgency urgency;
    };
    using N = ProviderNotificationKind;
    const Row rows[] = {
        {"review_requested", N::changeRequest, InboxLane::review, "请求你审查", Urgency::medium},
        {"approval_required", N::changeRequest, InboxLane::review, "需要你的审批", Urgency::medium},
        {"需要审批", N::other, InboxLane::review, "需要你的审查", Urgency::medium},
        {"Build_Failed", N::other, InboxLane::blocked, "流水线或检查失败", Urgency::high},
        {"build_failed", N::ci, InboxLane::blocked, "流水线或检查失败", Urgency::high},
        {"ci_activity", N::ci, InboxLane::blocked, "需要处理阻塞", Urgency::high},
        {"unmergeable", N::changeRequest, InboxLane::blocked, "当前无法合并", Urgency::high},
        {"blocked", N::other, InboxLane::blocked, "需要处理阻塞", Urgency::high},
        {"subscribed", N::other, InboxLane::mentioned, "有一条新通知", Urgency::normal},
        {"mention", N::mention, InboxLane::mentioned, "提及你", Urgency::normal},
        {"directly_addressed", N::mention, InboxLane::mentioned, "提及你", Urgency::normal},
        {"assign", N::ci, InboxLane::assigned, "分配给你", Urgency::normal},
        {"review_assigned", N::other, InboxLane::review, "请求你审查", Urgency::medium},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.reason);
        const TodoInboxAction action =
            Factory::action(notification("https://github.com/acme/app", row.reason, row.kind), context());
        EXPECT_EQ(action.lane, row.lane);
        EXPECT_EQ(action.reason, QString::fromUtf8(row.text));
        EXPECT_EQ(action.urgency, row.urgency);
    }
}

TEST(TodoInboxActionFactoryTest, ANotificationActionCarriesTheNotification)
{
    ProviderNotification gitlab = notification("https://gitlab.com/acme/app/-/issues/3", "mentioned");
    gitlab.platform = HostingPlatform::gitlab;
    gitlab.isUnread = false;
    const TodoInboxRepositoryContext ctx = context();
    const TodoInboxAction action = Factory::action(gitlab, ctx);
    EXPECT_EQ(action.id, "entity:gitlab:github.com:acme/app:issue:3");
    EXPECT_EQ(action.repositoryID, ctx.repository.id);
    EXPECT_EQ(action.repositoryName, "app");
    EXPECT_EQ(action.repositoryPath, "Acme/App");
    EXPECT_EQ(action.host, "GitHub.com");
    EXPECT_EQ(action.title, "title");
    EXPECT_EQ(action.webURL, gitlab.webURL);
    EXPECT_EQ(action.updatedAt, updated);
    EXPECT_EQ(action.sources, QSet<ActionSource>({ActionSource::gitLabTodo}));
    EXPECT_EQ(action.notificationIDs, QList<QString>({"9001"}));
    EXPECT_FALSE(action.isUnread);
    EXPECT_FALSE(action.body || action.author || action.sourceBranch || action.targetBranch);
    EXPECT_TRUE(action.labels.isEmpty() && action.checks.isEmpty());

    EXPECT_EQ(Factory::action(notification("https://github.com/acme/app"), ctx).sources,
              QSet<ActionSource>({ActionSource::providerNotification}));
}

TEST(TodoInboxActionFactoryTest, AssignedIssues)
{
    const TodoInboxRepositoryContext ctx = context();
    const TodoInboxAction action = Factory::action(issue(7, WorkItemPriorityCategory::p1), ctx);
    EXPECT_EQ(action.repositoryID, ctx.repository.id);
    EXPECT_EQ(action.repositoryName, "app");
    EXPECT_EQ(action.repositoryPath, "Acme/App");
    EXPECT_EQ(action.host, "GitHub.com");
    EXPECT_EQ(action.kind, ActionKind::issue);
    EXPECT_EQ(action.lane, InboxLane::assigned);
    EXPECT_EQ(action.number, 7);
    EXPECT_EQ(action.reason, "分配给你");
    EXPECT_EQ(action.body, QString("body"));
    EXPECT_EQ(action.author->username, "octo");
    EXPECT_EQ(action.labels.size(), 1);
    EXPECT_TRUE(action.checks.isEmpty());
    EXPECT_FALSE(action.sourceBranch || action.targetBranch);
    EXPECT_EQ(action.sources, QSet<ActionSource>({ActionSource::assignedIssue}));
    EXPECT_TRUE(action.notificationIDs.isEmpty());
    EXPECT_TRUE(action.isUnread);

    using P = WorkItemPriorityCategory;
    const std::pair<std::optional<P>, Urgency> rows[] = {
        {P::p0, Urgency::high},          {P::p1, Urgency::medium},   {P::p2, Urgency::normal},
        {P::p3, Urgency::normal},        {P::none, Urgency::normal}, {P::unknown, Urgency::normal},
        {std::nullopt, Urgency::normal},
    };
    for (const auto &[priority, urgency] : rows) {
        SCOPED_TRACE(priority ? rawValue(*priority).toStdString() : "no priority");
        EXPECT_EQ(Factory::action(issue(1, priority), ctx).urgency, urgency);
    }
}

TEST(TodoInboxActionFactoryTest, ReviewRequests)
{
    using C = CheckConclusion;
    const TodoInboxRepositoryContext ctx = context();

    const ChangeRequest failing =
        request(HostingPlatform::github, {C::failure, C::success, C::failure, C::failure}, Mergeability::conflicts);
    const TodoInboxAction blocked = Factory::action(failing, ctx);
    EXPECT_EQ(blocked.reason, "3 个检查失败");
    EXPECT_EQ(blocked.lane, InboxLane::blocked);
    EXPECT_EQ(blocked.urgency, Urgency::high);
    EXPECT_EQ(blocked.sources, QSet<ActionSource>({ActionSource::reviewRequest, ActionSource::failedCheck}));
    EXPECT_EQ(blocked.checks, failing.checks);
    EXPECT_EQ(blocked.id, "entity:github:gitlab.example.com:group/app:changeRequest:12");
    EXPECT_EQ(blocked.kind, ActionKind::changeRequest);
    EXPECT_EQ(blocked.sourceBranch, QString("feature"));
    EXPECT_EQ(blocked.targetBranch, QString("main"));
    EXPECT_TRUE(blocked.isUnread);
    EXPECT_TRUE(blocked.notificationIDs.isEmpty());

    const TodoInboxAction conflicts =
        Factory::action(request(HostingPlatform::gitlab, {}, Mergeability::conflicts), ctx);
    EXPECT_EQ(conflicts.reason, "存在合并冲突");
    EXPECT_EQ(conflicts.lane, InboxLane::blocked);

    // Only failure counts: a cancelled, pending or skipped check blocks nothing.
    for (HostingPlatform platform : allCases<HostingPlatform>()) {
        SCOPED_TRACE(rawValue(platform).toStdString());
        const TodoInboxAction action = Factory::action(
            request(platform, {C::cancelled, C::pending, C::skipped, C::running, C::unknown}, Mergeability::mergeable),
            ctx);
        EXPECT_EQ(action.reason, platform == HostingPlatform::gitlab ? "需要你的审批" : "请求你审查");
        EXPECT_EQ(action.lane, InboxLane::review);
        EXPECT_EQ(action.urgency, Urgency::medium);
        EXPECT_EQ(action.sources, QSet<ActionSource>({ActionSource::reviewRequest}));
        EXPECT_EQ(action.checks.size(), 5);
    }
}
