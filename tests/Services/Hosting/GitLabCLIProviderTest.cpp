/*
 * Tests `GitLabCLIProvider` against `FakeCli`, a fake glab that answers argument lists that match
 * its rules and records each run's arguments and working directory. The fixture points a provider
 * at that fake. `api` builds the argument list the provider is expected to send, and `runs`
 * returns every recorded list while checking where each command ran. Most tests compare the full
 * sequence of runs, so the order of requests, the lookups made before a write and the absence of
 * requests after a failed check are all part of what is verified. Errors are compared by their
 * localized text through `failureOf`.
 */
#include "Services/Hosting/GitLabCLIProvider.h"

#include "Platform/CLICommandError.h"
#include "Services/Hosting/HostingProviderError.h"
#include "Support/AwaitFuture.h"
#include "Support/FakeCli.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kGitLabHost = QStringLiteral("gitlab.example.com");

QByteArray issueJSON(int iid, const char *state = "opened", const char *labels = R"(["status:todo","docs"])")
{
    return QStringLiteral(R"({"id":%1,"iid":%2,"title":"Crash %2","description":null,"state":"%3","labels":%4,
"created_at":"2024-05-01T08:30:00Z","updated_at":"2024-05-02T08:30:00Z","closed_at":null,"milestone":null,
"assignees":[{"id":11,"username":"alice","name":"Alice"}],"author":{"id":12,"username":"bob"},"due_date":"2024-05-31",
"web_url":"https://gitlab.example.com/group/app/-/issues/%2"})")
        .arg(900 + iid)
        .arg(iid)
        .arg(QString::fromUtf8(state), QString::fromUtf8(labels))
        .toUtf8();
}

// The id is offset from the iid in the same way (1200 + iid). `changes_count` is a JSON string,
// and a later test expects it to become the number 2. The reviewers text is inserted raw and must
// therefore be a JSON array.
QByteArray mergeRequestJSON(int iid, const char *reviewers = "[]")
{
    return QStringLiteral(R"({"id":%1,"iid":%2,"title":"Fix %2","description":"Body","state":"opened","labels":[],
"created_at":"2024-05-01T08:30:00Z","updated_at":"2024-05-01T09:30:00Z","source_branch":"feature","target_branch":"main",
"author":{"id":12,"username":"bob"},"reviewers":%3,"merge_status":"can_be_merged","changes_count":"2","head_pipeline":null,
"web_url":"https://gitlab.example.com/group/app/-/merge_requests/%2"})")
        .arg(1200 + iid)
        .arg(iid)
        .arg(QString::fromUtf8(reviewers))
        .toUtf8();
}

// The reply to "api user": the listing tests resolve "@me" to "alice" from it, and the status test
// reads name, avatar and profile address from it.
const QByteArray kAlice =
    R"({"id":11,"username":"alice","name":"Alice","avatar_url":"https://gitlab.example.com/a.png","web_url":"https://gitlab.example.com/alice"})";

class GitLabCLIProviderTest : public ::testing::Test
{
protected:
    // Declared before `provider`, because members are initialized in declaration order and the
    // provider takes `glab.locator()` when it is built.
    FakeCli glab{QStringLiteral("glab")};
    // The temporary folder stands in as the repository checkout; `runs` checks that every command
    // ran inside it.
    QTemporaryDir repository;
    GitLabCLIProvider provider{defaultCommandRunner(), glab.locator()};
    const RemoteRepositoryIdentity identity{HostingPlatform::gitlab, kGitLabHost, "group", "app", "origin"};

    QString folder() const { return repository.path(); }

    // "api", the path, "--hostname" and the host, then `rest`.
    static QStringList api(const QString &path, const QStringList &rest = {})
    {
        // The host always follows "--hostname" right after the path, and any method or fields come
        // after it, matching what `apiArguments` produces.
        return QStringList{QStringLiteral("api"), path, QStringLiteral("--hostname"), kGitLabHost} + rest;
    }

    // The argv of every run so far; each ran in the repository folder.
    QList<QStringList> runs() const { return runs(glab); }
    QList<QStringList> runs(const FakeCli &cli) const
    {
        QList<QStringList> all;
        for (const FakeCli::Invocation &call : cli.invocations()) {
            // The recorded working directory must equal the canonical form of the folder, so a run
            // in any other directory fails here. The argument list is printed to show which run it
            // was.
            EXPECT_EQ(call.workingDirectory, QDir(folder()).canonicalPath()) << call.arguments.join(' ').toStdString();
            all << call.arguments;
        }
        return all;
    }

    // The text of what `work` throws; empty when it returns.
    template<typename F> static QString failureOf(F &&work)
    {
        // Only `AppError` is caught; anything else escapes and fails the test. An empty result
        // means no error was thrown.
        try {
            work();
        } catch (const AppError &error) {
            return error.localizedDescription();
        }
        return {};
    }
};

} // namespace

TEST_F(GitLabCLIProviderTest, StatusAsksTheVersionAndTheUserOfTheHostWithoutAFolder)
{
    // The status reply's version text is kept as printed, date included, with the trailing newline
    // dropped.
    glab.on({"--version"}, FakeCli::output("glab 1.36.0 (2024-01-18)\n"));
    glab.on({"api", "user", "--hostname", kGitLabHost}, FakeCli::output(kAlice));
    const ProviderStatus status = provider.status(kGitLabHost);

    EXPECT_EQ(
        status.state,
        ProviderConnectionState::ready(PlatformUser{"alice", QString("Alice"), QUrl("https://gitlab.example.com/a.png"),
                                                    QUrl("https://gitlab.example.com/alice")},
                                       "glab 1.36.0 (2024-01-18)"));
    using C = ProviderCapability;
    // All eight capabilities are reported once the user reply reads.
    EXPECT_EQ(status.capabilities,
              QSet<ProviderCapability>({C::workItems, C::workItemCustomStatus, C::workItemPriority, C::changeRequests,
                                        C::approvals, C::changeRequestsMerge, C::checks, C::notifications}));
    EXPECT_EQ(status.executablePath, glab.path());
    const QList<FakeCli::Invocation> calls = glab.invocations();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].arguments, QStringList({"--version"}));
    EXPECT_EQ(calls[1].arguments, api("user"));
    // Status takes a host but no folder, so both commands run in the process's current directory.
    for (const FakeCli::Invocation &call : calls)
        EXPECT_EQ(call.workingDirectory, QDir::current().canonicalPath());
}

TEST_F(GitLabCLIProviderTest, StatusWhenNotLoggedInOrAnsweredInAnotherShape)
{
    glab.on({"--version"}, FakeCli::output("glab 1.36.0\n"));
    // A failing "api user" makes the state unauthenticated. The message quotes the command without
    // "--hostname", then the exit code and the trimmed stderr.
    glab.on({"api", "user", "--hostname", "logged-out.example.com"},
            FakeCli::failure("glab: 401 Unauthorized. Run glab auth login\n", 1));
    glab.on({"api", "user", "--hostname", "odd.example.com"}, FakeCli::output("{}"));

    const ProviderStatus loggedOut = provider.status("logged-out.example.com");
    EXPECT_EQ(loggedOut.state,
              ProviderConnectionState::unauthenticated(
                  "命令 glab api user 执行失败（1）：glab: 401 Unauthorized. Run glab auth login"));
    EXPECT_TRUE(loggedOut.capabilities.isEmpty());
    EXPECT_EQ(loggedOut.executablePath, glab.path());

    const ProviderStatus odd = provider.status("odd.example.com");
    // A reply without `id` counts as a failed connection, with the decoding text, not as
    // unauthenticated.
    EXPECT_EQ(odd.state, ProviderConnectionState::failed("无法解析 GitLab 返回的数据：缺少字段 id"));
    EXPECT_TRUE(odd.capabilities.isEmpty());

    // Without an executable there is no path, the state is `executableMissing`, and the capability
    // set is empty.
    const ProviderStatus missing =
        GitLabCLIProvider(defaultCommandRunner(), FakeCli::emptyLocator()).status(kGitLabHost);
    EXPECT_EQ(
        missing,
        (ProviderStatus{
            HostingPlatform::gitlab, kGitLabHost, std::nullopt, ProviderConnectionState::executableMissing(), {}}));
}

TEST_F(GitLabCLIProviderTest, RequestArgumentsFollowTheMethodSortedFieldsThenOrderedPairs)
{
    struct Case
    {
        const char *name;
        QString method;
        GitLabCLIProvider::Fields fields;
        GitLabCLIProvider::FieldPairs pairs;
        QStringList tail;
    };
    // "GET" adds no method flag. The lowercase "get" is passed on as written, so the check
    // compares case-sensitively. Fields are sorted by key in code-point order, which puts "Zed"
    // before "description". Pairs follow the fields in their given order, duplicates included. A
    // value containing "=" or a line break stays one argument.
    const Case cases[] = {
        {"a GET adds no method", "GET", {}, {}, {}},
        {"the method as written", "get", {}, {}, {"--method", "get"}},
        {"fields sorted by key, pairs after them in order",
         "POST",
         {{"title", "T"}, {"description", "D"}, {"Zed", "z"}, {"labels", "a,b"}},
         {{"b", "2"}, {"a", "1"}, {"b", "3"}},
         {"--method", "POST", "--raw-field", "Zed=z", "--raw-field", "description=D", "--raw-field", "labels=a,b",
          "--raw-field", "title=T", "--raw-field", "b=2", "--raw-field", "a=1", "--raw-field", "b=3"}},
        {"a value with = and a line break stays one argument",
         "PUT",
         {{"body", "a=b\nc d"}},
         {},
         {"--method", "PUT", "--raw-field", "body=a=b\nc d"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            GitLabCLIProvider::apiArguments("projects/group%2Fapp/issues", kGitLabHost, c.method, c.fields, c.pairs),
            api("projects/group%2Fapp/issues", c.tail));
    }

    // The request function runs exactly those arguments and reads the reply with the caller's reader.
    glab.on(api("projects/group%2Fapp/issues",
                {"--method", "POST", "--raw-field", "a=1", "--raw-field", "z=2", "--raw-field", "k=v"}),
            FakeCli::output(R"({"id":77})"));
    // The fields {z, a} are sent sorted as a=1 then z=2, and the pair k=v follows them. The reply
    // is read with the reader the caller passes, here `GitLabNoteDTO::read`.
    const GitLabNoteDTO note = provider.api("projects/group%2Fapp/issues", kGitLabHost, folder(), "POST",
                                            {{"z", "2"}, {"a", "1"}}, {{"k", "v"}}, GitLabNoteDTO::read);
    EXPECT_EQ(note.id, 77);
    EXPECT_EQ(runs().size(), 1);
}

TEST_F(GitLabCLIProviderTest, ProjectPathsAndEndpointsEscapeWhatGitLabOrGlabWouldReadOtherwise)
{
    struct PathCase
    {
        const char *path;
        const char *encoded;
    };
    // Slashes, spaces, "+", ":", ",", "@" and an emoji's UTF-8 bytes are percent-encoded, while
    // "-", ".", "_" and "~" stay literal. The accented and CJK letters in the third case stay
    // unencoded.
    for (const PathCase &c : {PathCase{"group/app", "group%2Fapp"},
                              PathCase{"group/sub-group/app.name_1~x", "group%2Fsub-group%2Fapp.name_1~x"},
                              PathCase{"组/项目 ä", "组%2F项目%20ä"}, PathCase{"a+b:c,d@e", "a%2Bb%3Ac%2Cd%40e"},
                              PathCase{"emoji😀/x", "emoji%F0%9F%98%80%2Fx"}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GitLabCLIProvider::encodedProjectPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.encoded));
    }

    // With no query items no "?" is added. A nullopt value yields a bare key such as "&flag". Keys
    // and values are encoded, non-ASCII included, and the items keep the order in which they were
    // given.
    EXPECT_EQ(GitLabCLIProvider::endpoint("projects/group%2Fapp/issues", {}), "projects/group%2Fapp/issues");
    EXPECT_EQ(GitLabCLIProvider::endpoint("projects/group%2Fapp/issues",
                                          {{"search", "c++ :id, x=y&z"}, {"flag", std::nullopt}, {"名", "值~._-"}}),
              "projects/group%2Fapp/issues?search=c%2B%2B%20%3Aid%2C%20x%3Dy%26z&flag&%E5%90%8D=%E5%80%BC~._-");
}

TEST_F(GitLabCLIProviderTest, ListingResolvesMeFirstAndSendsTheQueryInItsOrder)
{
    glab.on(api("user"), FakeCli::output(kAlice));
    // "@me" becomes alice's username, and a limit of 250 is sent as per_page=100. The query items
    // appear in the order scope, per_page, state, assignee.
    const QString opened = "projects/group%2Fapp/issues?scope=all&per_page=100&state=opened&assignee_username=alice";
    glab.on(api(opened), FakeCli::output("[" + issueJSON(7) + "," + issueJSON(8, "closed") + "]"));

    WorkItemQuery query;
    query.lifecycleState = WorkItemLifecycleState::opened;
    query.assignee = "@me";
    query.limit = 250;
    const QList<WorkItem> items = provider.listWorkItems(identity, folder(), query);
    // The user lookup for "@me" runs before the listing.
    EXPECT_EQ(runs(), QList<QStringList>({api("user"), api(opened)}));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, (RemoteEntityID{HostingPlatform::gitlab, kGitLabHost, "group/app", 7}));
    EXPECT_EQ(items[0].workflowStatus->category, WorkItemStatusCategory::todo);
    EXPECT_EQ(items[0].assignees, QList<PlatformUser>({PlatformUser{"alice", QString("Alice")}}));
    EXPECT_EQ(items[1].lifecycleState, WorkItemLifecycleState::closed);

    struct Case
    {
        const char *name;
        WorkItemQuery query;
        const char *path;
    };
    // A limit of 0 is sent as per_page=1. A query without a lifecycle state sends no state. Labels
    // are joined with "," and then encoded.
    WorkItemQuery searched;
    searched.limit = 0;
    searched.searchText = "c++ :id";
    searched.labels = {"status:todo", "docs"};
    // "@ME" in upper case is not resolved; it is sent as the literal username "%40ME". An empty
    // search text is left out.
    WorkItemQuery upperMe;
    upperMe.assignee = "@ME";
    upperMe.searchText = "";
    upperMe.lifecycleState = WorkItemLifecycleState::closed;
    upperMe.limit = 100;
    WorkItemQuery emptyAssignee;
    emptyAssignee.assignee = "";
    emptyAssignee.limit = 42;
    const Case cases[] = {
        {"all states, search and labels escaped", searched,
         "projects/group%2Fapp/issues?scope=all&per_page=1&search=c%2B%2B%20%3Aid&labels=status%3Atodo%2Cdocs"},
        {"@ME is a name like any other", upperMe,
         "projects/group%2Fapp/issues?scope=all&per_page=100&state=closed&assignee_username=%40ME"},
        {"an empty assignee sends nothing", emptyAssignee, "projects/group%2Fapp/issues?scope=all&per_page=42"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing only empties the record of runs; the rules added earlier keep answering.
        glab.clearInvocations();
        glab.on(api(c.path), FakeCli::output("[]"));
        EXPECT_TRUE(provider.listWorkItems(identity, folder(), c.query).isEmpty());
        // No "api user" run appears for any of these cases, so only the exact text "@me" triggers
        // the lookup.
        EXPECT_EQ(runs(), QList<QStringList>({api(c.path)}));
    }
}

TEST_F(GitLabCLIProviderTest, OneIssueAndItsSimpleChanges)
{
    const QString issue = "projects/group%2Fapp/issues/7";
    glab.on(api(issue), FakeCli::output(issueJSON(7)));
    // Closing and reopening are PUTs of `state_event`, and a comment is a POST to "/notes".
    glab.on(api(issue, {"--method", "PUT", "--raw-field", "state_event=close"}),
            FakeCli::output(issueJSON(7, "closed")));
    glab.on(api(issue, {"--method", "PUT", "--raw-field", "state_event=reopen"}), FakeCli::output(issueJSON(7)));
    glab.on(api(issue + "/notes", {"--method", "POST", "--raw-field", "body=B"}),
            FakeCli::output(R"({"id":1,"body":"B"})"));
    // An empty label list is still sent as "labels=" so that the host clears them.
    glab.on(api(issue, {"--method", "PUT", "--raw-field", "labels="}), FakeCli::output(issueJSON(7, "opened", "[]")));

    EXPECT_EQ(provider.workItem(7, identity, folder()).title, "Crash 7");
    provider.closeWorkItem(7, identity, folder());
    provider.reopenWorkItem(7, identity, folder());
    provider.addWorkItemComment(7, "B", identity, folder());
    const WorkItem relabelled = provider.updateWorkItemLabels(7, {}, identity, folder());
    EXPECT_TRUE(relabelled.labels.isEmpty());
    // With no labels left, the returned item has no workflow status either.
    EXPECT_FALSE(relabelled.workflowStatus);

    EXPECT_EQ(runs(),
              QList<QStringList>({
                  api(issue),
                  api(issue, {"--method", "PUT", "--raw-field", "state_event=close"}),
                  api(issue, {"--method", "PUT", "--raw-field", "state_event=reopen"}),
                  api(issue + "/notes", {"--method", "POST", "--raw-field", "body=B"}),
                  api(issue, {"--method", "PUT", "--raw-field", "labels="}),
              }));
}

TEST_F(GitLabCLIProviderTest, RepliesThatAreOnlyCheckedMustStillRead)
{
    const QString issue = "projects/group%2Fapp/issues/7";
    // Close and comment only need their replies to succeed, yet an empty body or a note without
    // `id` still raises a decoding error.
    glab.on(api(issue, {"--method", "PUT", "--raw-field", "state_event=close"}), FakeCli::output(""));
    glab.on(api(issue + "/notes", {"--method", "POST", "--raw-field", "body=B"}), FakeCli::output(R"({"body":"B"})"));
    EXPECT_EQ(failureOf([&] { provider.closeWorkItem(7, identity, folder()); }),
              "无法解析 GitLab 返回的数据：不是有效的 JSON");
    EXPECT_EQ(failureOf([&] { provider.addWorkItemComment(7, "B", identity, folder()); }),
              "无法解析 GitLab 返回的数据：缺少字段 id");
}

TEST_F(GitLabCLIProviderTest, LabelsAreCreatedOnlyWhenMissingInNameOrder)
{
    const QString labels = "projects/group%2Fapp/labels";
    const QStringList listing = api(labels + "?per_page=100");
    // The "#"-prefixed colour comes before the name only because fields are sent sorted by key.
    const auto create = [&](const char *name, const char *color) {
        return api(
            labels,
            {"--method", "POST", "--raw-field", QString("color=#") + color, "--raw-field", QString("name=") + name});
    };

    struct Case
    {
        const char *name;
        QList<QString> wanted;
        QByteArray existing;
        QList<QStringList> runs;
    };
    // Only labels that have a known colour are considered: "docs" and "bug" never are, and when
    // none of the wanted labels qualifies even the listing is skipped. An existing label matches
    // regardless of letter case. Missing labels are created once each, in name order, so p0 comes
    // before p1.
    const Case cases[] = {
        {"missing: created with its colour; docs is never created",
         {"status:todo", "docs"},
         R"([{"name":"bug"}])",
         {listing, create("status:todo", "1d76db")}},
        {"present in another case: listing only", {"status:todo", "docs"}, R"([{"name":"Status:Todo"}])", {listing}},
        {"p0 before p1, duplicates once",
         {"priority:p1", "priority:p0", "priority:p1"},
         "[]",
         {listing, create("priority:p0", "b60205"), create("priority:p1", "d93f0b")}},
        {"no label with a colour: no request", {"docs", "bug"}, "[]", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake for each case keeps each case's runs and its listing reply apart.
        FakeCli cli(QStringLiteral("glab"));
        cli.on(listing, FakeCli::output(c.existing));
        cli.on(create("status:todo", "1d76db"), FakeCli::output(R"({"id":1,"name":"status:todo"})"));
        cli.on(create("priority:p0", "b60205"), FakeCli::output(R"({"id":2,"name":"priority:p0"})"));
        cli.on(create("priority:p1", "d93f0b"), FakeCli::output(R"({"id":3,"name":"priority:p1"})"));
        GitLabCLIProvider(defaultCommandRunner(), cli.locator()).ensureLabels(c.wanted, identity, folder());
        EXPECT_EQ(runs(cli), c.runs);
    }
}

TEST_F(GitLabCLIProviderTest, CreatingAnIssueEnsuresLabelsLooksUpPeopleAndTheMilestoneThenPosts)
{
    glab.on(api("projects/group%2Fapp/labels?per_page=100"), FakeCli::output(R"([{"name":"status:todo"}])"));
    glab.on(api("user"), FakeCli::output(R"({"id":11,"username":"bob"})"));
    // Of the two matches, "Bob" with id 11 is chosen because it equals "bob" ignoring case;
    // "bobby" is not a match.
    glab.on(api("users?username=bob"), FakeCli::output(R"([{"id":10,"username":"bobby"},{"id":11,"username":"Bob"}])"));
    glab.on(api("users?username=carol"), FakeCli::output(R"([{"id":12,"username":"carol"}])"));
    // The title must match exactly, so id 5 is chosen over "sprint 5".
    glab.on(api("projects/group%2Fapp/milestones?title=Sprint%205"),
            FakeCli::output(R"([{"id":4,"title":"sprint 5"},{"id":5,"title":"Sprint 5"}])"));
    // The sorted fields (description, labels, title) come first, then the pairs: assignee ids in
    // input order and the milestone id. "@me" resolves to bob, id 11. The empty assignee is
    // skipped.
    const QStringList post =
        api("projects/group%2Fapp/issues",
            {"--method", "POST", "--raw-field", "description=", "--raw-field", "labels=status:todo,docs", "--raw-field",
             "title=T", "--raw-field", "assignee_ids=11,12", "--raw-field", "milestone_id=5"});
    glab.on(post, FakeCli::output(issueJSON(31)));

    CreateWorkItemInput input;
    input.title = "T";
    input.labels = {"status:todo", "docs"};
    input.assignees = {"@me", "", "carol"};
    input.milestone = "Sprint 5";
    const WorkItem created = provider.createWorkItem(identity, folder(), input);
    EXPECT_EQ(created.id.number, 31);
    EXPECT_EQ(created.webURL, QUrl("https://gitlab.example.com/group/app/-/issues/31"));
    // The labels are ensured first, then "@me" is resolved, then each user and the milestone are
    // looked up, and only then does the POST run.
    EXPECT_EQ(runs(),
              QList<QStringList>({
                  api("projects/group%2Fapp/labels?per_page=100"),
                  api("user"),
                  api("users?username=bob"),
                  api("users?username=carol"),
                  api("projects/group%2Fapp/milestones?title=Sprint%205"),
                  post,
              }));

    // Nothing else named: no label, user or milestone request, only the post.
    glab.clearInvocations();
    // "title=a=b" shows the title is not split at "=". An empty milestone sends no milestone
    // lookup and no milestone id.
    const QStringList plain = api("projects/group%2Fapp/issues",
                                  {"--method", "POST", "--raw-field", "description=Body", "--raw-field", "title=a=b"});
    glab.on(plain, FakeCli::output(issueJSON(32)));
    CreateWorkItemInput bare;
    bare.title = "a=b";
    bare.body = "Body";
    bare.milestone = "";
    EXPECT_EQ(provider.createWorkItem(identity, folder(), bare).id.number, 32);
    EXPECT_EQ(runs(), QList<QStringList>({plain}));
}

TEST_F(GitLabCLIProviderTest, UnknownPeopleAndMilestonesStopBeforeAnythingIsCreated)
{
    glab.on(api("projects/group%2Fapp/labels?per_page=100"), FakeCli::output("[]"));
    glab.on(api("users?username=bob"), FakeCli::output(R"([{"id":10,"username":"bobby"}])"));
    glab.on(api("users?username=nobody"), FakeCli::output("[]"));
    glab.on(api("projects/group%2Fapp/milestones?title=Sprint%205"),
            FakeCli::output(R"([{"id":4,"title":"sprint 5"}])"));

    // A lookup that finds no exact username fails without returning the partial match "bobby".
    EXPECT_EQ(failureOf([&] { provider.userID("bob", identity, folder()); }),
              "命令 glab api users 返回了无法解析的数据：找不到 GitLab 用户 bob");
    EXPECT_EQ(failureOf([&] { provider.userID("nobody", identity, folder()); }),
              "命令 glab api users 返回了无法解析的数据：找不到 GitLab 用户 nobody");
    EXPECT_EQ(failureOf([&] { provider.milestoneID(QString("Sprint 5"), identity, folder()); }),
              "命令 glab api milestones 返回了无法解析的数据：找不到里程碑 Sprint 5");
    // No milestone means no id.
    EXPECT_EQ(provider.milestoneID(std::nullopt, identity, folder()), std::nullopt);

    glab.clearInvocations();
    CreateWorkItemInput input;
    input.title = "T";
    input.assignees = {"bob"};
    EXPECT_EQ(failureOf([&] { provider.createWorkItem(identity, folder(), input); }),
              "命令 glab api users 返回了无法解析的数据：找不到 GitLab 用户 bob");
    // Creation stops at the first failed user lookup, so nothing is posted. The input has no
    // labels, so no label listing runs either.
    EXPECT_EQ(runs(), QList<QStringList>({api("users?username=bob")}));
}

TEST_F(GitLabCLIProviderTest, ToolFailuresReachTheCallerWithTheirOwnTexts)
{
    // No glab: nothing starts.
    GitLabCLIProvider missing(defaultCommandRunner(), FakeCli::emptyLocator());
    WorkItemQuery query;
    query.assignee = "@me";
    // With no executable, both the listing and the single read fail with the missing-glab text
    // instead of starting a process.
    EXPECT_EQ(failureOf([&] { missing.listWorkItems(identity, folder(), query); }), "未安装 glab，无法访问 GitLab");
    EXPECT_EQ(failureOf([&] { missing.workItem(7, identity, folder()); }), "未安装 glab，无法访问 GitLab");

    glab.on(api("projects/group%2Fapp/issues/404"), FakeCli::failure("glab: 404 Not Found (HTTP 404)\n", 1));
    // This reply is set up so that, with the one-second timeout set below, the run is expected to
    // time out.
    glab.on(api("projects/group%2Fapp/issues/8"), FakeCli::Reply{issueJSON(8), {}, 0, 5});
    glab.on(api("projects/group%2Fapp/issues?scope=all&per_page=100"), FakeCli::output("[" + issueJSON(1) + ",{}]"));
    EXPECT_EQ(failureOf([&] { provider.workItem(404, identity, folder()); }),
              "命令 glab api projects/group%2Fapp/issues/404 执行失败（1）：glab: 404 Not Found (HTTP 404)");
    // A decoding failure inside a listing names the element's index, here "[1].iid" for the "{}"
    // element.
    EXPECT_EQ(failureOf([&] { provider.listWorkItems(identity, folder(), {}); }),
              "无法解析 GitLab 返回的数据：缺少字段 [1].iid");

    provider.setTimeoutSeconds(1);
    // The timeout text quotes the full argument list, "--hostname" included, unlike the exit-code
    // text, which stops at the path.
    EXPECT_EQ(failureOf([&] { provider.workItem(8, identity, folder()); }).toStdString(),
              "命令 glab api projects/group%2Fapp/issues/8 --hostname gitlab.example.com 在 1 秒后超时");
}

TEST_F(GitLabCLIProviderTest, TheFutureFormCarriesResultsAndErrors)
{
    glab.on(api("projects/group%2Fapp/issues/7"), FakeCli::output(issueJSON(7)));
    // The provider is copied into a shared pointer so that the asynchronous call can keep it alive
    // while it runs.
    const auto shared = std::make_shared<GitLabCLIProvider>(provider);
    const WorkItem item = awaitResult(HostingProviders::async(shared, &WorkItemProviding::workItem, qint64(7), identity,
                                                              folder(), Async::CancellationToken()));
    EXPECT_EQ(item.title, "Crash 7");

    QFuture<WorkItem> failing = HostingProviders::async(shared, &WorkItemProviding::workItem, qint64(9), identity,
                                                        folder(), Async::CancellationToken());
    // The unmatched argument list makes the fake fail with exit code 1, and `awaitResult` rethrows
    // that error.
    EXPECT_EQ(failureOf([&] { awaitResult(failing); }),
              "命令 glab api projects/group%2Fapp/issues/9 执行失败（1）：fake glab: no rule matches");
}

TEST_F(GitLabCLIProviderTest, ListingMergeRequestsResolvesMeAndSendsTheQueryInItsOrder)
{
    glab.on(api("user"), FakeCli::output(R"({"id":1,"username":"me"})"));
    const QString listing =
        "projects/group%2Fapp/merge_requests?scope=all&per_page=1&author_username=me&reviewer_username=bob";
    glab.on(
        api(listing),
        FakeCli::output("[" + mergeRequestJSON(7, R"([{"id":2,"username":"bob"}])") + "," + mergeRequestJSON(8) + "]"));

    ChangeRequestQuery query;
    query.lifecycleState = std::nullopt;
    query.author = "@me";
    query.reviewer = "bob";
    query.limit = -5;
    const QList<ChangeRequest> requests = provider.listChangeRequests(identity, folder(), query);
    EXPECT_EQ(runs(), QList<QStringList>({api("user"), api(listing)}));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].id, (RemoteEntityID{HostingPlatform::gitlab, kGitLabHost, "group/app", 7}));
    // No approvals are read for a list: reviewers alone decide.
    EXPECT_EQ(requests[0].reviewDecision, ReviewDecision::reviewRequired);
    // A merge request with no reviewers is pending.
    EXPECT_EQ(requests[1].reviewDecision, ReviewDecision::pending);
    // The string "2" in `changes_count` is read as the number 2.
    EXPECT_EQ(requests[1].changedFiles, 2);

    struct Case
    {
        const char *name;
        ChangeRequestQuery query;
        const char *path;
    };
    // A limit of 250 becomes per_page=100, an empty author is left out, and ":", " " and "+" in
    // the search text are encoded.
    ChangeRequestQuery merged;
    merged.lifecycleState = ChangeRequestLifecycleState::merged;
    merged.author = "";
    merged.searchText = "fix: a+b";
    merged.limit = 250;
    ChangeRequestQuery opened;
    opened.lifecycleState = ChangeRequestLifecycleState::opened;
    // "@ME" as reviewer is not resolved, just as in the issue listing.
    opened.reviewer = "@ME";
    opened.searchText = "";
    opened.limit = 30;
    const Case cases[] = {
        {"merged, search escaped, an empty author sends nothing", merged,
         "projects/group%2Fapp/merge_requests?scope=all&per_page=100&state=merged&search=fix%3A%20a%2Bb"},
        {"@ME is a name", opened,
         "projects/group%2Fapp/merge_requests?scope=all&per_page=30&state=opened&reviewer_username=%40ME"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        glab.clearInvocations();
        glab.on(api(c.path), FakeCli::output("[]"));
        EXPECT_TRUE(provider.listChangeRequests(identity, folder(), c.query).isEmpty());
        EXPECT_EQ(runs(), QList<QStringList>({api(c.path)}));
    }
}

TEST_F(GitLabCLIProviderTest, OneMergeRequestFoldsInItsApprovalsWhenTheyCanBeRead)
{
    const QString request = "projects/group%2Fapp/merge_requests/7";
    glab.on(api(request), FakeCli::output(mergeRequestJSON(7, R"([{"id":2,"username":"alice"}])")));
    // An `approved` answer of true decides the review state even though one approval is still
    // left.
    glab.on(api(request + "/approvals"), FakeCli::output(R"({"approved":true,"approvals_left":1,"approved_by":[]})"));
    const ChangeRequest approved = provider.changeRequest(7, identity, folder());
    EXPECT_EQ(approved.reviewDecision, ReviewDecision::approved);
    EXPECT_EQ(approved.body, QString("Body"));
    EXPECT_EQ(runs(), QList<QStringList>({api(request), api(request + "/approvals")}));

    // A failing or null approvals answer is dropped; the request stands on its reviewers.
    struct Case
    {
        const char *name;
        FakeCli::Reply approvals;
        const char *reviewers;
        ReviewDecision decision;
    };
    // The approvals request always runs, but a failed, null or differently shaped answer is
    // dropped. The decision then falls back to reviewers: some reviewers mean review required,
    // none mean pending. Each case still records two runs.
    const Case cases[] = {
        {"exit 1, reviewers", FakeCli::failure("glab: 403 Forbidden\n", 1), R"([{"id":2,"username":"alice"}])",
         ReviewDecision::reviewRequired},
        {"exit 1, no reviewers", FakeCli::failure("glab: 403 Forbidden\n", 1), "[]", ReviewDecision::pending},
        {"JSON null", FakeCli::output("null\n"), R"([{"id":2,"username":"alice"}])", ReviewDecision::reviewRequired},
        {"another shape", FakeCli::output(R"({"approved":"yes"})"), "[]", ReviewDecision::pending},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeCli cli(QStringLiteral("glab"));
        cli.on(api(request), FakeCli::output(mergeRequestJSON(7, c.reviewers)));
        cli.on(api(request + "/approvals"), c.approvals);
        EXPECT_EQ(GitLabCLIProvider(defaultCommandRunner(), cli.locator())
                      .changeRequest(7, identity, folder())
                      .reviewDecision,
                  c.decision);
        EXPECT_EQ(runs(cli).size(), 2);
    }

    // The request itself must read.
    FakeCli cli(QStringLiteral("glab"));
    cli.on(api("projects/group%2Fapp/merge_requests/404"), FakeCli::failure("glab: 404 Not Found\n", 1));
    EXPECT_EQ(failureOf([&] {
                  GitLabCLIProvider(defaultCommandRunner(), cli.locator()).changeRequest(404, identity, folder());
              }),
              "命令 glab api projects/group%2Fapp/merge_requests/404 执行失败（1）：glab: 404 Not Found");
    // When the merge request itself fails, the approvals are never asked for.
    EXPECT_EQ(runs(cli).size(), 1);
}

TEST_F(GitLabCLIProviderTest, CreatingAMergeRequestLooksUpReviewersBeforeThePost)
{
    glab.on(api("users?username=alice"), FakeCli::output(R"([{"id":21,"username":"alice"}])"));
    // Each non-empty reviewer is looked up, duplicates included, so alice is looked up twice and
    // her id is sent twice. A draft gets the "Draft: " prefix on its title.
    const QStringList post =
        api("projects/group%2Fapp/merge_requests",
            {"--method", "POST", "--raw-field", "description=", "--raw-field", "source_branch=feature", "--raw-field",
             "target_branch=main", "--raw-field", "title=Draft: Fix login", "--raw-field", "reviewer_ids=21,21"});
    glab.on(post, FakeCli::output(mergeRequestJSON(9, R"([{"id":21,"username":"alice"}])")));

    CreateChangeRequestInput input;
    input.title = "Fix login";
    input.sourceBranch = "feature";
    input.targetBranch = "main";
    input.reviewers = {"alice", "", "alice"};
    input.isDraft = true;
    const ChangeRequest created = provider.createChangeRequest(identity, folder(), input);
    EXPECT_EQ(created.id.number, 9);
    EXPECT_EQ(created.reviewDecision, ReviewDecision::reviewRequired);
    EXPECT_EQ(runs(), QList<QStringList>({api("users?username=alice"), api("users?username=alice"), post}));

    // An unknown reviewer stops before anything is created.
    glab.clearInvocations();
    glab.on(api("users?username=ghost"), FakeCli::output("[]"));
    input.reviewers = {"ghost"};
    // An unknown reviewer stops creation after its own lookup; nothing is posted.
    EXPECT_EQ(failureOf([&] { provider.createChangeRequest(identity, folder(), input); }),
              "命令 glab api users 返回了无法解析的数据：找不到 GitLab 用户 ghost");
    EXPECT_EQ(runs(), QList<QStringList>({api("users?username=ghost")}));

    // No reviewers and not a draft: the title as given, no ids.
    glab.clearInvocations();
    const QStringList plain =
        api("projects/group%2Fapp/merge_requests",
            {"--method", "POST", "--raw-field", "description=Why", "--raw-field", "source_branch=feature",
             "--raw-field", "target_branch=main", "--raw-field", "title=Draft: already"});
    glab.on(plain, FakeCli::output(mergeRequestJSON(10)));
    // This title already starts with "Draft: " and is sent unchanged, because isDraft is false.
    CreateChangeRequestInput bare{"Draft: already", QString("Why"), "feature", "main", {}, false};
    EXPECT_EQ(provider.createChangeRequest(identity, folder(), bare).reviewDecision, ReviewDecision::pending);
    EXPECT_EQ(runs(), QList<QStringList>({plain}));
}

TEST_F(GitLabCLIProviderTest, ActionsOnAMergeRequest)
{
    const QString request = "projects/group%2Fapp/merge_requests/7";
    const QStringList approve = api(request + "/approve", {"--method", "POST"});
    const QStringList merge =
        api(request + "/merge", {"--method", "PUT", "--raw-field", "should_remove_source_branch=false"});
    const QStringList changes = api(request + "/changes");
    const QStringList comment = api(request + "/notes", {"--method", "POST", "--raw-field", "body=B"});
    glab.on(approve, FakeCli::output(R"({"approved":true,"approvals_left":0})"));
    glab.on(merge, FakeCli::output(mergeRequestJSON(7)));
    // Each change becomes a "diff --git a/old b/new" header followed by its diff text. The pieces
    // are joined with a line break, which leaves a blank line between files.
    glab.on(
        changes,
        FakeCli::output(
            R"({"iid":7,"changes":[{"old_path":"a.txt","new_path":"b.txt","diff":"@@ -1 +1 @@\n-a\n+b\n","renamed_file":true},)"
            R"({"old_path":"c.txt","new_path":"c.txt","diff":"@@ -1 +1 @@\n-c\n+d\n"}]})"));
    glab.on(comment, FakeCli::output(R"({"id":3,"body":"B"})"));

    provider.approveChangeRequest(7, identity, folder());
    provider.mergeChangeRequest(7, identity, folder());
    EXPECT_EQ(provider.changeRequestDiff(7, identity, folder()),
              "diff --git a/a.txt b/b.txt\n@@ -1 +1 @@\n-a\n+b\n\ndiff --git a/c.txt b/c.txt\n@@ -1 +1 @@\n-c\n+d\n");
    provider.addChangeRequestComment(7, "B", identity, folder());
    // Requesting changes fails without running anything, as the run list below shows.
    EXPECT_EQ(failureOf([&] { provider.requestChanges(7, "please", identity, folder()); }),
              "GitLab 当前不支持操作：GitLab 没有与 GitHub Request changes 等价的原生评审状态");
    EXPECT_EQ(runs(), QList<QStringList>({approve, merge, changes, comment}));

    // Replies that are only checked must still read, although the host may have acted.
    FakeCli cli(QStringLiteral("glab"));
    // An array reply to approve is a type error at the top level, and a merge reply without
    // `title` is a missing field. The host may already have acted even though the call reports a
    // failure.
    cli.on(approve, FakeCli::output("[]"));
    cli.on(merge, FakeCli::output(R"({"iid":7})"));
    const GitLabCLIProvider odd(defaultCommandRunner(), cli.locator());
    // The copy uses the same locator and therefore runs the same fake.
    GitLabCLIProvider copy = odd;
    EXPECT_EQ(failureOf([&] { copy.approveChangeRequest(7, identity, folder()); }),
              "无法解析 GitLab 返回的数据：字段 （顶层） 类型不符");
    EXPECT_EQ(failureOf([&] { copy.mergeChangeRequest(7, identity, folder()); }),
              "无法解析 GitLab 返回的数据：缺少字段 title");
}

TEST_F(GitLabCLIProviderTest, MarkdownToDosAndMarkingDone)
{
    // The project field is the full path "group/sub/app", not encoded, because it is a field and
    // not part of the address. An empty text is still sent.
    const QStringList markdown = api("markdown",
                                     {"--method", "POST", "--raw-field", "gfm=true", "--raw-field",
                                      "project=group/sub/app", "--raw-field", "text="});
    glab.on(markdown, FakeCli::output(R"({"html":"<p></p>"})"));
    const RemoteRepositoryIdentity nested{HostingPlatform::gitlab, kGitLabHost, "group/sub", "app", "origin"};
    EXPECT_EQ(provider.renderMarkdown("", nested, folder()), "<p></p>");

    const QStringList todos = {"api", "todos?state=pending&per_page=100", "--hostname", "other.example.com"};
    glab.on(todos,
            FakeCli::output(
                R"([{"id":12,"action_name":"mentioned","target_type":"Issue","target":{"title":"T","web_url":null},)"
                R"("project":{"path_with_namespace":"group/app","web_url":"https://other.example.com/group/app"},)"
                R"("created_at":"2024-05-03T10:00:00Z"}])"));
    const QList<ProviderNotification> notifications = provider.hostNotifications("other.example.com", folder());
    ASSERT_EQ(notifications.size(), 1);
    EXPECT_EQ(notifications[0].host, "other.example.com");
    EXPECT_EQ(notifications[0].kind, ProviderNotificationKind::mention);
    // The target's null `web_url` falls back to the project's page.
    EXPECT_EQ(notifications[0].webURL, QUrl("https://other.example.com/group/app"));

    const QStringList done = api("todos/12/mark_as_done", {"--method", "POST"});
    glab.on(done,
            FakeCli::output(
                R"({"id":12,"action_name":"mentioned","target_type":"Issue","target":{"title":"T"},)"
                R"("project":{"path_with_namespace":"group/app","web_url":"https://gitlab.example.com/group/app"},)"
                R"("created_at":"2024-05-03T10:00:00Z"})"));
    provider.markNotificationRead("12", identity, folder());
    EXPECT_EQ(runs(), QList<QStringList>({markdown, todos, done}));

    // Only ASCII digits of at least 1 reach the path; anything else starts nothing.
    glab.clearInvocations();
    // The id must be ASCII digits and must not be 0. Signs, spaces, a decimal point, full-width
    // digits, the empty string and a value too large all fail the same way, before any command
    // runs.
    for (const char *id : {"abc", "", "1.5", "-", " 12", "+12", "-12", "0", "12 ", "１２", "99999999999999999999"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(failureOf([&] { provider.markNotificationRead(QString::fromUtf8(id), identity, folder()); }),
                  "命令 glab api todos 返回了无法解析的数据：通知 ID 无效");
    }
    EXPECT_TRUE(glab.invocations().isEmpty());
}

TEST_F(GitLabCLIProviderTest, BranchesOfANewMergeRequestAreBranchNamesBeforeAnythingRuns)
{
    // The fallback would answer any argument list, so an empty run list proves the branches are
    // checked before anything runs.
    glab.setFallback(FakeCli::output(mergeRequestJSON(5)));
    // A leading "-" is refused for either branch, and "@{-1}" is refused as an invalid target
    // branch name.
    const std::pair<CreateChangeRequestInput, QString> cases[] = {
        {{"t", std::nullopt, "-x", "main", {}, false}, QStringLiteral("源分支不能以“-”开头：-x")},
        {{"t", std::nullopt, "feature", "--all", {}, false},
         QStringLiteral("目标分支不能以“-”开头：--all")},
        {{"t", std::nullopt, "feature", "@{-1}", {}, false}, QStringLiteral("无效的目标分支：@{-1}")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first.targetBranch.toStdString());
        EXPECT_EQ(failureOf([&] { provider.createChangeRequest(identity, folder(), c.first); }), c.second);
    }
    EXPECT_TRUE(glab.invocations().isEmpty());
}
