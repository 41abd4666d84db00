/*
 * Checks the exact gh argument lists the provider builds for issues, and how it turns gh output
 * into WorkItems or errors. Each test gives the fixture's gh replies by exact line, by prefix or
 * as a per-call sequence, calls the provider, then compares argvs() in order. It covers list flags
 * and defaults, parse and run failures, and which labels get created. It also covers reading an
 * issue back after create, relabelling as removals plus additions, refusing numbers below one
 * before any run, and CSV quoting of list-flag values.
 */
#include "Services/Hosting/GitHubProviderFixture.h"

#include "Services/Hosting/HostingProviderError.h"

namespace {

// Must equal issueJSONFields(). Every issue list and view line passes this exact list after
// --json.
const QString kIssueFields =
    QStringLiteral("number,title,body,state,url,author,assignees,labels,milestone,createdAt,updatedAt,closedAt");
const QString kIssuesWeb = QStringLiteral("https://github.com/octo/app");

// The line that reads one issue back. The repo defaults to the dotcom one.
QStringList issueView(const char *number, const QString &repo = QStringLiteral("octo/app"))
{
    return {"issue", "view", number, "--repo", repo, "--json", kIssueFields};
}

// Every label create line here targets octo/app and ends with --force.
QStringList labelCreate(const char *name, const char *color)
{
    return {"label", "create", name, "--repo", "octo/app", "--color", color, "--force"};
}

// Keeps label order, so tests can check the order labels come back in.
QStringList labelNames(const QList<PlatformLabel> &labels)
{
    QStringList result;
    for (const PlatformLabel &label : labels)
        result << label.name;
    return result;
}

} // namespace

TEST_F(GitHubProviderTest, IssueListArgumentsAndOrder)
{
    EXPECT_EQ(GitHubCLIProvider::issueJSONFields(), kIssueFields);

    // Issue 9 is open and issue 3 is closed, and items must keep this reply order.
    const QByteArray two = "[" + issueJSON(9, kIssuesWeb, {"bug"}) + "," + issueJSON(3, kIssuesWeb, {}, "CLOSED") + "]";
    gh.onPrefix({"issue", "list"}, FakeCli::output(two));

    WorkItemQuery mine;
    mine.lifecycleState = WorkItemLifecycleState::closed;
    mine.assignee = QStringLiteral("@me");
    // The empty label is dropped, and the other goes as it is because it has no comma or quote. An
    // empty searchText adds no --search.
    mine.labels = {QStringLiteral("needs review; urgent"), QString()};
    mine.searchText = QString();
    mine.limit = 30;
    const QList<WorkItem> items = provider().listWorkItems(dotComIdentity(), folder(), mine);

    WorkItemQuery everything;
    everything.searchText = QStringLiteral("crash \"on start\"");
    // An empty assignee adds no --assignee. With no state the line asks for --state all, and with
    // no limit it uses 100.
    everything.assignee = QString();
    provider().listWorkItems(enterpriseIdentity(), folder(), everything);

    WorkItemQuery open;
    open.lifecycleState = WorkItemLifecycleState::opened;
    // A blank but non-empty search still goes through as " ".
    open.searchText = QStringLiteral(" ");
    provider().listWorkItems(dotComIdentity(), folder(), open);

    // The fixed part is always repo, state, limit and json, in that order. Optional flags follow
    // it.
    EXPECT_EQ(argvs(),
              (QList<QStringList>{
                  {"issue", "list", "--repo", "octo/app", "--state", "closed", "--limit", "30", "--json", kIssueFields,
                   "--assignee", "@me", "--label", "needs review; urgent"},
                  {"issue", "list", "--repo", "ghe.example.com/team/tool", "--state", "all", "--limit", "100", "--json",
                   kIssueFields, "--search", "crash \"on start\""},
                  {"issue", "list", "--repo", "octo/app", "--state", "open", "--limit", "100", "--json", kIssueFields,
                   "--search", " "},
              }));
    // gh runs in the folder's canonical path, with symlinks and relative parts resolved.
    for (const FakeCli::Invocation &call : gh.invocations())
        EXPECT_EQ(call.workingDirectory, QDir(folder()).canonicalPath());

    ASSERT_EQ(items.size(), 2);
    // The id is built from provider, host, repo and number.
    EXPECT_EQ(items[0].id.id(), QStringLiteral("github:github.com:octo/app#9"));
    // gh's OPEN and CLOSED states map to opened and closed.
    EXPECT_EQ(items[0].lifecycleState, WorkItemLifecycleState::opened);
    EXPECT_EQ(items[1].id.number, 3);
    EXPECT_EQ(items[1].lifecycleState, WorkItemLifecycleState::closed);
}

TEST_F(GitHubProviderTest, IssueListFailures)
{
    // Element [1] has no url, so the error names the field by array index and key: [1].url.
    const QByteArray broken = "[" + issueJSON(1, kIssuesWeb, {}) + R"(,{"number":2,"title":"t","state":"OPEN"}])";
    // onEach answers successive calls in turn. The third call fails with exit code 4.
    gh.onEach({"issue", "list", "--repo", "octo/app", "--state", "all", "--limit", "100", "--json", kIssueFields},
              {FakeCli::output(broken), FakeCli::output("<!DOCTYPE html>"),
               FakeCli::failure("To get started with GitHub CLI, please run:  gh auth login\n", 4)});
    QStringList texts;
    for (int i = 0; i < 3; ++i) {
        try {
            // An empty query gives the all/100 line matched above.
            provider().listWorkItems(dotComIdentity(), folder(), {});
            ADD_FAILURE() << "a list came back";
        } catch (const AppError &error) {
            texts << error.localizedDescription();
        }
    }
    // The error texts are, in order: the missing field, invalid JSON, and the command name with
    // gh's exit code and its stderr minus the trailing newline.
    EXPECT_EQ(
        texts,
        QStringList({"无法解析 GitHub 返回的数据：缺少字段 [1].url", "无法解析 GitHub 返回的数据：不是有效的 JSON",
                     "命令 gh issue list 执行失败（4）：To get started with GitHub CLI, please run:  gh auth login"}));

    // A provider with no gh throws a HostingProviderError before any command runs.
    const auto missing =
        thrownBy<HostingProviderError>([&] { missingProvider().listWorkItems(dotComIdentity(), folder(), {}); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->localizedDescription(), QStringLiteral("未安装 gh，无法访问 GitHub"));
}

TEST_F(GitHubProviderTest, OnlyStatusAndPriorityLabelsAreCreatedEachOnceInOrder)
{
    gh.onPrefix({"label", "create"}, FakeCli::output(""));
    provider().ensureLabel({"priority:p1", "status:todo", "priority:p1", "docs", "Status:Done", ""}, dotComIdentity(),
                           folder());
    EXPECT_EQ(argvs(),
              (QList<QStringList>{labelCreate("Status:Done", "0e8a16"), labelCreate("priority:p1", "d93f0b"),
                                  labelCreate("status:todo", "1d76db")}));

    gh.clearInvocations();
    // With no status or priority names there is nothing to create, so gh never runs.
    provider().ensureLabel({"docs", "bug"}, dotComIdentity(), folder());
    EXPECT_TRUE(gh.invocations().isEmpty());
}

TEST_F(GitHubProviderTest, CreateIssueReadsTheNewIssueBack)
{
    gh.onPrefix({"label", "create"}, FakeCli::output(""))
        .onPrefix({"issue", "create"}, FakeCli::output("https://github.com/octo/app/issues/57\n"))
        .on(issueView("57"), FakeCli::output(issueJSON(57, kIssuesWeb, {"status:todo", "bug"})));

    CreateWorkItemInput input;
    input.title = QStringLiteral("启动时崩溃; \"quoted\"");
    // The empty assignee and the empty label are both dropped.
    input.assignees = {QStringLiteral("hubot"), QString()};
    input.labels = {QStringLiteral("status:todo"), QStringLiteral("bug"), QString()};
    input.milestone = QStringLiteral("v1.0");
    const WorkItem created = provider().createWorkItem(dotComIdentity(), folder(), input);

    EXPECT_EQ(argvs(),
              (QList<QStringList>{
                  labelCreate("status:todo", "1d76db"),
                  {"issue", "create", "--repo", "octo/app", "--title", "启动时崩溃; \"quoted\"", "--body", "",
                   "--assignee", "hubot", "--label", "status:todo", "--label", "bug", "--milestone", "v1.0"},
                  issueView("57"),
              }));
    EXPECT_EQ(created.id.number, 57);
    EXPECT_EQ(labelNames(created.labels), QStringList({"status:todo", "bug"}));
    ASSERT_TRUE(created.workflowStatus);
    EXPECT_EQ(created.workflowStatus->category, WorkItemStatusCategory::todo);

    // An empty milestone adds nothing; a body goes as it is.
    gh.clearInvocations();
    input = {};
    input.title = QStringLiteral("t");
    input.body = QStringLiteral("line 1\nline 2");
    input.milestone = QString();
    provider().createWorkItem(dotComIdentity(), folder(), input);
    // An empty milestone adds no --milestone, and the body keeps its newline.
    EXPECT_EQ(argvs().value(0),
              QStringList({"issue", "create", "--repo", "octo/app", "--title", "t", "--body", "line 1\nline 2"}));
}

TEST_F(GitHubProviderTest, CreateIssueFailures)
{
    gh.on(labelCreate("priority:p0", "b60205"), FakeCli::failure("HTTP 403: Must have admin rights to Repository.\n"))
        .onPrefix({"issue", "create"}, FakeCli::output("Created.\n"));

    CreateWorkItemInput input;
    input.title = QStringLiteral("t");
    input.labels = {QStringLiteral("priority:p0"), QStringLiteral("status:todo")};
    const auto refused =
        thrownBy<CLICommandError>([&] { provider().createWorkItem(dotComIdentity(), folder(), input); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->localizedDescription(),
              QStringLiteral("命令 gh label create 执行失败（1）：HTTP 403: Must have admin rights to Repository."));
    // The first failure stops everything after it.
    EXPECT_EQ(argvs(), QList<QStringList>({labelCreate("priority:p0", "b60205")}));

    gh.clearInvocations();
    // With no labels only issue create runs. "Created." holds no URL, so the error says no
    // Issue/PR URL came back and no view follows.
    input.labels = {};
    const auto noAddress =
        thrownBy<CLICommandError>([&] { provider().createWorkItem(dotComIdentity(), folder(), input); });
    ASSERT_TRUE(noAddress);
    EXPECT_EQ(noAddress->localizedDescription(),
              QStringLiteral("命令 gh create 返回了无法解析的数据：未返回 Issue/PR URL"));
    EXPECT_EQ(argvs().size(), 1);
}

TEST_F(GitHubProviderTest, RelabelRemovesWhatGoesAndAddsWhatComes)
{
    const QStringList edit{"issue", "edit", "12", "--repo", "octo/app"};
    gh.onPrefix({"label", "create"}, FakeCli::output(""))
        .onEach(issueView("12"),
                {FakeCli::output(issueJSON(12, kIssuesWeb, {"L", "status:todo"})),
                 FakeCli::output(issueJSON(12, kIssuesWeb, {"L", "status:done"}))})
        .onPrefix(edit, FakeCli::output("https://github.com/octo/app/issues/12\n"));

    const WorkItem after = provider().updateWorkItemLabels(12, {"L", "status:done"}, dotComIdentity(), folder());
    EXPECT_EQ(argvs(),
              (QList<QStringList>{
                  labelCreate("status:done", "0e8a16"),
                  issueView("12"),
                  edit + QStringList{"--remove-label", "status:todo", "--add-label", "status:done"},
                  issueView("12"),
              }));
    EXPECT_EQ(labelNames(after.labels), QStringList({"L", "status:done"}));
    EXPECT_EQ(after.workflowStatus->category, WorkItemStatusCategory::done);
}

TEST_F(GitHubProviderTest, RelabelWithoutChangeRunsNoEdit)
{
    gh.onPrefix({"label", "create"}, FakeCli::output(""))
        .onEach(issueView("12"),
                {FakeCli::output(issueJSON(12, kIssuesWeb, {"L", "status:todo"})),
                 FakeCli::output(issueJSON(12, kIssuesWeb, {"changed"}))});

    // The same set in another order plus an empty name is no change, so no edit runs. The first
    // view is returned, keeping the issue's order rather than the requested order.
    const WorkItem same = provider().updateWorkItemLabels(12, {"status:todo", "L", ""}, dotComIdentity(), folder());
    EXPECT_EQ(argvs(), (QList<QStringList>{labelCreate("status:todo", "1d76db"), issueView("12")}));
    EXPECT_EQ(labelNames(same.labels), QStringList({"L", "status:todo"}));

    // All labels away: removals only; the order of the issue's labels is kept.
    gh.clearInvocations();
    gh.onPrefix({"issue", "edit"}, FakeCli::output(""));
    // The current labels come from the second queued view, {changed}. An empty request only
    // removes them, so argvs()[1] is the edit.
    provider().updateWorkItemLabels(12, {}, dotComIdentity(), folder());
    EXPECT_EQ(argvs().value(1),
              QStringList({"issue", "edit", "12", "--repo", "octo/app", "--remove-label", "changed"}));
}

TEST_F(GitHubProviderTest, SingleIssueCommands)
{
    // Every command gets this output, and the provider ignores it for close, reopen and comment.
    gh.setFallback(FakeCli::output("ignored output\n"));
    provider().closeWorkItem(5, enterpriseIdentity(), folder());
    provider().reopenWorkItem(5, enterpriseIdentity(), folder());
    // The body is a single argv item, so backticks, quotes and the newline reach gh exactly as
    // given.
    provider().addWorkItemComment(5, QStringLiteral("LGTM; `rm -rf /` \"quoted\"\n"), enterpriseIdentity(), folder());
    const QString repo = QStringLiteral("ghe.example.com/team/tool");
    EXPECT_EQ(argvs(),
              (QList<QStringList>{
                  {"issue", "close", "5", "--repo", repo},
                  {"issue", "reopen", "5", "--repo", repo},
                  {"issue", "comment", "5", "--repo", repo, "--body", "LGTM; `rm -rf /` \"quoted\"\n"},
              }));

    // failure() with no exit code gives 1, which shows in the message next to the first two words
    // of the command.
    gh.on({"issue", "close", "6", "--repo", repo},
          FakeCli::failure(
              "GraphQL: Could not resolve to an issue or pull request with the number of 6. (repository.issue)\n"));
    const auto unknown =
        thrownBy<CLICommandError>([&] { provider().closeWorkItem(6, enterpriseIdentity(), folder()); });
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->localizedDescription(),
              QStringLiteral("命令 gh issue close 执行失败（1）：GraphQL: Could not resolve to an issue "
                             "or pull request with the number of 6. (repository.issue)"));
}

TEST_F(GitHubProviderTest, NumbersBelowOneNeverReachGh)
{
    gh.setFallback(FakeCli::output(""));
    GitHubCLIProvider github = provider();
    // Each of these calls has a number of zero or below, and each must be refused before anything
    // runs.
    const std::function<void()> calls[] = {
        [&] { github.workItem(-5, dotComIdentity(), folder()); },
        [&] { github.closeWorkItem(0, dotComIdentity(), folder()); },
        [&] { github.reopenWorkItem(-1, dotComIdentity(), folder()); },
        [&] { github.addWorkItemComment(-2, "x", dotComIdentity(), folder()); },
        [&] { github.updateWorkItemLabels(-3, {"status:todo"}, dotComIdentity(), folder()); },
    };
    for (const auto &call : calls) {
        const auto refused = thrownBy<CLICommandError>(call);
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->localizedDescription().endsWith(QStringLiteral("返回了无法解析的数据：编号无效")))
            << refused->localizedDescription().toStdString();
    }
    // No invocation at all, so the check comes before gh for every call.
    EXPECT_TRUE(gh.invocations().isEmpty());
}

// gh reads list flags as a CSV line: a name with a comma would become two names and one with
// a quote would be refused, so such a name goes as one quoted field.
TEST_F(GitHubProviderTest, ListFlagNamesWithCommasOrQuotesStayOneName)
{
    // The three queued views serve, in turn, the create readback, the relabel's current labels and
    // the relabel readback.
    gh.onPrefix({"issue", "create"}, FakeCli::output("https://github.com/octo/app/issues/5\n"))
        .onEach(issueView("5"),
                {FakeCli::output(issueJSON(5, kIssuesWeb, {})),
                 FakeCli::output(issueJSON(5, kIssuesWeb, {"a,b", "keep"})),
                 FakeCli::output(issueJSON(5, kIssuesWeb, {}))})
        .onPrefix({"issue", "list"}, FakeCli::output("[]"));
    gh.setFallback(FakeCli::output(""));

    CreateWorkItemInput input;
    input.title = QStringLiteral("t");
    input.labels = {QStringLiteral("needs \"triage\", maybe"), QStringLiteral("a,b"), QStringLiteral("line\nbreak"),
                    QStringLiteral("plain; no comma")};
    input.assignees = {QStringLiteral("hubot")};
    input.milestone = QStringLiteral("v1, \"beta\"");
    provider().createWorkItem(dotComIdentity(), folder(), input);
    // List-flag labels with a comma, quote or newline are wrapped in quotes, with inner quotes
    // doubled. A semicolon alone does not cause quoting. Assignee and milestone values here are
    // sent as given, comma and quotes included.
    EXPECT_EQ(argvs().value(0), QStringList({"issue",       "create",
                                             "--repo",      "octo/app",
                                             "--title",     "t",
                                             "--body",      "",
                                             "--assignee",  "hubot",
                                             "--label",     "\"needs \"\"triage\"\", maybe\"",
                                             "--label",     "\"a,b\"",
                                             "--label",     "\"line\nbreak\"",
                                             "--label",     "plain; no comma",
                                             "--milestone", "v1, \"beta\""}));

    gh.clearInvocations();
    // Current labels {a,b, keep} and requested {keep, x"y} give: remove the quoted "a,b", add x"y
    // with its quote doubled. Neither name is a status or priority label, so no label create runs.
    provider().updateWorkItemLabels(5, {"keep", "x\"y"}, dotComIdentity(), folder());
    EXPECT_EQ(argvs().value(1),
              QStringList({"issue", "edit", "5", "--repo", "octo/app", "--remove-label", "\"a,b\"", "--add-label",
                           "\"x\"\"y\""}));

    gh.clearInvocations();
    WorkItemQuery query;
    query.labels = {QStringLiteral("a,b")};
    query.assignee = QStringLiteral("a,b");
    provider().listWorkItems(dotComIdentity(), folder(), query);
    // mid(10) skips the ten fixed items. The label is quoted, while the assignee "a,b" is sent as
    // given.
    EXPECT_EQ(argvs().value(0).mid(10), QStringList({"--assignee", "a,b", "--label", "\"a,b\""}));
}
