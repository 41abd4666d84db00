/*
 * Turns work items, change requests and host notifications into to-do inbox actions, each with a
 * lane, urgency, reason text and id. Work items and change requests are keyed by entityKey, which
 * lowercases host and path. A notification gets the same key when its address names a numbered
 * issue or request inside its project, and a notification key otherwise. A notification's lane and
 * reason come from keywords in its lowercased host reason, and its urgency follows the lane; a
 * work item takes its urgency from its priority.
 */
#include "Services/TodoInbox/TodoInboxActionFactory.h"

#include "Models/ChangeRequest.h"
#include "Models/WorkItem.h"
#include "Services/Hosting/HostingCLIOutput.h"

#include <QStringList>
#include <QUrl>

namespace TodoInboxActionFactory {

namespace {

// What a notification points at: an action kind and, when the address names one, the issue or
// request number.
struct EntityReference
{
    TodoInboxActionKind kind = TodoInboxActionKind::notification;
    std::optional<qint64> number{};
};

// Used when the address yields no number: issue and assignment notifications become issues,
// change-request ones become change requests, and the rest stay plain notifications.
TodoInboxActionKind fallbackKind(ProviderNotificationKind kind)
{
    switch (kind) {
    case ProviderNotificationKind::issue:
    case ProviderNotificationKind::assignment: return TodoInboxActionKind::issue;
    case ProviderNotificationKind::changeRequest: return TodoInboxActionKind::changeRequest;
    case ProviderNotificationKind::mention:
    case ProviderNotificationKind::ci:
    case ProviderNotificationKind::other: return TodoInboxActionKind::notification;
    }
    return TodoInboxActionKind::notification;
}

// Where the project's own path components first occur in `components`, ignoring case; -1
// when they do not. Whatever comes before them (a relative URL root) is fine.
qsizetype endOfProjectPath(const QStringList &components, const QString &repositoryPath)
{
    // The project path is split the same way as the address, so empty parts from doubled slashes
    // are ignored on both sides.
    const QStringList project = repositoryPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (project.isEmpty())
        return -1;
    // Example: components ["gitlab","group","sub","proj","-","issues","3"] with path
    // "group/sub/proj" match at start 1, so the answer is 4, the index just after "proj".
    for (qsizetype start = 0; start + project.size() <= components.size(); ++start) {
        bool matches = true;
        for (qsizetype k = 0; k < project.size() && matches; ++k)
            matches = components.at(start + k).compare(project.at(k), Qt::CaseInsensitive) == 0;
        if (matches)
            return start + project.size();
    }
    return -1;
}

// The issue or request a notification's address names. Keywords count only after the
// project's path: an owner called "pull" with a repository "12" names no request 12.
EntityReference entityReference(const ProviderNotification &notification)
{
    const EntityReference fallback{fallbackKind(notification.kind), std::nullopt};
    // Without an address, or without the project in it, the kind falls back on the notification's
    // own kind and no number is given.
    if (!notification.webURL)
        return fallback;
    const QStringList components =
        notification.webURL->path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const qsizetype end = endOfProjectPath(components, notification.repositoryPath);
    if (end < 0)
        return fallback;
    // Continuing the example, rest is ["-","issues","3"]; "issues" is found with "3" after it,
    // giving issue 3. On GitHub, "/acme/tool/pull/12" gives change request 12.
    const QStringList rest = components.mid(end);
    static const std::pair<QLatin1String, TodoInboxActionKind> keywords[] = {
        {QLatin1String("pull"), TodoInboxActionKind::changeRequest},
        {QLatin1String("merge_requests"), TodoInboxActionKind::changeRequest},
        {QLatin1String("issues"), TodoInboxActionKind::issue},
    };
    // Keywords are tried in table order, not path order, and each is matched with its case. A
    // keyword in last place, or one followed by a part signedDecimal gives no number for, is
    // passed over.
    for (const auto &[keyword, kind] : keywords) {
        const qsizetype at = rest.indexOf(keyword);
        if (at < 0 || at + 1 >= rest.size())
            continue;
        if (const std::optional<qint64> number = HostingCLIOutput::signedDecimal(rest.at(at + 1)))
            return {kind, number};
    }
    return fallback;
}

TodoInboxLane notificationLane(const QString &reason, ProviderNotificationKind kind)
{
    // fromUtf8 is used because one of the words is not Latin-1. The tests run in order, so a
    // reason with both "review" and "assign" lands in review.
    const auto has = [&reason](const char *word) { return reason.contains(QString::fromUtf8(word)); };
    if (has("review") || has("approval") || has("需要审批"))
        return TodoInboxLane::review;
    if (has("assign"))
        return TodoInboxLane::assigned;
    // A ci notification is blocked whatever its words, unless an earlier test already matched.
    if (kind == ProviderNotificationKind::ci || has("failed") || has("unmergeable") || has("blocked"))
        return TodoInboxLane::blocked;
    return TodoInboxLane::mentioned;
}

// Tested in an order of its own: "approval" before "review".
QString notificationReason(const QString &reason, TodoInboxLane lane)
{
    const auto has = [&reason](const char *word) { return reason.contains(QLatin1String(word)); };
    if (has("approval"))
        return QStringLiteral("需要你的审批");
    if (has("review"))
        return QStringLiteral("请求你审查");
    if (has("assign"))
        return QStringLiteral("分配给你");
    if (has("mention") || has("directly_addressed"))
        return QStringLiteral("提及你");
    if (has("failed"))
        return QStringLiteral("流水线或检查失败");
    if (has("unmergeable"))
        return QStringLiteral("当前无法合并");
    // Only when no word matched does the lane choose the text.
    switch (lane) {
    case TodoInboxLane::review: return QStringLiteral("需要你的审查");
    case TodoInboxLane::assigned: return QStringLiteral("分配给你");
    case TodoInboxLane::mentioned: return QStringLiteral("有一条新通知");
    case TodoInboxLane::blocked: return QStringLiteral("需要处理阻塞");
    }
    return {};
}

TodoInboxUrgency laneUrgency(TodoInboxLane lane)
{
    switch (lane) {
    case TodoInboxLane::blocked: return TodoInboxUrgency::high;
    case TodoInboxLane::review: return TodoInboxUrgency::medium;
    case TodoInboxLane::assigned:
    case TodoInboxLane::mentioned: return TodoInboxUrgency::normal;
    }
    return TodoInboxUrgency::normal;
}

TodoInboxUrgency priorityUrgency(const std::optional<WorkItemPriorityValue> &priority)
{
    // A work item without a priority, or with p2 or p3, gets normal urgency.
    if (!priority)
        return TodoInboxUrgency::normal;
    switch (priority->category) {
    case WorkItemPriorityCategory::p0: return TodoInboxUrgency::high;
    case WorkItemPriorityCategory::p1: return TodoInboxUrgency::medium;
    default: return TodoInboxUrgency::normal;
    }
}

} // namespace

QString entityKey(HostingPlatform platform, const QString &host, const QString &repositoryPath,
                  TodoInboxActionKind kind, qint64 number)
{
    // Example: host "GitHub.com", path "Acme/Tool", number 7 give "entity:" + platform value +
    // ":github.com:acme/tool:" + kind value + ":7", whatever the case of the input.
    return QStringLiteral("entity:") + rawValue(platform) + QLatin1Char(':') + host.toLower() + QLatin1Char(':')
        + repositoryPath.toLower() + QLatin1Char(':') + rawValue(kind) + QLatin1Char(':') + QString::number(number);
}

TodoInboxAction action(const WorkItem &workItem, const TodoInboxRepositoryContext &context)
{
    const RemoteEntityID &id = workItem.id;
    // Every work item lands in the assigned lane, marked unread, with urgency from its priority:
    // p0 high, p1 medium.
    return {
        .id = entityKey(id.platform, id.host, id.repositoryPath, TodoInboxActionKind::issue, id.number),
        .repositoryID = context.repository.id,
        .repositoryName = context.repository.name,
        .repositoryPath = id.repositoryPath,
        .platform = id.platform,
        .host = id.host,
        .kind = TodoInboxActionKind::issue,
        .lane = TodoInboxLane::assigned,
        .title = workItem.title,
        .number = id.number,
        .reason = QStringLiteral("分配给你"),
        .body = workItem.body,
        .author = workItem.author,
        .labels = workItem.labels,
        .checks = {},
        .sourceBranch = std::nullopt,
        .targetBranch = std::nullopt,
        .webURL = workItem.webURL,
        .updatedAt = workItem.updatedAt,
        .urgency = priorityUrgency(workItem.priority),
        .sources = {TodoInboxActionSource::assignedIssue},
        .notificationIDs = {},
        .isUnread = true,
    };
}

TodoInboxAction action(const ChangeRequest &changeRequest, const TodoInboxRepositoryContext &context)
{
    // Only failure conclusions count; running, pending and cancelled checks do not make the
    // request blocking.
    qsizetype failed = 0;
    for (const ChangeRequestCheck &check : changeRequest.checks)
        failed += check.conclusion == CheckConclusion::failure ? 1 : 0;
    const bool conflicts = changeRequest.mergeability == Mergeability::conflicts;
    const bool blocking = failed > 0 || conflicts;
    const RemoteEntityID &id = changeRequest.id;

    QString reason;
    // The reason favours failed checks, then conflicts, then a review text that differs by
    // platform. Two failed checks plus a conflict give the "2" failed-checks text, the blocked
    // lane and high urgency.
    if (failed > 0)
        reason = QString::number(failed) + QStringLiteral(" 个检查失败");
    else if (conflicts)
        reason = QStringLiteral("存在合并冲突");
    else if (id.platform == HostingPlatform::gitlab)
        reason = QStringLiteral("需要你的审批");
    else
        reason = QStringLiteral("请求你审查");

    return {
        .id = entityKey(id.platform, id.host, id.repositoryPath, TodoInboxActionKind::changeRequest, id.number),
        .repositoryID = context.repository.id,
        .repositoryName = context.repository.name,
        .repositoryPath = id.repositoryPath,
        .platform = id.platform,
        .host = id.host,
        .kind = TodoInboxActionKind::changeRequest,
        .lane = blocking ? TodoInboxLane::blocked : TodoInboxLane::review,
        .title = changeRequest.title,
        .number = id.number,
        .reason = reason,
        .body = changeRequest.body,
        .author = changeRequest.author,
        .labels = changeRequest.labels,
        .checks = changeRequest.checks,
        .sourceBranch = changeRequest.sourceBranch,
        .targetBranch = changeRequest.targetBranch,
        .webURL = changeRequest.webURL,
        .updatedAt = changeRequest.updatedAt,
        .urgency = blocking ? TodoInboxUrgency::high : TodoInboxUrgency::medium,
        .sources = blocking
            ? QSet<TodoInboxActionSource>{TodoInboxActionSource::reviewRequest, TodoInboxActionSource::failedCheck}
            : QSet<TodoInboxActionSource>{TodoInboxActionSource::reviewRequest},
        .notificationIDs = {},
        .isUnread = true,
    };
}

TodoInboxAction action(const ProviderNotification &notification, const TodoInboxRepositoryContext &context)
{
    // The address is read first, so a notification that names issue 3 gets the same id as the
    // action built from that issue.
    const EntityReference reference = entityReference(notification);
    // The reason is lowercased once; both the lane and the reason text read this copy.
    const QString reason = notification.reason.toLower();
    const TodoInboxLane lane = notificationLane(reason, notification.kind);
    // Without a number, the id joins the platform, the host as given (not lowercased) and the
    // notification's own id.
    const QString id = reference.number ? entityKey(notification.platform, notification.host,
                                                    notification.repositoryPath, reference.kind, *reference.number)
                                        : QStringLiteral("notification:") + rawValue(notification.platform)
            + QLatin1Char(':') + notification.host + QLatin1Char(':') + notification.id;
    return {
        .id = id,
        .repositoryID = context.repository.id,
        .repositoryName = context.repository.name,
        .repositoryPath = notification.repositoryPath,
        .platform = notification.platform,
        .host = notification.host,
        .kind = reference.kind,
        .lane = lane,
        .title = notification.title,
        .number = reference.number,
        .reason = notificationReason(reason, lane),
        .body = std::nullopt,
        .author = std::nullopt,
        .labels = {},
        .checks = {},
        .sourceBranch = std::nullopt,
        .targetBranch = std::nullopt,
        .webURL = notification.webURL,
        .updatedAt = notification.updatedAt,
        .urgency = laneUrgency(lane),
        .sources = {notification.platform == HostingPlatform::gitlab ? TodoInboxActionSource::gitLabTodo
                                                                     : TodoInboxActionSource::providerNotification},
        .notificationIDs = {notification.id},
        .isUnread = notification.isUnread,
    };
}

} // namespace TodoInboxActionFactory
