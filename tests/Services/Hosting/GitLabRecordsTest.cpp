/*
 * Checks how GitLab JSON records are decoded into record types and then mapped to the app's
 * platform-neutral work items, change requests, diff text and notifications. Each test starts from
 * a full sample record and derives variants with the `with` helper, which overwrites or removes
 * keys. Each variant is either decoded through HostingJSON::decode with a record's read function,
 * or decoded so that the test can compare the error text of the failure. Every expected failure is
 * one fixed prefix followed by a message naming the field path, such as username, labels[1] or
 * [1].project.web_url. Mapping tests call toWorkItem, toChangeRequest or toProviderNotification on
 * decoded records and compare whole results or single fields against tables of cases.
 */
#include "Services/Hosting/GitLabRecords.h"

#include "Services/Hosting/HostingJSON.h"
#include "Services/Hosting/HostingProviderError.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// The text a failed decoding shows, or empty when the text reads.
template<typename F> QString decodingFailure(const QByteArray &json, F read)
{
    // Only HostingProviderError is caught, so any other exception escapes and fails the test
    // instead of passing as a message.
    try {
        // The decoded value is thrown away; only whether decoding throws matters here, so a
        // successful decode yields an empty string.
        HostingJSON::decode(HostingPlatform::gitlab, QString::fromUtf8(json), read);
        return {};
    } catch (const HostingProviderError &error) {
        return error.localizedDescription();
    }
}

// Decoding errors are not caught here, so a test using this helper fails with an exception if the
// sample no longer decodes.
template<typename Record> Record decoded(const QByteArray &json)
{
    return HostingJSON::decode(HostingPlatform::gitlab, QString::fromUtf8(json), Record::read);
}

// A record as glab api prints it, with `changes` merged over it (a null value removes the key).
QByteArray with(const char *base, const char *changes)
{
    // A base that is not a JSON object gives an empty object, and the patch is then applied to
    // nothing.
    QJsonObject object = QJsonDocument::fromJson(base).object();
    const QJsonObject patch = QJsonDocument::fromJson(changes).object();
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        // Only the literal string "<remove>" deletes a key, because values read from a parsed
        // object are never undefined. A JSON null in `changes` is inserted as null, so cases such
        // as {"username":null} test a key that is present with a null value.
        if (it.value().isUndefined() || it.value().toString() == QLatin1String("<remove>"))
            object.remove(it.key());
        else
            object.insert(it.key(), it.value());
    }
    // Compact output keeps the derived text on one line, and key order follows QJsonObject's
    // sorted order rather than the sample's order.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Holds every member the user record reads, so the cases below can remove or blank one member at a
// time and see which output field it drives.
constexpr const char *kUser =
    R"({"id":11,"username":"bob","name":"Bob","state":"active","avatar_url":"https://gitlab.example.com/uploads/bob.png","web_url":"https://gitlab.example.com/bob"})";

// The timestamps differ on purpose: created_at carries milliseconds with Z, and updated_at carries
// a +08:00 offset. closed_at and closed_by are null, and assignees is an empty list, not absent.
constexpr const char *kGitLabIssue =
    R"({"id":901,"iid":7,"project_id":3,"title":"启动时崩溃","description":"Steps","state":"opened",
"created_at":"2024-05-01T08:30:00.123Z","updated_at":"2024-05-02T16:30:00+08:00","closed_at":null,"closed_by":null,
"labels":["status:todo","docs"],"milestone":{"id":5,"iid":1,"title":"Sprint 5"},"assignees":[],"author":)"
    R"({"id":11,"username":"bob"})"
    R"(,"due_date":"2024-05-31","web_url":"https://gitlab.example.com/group/app/-/issues/7","user_notes_count":0})";

// changes_count is a string and description is null, as the host sends them. head_pipeline
// supplies the one check expected by the mapping tests.
constexpr const char *kMergeRequest = R"({"id":1201,"iid":12,"title":"Fix login","description":null,"state":"opened",
"created_at":"2024-05-01T08:30:00Z","updated_at":"2024-05-01T09:30:00Z","merged_at":null,"closed_at":null,
"target_branch":"main","source_branch":"fix/login","author":{"id":11,"username":"bob"},"assignees":[],"reviewers":[],
"labels":[],"draft":false,"work_in_progress":false,"merge_status":"can_be_merged","detailed_merge_status":"mergeable",
"changes_count":"3","head_pipeline":{"id":481,"status":"failed","web_url":"https://gitlab.example.com/group/app/-/pipelines/481"},
"web_url":"https://gitlab.example.com/group/app/-/merge_requests/12"})";

// The target has its own web_url, and the project carries the fallback address used when the
// target has none.
constexpr const char *kTodo = R"({"id":12,"action_name":"assigned","target_type":"Issue",
"target":{"id":901,"iid":7,"title":"启动时崩溃","web_url":"https://gitlab.example.com/group/app/-/issues/7"},
"project":{"id":3,"path_with_namespace":"group/app","web_url":"https://gitlab.example.com/group/app"},
"created_at":"2024-05-03T10:00:00Z","state":"pending"})";

} // namespace

// Optional members may be missing, null or empty and become nullopt, while username is required
// and types are checked strictly.
TEST(GitLabRecordsTest, UsersReadOptionalMembersAsAbsentAndNeedAUsername)
{
    const GitLabUserDTO full = decoded<GitLabUserDTO>(kUser);
    EXPECT_EQ(full.id, 11);
    EXPECT_EQ(full.toPlatformUser(),
              (PlatformUser{"bob", QString("Bob"), QUrl("https://gitlab.example.com/uploads/bob.png"),
                            QUrl("https://gitlab.example.com/bob")}));

    struct Case
    {
        const char *name;
        const char *changes;
        PlatformUser user;
    };
    // A relative avatar path counts as absent, like an empty string, so only absolute addresses
    // reach PlatformUser.
    const Case cases[] = {
        {"no name, null avatar",
         R"({"name":"<remove>","avatar_url":null})",
         {"bob", std::nullopt, std::nullopt, QUrl("https://gitlab.example.com/bob")}},
        // The host prints "" for an address it does not have.
        {"empty addresses", R"({"avatar_url":"","web_url":""})", {"bob", QString("Bob"), std::nullopt, std::nullopt}},
        {"relative avatar",
         R"({"avatar_url":"/uploads/bob.png"})",
         {"bob", QString("Bob"), std::nullopt, QUrl("https://gitlab.example.com/bob")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decoded<GitLabUserDTO>(with(kUser, c.changes)).toPlatformUser(), c.user);
    }

    // A removed key and a null value give the same missing-field message, so null does not count
    // as a present username.
    EXPECT_EQ(decodingFailure(with(kUser, R"({"username":"<remove>"})"), GitLabUserDTO::read),
              "无法解析 GitLab 返回的数据：缺少字段 username");
    EXPECT_EQ(decodingFailure(with(kUser, R"({"username":null})"), GitLabUserDTO::read),
              "无法解析 GitLab 返回的数据：缺少字段 username");
    // A numeric id sent as the string "11" is rejected rather than converted.
    EXPECT_EQ(decodingFailure(with(kUser, R"({"id":"11"})"), GitLabUserDTO::read),
              "无法解析 GitLab 返回的数据：字段 id 类型不符");
    EXPECT_EQ(decodingFailure(with(kUser, R"({"avatar_url":42})"), GitLabUserDTO::read),
              "无法解析 GitLab 返回的数据：字段 avatar_url 类型不符");
    // Keys are matched exactly.
    EXPECT_EQ(decodingFailure(R"({"id":1,"Username":"bob"})", GitLabUserDTO::read),
              "无法解析 GitLab 返回的数据：缺少字段 username");
}

// Decoding keeps the host's raw values and distinguishes a present empty list from an absent one;
// the later mapping test covers conversion to a work item.
TEST(GitLabRecordsTest, IssuesReadWhatTheHostSends)
{
    const GitLabIssueDTO issue = decoded<GitLabIssueDTO>(kGitLabIssue);
    EXPECT_EQ(issue.iid, 7);
    EXPECT_EQ(issue.description, QString("Steps"));
    EXPECT_EQ(issue.labels, QList<QString>({"status:todo", "docs"}));
    EXPECT_EQ(issue.milestone->title, "Sprint 5");
    EXPECT_TRUE(issue.assignees && issue.assignees->isEmpty());
    // The milliseconds survive parsing: 08:30:00.123Z compares equal to a UTC QDateTime with 123
    // ms.
    EXPECT_EQ(issue.createdAt, QDateTime(QDate(2024, 5, 1), QTime(8, 30, 0, 123), Qt::UTC));
    // The +08:00 offset is folded into UTC: 16:30 at +08:00 is 08:30 UTC on the same day.
    EXPECT_EQ(issue.updatedAt, QDateTime(QDate(2024, 5, 2), QTime(8, 30), Qt::UTC));
    EXPECT_FALSE(issue.closedAt);

    // Members set to null and members removed both read as absent here. The exception is labels,
    // which must be present but may be an empty list.
    const GitLabIssueDTO bare = decoded<GitLabIssueDTO>(with(
        kGitLabIssue,
        R"({"description":null,"milestone":null,"due_date":null,"closed_at":"<remove>","assignees":"<remove>","author":null,"labels":[]})"));
    EXPECT_FALSE(bare.description);
    EXPECT_FALSE(bare.milestone);
    EXPECT_FALSE(bare.dueDateText);
    EXPECT_FALSE(bare.closedAt);
    EXPECT_FALSE(bare.assignees);
    EXPECT_FALSE(bare.author);
    EXPECT_TRUE(bare.labels.isEmpty());

    struct Case
    {
        const char *changes;
        const char *failure;
    };
    // Each failure names the path to the bad value; an element's index appears in brackets and a
    // nested member follows a dot. An empty web_url is reported as an invalid address, a date-only
    // created_at is rejected as a timestamp, and a fractional iid counts as a wrong type.
    const Case cases[] = {
        {R"({"labels":"<remove>"})", "缺少字段 labels"},
        {R"({"labels":null})", "缺少字段 labels"},
        {R"({"labels":["a",1]})", "字段 labels[1] 类型不符"},
        {R"({"web_url":""})", "字段 web_url 不是有效的网址："},
        {R"({"created_at":"2024-05-01"})", "无法解析日期 2024-05-01"},
        {R"({"author":{"id":1}})", "缺少字段 author.username"},
        {R"({"milestone":{"id":5}})", "缺少字段 milestone.title"},
        {R"({"iid":7.5})", "字段 iid 类型不符"},
        {R"({"due_date":20240531})", "字段 due_date 类型不符"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.changes);
        EXPECT_EQ(decodingFailure(with(kGitLabIssue, c.changes), GitLabIssueDTO::read),
                  QStringLiteral("无法解析 GitLab 返回的数据：") + QString::fromUtf8(c.failure));
    }
    // One bad element fails the whole list.
    const QByteArray list = "[" + QByteArray(kGitLabIssue) + "," + with(kGitLabIssue, R"({"title":null})") + "]";
    // The list reader prefixes the element index to the inner path, so the second issue's missing
    // title is reported as [1].title and the whole list fails.
    EXPECT_EQ(decodingFailure(list, [](const JsonValueReader &v) { return v.list(GitLabIssueDTO::read); }),
              "无法解析 GitLab 返回的数据：缺少字段 [1].title");
}

// A due date is a calendar day, so it must become 00:00 UTC and not local midnight, which under
// Asia/Shanghai would fall 8 hours (28800 s) earlier.
TEST(GitLabRecordsTest, DueDatesAreMidnightUTCWhateverTheLocalZone)
{
    // The zone is changed through TZ and tzset so that local-time conversions inside dueDate see
    // it; the old value is put back right after the two calls.
    const QByteArray savedZone = qgetenv("TZ");
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    const std::optional<QDateTime> due = GitLabIssueDTO::dueDate("2024-05-31");
    const std::optional<QDateTime> first = GitLabIssueDTO::dueDate("2024-05-01");
    qputenv("TZ", savedZone);
    tzset();

    ASSERT_TRUE(due);
    // 1714521600 is 2024-05-01T00:00Z, and adding 30 days of 86400 s gives 1717113600 for the
    // 31st. Each value is a whole multiple of 86400, which confirms UTC midnight.
    EXPECT_EQ(due->toSecsSinceEpoch(), 1717113600); // 2024-05-31T00:00:00Z
    EXPECT_EQ(first->toSecsSinceEpoch(), 1714521600);
    EXPECT_EQ(due->timeSpec(), Qt::UTC);
    // Only the strict yyyy-MM-dd form of a real date is accepted. Unpadded months, an impossible
    // 30 February, a time part, a leading space, full-width digits and a signed year all give
    // nullopt.
    for (const char *text : {"", "soon", "2024-5-31", "2024-02-30", "2024-05-31T00:00:00Z", " 2024-05-31",
                             "２０２４-05-31", "+024-05-31"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(GitLabIssueDTO::dueDate(QString::fromUtf8(text)));
    }
}

// The identity's owner and name are joined into the path "group/sub/app", and the host is copied,
// while the platform is always gitlab.
TEST(GitLabRecordsTest, IssuesMapToWorkItems)
{
    // The identity's platform is not consulted: a GitLab record is a GitLab item.
    const RemoteRepositoryIdentity identity{HostingPlatform::github, "gitlab.example.com", "group/sub", "app",
                                            "origin"};
    const WorkItem item =
        decoded<GitLabIssueDTO>(
            with(
                kGitLabIssue,
                R"({"labels":["bug","status:done","priority:p1"],"assignees":[{"id":2,"username":"carol","name":"Carol"}]})"))
            .toWorkItem(identity);
    WorkItem expected;
    // The item number is the issue's iid (7), not its global id (901).
    expected.id = {HostingPlatform::gitlab, "gitlab.example.com", "group/sub/app", 7};
    expected.title = "启动时崩溃";
    expected.body = "Steps";
    expected.lifecycleState = WorkItemLifecycleState::opened;
    // Labels keep their order and text with no colour. The status: and priority: labels are also
    // read into workflowStatus and priority, with each raw label kept as both name and value.
    expected.labels = {{"bug", std::nullopt}, {"status:done", std::nullopt}, {"priority:p1", std::nullopt}};
    expected.workflowStatus = WorkItemWorkflowStatus{"status:done", "status:done", WorkItemStatusCategory::done};
    expected.priority = WorkItemPriorityValue{"priority:p1", "priority:p1", WorkItemPriorityCategory::p1};
    expected.author = PlatformUser{"bob"};
    expected.assignees = {PlatformUser{"carol", QString("Carol")}};
    expected.milestone = "Sprint 5";
    expected.dueDate = QDateTime(QDate(2024, 5, 31), QTime(0, 0), Qt::UTC);
    expected.webURL = QUrl("https://gitlab.example.com/group/app/-/issues/7");
    expected.createdAt = QDateTime(QDate(2024, 5, 1), QTime(8, 30, 0, 123), Qt::UTC);
    expected.updatedAt = QDateTime(QDate(2024, 5, 2), QTime(8, 30), Qt::UTC);
    EXPECT_EQ(item, expected);

    struct Case
    {
        const char *state;
        WorkItemLifecycleState lifecycle;
    };
    // State matching ignores case ("Closed") and treats "reopened" as open. The leading space in "
    // closed" is not trimmed, so that text falls to opened like any other unmatched state in these
    // cases.
    for (const Case &c :
         {Case{"closed", WorkItemLifecycleState::closed}, Case{"Closed", WorkItemLifecycleState::closed},
          Case{"opened", WorkItemLifecycleState::opened}, Case{"reopened", WorkItemLifecycleState::opened},
          Case{" closed", WorkItemLifecycleState::opened}}) {
        SCOPED_TRACE(c.state);
        const QByteArray json = with(kGitLabIssue, QByteArray(R"({"state":")") + c.state + R"("})");
        EXPECT_EQ(decoded<GitLabIssueDTO>(json).toWorkItem(identity).lifecycleState, c.lifecycle);
    }

    // An unparseable due_date ("soon") maps to no due date instead of failing, because the record
    // keeps the raw text and only the mapping parses it. Absent assignees become an empty list.
    const WorkItem bare =
        decoded<GitLabIssueDTO>(
            with(
                kGitLabIssue,
                R"({"assignees":"<remove>","author":null,"milestone":null,"due_date":"soon","description":null,"labels":[],"closed_at":"2024-05-04T00:00:00Z"})"))
            .toWorkItem(identity);
    EXPECT_TRUE(bare.assignees.isEmpty());
    EXPECT_FALSE(bare.author);
    EXPECT_FALSE(bare.milestone);
    EXPECT_FALSE(bare.dueDate);
    EXPECT_FALSE(bare.body);
    EXPECT_FALSE(bare.workflowStatus);
    EXPECT_FALSE(bare.priority);
    EXPECT_EQ(bare.closedAt, QDateTime(QDate(2024, 5, 4), QTime(0, 0), Qt::UTC));
}

// Optional flags and the head pipeline may be missing or null. changes_count stays the host's
// text, so values like "1000+" survive decoding.
TEST(GitLabRecordsTest, MergeRequestsReadWhatTheHostSends)
{
    const GitLabChangeRequestDTO request = decoded<GitLabChangeRequestDTO>(kMergeRequest);
    EXPECT_EQ(request.iid, 12);
    EXPECT_EQ(request.draft, false);
    EXPECT_EQ(request.workInProgress, false);
    EXPECT_EQ(request.changesCount, QString("3"));
    EXPECT_EQ(request.headPipeline->id, 481);
    EXPECT_EQ(request.headPipeline->status, "failed");
    EXPECT_EQ(request.detailedMergeStatus, QString("mergeable"));

    // Removing draft, work_in_progress and reviewers leaves them absent, not false or empty, so
    // the mapping below can tell whether the host reported them at all.
    const GitLabChangeRequestDTO bare = decoded<GitLabChangeRequestDTO>(with(
        kMergeRequest,
        R"({"head_pipeline":null,"draft":"<remove>","work_in_progress":"<remove>","changes_count":"1000+","reviewers":"<remove>"})"));
    EXPECT_FALSE(bare.headPipeline);
    EXPECT_FALSE(bare.draft);
    EXPECT_FALSE(bare.workInProgress);
    EXPECT_FALSE(bare.reviewers);
    EXPECT_EQ(bare.changesCount, QString("1000+"));
    const GitLabChangeRequestDTO onlyWip =
        decoded<GitLabChangeRequestDTO>(with(kMergeRequest, R"({"draft":"<remove>","work_in_progress":true})"));
    EXPECT_FALSE(onlyWip.draft);
    EXPECT_EQ(onlyWip.workInProgress, true);

    struct Case
    {
        const char *changes;
        const char *failure;
    };
    // A numeric changes_count is a type error, since only strings are accepted. A string "false"
    // for draft is rejected as well, and a reviewer without a username fails with its index in the
    // path.
    const Case cases[] = {
        {R"({"changes_count":3})", "字段 changes_count 类型不符"},
        {R"({"head_pipeline":{"id":481}})", "缺少字段 head_pipeline.status"},
        {R"({"labels":"<remove>"})", "缺少字段 labels"},
        {R"({"source_branch":null})", "缺少字段 source_branch"},
        {R"({"draft":"false"})", "字段 draft 类型不符"},
        {R"({"merged_at":"yesterday"})", "无法解析日期 yesterday"},
        {R"({"reviewers":[{"id":3}]})", "缺少字段 reviewers[0].username"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.changes);
        EXPECT_EQ(decodingFailure(with(kMergeRequest, c.changes), GitLabChangeRequestDTO::read),
                  QStringLiteral("无法解析 GitLab 返回的数据：") + QString::fromUtf8(c.failure));
    }
}

// The approval record has no required members, so "{}" decodes. Each approved_by element must wrap
// a user object.
TEST(GitLabRecordsTest, SmallRecordsAndToDos)
{
    const GitLabApprovalDTO empty = decoded<GitLabApprovalDTO>("{}");
    EXPECT_FALSE(empty.approved);
    EXPECT_FALSE(empty.approvalsLeft);
    EXPECT_FALSE(empty.approvedBy);
    const GitLabApprovalDTO approval = decoded<GitLabApprovalDTO>(
        R"({"approved":true,"approvals_left":0,"approved_by":[{"user":{"id":2,"username":"carol"}}]})");
    EXPECT_EQ(approval.approved, true);
    EXPECT_EQ(approval.approvalsLeft, 0);
    ASSERT_TRUE(approval.approvedBy);
    EXPECT_EQ(approval.approvedBy->at(0).user.username, "carol");
    // An approver given directly as a user object, without the "user" wrapper, fails at
    // approved_by[0].user.
    EXPECT_EQ(decodingFailure(R"({"approved_by":[{"id":2}]})", GitLabApprovalDTO::read),
              "无法解析 GitLab 返回的数据：缺少字段 approved_by[0].user");

    EXPECT_EQ(decoded<GitLabProjectLabelDTO>(R"({"id":1,"name":"Status:Todo","color":"#1d76db"})").name, "Status:Todo");
    EXPECT_EQ(decoded<GitLabNoteDTO>(R"({"id":77,"body":"B"})").id, 77);
    EXPECT_EQ(decoded<GitLabMarkdownDTO>(R"({"html":"<p>x</p>"})").html, "<p>x</p>");
    const GitLabChangesDTO changes = decoded<GitLabChangesDTO>(
        R"({"iid":7,"changes":[{"old_path":"a.txt","new_path":"b.txt","diff":"@@ -1 +1 @@\n","renamed_file":true}]})");
    ASSERT_EQ(changes.changes.size(), 1);
    EXPECT_EQ(changes.changes[0].oldPath, "a.txt");
    EXPECT_EQ(changes.changes[0].newPath, "b.txt");
    EXPECT_EQ(decodingFailure(R"({"changes":[{"old_path":"a","new_path":"a"}]})", GitLabChangesDTO::read),
              "无法解析 GitLab 返回的数据：缺少字段 changes[0].diff");

    const GitLabTodoDTO todo = decoded<GitLabTodoDTO>(kTodo);
    EXPECT_EQ(todo.id, 12);
    EXPECT_EQ(todo.actionName, "assigned");
    EXPECT_EQ(todo.targetType, "Issue");
    EXPECT_EQ(todo.target.webURL, QUrl("https://gitlab.example.com/group/app/-/issues/7"));
    EXPECT_EQ(todo.project.pathWithNamespace, "group/app");
    // A target whose web_url is null still decodes, leaving webURL empty; the notification mapping
    // later falls back to the project address.
    EXPECT_FALSE(decoded<GitLabTodoDTO>(with(kTodo, R"({"target":{"title":"Epic","web_url":null}})")).target.webURL);
    const QByteArray badProject = with(kTodo, R"({"project":{"path_with_namespace":"group/app"}})");
    EXPECT_EQ(decodingFailure("[" + QByteArray(kTodo) + "," + badProject + "]",
                              [](const JsonValueReader &v) { return v.list(GitLabTodoDTO::read); }),
              "无法解析 GitLab 返回的数据：缺少字段 [1].project.web_url");
}

// The mapping derives the draft flag, checks and changed-file count from several host members, and
// the identity's platform is again ignored in favour of gitlab.
TEST(GitLabRecordsTest, MergeRequestsMapWithDraftChecksAndFileCount)
{
    const RemoteRepositoryIdentity identity{HostingPlatform::github, "gitlab.example.com", "group", "app", "origin"};
    const ChangeRequest request =
        decoded<GitLabChangeRequestDTO>(
            with(
                kMergeRequest,
                R"({"description":"Body","labels":["bug"],"assignees":[{"id":2,"username":"carol"}],"merged_at":"2024-05-02T00:00:00Z"})"))
            .toChangeRequest(identity, std::nullopt);
    ChangeRequest expected;
    expected.id = {HostingPlatform::gitlab, "gitlab.example.com", "group/app", 12};
    expected.title = "Fix login";
    expected.body = "Body";
    expected.lifecycleState = ChangeRequestLifecycleState::opened;
    // With no approval data and no reviewers the decision is pending; the review-decision test
    // covers the other combinations.
    expected.reviewDecision = ReviewDecision::pending;
    expected.mergeability = Mergeability::mergeable;
    expected.isDraft = false;
    expected.sourceBranch = "fix/login";
    expected.targetBranch = "main";
    expected.author = PlatformUser{"bob"};
    expected.assignees = {PlatformUser{"carol"}};
    expected.labels = {PlatformLabel{"bug"}};
    // The head pipeline becomes one check named "Pipeline #" plus its id, with status "failed"
    // mapped to a failure conclusion and the pipeline page as its address.
    expected.checks = {ChangeRequestCheck{"Pipeline #481", CheckConclusion::failure,
                                          QUrl("https://gitlab.example.com/group/app/-/pipelines/481")}};
    // The string "3" is parsed into 3 through changedFileCount.
    expected.changedFiles = 3;
    expected.webURL = QUrl("https://gitlab.example.com/group/app/-/merge_requests/12");
    expected.createdAt = QDateTime(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC);
    expected.updatedAt = QDateTime(QDate(2024, 5, 1), QTime(9, 30), Qt::UTC);
    expected.mergedAt = QDateTime(QDate(2024, 5, 2), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(request, expected);

    struct DraftCase
    {
        const char *changes;
        bool isDraft;
    };
    // An explicit draft value decides alone. When draft is absent, work_in_progress decides. Only
    // when both are absent does the title count, and then only a "Draft:" prefix at the very
    // start, in any letter case, with or without a following space. "[Draft]", "WIP:" and a
    // leading space do not count.
    const DraftCase drafts[] = {
        {R"({"draft":false,"title":"Draft: x"})", false},
        {R"({"draft":true,"title":"x"})", true},
        {R"({"draft":"<remove>","work_in_progress":true,"title":"x"})", true},
        {R"({"draft":"<remove>","work_in_progress":false,"title":"Draft: x"})", false},
        {R"({"draft":"<remove>","work_in_progress":"<remove>","title":"DRAFT:x"})", true},
        {R"({"draft":"<remove>","work_in_progress":"<remove>","title":"draft: x"})", true},
        {R"({"draft":"<remove>","work_in_progress":"<remove>","title":" Draft: x"})", false},
        {R"({"draft":"<remove>","work_in_progress":"<remove>","title":"[Draft] x"})", false},
        {R"({"draft":"<remove>","work_in_progress":"<remove>","title":"WIP: x"})", false},
    };
    for (const DraftCase &c : drafts) {
        SCOPED_TRACE(c.changes);
        const ChangeRequest mapped =
            decoded<GitLabChangeRequestDTO>(with(kMergeRequest, c.changes)).toChangeRequest(identity, std::nullopt);
        EXPECT_EQ(mapped.isDraft, c.isDraft);
        // The title is kept as the host gives it.
        EXPECT_EQ(mapped.title,
                  QJsonDocument::fromJson(with(kMergeRequest, c.changes)).object().value("title").toString());
    }

    struct CountCase
    {
        std::optional<QString> text;
        std::optional<qint64> files;
    };
    // Only plain unsigned decimal digits that fit in qint64 give a count. "1000+", empty text, a
    // sign, a leading space, an overflowing value and absent text all give nullopt.
    for (const CountCase &c :
         {CountCase{QString("12"), 12}, CountCase{QString("1000+"), std::nullopt}, CountCase{QString(""), std::nullopt},
          CountCase{QString("-3"), std::nullopt}, CountCase{QString("+3"), std::nullopt},
          CountCase{QString(" 3"), std::nullopt}, CountCase{QString("99999999999999999999"), std::nullopt},
          CountCase{std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.text.value_or("(absent)").toStdString());
        EXPECT_EQ(GitLabChangeRequestDTO::changedFileCount(c.text), c.files);
    }

    // A null head pipeline leaves checks empty, and "MERGED" maps to merged regardless of case.
    // Without detailed_merge_status, merge_status cannot_be_merged gives conflicts. Absent
    // reviewers and assignees become empty lists, and additions and deletions stay unset.
    const ChangeRequest plain =
        decoded<GitLabChangeRequestDTO>(
            with(
                kMergeRequest,
                R"({"head_pipeline":null,"state":"MERGED","detailed_merge_status":"<remove>","merge_status":"cannot_be_merged","author":null,"reviewers":"<remove>","assignees":"<remove>"})"))
            .toChangeRequest(identity, std::nullopt);
    EXPECT_TRUE(plain.checks.isEmpty());
    EXPECT_EQ(plain.lifecycleState, ChangeRequestLifecycleState::merged);
    EXPECT_EQ(plain.mergeability, Mergeability::conflicts);
    EXPECT_FALSE(plain.author);
    EXPECT_TRUE(plain.assignees.isEmpty());
    EXPECT_TRUE(plain.reviewers.isEmpty());
    EXPECT_FALSE(plain.additions);
    EXPECT_FALSE(plain.deletions);
}

// Each approval case is mapped twice, once from the sample with no reviewers and once with one
// reviewer, so the table shows where reviewers change the result.
TEST(GitLabRecordsTest, TheReviewDecisionComesFromApprovalsElseFromReviewers)
{
    const RemoteRepositoryIdentity identity{HostingPlatform::gitlab, "gitlab.example.com", "group", "app", "origin"};
    const QByteArray withReviewer = with(kMergeRequest, R"({"reviewers":[{"id":21,"username":"alice"}]})");
    struct Case
    {
        const char *name;
        const char *approvals; // none: no approval data
        ReviewDecision withoutReviewers;
        ReviewDecision withReviewers;
    };
    // approved=true or any approver gives approved, whatever approvals_left says. approvals_left
    // above zero gives reviewRequired. With approvals_left at zero or the data missing entirely,
    // the result is pending, or reviewRequired once a reviewer is assigned. An empty "{}" stays
    // pending even with a reviewer.
    const Case cases[] = {
        {"no approval data", nullptr, ReviewDecision::pending, ReviewDecision::reviewRequired},
        {"approved though one is left", R"({"approved":true,"approvals_left":1})", ReviewDecision::approved,
         ReviewDecision::approved},
        {"approved by one",
         R"({"approved":false,"approvals_left":1,"approved_by":[{"user":{"id":2,"username":"carol"}}]})",
         ReviewDecision::approved, ReviewDecision::approved},
        {"none left", R"({"approved":false,"approvals_left":0,"approved_by":[]})", ReviewDecision::pending,
         ReviewDecision::reviewRequired},
        {"one left", R"({"approvals_left":1})", ReviewDecision::reviewRequired, ReviewDecision::reviewRequired},
        {"nothing known", "{}", ReviewDecision::pending, ReviewDecision::pending},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A null case pointer means no approval data is passed at all, which differs from passing
        // a decoded empty record.
        const std::optional<GitLabApprovalDTO> approvals =
            c.approvals ? std::optional(decoded<GitLabApprovalDTO>(c.approvals)) : std::nullopt;
        EXPECT_EQ(decoded<GitLabChangeRequestDTO>(kMergeRequest).toChangeRequest(identity, approvals).reviewDecision,
                  c.withoutReviewers);
        EXPECT_EQ(decoded<GitLabChangeRequestDTO>(withReviewer).toChangeRequest(identity, approvals).reviewDecision,
                  c.withReviewers);
    }
}

TEST(GitLabRecordsTest, ChangesJoinIntoOneDiffText)
{
    const GitLabChangesDTO changes = decoded<GitLabChangesDTO>(
        R"({"changes":[{"old_path":"a.txt","new_path":"b.txt","diff":"@@ -1 +1 @@\n-a\n+b\n"},)"
        R"({"old_path":"dir/with space.c","new_path":"dir/with space.c","diff":"@@ -0,0 +1 @@\n+x"}]})");
    // Each change gets a "diff --git a/old b/new" header line followed by its diff, and changes
    // are joined with a newline. Because the first diff already ends in a newline, a blank line
    // separates the two entries. Paths with spaces are written unquoted.
    EXPECT_EQ(changes.unifiedDiff(),
              "diff --git a/a.txt b/b.txt\n@@ -1 +1 @@\n-a\n+b\n\n"
              "diff --git a/dir/with space.c b/dir/with space.c\n@@ -0,0 +1 @@\n+x");
    // An empty change list gives empty text, not a lone header or newline.
    EXPECT_EQ(decoded<GitLabChangesDTO>(R"({"changes":[]})").unifiedDiff(), "");
}

TEST(GitLabRecordsTest, ToDosMapToUnreadNotifications)
{
    using K = ProviderNotificationKind;
    struct Case
    {
        const char *action;
        const char *target;
        K kind;
    };
    // Action names match in any case ("Assigned"). mentioned is a mention on any target, and
    // directly_addressed and review_requested on a merge request give changeRequest. Other actions
    // such as build_failed and marked fall back to the target type, also matched in any case,
    // where MergeRequest, Issue and Pipeline give their own kinds. Commit, Epic and a spaced
    // "Merge Request" give other.
    const Case cases[] = {
        {"directly_addressed", "MergeRequest", K::changeRequest},
        {"mentioned", "Issue", K::mention},
        {"mentioned", "MergeRequest", K::mention},
        {"assigned", "MergeRequest", K::assignment},
        {"Assigned", "Issue", K::assignment},
        {"review_requested", "MergeRequest", K::changeRequest},
        {"build_failed", "MergeRequest", K::changeRequest},
        {"build_failed", "Issue", K::issue},
        {"build_failed", "Commit", K::other},
        {"marked", "Epic", K::other},
        {"marked", "mergerequest", K::changeRequest},
        {"marked", "MERGEREQUEST", K::changeRequest},
        {"marked", "Pipeline", K::ci},
        {"marked", "Merge Request", K::other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.action) + " on " + c.target);
        const QByteArray json = with(
            kTodo, (QStringLiteral(R"({"action_name":"%1","target_type":"%2"})").arg(c.action, c.target)).toUtf8());
        const ProviderNotification notification =
            decoded<GitLabTodoDTO>(json).toProviderNotification("gitlab.example.com");
        EXPECT_EQ(notification.kind, c.kind);
        // The reason keeps the action text exactly as sent, including its letter case.
        EXPECT_EQ(notification.reason, QString::fromUtf8(c.action));
    }

    const ProviderNotification mapped = decoded<GitLabTodoDTO>(kTodo).toProviderNotification("gitlab.example.com");
    EXPECT_EQ(mapped,
              (ProviderNotification{"12", HostingPlatform::gitlab, "gitlab.example.com", K::assignment, "启动时崩溃",
                                    "assigned", "group/app", QUrl("https://gitlab.example.com/group/app/-/issues/7"),
                                    true, QDateTime(QDate(2024, 5, 3), QTime(10, 0), Qt::UTC)}));
    // A null, missing or empty target address falls back to the project's web_url. The host
    // argument ("h") plays no part in building it.
    for (const char *target : {R"({"target":{"title":"T","web_url":null}})", R"({"target":{"title":"T"}})",
                               R"({"target":{"title":"T","web_url":""}})"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(decoded<GitLabTodoDTO>(with(kTodo, target)).toProviderNotification("h").webURL,
                  QUrl("https://gitlab.example.com/group/app"));
    }
}
