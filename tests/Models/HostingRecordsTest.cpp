/*
 * Tests the records for hosted projects: change requests, work items, notifications and provider
 * status. It covers enum raw values, their order and localized titles, identity and equality
 * rules, repository matching, and the JSON stored form. Fixtures build fully populated records,
 * and roundTrip passes them through encoding, compact text and decoding. The other helpers decode
 * text into optionals that carry the error message, so the rejection tests can compare the exact
 * localized message, including the dotted and indexed path to the bad field.
 */
#include "Models/ChangeRequest.h"
#include "Models/Hosting.h"
#include "Models/JsonCoding.h"
#include "Models/WebAddress.h"
#include "Models/WorkItem.h"
#include "Services/Hosting/HostingProviderError.h"
#include "Support/RawValues.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Applies a text function to each case in allCases order, so one comparison pins both the order
// and the texts.
template<typename E, typename F> QStringList texts(F text)
{
    QStringList values;
    for (E value : allCases<E>())
        values << text(value);
    return values;
}

// Builds a UTC time at whole minutes, so the stored seconds do not depend on the local time zone
// of the machine running the test.
QDateTime recordTime(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// A nested group path makes ids contain slashes; the change request and work item fixtures both
// use this entity.
const RemoteEntityID entity{HostingPlatform::gitlab, "gitlab.example.com", "group/sub/app", 7};
// Fills all four user fields, so equality and round trips cover the optional ones too.
const PlatformUser octo{"octo", QString("Octo Cat"), QUrl("https://avatars.example.com/u/1?v=4"),
                        QUrl("https://github.com/octo")};

// Sets every optional field and mixes in edge values: a non-ASCII title, a newline in the body,
// zero deletions, the largest qint64 for changed files and a 250 ms offset on the update time. The
// round trip in StoredFormsRoundTrip is checked against all of them.
ChangeRequest fullRequest()
{
    return ChangeRequest{
        .id = entity,
        .title = "Add 中文 title",
        .body = QString("line\nbreak"),
        .lifecycleState = ChangeRequestLifecycleState::merged,
        .reviewDecision = ReviewDecision::changesRequested,
        .mergeability = Mergeability::blocked,
        .isDraft = true,
        .sourceBranch = "feature/x",
        .targetBranch = "main",
        .author = octo,
        .assignees = {PlatformUser{"a"}, octo},
        .reviewers = {PlatformUser{"r", std::nullopt, std::nullopt, QUrl("https://h/r")}},
        .labels = {PlatformLabel{"bug", QString("d73a4a")}, PlatformLabel{"status:todo"}},
        .checks = {ChangeRequestCheck{"build", CheckConclusion::failure, QUrl("https://ci.example.com/run/1")},
                   ChangeRequestCheck{"lint", CheckConclusion::skipped}},
        .additions = 12,
        .deletions = 0,
        .changedFiles = std::numeric_limits<qint64>::max(),
        .webURL = QUrl("https://gitlab.example.com/group/sub/app/-/merge_requests/7"),
        .createdAt = recordTime(2024, 5, 1),
        .updatedAt = recordTime(2024, 5, 2).addMSecs(250),
        .mergedAt = recordTime(2024, 5, 3),
        .closedAt = recordTime(2024, 5, 3),
    };
}

// The labels repeat the workflow status and priority names, and closedAt stays empty while the
// item is open.
WorkItem fullWorkItem()
{
    return WorkItem{
        .id = entity,
        .title = "Crash on start",
        .body = QString("steps"),
        .lifecycleState = WorkItemLifecycleState::opened,
        .workflowStatus =
            WorkItemWorkflowStatus{"status:in-progress", "Status:In-Progress", WorkItemStatusCategory::inProgress},
        .priority = WorkItemPriorityValue{"p1", "P1", WorkItemPriorityCategory::p1},
        .author = octo,
        .assignees = {octo},
        .labels = {PlatformLabel{"Status:In-Progress"}, PlatformLabel{"P1", QString("d93f0b")}},
        .milestone = QString("v1.0"),
        .dueDate = recordTime(2024, 6, 1),
        .webURL = QUrl("https://gitlab.example.com/group/sub/app/-/issues/7"),
        .createdAt = recordTime(2024, 5, 1),
        .updatedAt = recordTime(2024, 5, 1, 8, 30),
        .closedAt = std::nullopt,
    };
}

// The unread flag is true so the identity test can flip it and check that equality changes while
// the id does not.
ProviderNotification notification()
{
    return ProviderNotification{
        "123",    HostingPlatform::github, "github.com", ProviderNotificationKind::changeRequest,
        "Fix it", "review_requested",      "Octo/App",   QUrl("https://github.com/Octo/App/pull/3"),
        true,     recordTime(2024, 5, 1)};
}

// Encodes, writes as text, reads back: what a cache does.
template<typename T> T roundTrip(const T &value)
{
    // Uses T::read as the decoder, so every record type passed here must offer a static read
    // taking a JsonValueReader.
    return JsonCoding::decode(JsonCoding::compact(value.toJson()), T::read);
}

template<typename T> std::optional<T> decodeText(const QByteArray &text, QString *error = nullptr)
{
    // tryRead runs the decode and turns a decoding failure into an empty optional, writing the
    // message into error when a pointer is given.
    return JsonCoding::tryRead([&] { return JsonCoding::decode(text, T::read); }, error);
}

// Returns compact text of a copy with one key replaced. Passing QJsonValue::Undefined removes the
// key instead, so one helper covers missing, null and wrongly typed fields.
QByteArray withKey(const QJsonObject &object, const char *key, const QJsonValue &value)
{
    QJsonObject changed = object;
    if (value.isUndefined())
        changed.remove(QLatin1String(key));
    else
        changed.insert(QLatin1String(key), value);
    return QJsonDocument(changed).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(HostingRecordsTest, EnumerationsKeepTheirRawValuesOrderAndTitles)
{
    // rawValues lists raw texts in case order; these are the texts the stored form writes and
    // reading matches exactly.
    EXPECT_EQ(rawValues<HostingPlatform>(), QStringList({"github", "gitlab"}));
    EXPECT_EQ(texts<HostingPlatform>([](auto v) { return displayName(v); }), QStringList({"GitHub", "GitLab"}));
    // For each platform, in case order: the command-line tool name and then the default public
    // host.
    EXPECT_EQ(texts<HostingPlatform>(cliExecutableName), QStringList({"gh", "glab"}));
    EXPECT_EQ(texts<HostingPlatform>(defaultHost), QStringList({"github.com", "gitlab.com"}));
    EXPECT_EQ(
        rawValues<ProviderCapability>(),
        QStringList({"workItems", "workItemCustomStatus", "workItemPriority", "changeRequests", "approvals",
                     "changesRequestedReview", "changeRequestsMerge", "inlineComments", "checks", "notifications"}));
    EXPECT_EQ(rawValues<ProviderNotificationKind>(),
              QStringList({"issue", "changeRequest", "mention", "assignment", "ci", "other"}));
    EXPECT_EQ(rawValues<ChangeRequestLifecycleState>(), QStringList({"opened", "closed", "merged"}));
    EXPECT_EQ(texts<ChangeRequestLifecycleState>([](auto v) { return title(v); }),
              QStringList({"打开", "已关闭", "已合并"}));
    EXPECT_EQ(rawValues<ReviewDecision>(),
              QStringList({"pending", "approved", "changesRequested", "reviewRequired", "unknown"}));
    EXPECT_EQ(texts<ReviewDecision>([](auto v) { return title(v); }),
              QStringList({"待评审", "已批准", "要求修改", "需要评审", "状态未知"}));
    EXPECT_EQ(rawValues<Mergeability>(), QStringList({"mergeable", "conflicts", "blocked", "checking", "unknown"}));
    EXPECT_EQ(texts<Mergeability>([](auto v) { return title(v); }),
              QStringList({"可合并", "存在冲突", "被规则阻止", "检查中", "合并状态未知"}));
    EXPECT_EQ(rawValues<CheckConclusion>(),
              QStringList({"pending", "running", "success", "failure", "cancelled", "skipped", "unknown"}));
    EXPECT_EQ(rawValues<WorkItemLifecycleState>(), QStringList({"opened", "closed"}));
    EXPECT_EQ(rawValues<WorkItemStatusCategory>(),
              QStringList({"triage", "todo", "inProgress", "done", "cancelled", "unknown"}));
    EXPECT_EQ(texts<WorkItemStatusCategory>([](auto v) { return displayName(v); }),
              QStringList({"待分类", "待办", "进行中", "已完成", "已取消", "未知"}));
    EXPECT_EQ(rawValues<WorkItemPriorityCategory>(), QStringList({"p0", "p1", "p2", "p3", "none", "unknown"}));
}

// Matching is exact in letter case and spacing; near spellings such as "open", "P0" or
// "change_request" give no value.
TEST(HostingRecordsTest, RawValuesAreExact)
{
    EXPECT_EQ(fromRawValue<HostingPlatform>("gitlab"), HostingPlatform::gitlab);
    EXPECT_EQ(fromRawValue<ChangeRequestLifecycleState>("opened"), ChangeRequestLifecycleState::opened);
    EXPECT_EQ(fromRawValue<ProviderCapability>("changeRequestsMerge"), ProviderCapability::changeRequestsMerge);
    EXPECT_EQ(fromRawValue<WorkItemPriorityCategory>("p0"), WorkItemPriorityCategory::p0);
    EXPECT_EQ(fromRawValue<ProviderNotificationKind>("changeRequest"), ProviderNotificationKind::changeRequest);
    for (const char *text : {"GitLab", "", " github"})
        EXPECT_EQ(fromRawValue<HostingPlatform>(text), std::nullopt) << text;
    EXPECT_EQ(fromRawValue<ChangeRequestLifecycleState>("Opened"), std::nullopt);
    EXPECT_EQ(fromRawValue<ChangeRequestLifecycleState>("open"), std::nullopt);
    EXPECT_EQ(fromRawValue<ProviderCapability>("ChangeRequestsMerge"), std::nullopt);
    EXPECT_EQ(fromRawValue<WorkItemPriorityCategory>("P0"), std::nullopt);
    EXPECT_EQ(fromRawValue<ProviderNotificationKind>("change_request"), std::nullopt);
}

TEST(HostingRecordsTest, RepositoryArgumentIsShortOnlyOnTheOwnPublicHost)
{
    struct Case
    {
        const char *name;
        RemoteRepositoryIdentity identity;
        QString argument;
        QString path;
    };
    // The short namespace/name argument is used only when the host exactly equals the platform's
    // own default host, letter case included; any other host is prefixed. A GitHub identity on
    // gitlab.com is therefore prefixed too. repositoryPath joins namespace and name whatever the
    // host, keeping nested groups.
    const Case cases[] = {
        {"github on its public host",
         {HostingPlatform::github, "github.com", "octo", "app", "origin"},
         "octo/app",
         "octo/app"},
        {"github on another host",
         {HostingPlatform::github, "ghe.corp", "octo", "app", "origin"},
         "ghe.corp/octo/app",
         "octo/app"},
        {"host differing in case",
         {HostingPlatform::github, "GitHub.com", "octo", "app", "origin"},
         "GitHub.com/octo/app",
         "octo/app"},
        {"github identity on the GitLab host",
         {HostingPlatform::github, "gitlab.com", "octo", "app", "origin"},
         "gitlab.com/octo/app",
         "octo/app"},
        {"nested GitLab group",
         {HostingPlatform::gitlab, "gitlab.com", "group/sub", "app", "origin"},
         "group/sub/app",
         "group/sub/app"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.identity.cliRepositoryArgument(), c.argument);
        EXPECT_EQ(c.identity.repositoryPath(), c.path);
    }
}

TEST(HostingRecordsTest, IdentitiesOfItemsAndPeople)
{
    // id() is platform:host:path#number, built from the platform raw value; the number is written
    // as is, sign included.
    EXPECT_EQ(entity.id(), "gitlab:gitlab.example.com:group/sub/app#7");
    EXPECT_EQ((RemoteEntityID{HostingPlatform::github, "H", "group/sub/app", -42}).id(), "github:H:group/sub/app#-42");
    RemoteEntityID otherNumber = entity;
    otherNumber.number = 8;
    RemoteEntityID otherPlatform = entity;
    otherPlatform.platform = HostingPlatform::github;
    for (const RemoteEntityID &other : {otherNumber, otherPlatform}) {
        EXPECT_NE(other, entity);
        EXPECT_NE(other.id(), entity.id());
    }
    // The repeated entity collapses in the set, so hashing agrees with equality.
    EXPECT_EQ(QSet<RemoteEntityID>({entity, otherNumber, otherPlatform, entity}).size(), 3);

    PlatformUser otherAvatar = octo;
    otherAvatar.avatarURL = QUrl("https://avatars.example.com/u/2");
    // A user's id ignores the avatar, but equality and hashing do not, so two snapshots of one
    // account are separate set members.
    EXPECT_EQ(otherAvatar.id(), octo.id());
    EXPECT_NE(otherAvatar, octo);
    EXPECT_EQ(QSet<PlatformUser>({octo, otherAvatar}).size(), 2);

    const PlatformLabel red{"bug", QString("ff0000")};
    const PlatformLabel blue{"bug", QString("0000ff")};
    // Labels likewise share an id by name, while the colour takes part in equality.
    EXPECT_EQ(red.id(), blue.id());
    EXPECT_NE(red, blue);

    ChangeRequest refreshed = fullRequest();
    refreshed.updatedAt = refreshed.updatedAt.addSecs(1);
    EXPECT_NE(refreshed, fullRequest());
    EXPECT_EQ(refreshed.id, fullRequest().id);
    // Equality includes updatedAt, so a refreshed copy is a separate set element although its id
    // matches.
    EXPECT_EQ(QSet<ChangeRequest>({fullRequest(), refreshed, fullRequest()}).size(), 2);

    ProviderNotification read = notification();
    read.isUnread = false;
    EXPECT_NE(read, notification());
    EXPECT_EQ(read.id, notification().id);
}

TEST(HostingRecordsTest, AnItemBelongsToTheProjectOfItsPlatformHostAndPath)
{
    const RemoteRepositoryIdentity project{HostingPlatform::gitlab, "gitlab.example.com", "Group/Sub", "App", "origin"};
    struct Case
    {
        const char *name;
        RemoteEntityID entity;
        bool belongs;
    };
    // The platform must match exactly, host and path compare without regard to letter case, and
    // the path must equal namespace/name in full, so a parent group does not belong.
    const Case cases[] = {
        {"same", {HostingPlatform::gitlab, "gitlab.example.com", "Group/Sub/App", 7}, true},
        {"case of host and path", {HostingPlatform::gitlab, "GitLab.Example.com", "group/sub/app", 7}, true},
        {"other platform", {HostingPlatform::github, "gitlab.example.com", "Group/Sub/App", 7}, false},
        {"other host", {HostingPlatform::gitlab, "gitlab.com", "Group/Sub/App", 7}, false},
        {"other project", {HostingPlatform::gitlab, "gitlab.example.com", "Group/Sub/Tool", 7}, false},
        {"a parent group", {HostingPlatform::gitlab, "gitlab.example.com", "Group/Sub", 7}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(belongsToRepository(c.entity, project), c.belongs) << c.name;
}

TEST(HostingRecordsTest, ProviderStatusEquality)
{
    const QSet<ProviderCapability> some{ProviderCapability::workItems, ProviderCapability::checks};
    const ProviderStatus ready{HostingPlatform::github, "github.com", QString("/usr/bin/gh"),
                               ProviderConnectionState::ready(octo, "gh version 2.23.0"), some};
    ProviderStatus reordered = ready;
    reordered.capabilities = QSet<ProviderCapability>{ProviderCapability::checks, ProviderCapability::workItems};
    EXPECT_EQ(reordered, ready);
    ProviderStatus oneMore = ready;
    oneMore.capabilities.insert(ProviderCapability::approvals);
    EXPECT_NE(oneMore, ready);

    EXPECT_NE(ProviderConnectionState::unauthenticated("x"), ProviderConnectionState::failed("x"));
    EXPECT_EQ(ProviderConnectionState::failed("x"), ProviderConnectionState::failed("x"));
    // A default-constructed state equals executableMissing. States of different kinds differ even
    // with the same text, and ready states compare both the whole account and the version text.
    EXPECT_EQ(ProviderConnectionState::executableMissing(), ProviderConnectionState{});
    EXPECT_NE(ProviderConnectionState::ready(octo, "1"), ProviderConnectionState::ready(octo, "2"));
    PlatformUser otherAvatar = octo;
    otherAvatar.avatarURL.reset();
    EXPECT_NE(ProviderConnectionState::ready(octo, "1"), ProviderConnectionState::ready(otherAvatar, "1"));
    // as<T>() gives a pointer to the held alternative when the state is that kind and nullptr
    // otherwise.
    ASSERT_NE(ready.state.as<ProviderConnectionState::Ready>(), nullptr);
    EXPECT_EQ(ready.state.as<ProviderConnectionState::Ready>()->account.username, "octo");
    EXPECT_EQ(ready.state.as<ProviderConnectionState::Failed>(), nullptr);
}

TEST(HostingRecordsTest, EffectiveStatusCategory)
{
    struct Case
    {
        const char *name;
        WorkItemLifecycleState state;
        std::optional<WorkItemStatusCategory> status;
        WorkItemStatusCategory expected;
    };
    // A closed item is done whatever its label says. An open item without status is triage.
    // Otherwise the status category is used unchanged, unknown and cancelled included.
    const Case cases[] = {
        {"closed with an in-progress label", WorkItemLifecycleState::closed, WorkItemStatusCategory::inProgress,
         WorkItemStatusCategory::done},
        {"open without status", WorkItemLifecycleState::opened, std::nullopt, WorkItemStatusCategory::triage},
        {"open and cancelled", WorkItemLifecycleState::opened, WorkItemStatusCategory::cancelled,
         WorkItemStatusCategory::cancelled},
        {"open and unknown", WorkItemLifecycleState::opened, WorkItemStatusCategory::unknown,
         WorkItemStatusCategory::unknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkItem item = fullWorkItem();
        item.lifecycleState = c.state;
        // Reset first so the nullopt case really has no status instead of the fixture's
        // in-progress one.
        item.workflowStatus.reset();
        if (c.status)
            item.workflowStatus = WorkItemWorkflowStatus{"s", "S", *c.status};
        EXPECT_EQ(item.effectiveStatusCategory(), c.expected);
    }
}

TEST(HostingRecordsTest, QueriesDefaultToAHundredAndCompareByValue)
{
    // A default query has limit 100 and no lifecycle or reviewer filter; equality compares fields,
    // so a different limit alone makes two queries differ.
    EXPECT_EQ(ChangeRequestQuery{}, ChangeRequestQuery{});
    EXPECT_EQ(ChangeRequestQuery{}.limit, 100);
    EXPECT_FALSE(ChangeRequestQuery{}.lifecycleState || ChangeRequestQuery{}.reviewer);
    EXPECT_NE(ChangeRequestQuery{.limit = 5}, ChangeRequestQuery{});
}

TEST(HostingRecordsTest, StoredFormsRoundTrip)
{
    EXPECT_EQ(roundTrip(fullRequest()), fullRequest());
    EXPECT_EQ(roundTrip(fullWorkItem()), fullWorkItem());
    EXPECT_EQ(roundTrip(notification()), notification());
    EXPECT_EQ(roundTrip(octo), octo);
    EXPECT_EQ(roundTrip(PlatformUser{"only"}), PlatformUser{"only"});
    const RemoteRepositoryIdentity identity{HostingPlatform::gitlab, "gitlab.com", "group/sub", "app", "upstream"};
    EXPECT_EQ(roundTrip(identity), identity);
    // The identity's stored form has exactly these five keys, listed sorted by QJsonObject.
    EXPECT_EQ(identity.toJson().keys(), QStringList({"host", "name", "namespace", "platform", "remoteName"}));

    // Clearing every optional field and the assignee list checks that absent values come back
    // absent rather than as defaults.
    ChangeRequest bare = fullRequest();
    bare.body.reset();
    bare.author.reset();
    bare.additions.reset();
    bare.deletions.reset();
    bare.changedFiles.reset();
    bare.mergedAt.reset();
    bare.closedAt.reset();
    bare.assignees.clear();
    EXPECT_EQ(roundTrip(bare), bare);
}

TEST(HostingRecordsTest, EncodingLeavesOutEmptyOptionalsAndWritesDatesAsSecondsSince2001)
{
    ChangeRequest request = fullRequest();
    request.body.reset();
    request.author.reset();
    request.additions.reset();
    request.deletions.reset();
    request.changedFiles.reset();
    request.mergedAt.reset();
    request.closedAt.reset();
    // The same midnight on both dates shows the base: 2024-05-01 is 8521 days after 2001-01-01.
    // That is 23 years with 5 leap days, giving 8400, plus 121 days for January to April of a leap
    // year. 8521 × 86400 = 736214400 seconds, written as a JSON double.
    request.updatedAt = recordTime(2024, 5, 1);
    const QJsonObject json = request.toJson();
    // Empty optionals are left out of the object, not written as null.
    for (const char *key : {"body", "author", "additions", "deletions", "changedFiles", "mergedAt", "closedAt"})
        EXPECT_FALSE(json.contains(QLatin1String(key))) << key;
    EXPECT_EQ(json.value("createdAt"), QJsonValue(736214400.0));
    EXPECT_EQ(json.value("updatedAt"), QJsonValue(736214400.0));
    EXPECT_EQ(json.value("lifecycleState"), QJsonValue("merged"));
    // The id is a nested object whose number is a plain integer JSON value.
    EXPECT_EQ(json.value("id").toObject().value("number"), QJsonValue(7));

    // A user with only a username encodes as a one-key object.
    EXPECT_EQ(PlatformUser{"u"}.toJson(), QJsonObject({{"username", "u"}}));
    ProviderNotification withoutLink = notification();
    withoutLink.webURL.reset();
    EXPECT_FALSE(withoutLink.toJson().contains("webURL"));
    EXPECT_TRUE(withoutLink.toJson().value("updatedAt").isDouble());
    EXPECT_EQ((ChangeRequestCheck{"c", CheckConclusion::success}).toJson(),
              QJsonObject({{"name", "c"}, {"conclusion", "success"}}));
}

TEST(HostingRecordsTest, MissingOrNullOptionalsReadAsAbsent)
{
    QJsonObject item = fullWorkItem().toJson();
    // On read, null counts as absent just as a missing key does.
    for (const char *key : {"body", "milestone", "closedAt"})
        item.insert(QLatin1String(key), QJsonValue::Null);
    item.remove("author");
    const std::optional<WorkItem> decoded = decodeText<WorkItem>(QJsonDocument(item).toJson());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_FALSE(decoded->body || decoded->milestone || decoded->closedAt || decoded->author);

    const QJsonObject request = fullRequest().toJson();
    const std::optional<ChangeRequest> noMerge =
        decodeText<ChangeRequest>(withKey(request, "mergedAt", QJsonValue::Undefined));
    ASSERT_TRUE(noMerge.has_value());
    EXPECT_FALSE(noMerge->mergedAt.has_value());
    // An empty labels array is accepted: the key must be present but the list may be empty.
    EXPECT_TRUE(decodeText<ChangeRequest>(withKey(request, "labels", QJsonArray())).has_value());
    // A check without its optional address decodes, and so does a user with an explicit null
    // display name.
    EXPECT_TRUE(decodeText<ChangeRequestCheck>(R"({"name":"c","conclusion":"pending"})").has_value());
    EXPECT_TRUE(decodeText<PlatformUser>(R"({"username":"u","displayName":null})").has_value());
}

TEST(HostingRecordsTest, RejectedStoredForms)
{
    const QJsonObject request = fullRequest().toJson();
    const QJsonObject item = fullWorkItem().toJson();
    const QJsonObject note = notification().toJson();
    struct Case
    {
        const char *name;
        std::function<bool(QString *)> decodes;
        QString error;
    };
    // Each factory binds one JSON text and returns a callable that decodes it as one record type.
    // The callable reports only success and passes the message out through the pointer.
    const auto req = [](QByteArray text) {
        return [text](QString *e) { return decodeText<ChangeRequest>(text, e).has_value(); };
    };
    const auto work = [](QByteArray text) {
        return [text](QString *e) { return decodeText<WorkItem>(text, e).has_value(); };
    };
    const auto notif = [](QByteArray text) {
        return [text](QString *e) { return decodeText<ProviderNotification>(text, e).has_value(); };
    };
    QJsonObject badCheck = request;
    badCheck.insert("checks", QJsonArray({QJsonObject({{"name", "c"}, {"conclusion", "Success"}})}));
    QJsonObject badPlatform = request;
    QJsonObject id = request.value("id").toObject();
    id.insert("platform", "GitHub");
    badPlatform.insert("id", id);
    QJsonObject badAuthor = request;
    badAuthor.insert("author", QJsonObject({{"displayName", "x"}}));
    QJsonObject fractionalNumber = request;
    id = request.value("id").toObject();
    id.insert("number", 7.5);
    fractionalNumber.insert("id", id);
    // Messages give the dotted path to the field, with array positions as [n]. A null required key
    // reads as missing. Missing, wrong type and unrecognized raw value each have their own text. A
    // fractional number, a text bool, an ISO date string and 1 for a bool are all type mismatches.
    const Case cases[] = {
        {"request without labels", req(withKey(request, "labels", QJsonValue::Undefined)), "缺少字段 labels"},
        {"request without assignees", req(withKey(request, "assignees", QJsonValue::Undefined)), "缺少字段 assignees"},
        {"request with null title", req(withKey(request, "title", QJsonValue::Null)), "缺少字段 title"},
        {"check conclusion Success", req(QJsonDocument(badCheck).toJson()),
         "字段 checks[0].conclusion 的值无法识别：Success"},
        {"platform GitHub", req(QJsonDocument(badPlatform).toJson()), "字段 id.platform 的值无法识别：GitHub"},
        {"author without username", req(QJsonDocument(badAuthor).toJson()), "缺少字段 author.username"},
        {"number with a fraction", req(QJsonDocument(fractionalNumber).toJson()), "字段 id.number 类型不符"},
        {"isDraft as text", req(withKey(request, "isDraft", "true")), "字段 isDraft 类型不符"},
        {"date as ISO text", req(withKey(request, "createdAt", "2024-05-01T00:00:00Z")), "字段 createdAt 类型不符"},
        {"web address that is not one", req(withKey(request, "webURL", "not a url")), QString()},
        {"work item lifecycle merged", work(withKey(item, "lifecycleState", "merged")),
         "字段 lifecycleState 的值无法识别：merged"},
        {"work item priority P0",
         work(withKey(item, "priority", QJsonObject({{"code", "p0"}, {"name", "P0"}, {"category", "P0"}}))),
         "字段 priority.category 的值无法识别：P0"},
        {"notification kind change_request", notif(withKey(note, "kind", "change_request")),
         "字段 kind 的值无法识别：change_request"},
        {"notification without reason", notif(withKey(note, "reason", QJsonValue::Undefined)), "缺少字段 reason"},
        {"notification without updatedAt", notif(withKey(note, "updatedAt", QJsonValue::Undefined)),
         "缺少字段 updatedAt"},
        {"notification isUnread as 1", notif(withKey(note, "isUnread", 1)), "字段 isUnread 类型不符"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_FALSE(c.decodes(&error));
        // An empty expected message, as for the bad web address, only requires that some message
        // was produced.
        if (!c.error.isEmpty()) {
            EXPECT_EQ(error, c.error);
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    QString error;
    // At top level the missing-field message names the bare key with no path prefix.
    EXPECT_FALSE(decodeText<PlatformUser>(R"({"displayName":"x"})", &error));
    EXPECT_EQ(error, "缺少字段 username");
}

TEST(HostingRecordsTest, ProviderErrorTexts)
{
    EXPECT_EQ(HostingProviderError::executableMissing(HostingPlatform::gitlab).localizedDescription(),
              "未安装 glab，无法访问 GitLab");
    EXPECT_EQ(HostingProviderError::executableMissing(HostingPlatform::github).localizedDescription(),
              "未安装 gh，无法访问 GitHub");
    // The detail is appended after the colon unchanged, even when it is empty or spans lines.
    EXPECT_EQ(HostingProviderError::decodingFailed(HostingPlatform::gitlab, "").localizedDescription(),
              "无法解析 GitLab 返回的数据：");
    EXPECT_EQ(HostingProviderError::decodingFailed(HostingPlatform::github, "a: b\nc").localizedDescription(),
              "无法解析 GitHub 返回的数据：a: b\nc");
    EXPECT_EQ(HostingProviderError::unsupportedOperation(HostingPlatform::gitlab,
                                                         "GitLab 没有与 GitHub Request changes 等价的原生评审状态")
                  .localizedDescription(),
              "GitLab 当前不支持操作：GitLab 没有与 GitHub Request changes 等价的原生评审状态");

    // It crosses a QFuture like every program error.
    const HostingProviderError error = HostingProviderError::decodingFailed(HostingPlatform::github, "x");
    // clone must copy the concrete type and raise must throw it as HostingProviderError; otherwise
    // the catch below misses and kind and detail are lost.
    std::unique_ptr<QException> copy(error.clone());
    try {
        copy->raise();
        // Reached only if raise returns without throwing.
        FAIL();
    } catch (const HostingProviderError &caught) {
        EXPECT_EQ(caught.kind(), HostingProviderError::Kind::decodingFailed);
        EXPECT_EQ(caught.detail(), "x");
    }
}

TEST(HostingRecordsTest, OnlyHttpAndHttpsAddressesWithAHostMayBeOpened)
{
    struct Case
    {
        const char *text;
        bool allowed;
    };
    // The scheme must be http or https in any letter case, and a host is required. Other schemes,
    // relative paths, an empty host and empty text are refused.
    const Case cases[] = {
        {"https://github.com/o/r/pull/1", true},
        {"http://gitlab.local:8080/g/p", true},
        {"HTTPS://GitHub.com/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@b.c", false},
        {"https://", false},
        {"https:///path-only", false},
        {"/relative/path", false},
        {"", false},
        {"ftp://host/x", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isWebAddress(QUrl(QString::fromUtf8(c.text))), c.allowed);
    }
}
