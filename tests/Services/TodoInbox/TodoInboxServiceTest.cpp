#include "Services/TodoInbox/TodoInboxService.h"

#include "Platform/AppError.h"
#include "Services/Hosting/GitHubProviderFixture.h"
#include "Support/AwaitFuture.h"
#include "Support/CountingCliRunner.h"
#include "Support/FakeCli.h"
#include "Support/TempUserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The exact argument list of the per-host notifications call. Tests match it by equality, so any
// change to its query or flags must be mirrored here.
const QStringList kInboxNotificationsCall{"api", "notifications?all=false&participating=false&per_page=100",
                                          "--hostname", "github.com"};

// Prefix of the gh issue listing for a project. Stubs match by prefix, so the state, limit and
// filter flags that follow may vary.
QStringList issueList(const char *project)
{
    return {"issue", "list", "--repo", project};
}

QStringList pullRequestList(const char *project)
{
    return {"pr", "list", "--repo", project};
}

// The service over temporary defaults whose only gh and glab are fakes, both run through one
// counting runner.
class TodoInboxServiceTest : public ::testing::Test
{
protected:
    // Builds a service over the fixture's registry and a preference store on the same temporary
    // defaults, so platform overrides written by a test are seen by the next service built.
    // cliChildren is passed through unchanged.
    TodoInboxService service(int cliChildren = 0)
    {
        return TodoInboxService({.registry = registry,
                                 .preferences = HostingPreferenceStore(defaults.defaults()),
                                 .cliChildren = cliChildren});
    }

    // A folder of that name (no git repository: the service reads only the record) whose one
    // remote, "origin", has `url`; no remote for an empty URL.
    Repository repository(const QString &name, const QString &url)
    {
        // The folder must exist on disk, because physical() resolves it through
        // QFileInfo::canonicalFilePath, which yields nothing for a missing path.
        QDir(folder.path()).mkpath(name);
        Repository repository{.path = folder.filePath(name), .name = name};
        if (!url.isEmpty())
            repository.remotes = {GitRemote(QStringLiteral("origin"), url)};
        return repository;
    }

    // Working directories recorded by the fakes are compared against this canonical form of the
    // folder.
    static QString physical(const Repository &repository) { return QFileInfo(repository.path).canonicalFilePath(); }

    // Loads with a default service and runs the event loop until done; awaitResult rethrows a
    // failed load.
    TodoInboxSnapshot load(const QList<Repository> &repositories) { return awaitResult(service().load(repositories)); }

    TempUserDefaults defaults;
    FakeCli gh{QStringLiteral("gh")};
    FakeCli glab{QStringLiteral("glab")};
    CountingCliRunner runner;
    QTemporaryDir folder;
    // The registry is declared after runner and the fakes it uses, so those are built first. Both
    // providers share runner, so its running() and peak() count gh and glab children together.
    HostingProviderRegistry registry{GitHubCLIProvider(runner, gh.locator()),
                                     GitLabCLIProvider(runner, glab.locator())};
};

// Returns a pointer into snapshot.actions, valid only while that snapshot lives; it is null when
// no action has the id.
const TodoInboxAction *actionWithID(const TodoInboxSnapshot &snapshot, const QString &id)
{
    for (const TodoInboxAction &action : snapshot.actions) {
        if (action.id == id)
            return &action;
    }
    return nullptr;
}

} // namespace

TEST_F(TodoInboxServiceTest, NoRepositoriesGiveAnEmptyTimedSnapshotWithoutACall)
{
    const TodoInboxSnapshot snapshot = load({});
    EXPECT_TRUE(snapshot.actions.isEmpty());
    EXPECT_TRUE(snapshot.warnings.isEmpty());
    // Even an empty load stamps refreshedAt.
    EXPECT_TRUE(snapshot.refreshedAt.has_value());
    EXPECT_TRUE(gh.invocations().isEmpty());
    EXPECT_TRUE(glab.invocations().isEmpty());
}

TEST_F(TodoInboxServiceTest, RepositoriesWithoutAKnownHostingProject)
{
    glab.on({"api", "user", "--hostname", "git.example.org"},
            FakeCli::output(R"({"id":1,"username":"alice","name":"Alice","avatar_url":null,"web_url":null})"));
    glab.setFallback(FakeCli::output("[]"));
    // loose has no remote and is skipped without a warning. corp's host is neither github.com nor
    // configured, so it gives exactly one warning naming the repository and host, and no CLI runs
    // at all, not even the stubbed user lookup.
    const Repository loose = repository(QStringLiteral("loose"), {});
    const Repository corp =
        repository(QStringLiteral("corp"), QStringLiteral("https://git.example.org/corp/tools.git"));

    const TodoInboxSnapshot unknown = load({loose, corp});
    EXPECT_EQ(unknown.warnings,
              QList<QString>{QStringLiteral("corp：无法自动判断 git.example.org 使用 GitHub 还是 GitLab")});
    EXPECT_TRUE(unknown.actions.isEmpty());
    EXPECT_TRUE(gh.invocations().isEmpty());
    EXPECT_TRUE(glab.invocations().isEmpty());

    // The override is written to the shared defaults, so the next service built by load() treats
    // the host as GitLab and runs glab in corp's folder.
    HostingPreferenceStore(defaults.defaults()).setPlatformOverride(HostingPlatform::gitlab, "git.example.org");
    const TodoInboxSnapshot chosen = load({loose, corp});
    EXPECT_TRUE(chosen.warnings.isEmpty()) << chosen.warnings.join('\n').toStdString();
    EXPECT_TRUE(gh.invocations().isEmpty());
    QStringList paths;
    for (const FakeCli::Invocation &call : glab.invocations()) {
        EXPECT_EQ(call.workingDirectory, physical(corp));
        // For "glab api <path> ...", the second argument is the API path.
        paths.append(call.arguments.value(1));
    }
    // The issue query filters by "alice", the username that the stubbed user lookup returned for
    // that host.
    EXPECT_TRUE(
        paths.contains("projects/corp%2Ftools/issues?scope=all&per_page=100&state=opened&assignee_username=alice"))
        << paths.join('\n').toStdString();
    EXPECT_TRUE(paths.contains("todos?state=pending&per_page=100")) << paths.join('\n').toStdString();
}

TEST_F(TodoInboxServiceTest, QueriesPerRepositoryAndNotificationsOncePerHost)
{
    const QString appWeb = QStringLiteral("https://github.com/octo/app");
    gh.onPrefix(issueList("octo/app"), FakeCli::output("[" + issueJSON(7, appWeb, {"p1"}) + "]"));
    gh.onPrefix(pullRequestList("octo/app"), FakeCli::output("[" + pullRequestJSON(12, appWeb) + "]"));
    gh.onPrefix(issueList("octo/lib"), FakeCli::output("[]"));
    gh.onPrefix(pullRequestList("octo/lib"), FakeCli::output("[]"));
    // Five threads: 1 requests review on PR 12; 2 is on issue 7 and marked read; 3 names the lib
    // project in different letter case; 4 is for a project no repository has; 5 is an issue in
    // octo/app that the issue list does not return.
    gh.on(kInboxNotificationsCall,
          FakeCli::output(
              "["
              + notificationThreadJSON("1", "review_requested", "PullRequest",
                                       "https://api.github.com/repos/octo/app/pulls/12")
              + ","
              + notificationThreadJSON("2", "assign", "Issue", "https://api.github.com/repos/octo/app/issues/7",
                                       "octo/app", false)
              + ","
              + notificationThreadJSON("3", "mention", "Issue", "https://api.github.com/repos/Octo/Lib/issues/3",
                                       "Octo/Lib")
              + ","
              + notificationThreadJSON("4", "mention", "Issue", "https://api.github.com/repos/other/repo/issues/1",
                                       "other/repo")
              + "," + notificationThreadJSON("5", "mention", "Issue", "https://api.github.com/repos/octo/app/issues/99")
              + "]"));
    const Repository app = repository(QStringLiteral("app"), QStringLiteral("https://github.com/octo/app.git"));
    const Repository lib = repository(QStringLiteral("lib"), QStringLiteral("git@github.com:octo/lib.git"));
    // Three URL forms: HTTPS with .git, SSH, and HTTPS without .git. app and clone resolve to the
    // same project.
    const Repository clone = repository(QStringLiteral("app-clone"), QStringLiteral("https://github.com/octo/app"));

    const TodoInboxSnapshot snapshot = load({app, lib, clone});
    EXPECT_TRUE(snapshot.warnings.isEmpty()) << snapshot.warnings.join('\n').toStdString();

    int notificationCalls = 0;
    QMap<QString, QStringList> queried; // command and project -> folders
    for (const FakeCli::Invocation &call : gh.invocations()) {
        if (call.arguments == kInboxNotificationsCall) {
            ++notificationCalls;
            // The single notifications call runs in the folder of app, the first repository given
            // for the host.
            EXPECT_EQ(call.workingDirectory, physical(app));
            continue;
        }
        const QStringList &argv = call.arguments;
        // Keyed by subcommand and project, argv[3] being the value after --repo.
        queried[argv.value(0) + ' ' + argv.value(3)].append(call.workingDirectory);
        // Arguments 4 to 7 are the fixed state and limit. From index 10 on comes the per-kind
        // filter: assigned to me for issues, review requested of me for pull requests.
        EXPECT_EQ(argv.mid(4, 4), (QStringList{"--state", "open", "--limit", "100"})) << argv.join(' ').toStdString();
        if (argv.value(0) == "issue")
            EXPECT_EQ(argv.mid(10), (QStringList{"--assignee", "@me"})) << argv.join(' ').toStdString();
        else
            EXPECT_EQ(argv.mid(10), (QStringList{"--search", "review-requested:@me"})) << argv.join(' ').toStdString();
    }
    EXPECT_EQ(notificationCalls, 1);
    // Each clone asks for its own items.
    const QMap<QString, QStringList> expected{{"issue octo/app", {physical(app), physical(clone)}},
                                              {"pr octo/app", {physical(app), physical(clone)}},
                                              {"issue octo/lib", {physical(lib)}},
                                              {"pr octo/lib", {physical(lib)}}};
    // Equal key sets mean no project outside these two was queried.
    ASSERT_EQ(queried.keys(), expected.keys());
    for (const QString &key : expected.keys()) {
        QStringList folders = queried.value(key);
        // Calls run concurrently, so folders are compared sorted rather than in call order.
        folders.sort();
        QStringList wanted = expected.value(key);
        wanted.sort();
        EXPECT_EQ(folders, wanted) << key.toStdString();
    }

    // One action per item; the read notification adds nothing, the unknown project's is dropped,
    // and one only the host knows of goes to the first clone.
    ASSERT_EQ(snapshot.actions.size(), 4);
    // Ids read entity:platform:host:project:kind:number. The lib id is lower-case even though
    // thread 3 spelled Octo/Lib, so notifications join items without regard to case.
    const TodoInboxAction *issue = actionWithID(snapshot, "entity:github:github.com:octo/app:issue:7");
    const TodoInboxAction *request = actionWithID(snapshot, "entity:github:github.com:octo/app:changeRequest:12");
    const TodoInboxAction *mention = actionWithID(snapshot, "entity:github:github.com:octo/lib:issue:3");
    ASSERT_TRUE(issue && request && mention);
    EXPECT_EQ(issue->repositoryID, app.id);
    // Thread 2 was read, so the issue carries no notification id.
    EXPECT_TRUE(issue->notificationIDs.isEmpty());
    EXPECT_EQ(request->repositoryID, app.id);
    EXPECT_EQ(request->notificationIDs, QList<QString>{"1"});
    // The review request from the PR list and thread 1 fold into one action whose sources hold
    // both.
    EXPECT_EQ(request->sources,
              (QSet<TodoInboxActionSource>{TodoInboxActionSource::reviewRequest,
                                           TodoInboxActionSource::providerNotification}));
    EXPECT_EQ(mention->repositoryID, lib.id);
    EXPECT_EQ(mention->notificationIDs, QList<QString>{"3"});
    // Thread 5 has no matching listed item, yet it still becomes an action on app, the first
    // clone.
    const TodoInboxAction *hostOnly = actionWithID(snapshot, "entity:github:github.com:octo/app:issue:99");
    ASSERT_TRUE(hostOnly);
    EXPECT_EQ(hostOnly->repositoryID, app.id);
}

TEST_F(TodoInboxServiceTest, FailuresBecomeOneSortedWarningEachAndTheRestStays)
{
    const QString appWeb = QStringLiteral("https://github.com/octo/app");
    // Both the issue list and the notifications call fail with this text, while the pull request
    // list succeeds.
    const QByteArray denied = "HTTP 502: Bad Gateway (https://api.github.com/graphql)\n";
    gh.onPrefix(issueList("octo/app"), FakeCli::failure(denied));
    gh.onPrefix(pullRequestList("octo/app"), FakeCli::output("[" + pullRequestJSON(12, appWeb) + "]"));
    gh.on(kInboxNotificationsCall, FakeCli::failure(denied));
    // Two clones under one name fail alike.
    const Repository app = repository(QStringLiteral("app"), QStringLiteral("https://github.com/octo/app.git"));
    Repository twin = repository(QStringLiteral("twin"), QStringLiteral("https://github.com/octo/app.git"));
    // twin shares app's name and project, so its identical failure must not yield a second
    // warning.
    twin.name = app.name;

    const TodoInboxSnapshot snapshot = load({app, twin});
    // Two warnings in sorted order: the host-level notifications failure, then the issue-list
    // failure.
    ASSERT_EQ(snapshot.warnings.size(), 2) << snapshot.warnings.join('\n').toStdString();
    EXPECT_TRUE(snapshot.warnings.at(0).startsWith("GitHub · github.com：")) << snapshot.warnings.at(0).toStdString();
    EXPECT_TRUE(snapshot.warnings.at(1).startsWith("app · Issues：")) << snapshot.warnings.at(1).toStdString();
    for (const QString &warning : snapshot.warnings)
        EXPECT_TRUE(warning.contains("HTTP 502: Bad Gateway")) << warning.toStdString();
    // The pull request seen from both clones survives as one action despite the failures.
    ASSERT_EQ(snapshot.actions.size(), 1);
    EXPECT_EQ(snapshot.actions.at(0).id, "entity:github:github.com:octo/app:changeRequest:12");
}

TEST_F(TodoInboxServiceTest, MarkingReadCallsTheActionsHostOnly)
{
    const QStringList markFirst{"api", "notifications/threads/1", "--hostname", "github.com", "--method", "PATCH"};
    const QStringList markSecond{"api", "notifications/threads/2", "--hostname", "github.com", "--method", "PATCH"};
    const Repository app = repository(QStringLiteral("app"), QStringLiteral("https://github.com/octo/app.git"));
    const Repository corp =
        repository(QStringLiteral("corp"), QStringLiteral("https://git.example.org/corp/tools.git"));
    TodoInboxAction onApp;
    onApp.repositoryID = app.id;
    onApp.platform = HostingPlatform::github;
    // The host is mixed-case, yet the expected calls still pass --hostname github.com.
    onApp.host = QStringLiteral("GitHub.com");
    onApp.notificationIDs = {"1", "2"};
    TodoInboxAction onCorp = onApp;
    onCorp.repositoryID = corp.id;
    onCorp.host = QStringLiteral("git.example.org");
    // corp's host becomes GitLab while onCorp still claims GitHub, which the last case expects to
    // fail with a platform mismatch.
    HostingPreferenceStore(defaults.defaults()).setPlatformOverride(HostingPlatform::gitlab, "git.example.org");
    TodoInboxAction withoutNotifications = onApp;
    withoutNotifications.notificationIDs.clear();

    // One markRead scenario: the action, the repositories passed, whether gh fails, the expected
    // error text and the exact gh calls in order.
    struct Case
    {
        const char *name;
        TodoInboxAction action;
        QList<Repository> repositories;
        bool firstFails;
        QString error; // empty: success
        QList<QStringList> calls;
    };
    // The first case lists corp before app, so the repository is found by id, not by position. A
    // repository missing from the list causes no call and no error.
    const QList<Case> cases{
        {"both ids, in order", onApp, {corp, app}, false, {}, {markFirst, markSecond}},
        {"no notification ids", withoutNotifications, {app}, false, {}, {}},
        {"repository not in the list", onApp, {corp}, false, {}, {}},
        {"the first id fails: the second is never tried", onApp, {app}, true, "HTTP 404: Not Found", {markFirst}},
        {"the host's platform was changed since",
         onCorp,
         {corp},
         false,
         "行动项所属平台与仓库当前的托管项目不一致",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gh.clearInvocations();
        glab.clearInvocations();
        // firstFails makes every gh call fail, so stopping after the first failure shows up as a
        // single recorded call.
        gh.setFallback(c.firstFails ? FakeCli::failure("HTTP 404: Not Found\n") : FakeCli::output("{}"));
        QFuture<void> marking = service().markRead(c.action, c.repositories);
        // awaitFuture only pumps the event loop; waitForFinished afterwards rethrows the AppError
        // the future holds, if any.
        awaitFuture(marking);
        QString error;
        try {
            marking.waitForFinished();
        } catch (const AppError &failure) {
            error = failure.localizedDescription();
        }
        if (c.error.isEmpty())
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        else
            EXPECT_TRUE(error.contains(c.error)) << error.toStdString();
        QList<QStringList> calls;
        for (const FakeCli::Invocation &call : gh.invocations())
            calls.append(call.arguments);
        EXPECT_EQ(calls, c.calls);
        // No case reaches glab, not even the mismatched GitLab one.
        EXPECT_TRUE(glab.invocations().isEmpty());
    }
}

TEST_F(TodoInboxServiceTest, ACancelledLoadEndsWithItsChildrenAndGivesNoSnapshot)
{
    // No call could end on its own within the test's limit.
    gh.setFallback({.standardOutput = "[]", .delaySeconds = 600});
    QList<Repository> repositories;
    for (const char *name : {"a", "b", "c"})
        repositories.append(repository(name, QStringLiteral("https://github.com/octo/") + name));

    Async::CancellationToken cancellation;
    QFuture<TodoInboxSnapshot> loading = service().load(repositories, cancellation);
    // Three repositories give two listings each plus one notifications call, 7 in all. Cancelling
    // only after all have started shows that running children are ended, not just that queued ones
    // are skipped.
    ASSERT_TRUE(waitUntil([&] { return gh.invocations().size() >= 7; })) << gh.invocations().size();
    cancellation.cancel();

    ASSERT_TRUE(awaitFuture(loading));
    // No child is left running once the future finishes.
    EXPECT_EQ(runner.running(), 0);
    bool cancelled = false;
    try {
        // The future holds a CancellationError rather than a snapshot.
        loading.waitForFinished();
    } catch (const CancellationError &) {
        cancelled = true;
    }
    EXPECT_TRUE(cancelled);
}

TEST_F(TodoInboxServiceTest, CallsWaitForAPlaceAndAllAreMade)
{
    // A short delay makes the calls overlap, so they must queue for the three places.
    gh.setFallback({.standardOutput = "[]", .delaySeconds = 0.2});
    QList<Repository> repositories;
    for (int i = 0; i < 6; ++i)
        repositories.append(repository(QString::number(i), QStringLiteral("https://github.com/octo/r%1").arg(i)));

    const TodoInboxSnapshot snapshot = awaitResult(service(3).load(repositories));
    EXPECT_TRUE(snapshot.warnings.isEmpty()) << snapshot.warnings.join('\n').toStdString();
    // 6 repositories × 2 listings + 1 notifications call = 13, so every queued call still runs.
    EXPECT_EQ(gh.invocations().size(), 13);
    EXPECT_LE(runner.peak(), 3);
    EXPECT_EQ(runner.running(), 0);
}
