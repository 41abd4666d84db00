/*
 * Runs every provider call against canned gh replies, keeps each distinct argument list the
 * provider recorded, and passes it to GhContract::check, which runs the installed gh on that line.
 * A line passes when gh gets as far as a connection error, so it parsed every flag and field. The
 * first test sends both host identities through every issue and pull request call and counts the
 * command families it expects. It also checks that gh's own refusals of a blank review body and a
 * zero limit come back unchanged. The second test shows values beginning with "-" stay attached to
 * their flags, and that bad branch names throw before any gh run.
 */
#include "Services/Hosting/GitHubProviderFixture.h"

#include "Support/GhContract.h"
#include "Support/RequiredService.h"

#include <QtConcurrent/QtConcurrentMap>

// Every command line the provider builds, taken from the fake's records, must be one the
// real gh accepts: with a dummy token and a closed proxy, an accepted line gets as far as
// the network, a wrong flag or JSON field stops at a usage error.
TEST_F(GitHubProviderTest, EveryCommandLineIsOneGhAccepts)
{
    // With no gh installed there is nothing to run the lines through, so the test stops here.
    if (!GhContract::available())
        SKIP_OR_FAIL_IN_CI("gh is not installed");

    const QString web = QStringLiteral("https://github.com/octo/app");
    // The --version and api user replies let status() report Ready. The list, view and create
    // replies give each call output it can parse, so every later call still runs and records its
    // line.
    gh.on({"--version"}, FakeCli::output("gh version 2.23.0 (2023-02-27 Debian 2.23.0+dfsg1-1)\n"))
        .onPrefix({"api", "user"}, FakeCli::output(R"({"login":"octocat"})"))
        .onPrefix({"issue", "list"}, FakeCli::output("[" + issueJSON(3, web, {"bug"}) + "]"))
        .onPrefix({"issue", "view"}, FakeCli::output(issueJSON(3, web, {"bug", "status:todo"})))
        .onPrefix({"issue", "create"}, FakeCli::output(web.toUtf8() + "/issues/3\n"))
        .onPrefix({"pr", "list"}, FakeCli::output("[" + pullRequestJSON(4, web) + "]"))
        .onPrefix({"pr", "view"}, FakeCli::output(pullRequestJSON(4, web)))
        .onPrefix({"pr", "create"}, FakeCli::output(web.toUtf8() + "/pull/4\n"))
        .onPrefix({"api", "notifications?all=false&participating=false&per_page=100"}, FakeCli::output("[]"));
    // Commands with no rule of their own, such as close, comment or label create, get empty
    // output. None of them fails, and each line is still recorded.
    gh.setFallback(FakeCli::output(""));

    // Both identities make the same calls, so each command family shows up once with octo/app and
    // once with ghe.example.com/team/tool.
    for (const RemoteRepositoryIdentity &identity : {dotComIdentity(), enterpriseIdentity()}) {
        // Each identity gets its own provider, so nothing carries over from the first pass.
        GitHubCLIProvider github = provider();
        EXPECT_TRUE(github.status(identity.host).state.as<ProviderConnectionState::Ready>());

        WorkItemQuery everything;
        WorkItemQuery narrow;
        narrow.lifecycleState = WorkItemLifecycleState::closed;
        narrow.assignee = QStringLiteral("@me");
        // Quotes, colons and spaces in labels and search text test the quoting gh must still parse
        // as one value.
        narrow.labels = {QStringLiteral("bug"), QStringLiteral("status:in-progress"), QStringLiteral("say \"hi\"")};
        narrow.searchText = QStringLiteral("crash \"on start\"");
        narrow.limit = 30;
        WorkItemQuery open;
        open.lifecycleState = WorkItemLifecycleState::opened;
        github.listWorkItems(identity, folder(), everything);
        github.listWorkItems(identity, folder(), narrow);
        github.listWorkItems(identity, folder(), open);
        github.workItem(3, identity, folder());

        CreateWorkItemInput full;
        // A non-ASCII title, and below it a label that holds both a comma and quotes.
        full.title = QStringLiteral("启动时崩溃");
        full.body = QStringLiteral("Steps:\n1. open");
        full.assignees = {QStringLiteral("hubot")};
        full.labels = {QStringLiteral("priority:p1"), QStringLiteral("status:todo"), QStringLiteral("bug"),
                       QStringLiteral("needs \"triage\", maybe")};
        full.milestone = QStringLiteral("v1.0");
        github.createWorkItem(identity, folder(), full);
        // A title-only input gives the shortest create line.
        github.createWorkItem(identity, folder(), CreateWorkItemInput{QStringLiteral("bare")});

        github.closeWorkItem(3, identity, folder());
        github.reopenWorkItem(3, identity, folder());
        github.addWorkItemComment(3, QStringLiteral("LGTM"), identity, folder());
        github.updateWorkItemLabels(
            3, {QStringLiteral("status:done"), QStringLiteral("priority:p2"), QStringLiteral("a,\"b\"")}, identity,
            folder());

        // nullopt leaves the state unset. Together with the three states, this gives four list
        // lines that differ only in the state asked for.
        const std::optional<ChangeRequestLifecycleState> states[] = {std::nullopt, ChangeRequestLifecycleState::opened,
                                                                     ChangeRequestLifecycleState::closed,
                                                                     ChangeRequestLifecycleState::merged};
        for (const auto &state : states)
            github.listChangeRequests(identity, folder(), {state, std::nullopt, std::nullopt, std::nullopt, 100});
        // Author and reviewer both "@me", plus quoted search text, with a limit of 30.
        github.listChangeRequests(identity, folder(), {std::nullopt, "@me", "@me", "crash \"on start\"", 30});
        github.changeRequest(4, identity, folder());
        // Reviewers include an empty name and one with a quote. The second input has a body and no
        // reviewers.
        github.createChangeRequest(identity, folder(),
                                   {"标题", std::nullopt, "feature/x", "main", {"bob", "", "a\"b"}, true});
        github.createChangeRequest(identity, folder(), {"t", "body", "feature/y", "main", {}, false});
        github.approveChangeRequest(4, identity, folder());
        github.requestChanges(4, QStringLiteral("请修改"), identity, folder());
        github.mergeChangeRequest(4, identity, folder());
        github.changeRequestDiff(4, identity, folder());
        github.addChangeRequestComment(4, QStringLiteral("LGTM"), identity, folder());
        github.renderMarkdown(QStringLiteral("# 标题\n\n\"quoted\" @file {owner}"), identity, folder());
        github.hostNotifications(identity.host, folder());
        github.markNotificationRead(QStringLiteral("123"), identity, folder());
    }

    // argvs() repeats lines that several calls share. Deduplicating in first-seen order keeps
    // lines[i] paired with outcomes[i] below.
    QList<QStringList> lines;
    for (const QStringList &argv : argvs()) {
        if (!lines.contains(argv))
            lines.append(argv);
    }
    // The version line is the one command that never reaches the network.
    ASSERT_TRUE(lines.removeOne(QStringList{"--version"}));
    // status() on each host must have asked gh for the user on that host.
    for (const QString &host : {dotComIdentity().host, enterpriseIdentity().host})
        EXPECT_TRUE(lines.contains(QStringList({"api", "user", "--hostname", host})));
    // Each issue subcommand must appear once per repo. "edit" comes from updateWorkItemLabels.
    for (const char *command : {"list", "view", "create", "close", "reopen", "comment", "edit"}) {
        for (const QString &repo : {QStringLiteral("octo/app"), QStringLiteral("ghe.example.com/team/tool")}) {
            EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(),
                                    [&](const QStringList &argv) {
                                        return argv.mid(0, 2) == QStringList({"issue", command}) && argv.contains(repo);
                                    }))
                << command << " " << repo.toStdString();
        }
    }
    // The same check for the pull request subcommands this test calls.
    for (const char *command : {"list", "view", "create", "review", "merge", "diff", "comment"}) {
        for (const QString &repo : {QStringLiteral("octo/app"), QStringLiteral("ghe.example.com/team/tool")}) {
            EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(),
                                    [&](const QStringList &argv) {
                                        return argv.mid(0, 2) == QStringList({"pr", command}) && argv.contains(repo);
                                    }))
                << command << " " << repo.toStdString();
        }
    }
    // count matches lines whose leading words equal front. Lines are deduplicated and each carries
    // its own host or repo, so a call made once per identity counts 2.
    const auto count = [&](const QStringList &front) {
        return std::count_if(lines.cbegin(), lines.cend(),
                             [&](const QStringList &argv) { return argv.mid(0, front.size()) == front; });
    };
    EXPECT_EQ(count({"api", "markdown"}), 2);
    EXPECT_EQ(count({"api", "notifications?all=false&participating=false&per_page=100"}), 2);
    EXPECT_EQ(count({"api", "notifications/threads/123"}), 2);
    EXPECT_EQ(count({"label"}), 8);

    // The folder is copied so the lambda captures it by value for the worker threads.
    const QString directory = folder();
    // blockingMapped runs the checks in parallel but returns results in input order, so
    // outcomes[i] belongs to lines[i].
    const QList<GhContract::Outcome> outcomes = QtConcurrent::blockingMapped(
        lines, [directory](const QStringList &argv) { return GhContract::check(argv, directory); });
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // On failure, the message prints the line and gh's own error text to show which flag or
        // field gh refused.
        EXPECT_EQ(outcomes[i].verdict, GhContract::Verdict::ConnectionError)
            << lines[i].join(QLatin1Char(' ')).toStdString() << "\n"
            << outcomes[i].standardError.toStdString();
    }

    // What gh refuses itself reaches the screen in its own words: an empty request-changes
    // body and a limit below 1.
    gh.clearInvocations();
    // With the log just cleared, these three calls record exactly three lines, in the same order
    // as refusals.
    provider().requestChanges(4, QString(), dotComIdentity(), folder());
    provider().listChangeRequests(dotComIdentity(), folder(),
                                  {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0});
    provider().listWorkItems(dotComIdentity(), folder(),
                             WorkItemQuery{std::nullopt, std::nullopt, std::nullopt, {}, 0});
    const QList<QStringList> refusedLines = argvs();
    // Three lines means the provider passed both values on to gh without refusing them itself.
    ASSERT_EQ(refusedLines.size(), 3);
    const char *const refusals[] = {"body cannot be blank for request-changes review", "invalid value for --limit: 0",
                                    "invalid limit: 0"};
    for (qsizetype i = 0; i < refusedLines.size(); ++i) {
        const GhContract::Outcome refused = GhContract::check(refusedLines[i], directory);
        // gh must exit nonzero, and its stderr must start with its own refusal text.
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_TRUE(refused.standardError.startsWith(QLatin1String(refusals[i])))
            << refused.standardError.toStdString();
    }

    // --version needs no network, so it exits 0 instead of ending in a connection error.
    const GhContract::Outcome version = GhContract::check({"--version"}, directory);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.standardOutput.startsWith(QLatin1String("gh version ")))
        << version.standardOutput.toStdString();
}

// A user, label, milestone or text beginning with "-" goes right after its flag, and gh reads
// it as that flag's value: one read as an option would stop at "unknown shorthand flag 'Z'"
// or "unknown flag: --zz-…" before the network. The list commands show the values in the
// query gh would send. A branch beginning with "-" never reaches gh at all.
TEST_F(GitHubProviderTest, OptionLikeValuesReachGhAsTheValuesOfTheirFlags)
{
    if (!GhContract::available())
        SKIP_OR_FAIL_IN_CI("gh is not installed");

    const QString web = QStringLiteral("https://github.com/octo/app");
    // The viewed issue carries "-Zold", so the relabel must remove a label that starts with "-".
    gh.onPrefix({"issue", "view"}, FakeCli::output(issueJSON(3, web, {"-Zold"})))
        .onPrefix({"issue", "create"}, FakeCli::output(web.toUtf8() + "/issues/3\n"))
        .onPrefix({"pr", "view"}, FakeCli::output(pullRequestJSON(4, web)))
        .onPrefix({"pr", "create"}, FakeCli::output(web.toUtf8() + "/pull/4\n"));
    // Every other command gets "[]", which gives the list commands an empty result.
    gh.setFallback(FakeCli::output("[]"));

    GitHubCLIProvider github = provider();
    const RemoteRepositoryIdentity &identity = dotComIdentity();
    // Assignee, search text and one label all start with "-" or "--".
    github.listWorkItems(identity, folder(),
                         WorkItemQuery{std::nullopt,
                                       QStringLiteral("-Zassignee"),
                                       QStringLiteral("-Zsearch"),
                                       {QStringLiteral("--zz-label")},
                                       30});
    // The reviewer is not sent on a flag of its own. As flagValues shows, it goes into --search as
    // review-requested:, placed before the search words.
    github.listChangeRequests(identity, folder(),
                              {std::nullopt, "-Zauthor", "--zz-reviewer", QStringLiteral("--zz-search"), 30});
    // Title, body, assignee, label and milestone each start with a dash.
    CreateWorkItemInput item{QStringLiteral("-Ztitle"),
                             QStringLiteral("--zz-body"),
                             {QStringLiteral("-Zassignee")},
                             {QStringLiteral("--zz-label")},
                             QStringLiteral("-Zmilestone")};
    github.createWorkItem(identity, folder(), item);
    github.addWorkItemComment(3, QStringLiteral("-Zcomment"), identity, folder());
    github.updateWorkItemLabels(3, {QStringLiteral("--zz-added")}, identity, folder());
    github.createChangeRequest(identity, folder(),
                               {"--zz-title", "-Zbody", "feature/x", "main", {"-Zreviewer"}, false});
    github.requestChanges(4, QStringLiteral("--zz-changes"), identity, folder());
    github.addChangeRequestComment(4, QStringLiteral("-Zcomment"), identity, folder());

    // Each pair must appear as two adjacent argv items: the flag, then its value.
    const std::pair<QString, QString> flagValues[] = {
        {"--assignee", "-Zassignee"},
        {"--label", "--zz-label"},
        {"--search", "-Zsearch"},
        {"--author", "-Zauthor"},
        {"--search", "review-requested:--zz-reviewer --zz-search"},
        {"--title", "-Ztitle"},
        {"--body", "--zz-body"},
        {"--milestone", "-Zmilestone"},
        {"--body", "-Zcomment"},
        {"--remove-label", "-Zold"},
        {"--add-label", "--zz-added"},
        {"--title", "--zz-title"},
        {"--body", "-Zbody"},
        {"--reviewer", "-Zreviewer"},
        {"--body", "--zz-changes"},
    };
    // View lines carry no value from these inputs, so they are left out of both the pair search
    // and the gh runs.
    QList<QStringList> lines;
    for (const QStringList &argv : argvs()) {
        if (argv.value(1) != QLatin1String("view") && !lines.contains(argv))
            lines.append(argv);
    }
    for (const auto &pair : flagValues) {
        EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(),
                                [&](const QStringList &argv) {
                                    // at + 1 < size keeps argv[at + 1] in range, so a flag in the
                                    // last position is never read past.
                                    for (qsizetype at = 0; at + 1 < argv.size(); ++at) {
                                        if (argv[at] == pair.first && argv[at + 1] == pair.second)
                                            return true;
                                    }
                                    return false;
                                }))
            << pair.first.toStdString() << " " << pair.second.toStdString();
    }

    const QString directory = folder();
    // GH_DEBUG=api makes gh log the API requests it builds to stderr, and sent() reads the query
    // from there.
    const QHash<QString, QString> debug{{QStringLiteral("GH_DEBUG"), QStringLiteral("api")}};
    // Capturing by reference is fine here because blockingMapped returns only after every check is
    // done.
    const QList<GhContract::Outcome> outcomes = QtConcurrent::blockingMapped(
        lines, [&](const QStringList &argv) { return GhContract::check(argv, directory, debug); });
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(outcomes[i].verdict, GhContract::Verdict::ConnectionError)
            << lines[i].join(QLatin1Char(' ')).toStdString() << "\n"
            << outcomes[i].standardError.toStdString();
    }
    // sent returns the stderr of the first line whose first two words match command. It returns an
    // empty string when no line matches, so the contains checks below then fail.
    const auto sent = [&](const char *command) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].mid(0, 2).join(u' ') == QLatin1String(command))
                return outcomes[i].standardError;
        }
        return QString();
    };
    // Assignee and label reach the issue search as qualifiers, with their dashes intact.
    for (const char *term : {"-Zsearch", "assignee:-Zassignee", "label:--zz-label"})
        EXPECT_TRUE(sent("issue list").contains(QLatin1String(term))) << term;
    for (const char *term : {"review-requested:--zz-reviewer --zz-search", "author:-Zauthor"})
        EXPECT_TRUE(sent("pr list").contains(QLatin1String(term))) << term;

    // A branch is a branch name first: one beginning with "-" is refused before gh.
    gh.clearInvocations();
    // Each expected message names the bad branch. The third case shows that a name containing
    // "..", which git rejects, is also refused.
    const std::pair<CreateChangeRequestInput, QString> branches[] = {
        {{"t", std::nullopt, "-x", "main", {}, false}, QStringLiteral("源分支不能以“-”开头：-x")},
        {{"t", std::nullopt, "feature/x", "--draft", {}, false},
         QStringLiteral("目标分支不能以“-”开头：--draft")},
        {{"t", std::nullopt, "a..b", "main", {}, false}, QStringLiteral("无效的源分支：a..b")},
    };
    for (const auto &branch : branches)
        EXPECT_EQ(failureText([&] { github.createChangeRequest(identity, folder(), branch.first); }), branch.second);
    // Nothing was recorded, so all three refusals happened before gh ran.
    EXPECT_TRUE(argvs().isEmpty());
}
