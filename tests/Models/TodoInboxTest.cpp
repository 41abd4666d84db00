/*
 * Tests the inbox model: enum tables for lanes, kinds, sources and urgency; the reference label,
 * search text and detail score of an action; equality and hashing; merging two actions about the
 * same item; and the JSON stored form of a snapshot. Two fixture builders give a rich review
 * request and a bare notification that share one id, and most tests start from them and change
 * single fields. When merging, one side is preferred by detail score, then by the later date, then
 * by being the receiver, while the receiver keeps its repository identity. Reading is checked
 * through a helper that returns an optional, empty when the snapshot does not decode.
 */
#include "Models/JsonCoding.h"
#include "Models/TodoInbox.h"
#include "Support/RawValues.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>

#include <gtest/gtest.h>

namespace {

using InboxLane = TodoInboxLane;
using ActionKind = TodoInboxActionKind;
using ActionSource = TodoInboxActionSource;
using Urgency = TodoInboxUrgency;

// Builds dates in UTC so the expected values and stored seconds do not shift with the machine's
// time zone.
QDateTime inboxTime(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC);
}

// Fixed repository id, used to check the uppercase, unbraced UUID form in storage and that merging
// keeps the receiver's repository id.
const QUuid inboxRepositoryID = QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
// Shared id of both fixtures; merging combines only actions with equal ids, so the two must match.
const QString requestID = QStringLiteral("entity:github:github.com:o/r:changeRequest:12");

// A review request with everything a request carries.
TodoInboxAction requestAction()
{
    // Fills every optional and list, which gives the highest detail score the tests use (10). It
    // mixes case in host and path and carries CJK text and quotes, so storage and merging are
    // checked against non-ASCII and escaped text; its notificationIDs are unsorted, and the merge
    // test shows them coming out sorted.
    return {
        .id = requestID,
        .repositoryID = inboxRepositoryID,
        .repositoryName = "仓库 r",
        .repositoryPath = "O/R",
        .platform = HostingPlatform::github,
        .host = "GitHub.com",
        .kind = ActionKind::changeRequest,
        .lane = InboxLane::review,
        .title = "Fix \"quotes\" and 中文",
        .number = 12,
        .reason = "请求你审查",
        .body = QString("正文"),
        .author = PlatformUser{"octo", QString("Octo Cat"), QUrl("https://avatars.example.com/u/1"), std::nullopt},
        .labels = {{"bug", QString("d73a4a")}, {"ui", std::nullopt}},
        .checks = {{"build", CheckConclusion::failure, QUrl("https://ci.example.com/1")},
                   {"lint", CheckConclusion::success, std::nullopt}},
        .sourceBranch = QString("feature/a"),
        .targetBranch = QString("main"),
        .webURL = QUrl("https://github.com/o/r/pull/12"),
        .updatedAt = inboxTime(2024, 5, 2, 10).addMSecs(250),
        .urgency = Urgency::medium,
        .sources = {ActionSource::reviewRequest},
        .notificationIDs = {"b", "a"},
        .isUnread = false,
    };
}

// A bare notification about the same request.
TodoInboxAction notificationAction()
{
    // Leaves every optional it can unset, which gives a detail score of 0. It uses a fresh random
    // repository id, a lower-case host and path, a later date and the unread flag, so the merge
    // test can tell which side each merged field came from.
    return {
        .id = requestID,
        .repositoryID = QUuid::createUuid(),
        .repositoryName = "clone",
        .repositoryPath = "o/r",
        .platform = HostingPlatform::github,
        .host = "github.com",
        .kind = ActionKind::notification,
        .lane = InboxLane::mentioned,
        .title = "notification title",
        .number = std::nullopt,
        .reason = "提及你",
        .webURL = QUrl("https://github.com/o/r"),
        .updatedAt = inboxTime(2024, 6, 1),
        .urgency = Urgency::normal,
        .sources = {ActionSource::providerNotification},
        .notificationIDs = {"a", "c"},
        .isUnread = true,
    };
}

// Unparsable text gives a null document whose object is empty, so a failed parse shows up as
// missing keys rather than as an error.
QJsonObject objectOf(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

std::optional<TodoInboxSnapshot> readSnapshot(const QJsonObject &object)
{
    // Empty when the snapshot fails to decode; the malformed-input test checks this for each
    // damaged case.
    return JsonCoding::tryRead([&] { return TodoInboxSnapshot::read(JsonValueReader(object)); });
}

// A one-action snapshot serialised to JSON; each damage row edits its own fresh copy, so cases do
// not leak into each other.
QJsonObject storedSnapshot()
{
    TodoInboxSnapshot snapshot;
    snapshot.actions = {requestAction()};
    snapshot.refreshedAt = inboxTime(2001, 1, 2);
    snapshot.warnings = {"w"};
    return snapshot.toJson();
}

} // namespace

TEST(TodoInboxTest, EnumerationTables)
{
    // The order of each expected list is part of the check, not just its members.
    EXPECT_EQ(rawValues<InboxLane>(), QStringList({"review", "assigned", "mentioned", "blocked"}));
    EXPECT_EQ(rawValues<ActionKind>(), QStringList({"issue", "changeRequest", "notification"}));
    EXPECT_EQ(rawValues<ActionSource>(),
              QStringList({"assignedIssue", "reviewRequest", "providerNotification", "gitLabTodo", "failedCheck"}));
    EXPECT_EQ(rawValues<Urgency>(), QStringList({"high", "medium", "normal"}));

    struct LaneRow
    {
        InboxLane lane;
        const char *title, *symbol, *empty;
        int rank;
    };
    // Blocked ranks 0, ahead of review, although the board order below shows it last; rank and
    // display order are separate.
    const LaneRow lanes[] = {
        {InboxLane::review, "待我审查", "person.crop.circle.badge.checkmark", "没有等待你审查的 PR/MR", 1},
        {InboxLane::assigned, "分配给我", "point.topleft.down.to.point.bottomright.curvepath", "没有分配给你的 Issue",
         2},
        {InboxLane::mentioned, "提及 / 通知", "at", "没有新的提及或通知", 3},
        {InboxLane::blocked, "CI / 阻塞", "exclamationmark.triangle", "没有失败检查或阻塞事项", 0},
    };
    for (const LaneRow &row : lanes) {
        SCOPED_TRACE(rawValue(row.lane).toStdString());
        EXPECT_EQ(title(row.lane), QString::fromUtf8(row.title));
        EXPECT_EQ(systemImage(row.lane), QString::fromUtf8(row.symbol));
        EXPECT_EQ(emptyMessage(row.lane), QString::fromUtf8(row.empty));
        EXPECT_EQ(rank(row.lane), row.rank);
    }
    EXPECT_EQ(todoInboxBoardOrder(),
              QList<InboxLane>({InboxLane::review, InboxLane::assigned, InboxLane::mentioned, InboxLane::blocked}));

    const std::tuple<ActionKind, const char *, RepositoryDashboardDestination> kinds[] = {
        {ActionKind::issue, "Issue", RepositoryDashboardDestination::tasks},
        {ActionKind::changeRequest, "PR / MR", RepositoryDashboardDestination::reviews},
        {ActionKind::notification, "通知", RepositoryDashboardDestination::notifications},
    };
    for (const auto &[kind, kindTitle, destination] : kinds) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        EXPECT_EQ(title(kind), QString::fromUtf8(kindTitle));
        EXPECT_EQ(dashboardDestination(kind), destination);
    }
    // A lower rank means more urgent: high is 0.
    EXPECT_EQ(rank(Urgency::high), 0);
    EXPECT_EQ(rank(Urgency::medium), 1);
    EXPECT_EQ(rank(Urgency::normal), 2);

    // Raw values match exactly.
    EXPECT_EQ(fromRawValue<InboxLane>("blocked"), InboxLane::blocked);
    // Lookup is case- and whitespace-sensitive: a capital letter, an unknown word or a leading
    // space each give none.
    EXPECT_FALSE(fromRawValue<InboxLane>("Blocked"));
    EXPECT_FALSE(fromRawValue<InboxLane>("urgent"));
    EXPECT_FALSE(fromRawValue<Urgency>(" high"));
}

TEST(TodoInboxTest, ReferenceLabelAndSearchableText)
{
    TodoInboxAction request = requestAction();
    EXPECT_EQ(request.referenceLabel(), "PR / MR #12");
    // Joins repository name, path, title, reference label, reason, author login and label names
    // with single spaces, in that order.
    EXPECT_EQ(request.searchableText(), "仓库 r O/R Fix \"quotes\" and 中文 PR / MR #12 请求你审查 octo bug ui");
    EXPECT_TRUE(request.hasWebURL());

    TodoInboxAction notification = notificationAction();
    notification.repositoryName.clear();
    notification.webURL.reset();
    // Without a number, the label is just the kind's title.
    EXPECT_EQ(notification.referenceLabel(), "通知");
    // Empty parts keep their place: no name first, no author and no labels last.
    EXPECT_EQ(notification.searchableText(), " o/r notification title 通知 提及你  ");
    EXPECT_FALSE(notification.hasWebURL());

    // A negative number is printed as it is, with a minus sign after the #.
    notification.number = -3;
    notification.kind = ActionKind::issue;
    EXPECT_EQ(notification.referenceLabel(), "Issue #-3");
}

TEST(TodoInboxTest, DetailScoreCountsWhatAnActionTells)
{
    // The full request scores 10 and the bare notification 0. Setting only the body adds 3,
    // because presence is counted, not content.
    EXPECT_EQ(requestAction().detailScore(), 10);
    EXPECT_EQ(notificationAction().detailScore(), 0);
    TodoInboxAction action = notificationAction();
    action.body = QString(); // an empty body counts as set
    EXPECT_EQ(action.detailScore(), 3);
}

TEST(TodoInboxTest, EqualityTakesSourcesAsASetAndIdentifiersInOrder)
{
    TodoInboxAction a = requestAction();
    TodoInboxAction b = requestAction();
    // The same three sources in a different insertion order still compare equal and hash equal.
    a.sources = {ActionSource::reviewRequest, ActionSource::failedCheck, ActionSource::gitLabTodo};
    b.sources = {ActionSource::gitLabTodo, ActionSource::reviewRequest, ActionSource::failedCheck};
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));

    // The same identifiers in another order make the actions differ.
    b.notificationIDs = {"a", "b"};
    EXPECT_NE(a, b);
    b = a;
    // An unset body differs from a set one, and a changed number differs from the original.
    b.body.reset();
    EXPECT_NE(a, b);
    b = a;
    b.number = 13;
    EXPECT_NE(a, b);
}

TEST(TodoInboxTest, MergingARequestWithANotification)
{
    const TodoInboxAction request = requestAction();
    const TodoInboxAction notification = notificationAction();

    // The notification receives: identity and repository come from it, the rest from the
    // richer request.
    const TodoInboxAction merged = notification.merging(request);
    EXPECT_EQ(merged.repositoryID, notification.repositoryID);
    EXPECT_EQ(merged.repositoryName, "clone");
    EXPECT_EQ(merged.repositoryPath, "o/r");
    EXPECT_EQ(merged.host, "github.com");
    EXPECT_EQ(merged.kind, ActionKind::changeRequest);
    EXPECT_EQ(merged.title, request.title);
    EXPECT_EQ(merged.number, 12);
    EXPECT_EQ(merged.body, request.body);
    EXPECT_EQ(merged.author, request.author);
    EXPECT_EQ(merged.labels, request.labels);
    EXPECT_EQ(merged.checks, request.checks);
    EXPECT_EQ(merged.sourceBranch, request.sourceBranch);
    EXPECT_EQ(merged.targetBranch, request.targetBranch);
    EXPECT_EQ(merged.webURL, request.webURL);
    EXPECT_EQ(merged.lane, InboxLane::review);
    EXPECT_EQ(merged.reason, "请求你审查");
    EXPECT_EQ(merged.updatedAt, notification.updatedAt);
    EXPECT_EQ(merged.urgency, Urgency::medium);
    EXPECT_EQ(merged.sources, QSet<ActionSource>({ActionSource::reviewRequest, ActionSource::providerNotification}));
    EXPECT_EQ(merged.notificationIDs, QList<QString>({"a", "b", "c"}));
    EXPECT_TRUE(merged.isUnread);

    // The other way round only the identity changes.
    const TodoInboxAction reversed = request.merging(notification);
    EXPECT_EQ(reversed.repositoryID, inboxRepositoryID);
    EXPECT_EQ(reversed.host, "GitHub.com");
    EXPECT_EQ(reversed.kind, ActionKind::changeRequest);
    EXPECT_EQ(reversed.notificationIDs, merged.notificationIDs);
}

TEST(TodoInboxTest, MergedReasonFollowsTheMergedLane)
{
    struct Row
    {
        const char *name;
        InboxLane preferredLane;
        const char *preferredReason;
        InboxLane otherLane;
        const char *otherReason;
        InboxLane lane;
        const char *reason;
    };
    // In every row the lane with the lower rank wins: blocked beats review, review beats assigned,
    // assigned beats mentioned. Review keeps the preferred reason only when it contains 审, and
    // assigned always uses 分配给你. Mentioned falls back to the other reason when the preferred one
    // is empty. Blocked keeps the preferred reason if it mentions 失败 or 阻塞, otherwise the other's.
    const Row rows[] = {
        {"review without 审 takes the fixed text", InboxLane::assigned, "分配给你", InboxLane::review, "mention",
         InboxLane::review, "需要你的审查"},
        {"review with 审 keeps it", InboxLane::review, "请审一下", InboxLane::mentioned, "x", InboxLane::review,
         "请审一下"},
        {"assigned is always 分配给你", InboxLane::assigned, "anything", InboxLane::mentioned, "提及你",
         InboxLane::assigned, "分配给你"},
        {"mentioned keeps the preferred", InboxLane::mentioned, "提及你", InboxLane::mentioned, "other",
         InboxLane::mentioned, "提及你"},
        {"mentioned empty takes the other", InboxLane::mentioned, "", InboxLane::mentioned, "other",
         InboxLane::mentioned, "other"},
        {"blocked keeps 失败", InboxLane::blocked, "2 个检查失败", InboxLane::review, "请求你审查", InboxLane::blocked,
         "2 个检查失败"},
        {"blocked keeps 阻塞", InboxLane::mentioned, "需要处理阻塞", InboxLane::blocked, "x", InboxLane::blocked,
         "需要处理阻塞"},
        {"blocked otherwise takes the other's", InboxLane::review, "请求你审查", InboxLane::blocked, "neither",
         InboxLane::blocked, "neither"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TodoInboxAction preferred = requestAction();
        preferred.lane = row.preferredLane;
        preferred.reason = QString::fromUtf8(row.preferredReason);
        TodoInboxAction other = notificationAction();
        other.lane = row.otherLane;
        other.reason = QString::fromUtf8(row.otherReason);
        // Makes sure the preferred side really is richer, so the expected lane and reason do not
        // depend on tie-breaking.
        ASSERT_GT(preferred.detailScore(), other.detailScore());
        // Both merge directions must agree, so the result depends on detail and not on which side
        // receives.
        for (const TodoInboxAction &merged : {other.merging(preferred), preferred.merging(other)}) {
            EXPECT_EQ(merged.lane, row.lane);
            EXPECT_EQ(merged.reason, QString::fromUtf8(row.reason));
        }
    }
}

TEST(TodoInboxTest, EqualScoreAndDateTheReceiverWinsAndOtherIdsLeaveItAlone)
{
    // Two copies of the bare notification score the same and share a date, so only the receiver
    // rule can decide.
    TodoInboxAction a = notificationAction();
    TodoInboxAction b = notificationAction();
    a.title = "receiver";
    b.title = "argument";
    a.webURL.reset();
    b.urgency = Urgency::high;
    // Title is a plain field, so it comes from the preferred side, which here is the receiver.
    EXPECT_EQ(a.merging(b).title, "receiver");
    EXPECT_EQ(b.merging(a).title, "argument");
    // An optional falls back to the other side when the preferred has none.
    EXPECT_EQ(a.merging(b).webURL, b.webURL);
    // Urgency takes the more urgent side, whichever side is preferred.
    EXPECT_EQ(a.merging(b).urgency, Urgency::high);

    // So does a list: the richer side (a body) has no labels, the other has some.
    TodoInboxAction rich = a;
    rich.body = QString("body");
    TodoInboxAction labelled = b;
    labelled.labels = {{"late", std::nullopt}};
    EXPECT_EQ(labelled.merging(rich).title, "receiver");
    EXPECT_EQ(labelled.merging(rich).labels, labelled.labels);
    EXPECT_EQ(rich.merging(labelled).labels, labelled.labels);

    // A later date wins an equal score.
    b.updatedAt = a.updatedAt.addSecs(1);
    EXPECT_EQ(a.merging(b).title, "argument");
    EXPECT_EQ(a.merging(b).updatedAt, b.updatedAt);

    // With a different id, merging returns the receiver unchanged, even though the argument is
    // richer.
    TodoInboxAction stranger = requestAction();
    stranger.id = "entity:github:github.com:o/r:issue:1";
    EXPECT_EQ(a.merging(stranger), a);
}

TEST(TodoInboxTest, StoredFormWritesTheKnownEncodings)
{
    TodoInboxAction action = requestAction();
    // Midnight on 2 January 2001 UTC is stored as 86400, one day in seconds, which fits seconds
    // counted from the start of 2001.
    action.updatedAt = QDateTime(QDate(2001, 1, 2), QTime(0, 0), Qt::UTC);
    const QJsonObject object = objectOf(JsonCoding::compact(action.toJson()));
    EXPECT_EQ(object.value("updatedAt").toDouble(), 86400.0);
    EXPECT_EQ(object.value("repositoryID").toString(), "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(object.value("webURL").toString(), "https://github.com/o/r/pull/12");
    EXPECT_EQ(object.value("number").toInteger(), 12);
    EXPECT_EQ(object.value("lane").toString(), "review");
    EXPECT_EQ(object.value("sources").toArray(), QJsonArray({"reviewRequest"}));
    // A fully populated action writes 23 keys; the count changes if a stored field is added or
    // dropped.
    EXPECT_EQ(object.keys().size(), 23);

    // Absent optionals have no key at all.
    const QJsonObject bare = objectOf(JsonCoding::compact(notificationAction().toJson()));
    for (const char *key : {"number", "body", "author", "sourceBranch", "targetBranch"})
        EXPECT_FALSE(bare.contains(QLatin1String(key))) << key;
    // An empty snapshot has no refresh time, so that key is left out.
    EXPECT_FALSE(objectOf(JsonCoding::compact(TodoInboxSnapshot::empty().toJson())).contains("refreshedAt"));
}

TEST(TodoInboxTest, SnapshotRoundTripsEqual)
{
    TodoInboxSnapshot snapshot;
    snapshot.actions = {requestAction(), notificationAction()};
    snapshot.refreshedAt = inboxTime(2025, 3, 4, 5).addMSecs(125);
    // Warnings with non-ASCII punctuation must survive encoding unchanged.
    snapshot.warnings = {"a · Issues：失败", "b"};
    const QByteArray text = JsonCoding::compact(snapshot.toJson());
    const TodoInboxSnapshot back = JsonCoding::decode(text, TodoInboxSnapshot::read);
    EXPECT_EQ(back.actions, snapshot.actions);
    EXPECT_EQ(back.refreshedAt, snapshot.refreshedAt);
    EXPECT_EQ(back.warnings, snapshot.warnings);

    // Null reads as absent; no refresh time reads back as none.
    QJsonObject object = snapshot.toJson();
    object.remove("refreshedAt");
    QJsonObject first = object["actions"].toArray().at(0).toObject();
    // An explicit null for an optional member is accepted and reads as unset, the same as a
    // missing key.
    first["body"] = QJsonValue::Null;
    object["actions"] = QJsonArray({first});
    const std::optional<TodoInboxSnapshot> nulls = readSnapshot(object);
    ASSERT_TRUE(nulls);
    EXPECT_FALSE(nulls->refreshedAt);
    EXPECT_FALSE(nulls->actions.at(0).body);
}

TEST(TodoInboxTest, RepeatedSourcesCollapse)
{
    QJsonObject object = storedSnapshot();
    QJsonObject action = object["actions"].toArray().at(0).toObject();
    // Duplicate sources in storage are accepted and collapse into the set instead of being
    // rejected.
    action["sources"] = QJsonArray({"gitLabTodo", "reviewRequest", "gitLabTodo"});
    object["actions"] = QJsonArray({action});
    const std::optional<TodoInboxSnapshot> read = readSnapshot(object);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->actions.at(0).sources, QSet<ActionSource>({ActionSource::gitLabTodo, ActionSource::reviewRequest}));
}

TEST(TodoInboxTest, AnythingMalformedFailsTheWholeSnapshot)
{
    ASSERT_TRUE(readSnapshot(storedSnapshot()));
    struct Row
    {
        const char *name;
        std::function<void(QJsonObject &snapshot, QJsonObject &action)> damage;
    };
    // One broken rule per row: a missing required member, null where text is needed, an unknown
    // raw value, a number that is fractional, beyond int64 or given as text, a malformed or braced
    // UUID, a relative URL, a date as text or far out of range, a number where a bool is expected,
    // a check without its conclusion, or a warning that is not text.
    const Row rows[] = {
        {"no warnings", [](QJsonObject &s, QJsonObject &) { s.remove("warnings"); }},
        {"no actions", [](QJsonObject &s, QJsonObject &) { s.remove("actions"); }},
        {"no title", [](QJsonObject &, QJsonObject &a) { a.remove("title"); }},
        {"null title", [](QJsonObject &, QJsonObject &a) { a["title"] = QJsonValue::Null; }},
        {"lane urgent", [](QJsonObject &, QJsonObject &a) { a["lane"] = "urgent"; }},
        {"unknown source", [](QJsonObject &, QJsonObject &a) { a["sources"] = QJsonArray({"email"}); }},
        {"number 1.5", [](QJsonObject &, QJsonObject &a) { a["number"] = 1.5; }},
        {"number beyond int64", [](QJsonObject &, QJsonObject &a) { a["number"] = 1e19; }},
        {"number as text", [](QJsonObject &, QJsonObject &a) { a["number"] = "12"; }},
        {"bad UUID", [](QJsonObject &, QJsonObject &a) { a["repositoryID"] = "not-a-uuid"; }},
        {"braced UUID",
         [](QJsonObject &, QJsonObject &a) { a["repositoryID"] = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"; }},
        {"relative URL", [](QJsonObject &, QJsonObject &a) { a["webURL"] = "o/r/pull/12"; }},
        {"date as text", [](QJsonObject &, QJsonObject &a) { a["updatedAt"] = "2024-01-01"; }},
        {"date out of range", [](QJsonObject &, QJsonObject &a) { a["updatedAt"] = 1e300; }},
        {"isUnread as number", [](QJsonObject &, QJsonObject &a) { a["isUnread"] = 1; }},
        {"check without conclusion",
         [](QJsonObject &, QJsonObject &a) {
             a["checks"] = QJsonArray({QJsonObject{{"name", "x"}}});
         }},
        {"warning not text", [](QJsonObject &s, QJsonObject &) { s["warnings"] = QJsonArray({1}); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QJsonObject snapshot = storedSnapshot();
        QJsonArray actions = snapshot["actions"].toArray();
        QJsonObject action = actions.at(0).toObject();
        row.damage(snapshot, action);
        // A valid second action is appended, so each case shows that one bad element rejects the
        // whole snapshot; the row that removes actions is left without the array.
        if (snapshot.contains("actions"))
            snapshot["actions"] = QJsonArray({action, notificationAction().toJson()});
        EXPECT_FALSE(readSnapshot(snapshot));
    }
}
