/*
 * Gives the to-do inbox's lanes, action kinds, sources and urgencies their raw values, titles,
 * icons and ranks, and merges, hashes and stores inbox actions. Two actions with the same id are
 * combined by merging. The one with the higher detail score supplies most fields, lane and urgency
 * keep the lower-ranked of the two, and sources, notification ids and the unread flag are unioned.
 * Actions and the snapshot holding them are written and read as stored JSON, with dates as seconds
 * since the reference date and ids as upper-case UUID text.
 */
#include "Models/TodoInbox.h"

#include "Models/JsonCoding.h"
#include "Models/RecordHashing.h"
#include "Models/StoredJson.h"

#include <QJsonArray>

#include <algorithm>

// The strings a stored action's "lane" key holds.
QString rawValue(TodoInboxLane lane)
{
    switch (lane) {
    case TodoInboxLane::review: return QStringLiteral("review");
    case TodoInboxLane::assigned: return QStringLiteral("assigned");
    case TodoInboxLane::mentioned: return QStringLiteral("mentioned");
    case TodoInboxLane::blocked: return QStringLiteral("blocked");
    }
    return {};
}

// Column headings for the inbox board.
QString title(TodoInboxLane lane)
{
    switch (lane) {
    case TodoInboxLane::review: return QStringLiteral("待我审查");
    case TodoInboxLane::assigned: return QStringLiteral("分配给我");
    case TodoInboxLane::mentioned: return QStringLiteral("提及 / 通知");
    case TodoInboxLane::blocked: return QStringLiteral("CI / 阻塞");
    }
    return {};
}

// Icon names for the inbox columns; blocked shares its icon with nothing else here.
QString systemImage(TodoInboxLane lane)
{
    switch (lane) {
    case TodoInboxLane::review: return QStringLiteral("person.crop.circle.badge.checkmark");
    case TodoInboxLane::assigned: return QStringLiteral("point.topleft.down.to.point.bottomright.curvepath");
    case TodoInboxLane::mentioned: return QStringLiteral("at");
    case TodoInboxLane::blocked: return QStringLiteral("exclamationmark.triangle");
    }
    return {};
}

// The placeholder sentence for a lane that has no actions, one per lane.
QString emptyMessage(TodoInboxLane lane)
{
    switch (lane) {
    case TodoInboxLane::review: return QStringLiteral("没有等待你审查的 PR/MR");
    case TodoInboxLane::assigned: return QStringLiteral("没有分配给你的 Issue");
    case TodoInboxLane::mentioned: return QStringLiteral("没有新的提及或通知");
    case TodoInboxLane::blocked: return QStringLiteral("没有失败检查或阻塞事项");
    }
    return {};
}

// A lower rank is more urgent: blocked comes first, mentioned last. merging keeps whichever lane
// ranks lower. An out-of-range value ranks with mentioned.
int rank(TodoInboxLane lane)
{
    switch (lane) {
    case TodoInboxLane::blocked: return 0;
    case TodoInboxLane::review: return 1;
    case TodoInboxLane::assigned: return 2;
    case TodoInboxLane::mentioned: return 3;
    }
    return 3;
}

// Column order on the board, which is not rank order: blocked ranks most urgent yet sits in the
// last column.
QList<TodoInboxLane> todoInboxBoardOrder()
{
    using L = TodoInboxLane;
    return {L::review, L::assigned, L::mentioned, L::blocked};
}

// The strings a stored action's "kind" key holds.
QString rawValue(TodoInboxActionKind kind)
{
    switch (kind) {
    case TodoInboxActionKind::issue: return QStringLiteral("issue");
    case TodoInboxActionKind::changeRequest: return QStringLiteral("changeRequest");
    case TodoInboxActionKind::notification: return QStringLiteral("notification");
    }
    return {};
}

// These titles also start referenceLabel.
QString title(TodoInboxActionKind kind)
{
    switch (kind) {
    case TodoInboxActionKind::issue: return QStringLiteral("Issue");
    case TodoInboxActionKind::changeRequest: return QStringLiteral("PR / MR");
    case TodoInboxActionKind::notification: return QStringLiteral("通知");
    }
    return {};
}

// Each action kind opens the matching screen of the main window. An out-of-range value goes to
// notifications.
RepositoryDashboardDestination dashboardDestination(TodoInboxActionKind kind)
{
    switch (kind) {
    case TodoInboxActionKind::issue: return RepositoryDashboardDestination::tasks;
    case TodoInboxActionKind::changeRequest: return RepositoryDashboardDestination::reviews;
    case TodoInboxActionKind::notification: return RepositoryDashboardDestination::notifications;
    }
    return RepositoryDashboardDestination::notifications;
}

// toJson writes these in declaration order, so the order of this enum fixes the stored text of a
// source set.
QString rawValue(TodoInboxActionSource source)
{
    switch (source) {
    case TodoInboxActionSource::assignedIssue: return QStringLiteral("assignedIssue");
    case TodoInboxActionSource::reviewRequest: return QStringLiteral("reviewRequest");
    case TodoInboxActionSource::providerNotification: return QStringLiteral("providerNotification");
    case TodoInboxActionSource::gitLabTodo: return QStringLiteral("gitLabTodo");
    case TodoInboxActionSource::failedCheck: return QStringLiteral("failedCheck");
    }
    return {};
}

// The strings a stored action's "urgency" key holds.
QString rawValue(TodoInboxUrgency urgency)
{
    switch (urgency) {
    case TodoInboxUrgency::high: return QStringLiteral("high");
    case TodoInboxUrgency::medium: return QStringLiteral("medium");
    case TodoInboxUrgency::normal: return QStringLiteral("normal");
    }
    return {};
}

// A lower rank is more urgent. merging keeps the lower rank of the two actions.
int rank(TodoInboxUrgency urgency)
{
    switch (urgency) {
    case TodoInboxUrgency::high: return 0;
    case TodoInboxUrgency::medium: return 1;
    case TodoInboxUrgency::normal: return 2;
    }
    return 2;
}

// An action of kind changeRequest with number 42 gives "PR / MR #42", and one without a number
// gives just "PR / MR". The function is called as ::title because the member field title hides the
// free function inside a member.
QString TodoInboxAction::referenceLabel() const
{
    const QString kindTitle = ::title(kind);
    return number ? kindTitle + QStringLiteral(" #") + QString::number(*number) : kindTitle;
}

// All the parts are joined with single spaces, so an empty part, such as a missing author, leaves
// a doubled space. Label names are joined the same way before being appended.
QString TodoInboxAction::searchableText() const
{
    QStringList labelNames;
    labelNames.reserve(labels.size());
    for (const PlatformLabel &label : labels)
        labelNames.append(label.name);
    return QStringList{repositoryName,
                       repositoryPath,
                       title,
                       referenceLabel(),
                       reason,
                       author ? author->username : QString(),
                       labelNames.join(QLatin1Char(' '))}
        .join(QLatin1Char(' '));
}

// The score weighs what a copy of an action carries: body 3, checks 2, a non-notification kind 2,
// and author, labels and source branch 1 each, for at most 10. For example, a change request with
// a body and checks scores 7, while a bare notification with only an author scores 1.
int TodoInboxAction::detailScore() const
{
    int score = 0;
    score += author ? 1 : 0;
    score += body ? 3 : 0;
    score += labels.isEmpty() ? 0 : 1;
    score += checks.isEmpty() ? 0 : 2;
    score += sourceBranch ? 1 : 0;
    score += kind != TodoInboxActionKind::notification ? 2 : 0;
    return score;
}

namespace {

// The function returns a reference into one of its arguments, so the caller must copy the result
// before either argument goes away; merging assigns it at once.
template<typename T> const std::optional<T> &firstSet(const std::optional<T> &preferred, const std::optional<T> &other)
{
    return preferred ? preferred : other;
}

// The whole preferred list is taken when it has any element; the two lists are never concatenated.
template<typename T> const QList<T> &firstNonEmpty(const QList<T> &preferred, const QList<T> &other)
{
    return preferred.isEmpty() ? other : preferred;
}

// The reason depends on the merged lane. review keeps the preferred reason only if it contains
// "审", otherwise a fixed text. assigned always gets a fixed text. mentioned uses the preferred
// reason unless it is empty. blocked keeps the preferred reason only if it contains "失败" or "阻塞",
// otherwise it takes the other's reason.
QString mergedReason(TodoInboxLane lane, const TodoInboxAction &preferred, const TodoInboxAction &other)
{
    switch (lane) {
    case TodoInboxLane::review:
        return preferred.reason.contains(QStringLiteral("审")) ? preferred.reason : QStringLiteral("需要你的审查");
    case TodoInboxLane::assigned: return QStringLiteral("分配给你");
    case TodoInboxLane::mentioned: return preferred.reason.isEmpty() ? other.reason : preferred.reason;
    case TodoInboxLane::blocked:
        return preferred.reason.contains(QStringLiteral("失败")) || preferred.reason.contains(QStringLiteral("阻塞"))
            ? preferred.reason
            : other.reason;
    }
    // Reached only for a lane outside the four cases.
    return preferred.reason;
}

} // namespace

// Actions with different ids are not merged: the receiver comes back unchanged. The preferred side
// is the one with the higher detailScore. On a tie the later updatedAt wins, and on a full tie the
// receiver wins.
TodoInboxAction TodoInboxAction::merging(const TodoInboxAction &other) const
{
    if (id != other.id)
        return *this;

    const int ownScore = detailScore();
    const int otherScore = other.detailScore();
    const bool selfPreferred = ownScore > otherScore || (ownScore == otherScore && updatedAt >= other.updatedAt);
    const TodoInboxAction &p = selfPreferred ? *this : other;
    const TodoInboxAction &s = selfPreferred ? other : *this;

    // Starting from a copy of the receiver means the fields not reassigned below, such as id,
    // repository fields, platform and host, always come from the receiver, whichever side is
    // preferred.
    TodoInboxAction merged = *this;
    // A notification kind gives way to the other side's kind, so an action that is both a change
    // request and a notification stays a change request. Two notifications stay a notification.
    merged.kind = p.kind == TodoInboxActionKind::notification ? s.kind : p.kind;
    // For example, a mentioned receiver (rank 3) merged with a blocked one (rank 0) becomes
    // blocked. On equal ranks the receiver's lane is kept.
    merged.lane = rank(lane) <= rank(other.lane) ? lane : other.lane;
    // The title comes from the preferred side even when it is empty.
    merged.title = p.title;
    merged.number = firstSet(p.number, s.number);
    merged.body = firstSet(p.body, s.body);
    merged.author = firstSet(p.author, s.author);
    merged.sourceBranch = firstSet(p.sourceBranch, s.sourceBranch);
    merged.targetBranch = firstSet(p.targetBranch, s.targetBranch);
    merged.webURL = firstSet(p.webURL, s.webURL);
    merged.labels = firstNonEmpty(p.labels, s.labels);
    merged.checks = firstNonEmpty(p.checks, s.checks);
    // This runs after the lane is merged because mergedReason chooses its rule by the merged lane,
    // not either input's.
    merged.reason = mergedReason(merged.lane, p, s);
    // The later of the two times, independent of which side is preferred.
    merged.updatedAt = std::max(updatedAt, other.updatedAt);
    merged.urgency = rank(urgency) <= rank(other.urgency) ? urgency : other.urgency;
    // The merged sources are the union of both sets.
    merged.sources = sources | other.sources;

    // Sorting comes first because std::unique removes only adjacent repeats. For example,
    // ["b","a"] plus ["a"] becomes ["a","b"].
    QList<QString> ids = notificationIDs + other.notificationIDs;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    merged.notificationIDs = ids;
    // The merged action is unread if either side is.
    merged.isUnread = isUnread || other.isUnread;
    return merged;
}

QJsonObject TodoInboxAction::toJson() const
{
    // Sources in declaration order, so equal sets write equal text.
    QJsonArray sourceValues;
    // Walking allCases instead of the set gives a fixed order, since a QSet has none.
    for (TodoInboxActionSource source : allCases<TodoInboxActionSource>()) {
        if (sources.contains(source))
            sourceValues.append(rawValue(source));
    }
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("repositoryID"), StoredJson::uuidText(repositoryID)},
        {QStringLiteral("repositoryName"), repositoryName},
        {QStringLiteral("repositoryPath"), repositoryPath},
        {QStringLiteral("platform"), rawValue(platform)},
        {QStringLiteral("host"), host},
        {QStringLiteral("kind"), rawValue(kind)},
        {QStringLiteral("lane"), rawValue(lane)},
        {QStringLiteral("title"), title},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("labels"), JsonCoding::array(labels, &PlatformLabel::toJson)},
        {QStringLiteral("checks"), JsonCoding::array(checks, &ChangeRequestCheck::toJson)},
        {QStringLiteral("updatedAt"), JsonCoding::storedDate(updatedAt)},
        {QStringLiteral("urgency"), rawValue(urgency)},
        {QStringLiteral("sources"), sourceValues},
        {QStringLiteral("notificationIDs"), QJsonArray::fromStringList(notificationIDs)},
        {QStringLiteral("isUnread"), isUnread},
    };
    // The identity lambda gives insertOptional a converter for the plain integer. webURL is turned
    // into text with urlText below.
    JsonCoding::insertOptional(object, "number", number, [](qint64 value) { return value; });
    JsonCoding::insertOptional(object, "body", body);
    JsonCoding::insertOptional(object, "author", author, &PlatformUser::toJson);
    JsonCoding::insertOptional(object, "sourceBranch", sourceBranch);
    JsonCoding::insertOptional(object, "targetBranch", targetBranch);
    JsonCoding::insertOptional(object, "webURL", webURL, HostingJsonForm::urlText);
    return object;
}

// Unlike a dashboard card, an action requires updatedAt, so an action without it fails the read.
// number, body, author, both branches and webURL are optional.
TodoInboxAction TodoInboxAction::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // The sources are read as a list and then turned into a set, so a repeated raw value collapses
    // into one.
    const QList<TodoInboxActionSource> sources =
        in["sources"].list(&JsonValueReader::enumeration<TodoInboxActionSource>);
    return {
        .id = in["id"].string(),
        .repositoryID = in["repositoryID"].uuid(),
        .repositoryName = in["repositoryName"].string(),
        .repositoryPath = in["repositoryPath"].string(),
        .platform = in["platform"].enumeration<HostingPlatform>(),
        .host = in["host"].string(),
        .kind = in["kind"].enumeration<TodoInboxActionKind>(),
        .lane = in["lane"].enumeration<TodoInboxLane>(),
        .title = in["title"].string(),
        .number = in.optional("number", &JsonValueReader::integer),
        .reason = in["reason"].string(),
        .body = in.optional("body", &JsonValueReader::string),
        .author = in.optional("author", PlatformUser::read),
        .labels = in["labels"].list(PlatformLabel::read),
        .checks = in["checks"].list(ChangeRequestCheck::read),
        .sourceBranch = in.optional("sourceBranch", &JsonValueReader::string),
        .targetBranch = in.optional("targetBranch", &JsonValueReader::string),
        .webURL = in.optional("webURL", &JsonValueReader::absoluteURL),
        .updatedAt = in["updatedAt"].storedDate(),
        .urgency = in["urgency"].enumeration<TodoInboxUrgency>(),
        .sources = QSet<TodoInboxActionSource>(sources.cbegin(), sources.cend()),
        .notificationIDs = in["notificationIDs"].list(&JsonValueReader::string),
        .isUnread = in["isUnread"].boolean(),
    };
}

// Every field is hashed, in two chained qHashMulti calls, and optional fields go through
// qHashOptional so that unset and set values differ.
size_t qHash(const TodoInboxAction &action, size_t seed)
{
    seed = qHashMulti(seed, action.id, action.repositoryID, action.repositoryName, action.repositoryPath,
                      action.platform, action.host, action.kind, action.lane, action.title,
                      qHashOptional(action.number), action.reason, qHashOptional(action.body));
    return qHashMulti(seed, qHashOptional(action.author), action.labels, action.checks,
                      qHashOptional(action.sourceBranch), qHashOptional(action.targetBranch),
                      qHashOptional(action.webURL), action.updatedAt, action.urgency, action.sources,
                      action.notificationIDs, action.isUnread);
}

// A function-local static, built once with thread-safe initialisation; the reference lasts for the
// program's life.
const TodoInboxSnapshot &TodoInboxSnapshot::empty()
{
    static const TodoInboxSnapshot snapshot;
    return snapshot;
}

// Warnings are a plain string array, and refreshedAt is written only when set.
QJsonObject TodoInboxSnapshot::toJson() const
{
    QJsonObject object{
        {QStringLiteral("actions"), JsonCoding::array(actions, &TodoInboxAction::toJson)},
        {QStringLiteral("warnings"), QJsonArray::fromStringList(warnings)},
    };
    JsonCoding::insertOptional(object, "refreshedAt", refreshedAt, JsonCoding::storedDate);
    return object;
}

// The initializers follow the struct's member order (actions, refreshedAt, warnings), which
// designated initializers require, even though the JSON keys carry no order.
TodoInboxSnapshot TodoInboxSnapshot::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    return {
        .actions = in["actions"].list(TodoInboxAction::read),
        .refreshedAt = in.optional("refreshedAt", &JsonValueReader::storedDate),
        .warnings = in["warnings"].list(&JsonValueReader::string),
    };
}
