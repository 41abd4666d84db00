/*
 * Checks how GitHub JSON is decoded into records and turned into the app's work items, users,
 * change requests and notifications. The `decode` and `failure` helpers wrap `HostingJSON::decode`
 * so that each case ends as either a decoded record or the localized text of a `decodingFailed`
 * error. Each test starts from one of the fixture JSON constants and uses `withKey` to drop, null
 * or retype a single key. That way one case tests one field rule, and the expected error text
 * names the field path that failed.
 */
#include "Services/Hosting/GitHubProviderFixture.h"
#include "Services/Hosting/GitHubRecords.h"
#include "Services/Hosting/HostingJSON.h"
#include "Services/Hosting/HostingProviderError.h"

namespace {

// Fixes the platform to GitHub, which is why every failure text below shares one GitHub prefix.
// The bytes are read as UTF-8 so that non-ASCII titles survive the round trip.
template<typename F> auto decode(const QByteArray &json, F &&read)
{
    return HostingJSON::decode(HostingPlatform::github, QString::fromUtf8(json), std::forward<F>(read));
}

// The decoding failure's text, or "decoded" when the JSON read.
template<typename F> QString failure(const QByteArray &json, F &&read)
{
    // A `HostingProviderError` of another kind fails the expectation but still returns its text.
    // Exceptions of any other type escape and fail the whole test.
    try {
        decode(json, std::forward<F>(read));
        return QStringLiteral("decoded");
    } catch (const HostingProviderError &error) {
        EXPECT_EQ(error.kind(), HostingProviderError::Kind::decodingFailed);
        return error.localizedDescription();
    }
}

// The owner and name here become the path "team/tool" in the expected item id, so `toWorkItem`
// takes the repository path from this identity, not from the JSON.
const RemoteRepositoryIdentity gitHubIdentity{HostingPlatform::github, "ghe.example.com", "team", "tool", "origin"};

// An issue as gh 2.23 prints it for the provider's field list.
const QByteArray kGitHubIssue = R"({"assignees":[{"id":"MDQ6VXNlcjI=","login":"hubot","name":""}],
"author":{"id":"MDQ6VXNlcjE=","is_bot":false,"login":"octocat","name":"The Octocat"},
"body":"Steps:\n1. open","closedAt":null,"createdAt":"2024-05-01T08:30:00Z",
"labels":[{"id":"LA_1","name":"bug","description":"Something isn't working","color":"d73a4a"},
          {"id":"LA_2","name":"Status:In-Progress","description":"","color":"fbca04"},
          {"id":"LA_3","name":"priority:p1","description":"","color":"d93f0b"}],
"milestone":{"number":3,"title":"v1.0","description":"","dueOn":"2024-06-01T00:00:00Z"},
"number":42,"state":"OPEN","title":"启动时崩溃","updatedAt":"2024-05-02T09:00:00.123Z",
"url":"https://ghe.example.com/team/tool/issues/42"})";

// The two review requests differ in `__typename`, one a user and one a team, so a single fixture
// covers both mappings.
const QByteArray kPullRequest =
    R"({"additions":12,"assignees":[],"author":{"id":"U_1","is_bot":false,"login":"octocat","name":"The Octocat"},
"baseRefName":"main","body":"","changedFiles":2,"closedAt":null,"createdAt":"2024-05-01T08:30:00Z","deletions":3,
"headRefName":"feature/x","isDraft":false,"labels":[],"mergeStateStatus":"BLOCKED","mergeable":"MERGEABLE","mergedAt":null,
"number":7,"reviewDecision":"REVIEW_REQUIRED",
"reviewRequests":[{"__typename":"User","login":"hubot"},{"__typename":"Team","name":"Core Team","slug":"team/core"}],
"state":"OPEN","statusCheckRollup":[],"title":"Add x","updatedAt":"2024-05-01T09:00:00Z",
"url":"https://ghe.example.com/team/tool/pull/7"})";

} // namespace

TEST(GitHubRecordsTest, IssueAsGhPrintsItBecomesAWorkItem)
{
    // The record is decoded first and converted afterwards, so a decoding failure surfaces before
    // any conversion rule runs.
    const WorkItem item = decode(kGitHubIssue, GitHubIssueDTO::read).toWorkItem(gitHubIdentity);
    WorkItem expected;
    expected.id = {HostingPlatform::github, "ghe.example.com", "team/tool", 42};
    expected.title = QStringLiteral("启动时崩溃");
    expected.body = QStringLiteral("Steps:\n1. open");
    expected.lifecycleState = WorkItemLifecycleState::opened;
    expected.labels = {
        {"bug", QString("d73a4a")}, {"Status:In-Progress", QString("fbca04")}, {"priority:p1", QString("d93f0b")}};
    // Derived from the "Status:In-Progress" label: the key is lower-cased to "status:in-progress",
    // while the display text keeps the label's own casing.
    expected.workflowStatus =
        WorkItemWorkflowStatus{"status:in-progress", "Status:In-Progress", WorkItemStatusCategory::inProgress};
    // Taken from the "priority:p1" label, which gives key, display text and category p1.
    expected.priority = WorkItemPriorityValue{"priority:p1", "priority:p1", WorkItemPriorityCategory::p1};
    expected.author = PlatformUser{"octocat", QString("The Octocat")};
    // An empty `name` stays an empty string; it does not become an absent name.
    expected.assignees = {PlatformUser{"hubot", QString("")}};
    expected.milestone = QStringLiteral("v1.0");
    expected.webURL = QUrl("https://ghe.example.com/team/tool/issues/42");
    expected.createdAt = utc("2024-05-01T08:30:00Z");
    // The milliseconds in ".123Z" are kept, so timestamps are compared to sub-second precision.
    expected.updatedAt = utc("2024-05-02T09:00:00.123Z");
    EXPECT_EQ(item, expected);
    // The milestone's `dueOn` does not become the item's due date.
    EXPECT_FALSE(item.dueDate);
}

TEST(GitHubRecordsTest, IssueOptionalAndRequiredFields)
{
    QByteArray bare = kGitHubIssue;
    // Each optional key is removed, so the loop shows that all six may be absent together and
    // decoding still succeeds.
    for (const char *key : {"body", "author", "assignees", "labels", "milestone", "closedAt"})
        bare = withKey(bare, key, QJsonValue::Undefined);
    const WorkItem item = decode(bare, GitHubIssueDTO::read).toWorkItem(gitHubIdentity);
    // With the labels gone, no workflow status or priority can be derived either.
    EXPECT_FALSE(item.body || item.author || item.milestone || item.closedAt || item.workflowStatus || item.priority);
    EXPECT_TRUE(item.labels.isEmpty());
    EXPECT_TRUE(item.assignees.isEmpty());

    const QString prefix = QStringLiteral("无法解析 GitHub 返回的数据：");
    struct Case
    {
        const char *name;
        QByteArray json;
        QString outcome;
    };
    // A null milestone and a timestamp with a "+08:00" offset both decode. A missing required key,
    // a date without a time, or a number given as text fails. Nested failures name their path with
    // dots and "[index]", for example "assignees[0].login". Both non-JSON text and empty output
    // produce the same invalid-JSON message.
    const Case cases[] = {
        {"null milestone", withKey(kGitHubIssue, "milestone", QJsonValue::Null), "decoded"},
        {"closed at", withKey(kGitHubIssue, "closedAt", "2024-05-03T10:00:00+08:00"), "decoded"},
        {"no createdAt", withKey(kGitHubIssue, "createdAt", QJsonValue::Undefined), prefix + "缺少字段 createdAt"},
        {"milestone without title", withKey(kGitHubIssue, "milestone", QJsonObject{{"number", 3}}),
         prefix + "缺少字段 milestone.title"},
        {"date without time", withKey(kGitHubIssue, "updatedAt", "2024-05-01"), prefix + "无法解析日期 2024-05-01"},
        {"number as text", withKey(kGitHubIssue, "number", "42"), prefix + "字段 number 类型不符"},
        {"assignee without login", withKey(kGitHubIssue, "assignees", QJsonArray{QJsonObject{{"name", "x"}}}),
         prefix + "缺少字段 assignees[0].login"},
        {"author without login", withKey(kGitHubIssue, "author", QJsonObject{{"name", "x"}}),
         prefix + "缺少字段 author.login"},
        {"label without name", withKey(kGitHubIssue, "labels", QJsonArray{QJsonObject{{"color", "fff"}}}),
         prefix + "缺少字段 labels[0].name"},
        {"not JSON", "Not Found", prefix + "不是有效的 JSON"},
        {"empty output", "", prefix + "不是有效的 JSON"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // `failure` returns "decoded" on success, so success and error cases share one comparison.
        EXPECT_EQ(failure(c.json, GitHubIssueDTO::read), c.outcome);
    }
}

// Only the exact word "closed", in any letter case, closes an item. "CLOSED " with a trailing
// space and the empty string both fall through to opened, so no whitespace is trimmed and no value
// is rejected.
TEST(GitHubRecordsTest, IssueStateClosedInAnyCaseIsClosed)
{
    struct Case
    {
        const char *state;
        WorkItemLifecycleState expected;
    };
    const Case cases[] = {{"CLOSED", WorkItemLifecycleState::closed},  {"Closed", WorkItemLifecycleState::closed},
                          {"closed", WorkItemLifecycleState::closed},  {"OPEN", WorkItemLifecycleState::opened},
                          {"CLOSED ", WorkItemLifecycleState::opened}, {"", WorkItemLifecycleState::opened}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(decode(withKey(kGitHubIssue, "state", c.state), GitHubIssueDTO::read)
                      .toWorkItem(gitHubIdentity)
                      .lifecycleState,
                  c.expected);
    }
}

TEST(GitHubRecordsTest, UserAddressesEmptyOrNullAreAbsent)
{
    struct Case
    {
        const char *json;
        QString outcome;
        std::optional<QUrl> avatar;
    };
    const QString prefix = QStringLiteral("无法解析 GitHub 返回的数据：");
    // The avatar address is absent when it is empty, null, or uses a non-web scheme such as
    // "javascript:". A number in its place is a type error. A null login counts as missing, not as
    // a type error.
    const Case cases[] = {
        {R"({"login":"a","avatarUrl":"https://avatars.example.com/a.png"})", "decoded",
         QUrl("https://avatars.example.com/a.png")},
        {R"({"login":"a","avatarUrl":""})", "decoded", std::nullopt},
        {R"({"login":"a","avatarUrl":null})", "decoded", std::nullopt},
        {R"j({"login":"a","avatarUrl":"javascript:alert(1)"})j", "decoded", std::nullopt},
        {R"({"login":"a","avatarUrl":5})", prefix + "字段 avatarUrl 类型不符", std::nullopt},
        {R"({"login":null})", prefix + "缺少字段 login", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(failure(c.json, GitHubUserDTO::read), c.outcome);
        // Only cases that decode are decoded a second time to compare the avatar; the failing ones
        // were already checked by their error text.
        if (c.outcome == QLatin1String("decoded"))
            EXPECT_EQ(decode(c.json, GitHubUserDTO::read).avatarUrl, c.avatar);
    }

    // The current-user record reads the snake_case `avatar_url` and `html_url` keys. The camelCase
    // keys carry different values here, which proves they are ignored.
    const GitHubCurrentUserDTO user =
        decode(R"({"login":"octocat","avatar_url":"https://a.example.com/1","html_url":"https://github.com/octocat",
        "avatarURL":"https://wrong.example.com","profileURL":"https://wrong.example.com"})",
               GitHubCurrentUserDTO::read);
    // The current user has no display name here, so the name is nullopt, while both addresses are
    // filled in.
    EXPECT_EQ(
        user.toPlatformUser(),
        (PlatformUser{"octocat", std::nullopt, QUrl("https://a.example.com/1"), QUrl("https://github.com/octocat")}));
}

TEST(GitHubRecordsTest, PullRequestFieldsAndTeamReviewRequests)
{
    const GitHubChangeRequestDTO request = decode(kPullRequest, GitHubChangeRequestDTO::read);
    ASSERT_EQ(request.reviewRequests.size(), 2);
    // A user request maps only its login; the name stays unset.
    EXPECT_EQ(request.reviewRequests[0].toPlatformUser(), PlatformUser{"hubot"});
    // A team request uses its slug as the login and its `name` as the display name.
    EXPECT_EQ(request.reviewRequests[1].toPlatformUser(), (PlatformUser{"team/core", QString("Core Team")}));
    EXPECT_EQ(request.body, QString(""));

    // Null counts for additions, deletions and changed files become absent values rather than zero
    // or an error.
    const QByteArray nulls =
        withKey(withKey(withKey(kPullRequest, "additions", QJsonValue::Null), "deletions", QJsonValue::Null),
                "changedFiles", QJsonValue::Null);
    const GitHubChangeRequestDTO counted = decode(nulls, GitHubChangeRequestDTO::read);
    EXPECT_FALSE(counted.additions || counted.deletions || counted.changedFiles);

    // One of the two entries, the one with `__typename` "Mannequin" and no login, is dropped
    // instead of failing the decode, so the list shrinks to one.
    const QByteArray anonymous =
        withKey(kPullRequest, "reviewRequests",
                QJsonArray{QJsonObject{{"__typename", "Mannequin"}}, QJsonObject{{"login", "x"}}});
    EXPECT_EQ(decode(anonymous, GitHubChangeRequestDTO::read).reviewRequests.size(), 1);

    const QString prefix = QStringLiteral("无法解析 GitHub 返回的数据：");
    const QByteArray noHead = withKey(kPullRequest, "headRefName", QJsonValue::Undefined);
    struct Case
    {
        const char *name;
        QByteArray json;
        QString outcome;
    };
    // Wrapping the pull request in "[...]" and reading it as a list puts the element index in
    // front of every path, such as "[1].headRefName". A non-object review request is a type error
    // at "[0].reviewRequests[0]". An empty list decodes.
    const Case cases[] = {
        {"isDraft missing", "[" + withKey(kPullRequest, "isDraft", QJsonValue::Undefined) + "]",
         prefix + "缺少字段 [0].isDraft"},
        {"one element without headRefName", "[" + kPullRequest + "," + noHead + "]",
         prefix + "缺少字段 [1].headRefName"},
        {"assignee without login",
         "[" + withKey(kPullRequest, "assignees", QJsonArray{QJsonObject{{"name", "x"}}}) + "]",
         prefix + "缺少字段 [0].assignees[0].login"},
        {"review request not an object", "[" + withKey(kPullRequest, "reviewRequests", QJsonArray{"hubot"}) + "]",
         prefix + "字段 [0].reviewRequests[0] 类型不符"},
        {"empty list", "[]", "decoded"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda reads the top-level value as a list of change requests, so the index prefixes
        // come from `JsonValueReader::list`.
        EXPECT_EQ(failure(c.json, [](const JsonValueReader &list) { return list.list(GitHubChangeRequestDTO::read); }),
                  c.outcome);
    }
}

TEST(GitHubRecordsTest, NotificationThreads)
{
    const QByteArray thread = R"({"id":"123","unread":true,"reason":"Mention","updated_at":"2024-05-01T08:30:00.5Z",
        "last_read_at":null,"url":"https://api.github.com/notifications/threads/123",
        "subject":{"title":"Fix it","url":"https://api.github.com/repos/octo/app/pulls/7","latest_comment_url":null,"type":"PullRequest"},
        "repository":{"id":1,"full_name":"octo/app","html_url":"https://github.com/octo/app","private":false}})";
    const ProviderNotification notification =
        decode(thread, GitHubNotificationDTO::read).toProviderNotification("github.com");
    ProviderNotification expected;
    expected.id = "123";
    expected.platform = HostingPlatform::github;
    expected.host = "github.com";
    // The reason "Mention" selects the mention kind, and the raw reason text is kept as well.
    expected.kind = ProviderNotificationKind::mention;
    expected.title = "Fix it";
    expected.reason = "Mention";
    expected.repositoryPath = "octo/app";
    // Derived from the subject's API address and the repository's `html_url`:
    // ".../repos/octo/app/pulls/7" maps to the repository page plus "/pull/7".
    expected.webURL = QUrl("https://github.com/octo/app/pull/7");
    expected.isUnread = true;
    // ".5Z" and ".500Z" are the same instant.
    expected.updatedAt = utc("2024-05-01T08:30:00.500Z");
    EXPECT_EQ(notification, expected);

    const QString prefix = QStringLiteral("无法解析 GitHub 返回的数据：");
    // The thread id must be a JSON string; a numeric id is a type error.
    EXPECT_EQ(failure(withKey(thread, "id", 123), GitHubNotificationDTO::read), prefix + "字段 id 类型不符");
    EXPECT_EQ(failure(withKey(thread, "subject", QJsonObject{{"title", "t"}}), GitHubNotificationDTO::read),
              prefix + "缺少字段 subject.type");
}

TEST(GitHubRecordsTest, SubjectWebAddress)
{
    struct Case
    {
        const char *type;
        std::optional<const char *> apiURL;
        const char *repository;
        const char *expected;
    };
    // The subject type is matched case-insensitively, and a trailing slash on either address is
    // tolerated. An enterprise "/api/v3/repos/..." address maps onto its own host, and a query
    // string is ignored. Unknown types such as "Release", a missing API address, and a number that
    // is not a plain non-negative integer all fall back to the repository page.
    const Case cases[] = {
        {"PullRequest", "https://api.github.com/repos/octo/app/pulls/7", "https://github.com/octo/app",
         "https://github.com/octo/app/pull/7"},
        {"pullrequest", "https://api.github.com/repos/octo/app/pulls/7", "https://github.com/octo/app/",
         "https://github.com/octo/app/pull/7"},
        {"Issue", "https://api.github.com/repos/octo/app/issues/9", "https://github.com/octo/app",
         "https://github.com/octo/app/issues/9"},
        {"ISSUE", "https://ghe.example.com/api/v3/repos/a/b/issues/12/", "https://ghe.example.com/a/b",
         "https://ghe.example.com/a/b/issues/12"},
        {"Release", "https://api.github.com/repos/octo/app/releases/5", "https://github.com/octo/app",
         "https://github.com/octo/app"},
        {"PullRequest", std::nullopt, "https://github.com/octo/app", "https://github.com/octo/app"},
        {"Issue", "https://api.github.com/repos/octo/app/issues/..%2F..%2Fsettings", "https://github.com/octo/app",
         "https://github.com/octo/app"},
        {"Issue", "https://api.github.com/repos/octo/app/issues/-1", "https://github.com/octo/app",
         "https://github.com/octo/app"},
        {"PullRequest", "https://api.github.com/repos/octo/app/pulls/7?x=1", "https://github.com/octo/app",
         "https://github.com/octo/app/pull/7"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + (c.apiURL ? *c.apiURL : "(none)"));
        // The subject is built directly from title, type and optional address, so `webURL` is
        // tested apart from decoding.
        const GitHubNotificationSubjectDTO subject{"t", c.type,
                                                   c.apiURL ? std::optional(QUrl(*c.apiURL)) : std::nullopt};
        EXPECT_EQ(subject.webURL(QUrl(c.repository)), QUrl(c.expected));
    }
    // A null `url` decodes to an absent address, not to a decoding failure.
    EXPECT_FALSE(decode(R"({"title":"t","type":"Issue","url":null})", GitHubNotificationSubjectDTO::read).url);
}
