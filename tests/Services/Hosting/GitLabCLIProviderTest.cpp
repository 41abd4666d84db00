#include "Services/Hosting/GitLabCLIProvider.h"

#include "Platform/CLICommandError.h"
#include "Services/Hosting/HostingProviderError.h"
#include "Support/AwaitFuture.h"
#include "Support/FakeCli.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kHost = QStringLiteral("gitlab.example.com");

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

const QByteArray kAlice = R"({"id":11,"username":"alice","name":"Alice","avatar_url":"https://gitlab.example.com/a.png","web_url":"https://gitlab.example.com/alice"})";

class GitLabCLIProviderTest : public ::testing::Test
{
protected:
    FakeCli glab { QStringLiteral("glab") };
    QTemporaryDir repository;
    GitLabCLIProvider provider { defaultCommandRunner(), glab.locator() };
    const RemoteRepositoryIdentity identity { HostingPlatform::gitlab, kHost, "group", "app", "origin" };

    QString folder() const { return repository.path(); }

    // "api", the path, "--hostname" and the host, then `rest`.
    static QStringList api(const QString &path, const QStringList &rest = {})
    {
        return QStringList { QStringLiteral("api"), path, QStringLiteral("--hostname"), kHost } + rest;
    }

    // The argv of every run so far; each ran in the repository folder.
    QList<QStringList> runs() const { return runs(glab); }
    QList<QStringList> runs(const FakeCli &cli) const
    {
        QList<QStringList> all;
        for (const FakeCli::Invocation &call : cli.invocations()) {
            EXPECT_EQ(call.workingDirectory, QDir(folder()).canonicalPath()) << call.arguments.join(' ').toStdString();
            all << call.arguments;
        }
        return all;
    }

    // The text of what `work` throws; empty when it returns.
    template <typename F>
    static QString failureOf(F &&work)
    {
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
    glab.on({ "--version" }, FakeCli::output("glab 1.36.0 (2024-01-18)\n"));
    glab.on({ "api", "user", "--hostname", kHost }, FakeCli::output(kAlice));
    const ProviderStatus status = provider.status(kHost);

    EXPECT_EQ(status.state, ProviderConnectionState::ready(PlatformUser { "alice", QString("Alice"), QUrl("https://gitlab.example.com/a.png"),
                                                                          QUrl("https://gitlab.example.com/alice") },
                                                           "glab 1.36.0 (2024-01-18)"));
    using C = ProviderCapability;
    EXPECT_EQ(status.capabilities, QSet<ProviderCapability>({ C::workItems, C::workItemCustomStatus, C::workItemPriority, C::changeRequests,
                                                              C::approvals, C::changeRequestsMerge, C::checks, C::notifications }));
    EXPECT_EQ(status.executablePath, glab.path());
    const QList<FakeCli::Invocation> calls = glab.invocations();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].arguments, QStringList({ "--version" }));
    EXPECT_EQ(calls[1].arguments, api("user"));
    for (const FakeCli::Invocation &call : calls)
        EXPECT_EQ(call.workingDirectory, QDir::current().canonicalPath());
}

TEST_F(GitLabCLIProviderTest, StatusWhenNotLoggedInOrAnsweredInAnotherShape)
{
    glab.on({ "--version" }, FakeCli::output("glab 1.36.0\n"));
    glab.on({ "api", "user", "--hostname", "logged-out.example.com" },
            FakeCli::failure("glab: 401 Unauthorized. Run glab auth login\n", 1));
    glab.on({ "api", "user", "--hostname", "odd.example.com" }, FakeCli::output("{}"));

    const ProviderStatus loggedOut = provider.status("logged-out.example.com");
    EXPECT_EQ(loggedOut.state, ProviderConnectionState::unauthenticated(
                                   "命令 glab api user 执行失败（1）：glab: 401 Unauthorized. Run glab auth login"));
    EXPECT_TRUE(loggedOut.capabilities.isEmpty());
    EXPECT_EQ(loggedOut.executablePath, glab.path());

    const ProviderStatus odd = provider.status("odd.example.com");
    EXPECT_EQ(odd.state, ProviderConnectionState::failed("无法解析 GitLab 返回的数据：缺少字段 id"));
    EXPECT_TRUE(odd.capabilities.isEmpty());

    const ProviderStatus missing = GitLabCLIProvider(defaultCommandRunner(), FakeCli::emptyLocator()).status(kHost);
    EXPECT_EQ(missing, (ProviderStatus { HostingPlatform::gitlab, kHost, std::nullopt, ProviderConnectionState::executableMissing(), {} }));
}

TEST_F(GitLabCLIProviderTest, RequestArgumentsFollowTheMethodSortedFieldsThenOrderedPairs)
{
    struct Case {
        const char *name;
        QString method;
        GitLabCLIProvider::Fields fields;
        GitLabCLIProvider::FieldPairs pairs;
        QStringList tail;
    };
    const Case cases[] = {
        { "a GET adds no method", "GET", {}, {}, {} },
        { "the method as written", "get", {}, {}, { "--method", "get" } },
        { "fields sorted by key, pairs after them in order", "POST",
          { { "title", "T" }, { "description", "D" }, { "Zed", "z" }, { "labels", "a,b" } },
          { { "b", "2" }, { "a", "1" }, { "b", "3" } },
          { "--method", "POST", "--raw-field", "Zed=z", "--raw-field", "description=D", "--raw-field", "labels=a,b",
            "--raw-field", "title=T", "--raw-field", "b=2", "--raw-field", "a=1", "--raw-field", "b=3" } },
        { "a value with = and a line break stays one argument", "PUT", { { "body", "a=b\nc d" } }, {},
          { "--method", "PUT", "--raw-field", "body=a=b\nc d" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GitLabCLIProvider::apiArguments("projects/group%2Fapp/issues", kHost, c.method, c.fields, c.pairs),
                  api("projects/group%2Fapp/issues", c.tail));
    }

    // The request function runs exactly those arguments and reads the reply with the caller's reader.
    glab.on(api("projects/group%2Fapp/issues", { "--method", "POST", "--raw-field", "a=1", "--raw-field", "z=2", "--raw-field", "k=v" }),
            FakeCli::output(R"({"id":77})"));
    const GitLabNoteDTO note = provider.api("projects/group%2Fapp/issues", kHost, folder(), "POST", { { "z", "2" }, { "a", "1" } },
                                            { { "k", "v" } }, GitLabNoteDTO::read);
    EXPECT_EQ(note.id, 77);
    EXPECT_EQ(runs().size(), 1);
}

TEST_F(GitLabCLIProviderTest, ProjectPathsAndEndpointsEscapeWhatGitLabOrGlabWouldReadOtherwise)
{
    struct PathCase {
        const char *path;
        const char *encoded;
    };
    for (const PathCase &c : { PathCase { "group/app", "group%2Fapp" },
                               PathCase { "group/sub-group/app.name_1~x", "group%2Fsub-group%2Fapp.name_1~x" },
                               PathCase { "组/项目 ä", "组%2F项目%20ä" },
                               PathCase { "a+b:c,d@e", "a%2Bb%3Ac%2Cd%40e" },
                               PathCase { "emoji😀/x", "emoji%F0%9F%98%80%2Fx" } }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GitLabCLIProvider::encodedProjectPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.encoded));
    }

    EXPECT_EQ(GitLabCLIProvider::endpoint("projects/group%2Fapp/issues", {}), "projects/group%2Fapp/issues");
    EXPECT_EQ(GitLabCLIProvider::endpoint("projects/group%2Fapp/issues",
                                          { { "search", "c++ :id, x=y&z" }, { "flag", std::nullopt }, { "名", "值~._-" } }),
              "projects/group%2Fapp/issues?search=c%2B%2B%20%3Aid%2C%20x%3Dy%26z&flag&%E5%90%8D=%E5%80%BC~._-");
}

TEST_F(GitLabCLIProviderTest, ListingResolvesMeFirstAndSendsTheQueryInItsOrder)
{
    glab.on(api("user"), FakeCli::output(kAlice));
    const QString opened = "projects/group%2Fapp/issues?scope=all&per_page=100&state=opened&assignee_username=alice";
    glab.on(api(opened), FakeCli::output("[" + issueJSON(7) + "," + issueJSON(8, "closed") + "]"));

    WorkItemQuery query;
    query.lifecycleState = WorkItemLifecycleState::opened;
    query.assignee = "@me";
    query.limit = 250;
    const QList<WorkItem> items = provider.listWorkItems(identity, folder(), query);
    EXPECT_EQ(runs(), QList<QStringList>({ api("user"), api(opened) }));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, (RemoteEntityID { HostingPlatform::gitlab, kHost, "group/app", 7 }));
    EXPECT_EQ(items[0].workflowStatus->category, WorkItemStatusCategory::todo);
    EXPECT_EQ(items[0].assignees, QList<PlatformUser>({ PlatformUser { "alice", QString("Alice") } }));
    EXPECT_EQ(items[1].lifecycleState, WorkItemLifecycleState::closed);

    struct Case {
        const char *name;
        WorkItemQuery query;
        const char *path;
    };
    WorkItemQuery searched;
    searched.limit = 0;
    searched.searchText = "c++ :id";
    searched.labels = { "status:todo", "docs" };
    WorkItemQuery upperMe;
    upperMe.assignee = "@ME";
    upperMe.searchText = "";
    upperMe.lifecycleState = WorkItemLifecycleState::closed;
    upperMe.limit = 100;
    WorkItemQuery emptyAssignee;
    emptyAssignee.assignee = "";
    emptyAssignee.limit = 42;
    const Case cases[] = {
        { "all states, search and labels escaped", searched,
          "projects/group%2Fapp/issues?scope=all&per_page=1&search=c%2B%2B%20%3Aid&labels=status%3Atodo%2Cdocs" },
        { "@ME is a name like any other", upperMe, "projects/group%2Fapp/issues?scope=all&per_page=100&state=closed&assignee_username=%40ME" },
        { "an empty assignee sends nothing", emptyAssignee, "projects/group%2Fapp/issues?scope=all&per_page=42" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        glab.clearInvocations();
        glab.on(api(c.path), FakeCli::output("[]"));
        EXPECT_TRUE(provider.listWorkItems(identity, folder(), c.query).isEmpty());
        EXPECT_EQ(runs(), QList<QStringList>({ api(c.path) }));
    }
}

TEST_F(GitLabCLIProviderTest, OneIssueAndItsSimpleChanges)
{
    const QString issue = "projects/group%2Fapp/issues/7";
    glab.on(api(issue), FakeCli::output(issueJSON(7)));
    glab.on(api(issue, { "--method", "PUT", "--raw-field", "state_event=close" }), FakeCli::output(issueJSON(7, "closed")));
    glab.on(api(issue, { "--method", "PUT", "--raw-field", "state_event=reopen" }), FakeCli::output(issueJSON(7)));
    glab.on(api(issue + "/notes", { "--method", "POST", "--raw-field", "body=B" }), FakeCli::output(R"({"id":1,"body":"B"})"));
    glab.on(api(issue, { "--method", "PUT", "--raw-field", "labels=" }), FakeCli::output(issueJSON(7, "opened", "[]")));

    EXPECT_EQ(provider.workItem(7, identity, folder()).title, "Crash 7");
    provider.closeWorkItem(7, identity, folder());
    provider.reopenWorkItem(7, identity, folder());
    provider.addWorkItemComment(7, "B", identity, folder());
    const WorkItem relabelled = provider.updateWorkItemLabels(7, {}, identity, folder());
    EXPECT_TRUE(relabelled.labels.isEmpty());
    EXPECT_FALSE(relabelled.workflowStatus);

    EXPECT_EQ(runs(), QList<QStringList>({
                          api(issue),
                          api(issue, { "--method", "PUT", "--raw-field", "state_event=close" }),
                          api(issue, { "--method", "PUT", "--raw-field", "state_event=reopen" }),
                          api(issue + "/notes", { "--method", "POST", "--raw-field", "body=B" }),
                          api(issue, { "--method", "PUT", "--raw-field", "labels=" }),
                      }));
}

TEST_F(GitLabCLIProviderTest, RepliesThatAreOnlyCheckedMustStillRead)
{
    const QString issue = "projects/group%2Fapp/issues/7";
    glab.on(api(issue, { "--method", "PUT", "--raw-field", "state_event=close" }), FakeCli::output(""));
    glab.on(api(issue + "/notes", { "--method", "POST", "--raw-field", "body=B" }), FakeCli::output(R"({"body":"B"})"));
    EXPECT_EQ(failureOf([&] { provider.closeWorkItem(7, identity, folder()); }), "无法解析 GitLab 返回的数据：不是有效的 JSON");
    EXPECT_EQ(failureOf([&] { provider.addWorkItemComment(7, "B", identity, folder()); }),
              "无法解析 GitLab 返回的数据：缺少字段 id");
}

TEST_F(GitLabCLIProviderTest, LabelsAreCreatedOnlyWhenMissingInNameOrder)
{
    const QString labels = "projects/group%2Fapp/labels";
    const QStringList listing = api(labels + "?per_page=100");
    const auto create = [&](const char *name, const char *color) {
        return api(labels, { "--method", "POST", "--raw-field", QString("color=#") + color, "--raw-field", QString("name=") + name });
    };

    struct Case {
        const char *name;
        QList<QString> wanted;
        QByteArray existing;
        QList<QStringList> runs;
    };
    const Case cases[] = {
        { "missing: created with its colour; docs is never created", { "status:todo", "docs" }, R"([{"name":"bug"}])",
          { listing, create("status:todo", "1d76db") } },
        { "present in another case: listing only", { "status:todo", "docs" }, R"([{"name":"Status:Todo"}])", { listing } },
        { "p0 before p1, duplicates once", { "priority:p1", "priority:p0", "priority:p1" }, "[]",
          { listing, create("priority:p0", "b60205"), create("priority:p1", "d93f0b") } },
        { "no label with a colour: no request", { "docs", "bug" }, "[]", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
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
    glab.on(api("users?username=bob"), FakeCli::output(R"([{"id":10,"username":"bobby"},{"id":11,"username":"Bob"}])"));
    glab.on(api("users?username=carol"), FakeCli::output(R"([{"id":12,"username":"carol"}])"));
    glab.on(api("projects/group%2Fapp/milestones?title=Sprint%205"), FakeCli::output(R"([{"id":4,"title":"sprint 5"},{"id":5,"title":"Sprint 5"}])"));
    const QStringList post = api("projects/group%2Fapp/issues",
                                 { "--method", "POST", "--raw-field", "description=", "--raw-field", "labels=status:todo,docs",
                                   "--raw-field", "title=T", "--raw-field", "assignee_ids=11,12", "--raw-field", "milestone_id=5" });
    glab.on(post, FakeCli::output(issueJSON(31)));

    CreateWorkItemInput input;
    input.title = "T";
    input.labels = { "status:todo", "docs" };
    input.assignees = { "@me", "", "carol" };
    input.milestone = "Sprint 5";
    const WorkItem created = provider.createWorkItem(identity, folder(), input);
    EXPECT_EQ(created.id.number, 31);
    EXPECT_EQ(created.webURL, QUrl("https://gitlab.example.com/group/app/-/issues/31"));
    EXPECT_EQ(runs(), QList<QStringList>({
                          api("projects/group%2Fapp/labels?per_page=100"),
                          api("user"),
                          api("users?username=bob"),
                          api("users?username=carol"),
                          api("projects/group%2Fapp/milestones?title=Sprint%205"),
                          post,
                      }));

    // Nothing else named: no label, user or milestone request, only the post.
    glab.clearInvocations();
    const QStringList plain = api("projects/group%2Fapp/issues", { "--method", "POST", "--raw-field", "description=Body",
                                                                   "--raw-field", "title=a=b" });
    glab.on(plain, FakeCli::output(issueJSON(32)));
    CreateWorkItemInput bare;
    bare.title = "a=b";
    bare.body = "Body";
    bare.milestone = "";
    EXPECT_EQ(provider.createWorkItem(identity, folder(), bare).id.number, 32);
    EXPECT_EQ(runs(), QList<QStringList>({ plain }));
}

TEST_F(GitLabCLIProviderTest, UnknownPeopleAndMilestonesStopBeforeAnythingIsCreated)
{
    glab.on(api("projects/group%2Fapp/labels?per_page=100"), FakeCli::output("[]"));
    glab.on(api("users?username=bob"), FakeCli::output(R"([{"id":10,"username":"bobby"}])"));
    glab.on(api("users?username=nobody"), FakeCli::output("[]"));
    glab.on(api("projects/group%2Fapp/milestones?title=Sprint%205"), FakeCli::output(R"([{"id":4,"title":"sprint 5"}])"));

    EXPECT_EQ(failureOf([&] { provider.userID("bob", identity, folder()); }),
              "命令 glab api users 返回了无法解析的数据：找不到 GitLab 用户 bob");
    EXPECT_EQ(failureOf([&] { provider.userID("nobody", identity, folder()); }),
              "命令 glab api users 返回了无法解析的数据：找不到 GitLab 用户 nobody");
    EXPECT_EQ(failureOf([&] { provider.milestoneID(QString("Sprint 5"), identity, folder()); }),
              "命令 glab api milestones 返回了无法解析的数据：找不到里程碑 Sprint 5");
    EXPECT_EQ(provider.milestoneID(std::nullopt, identity, folder()), std::nullopt);

    glab.clearInvocations();
    CreateWorkItemInput input;
    input.title = "T";
    input.assignees = { "bob" };
    EXPECT_EQ(failureOf([&] { provider.createWorkItem(identity, folder(), input); }),
              "命令 glab api users 返回了无法解析的数据：找不到 GitLab 用户 bob");
    EXPECT_EQ(runs(), QList<QStringList>({ api("users?username=bob") }));
}

TEST_F(GitLabCLIProviderTest, ToolFailuresReachTheCallerWithTheirOwnTexts)
{
    // No glab: nothing starts.
    GitLabCLIProvider missing(defaultCommandRunner(), FakeCli::emptyLocator());
    WorkItemQuery query;
    query.assignee = "@me";
    EXPECT_EQ(failureOf([&] { missing.listWorkItems(identity, folder(), query); }), "未安装 glab，无法访问 GitLab");
    EXPECT_EQ(failureOf([&] { missing.workItem(7, identity, folder()); }), "未安装 glab，无法访问 GitLab");

    glab.on(api("projects/group%2Fapp/issues/404"), FakeCli::failure("glab: 404 Not Found (HTTP 404)\n", 1));
    glab.on(api("projects/group%2Fapp/issues/8"), FakeCli::Reply { issueJSON(8), {}, 0, 5 });
    glab.on(api("projects/group%2Fapp/issues?scope=all&per_page=100"), FakeCli::output("[" + issueJSON(1) + ",{}]"));
    EXPECT_EQ(failureOf([&] { provider.workItem(404, identity, folder()); }),
              "命令 glab api projects/group%2Fapp/issues/404 执行失败（1）：glab: 404 Not Found (HTTP 404)");
    EXPECT_EQ(failureOf([&] { provider.listWorkItems(identity, folder(), {}); }), "无法解析 GitLab 返回的数据：缺少字段 [1].iid");

    provider.setTimeoutSeconds(1);
    EXPECT_EQ(failureOf([&] { provider.workItem(8, identity, folder()); }).toStdString(),
              "命令 glab api projects/group%2Fapp/issues/8 --hostname gitlab.example.com 在 1 秒后超时");
}

TEST_F(GitLabCLIProviderTest, TheFutureFormCarriesResultsAndErrors)
{
    glab.on(api("projects/group%2Fapp/issues/7"), FakeCli::output(issueJSON(7)));
    const auto shared = std::make_shared<GitLabCLIProvider>(provider);
    const WorkItem item = awaitResult(HostingProviders::async(shared, &WorkItemProviding::workItem, qint64(7), identity, folder(),
                                                               Async::CancellationToken()));
    EXPECT_EQ(item.title, "Crash 7");

    QFuture<WorkItem> failing = HostingProviders::async(shared, &WorkItemProviding::workItem, qint64(9), identity, folder(),
                                                        Async::CancellationToken());
    EXPECT_EQ(failureOf([&] { awaitResult(failing); }),
              "命令 glab api projects/group%2Fapp/issues/9 执行失败（1）：fake glab: no rule matches");
}
