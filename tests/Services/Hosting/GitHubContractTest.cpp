#include "Services/Hosting/GitHubProviderFixture.h"

#include "Support/GhContract.h"

#include <QtConcurrent/QtConcurrentMap>

// Every command line the provider builds, taken from the fake's records, must be one the
// real gh accepts: with a dummy token and a closed proxy, an accepted line gets as far as
// the network, a wrong flag or JSON field stops at a usage error.
TEST_F(GitHubProviderTest, EveryCommandLineIsOneGhAccepts)
{
    if (!GhContract::available())
        GTEST_SKIP() << "gh is not installed";

    const QString web = QStringLiteral("https://github.com/octo/app");
    gh.on({ "--version" }, FakeCli::output("gh version 2.23.0 (2023-02-27 Debian 2.23.0+dfsg1-1)\n"))
        .onPrefix({ "api", "user" }, FakeCli::output(R"({"login":"octocat"})"))
        .onPrefix({ "issue", "list" }, FakeCli::output("[" + issueJSON(3, web, { "bug" }) + "]"))
        .onPrefix({ "issue", "view" }, FakeCli::output(issueJSON(3, web, { "bug", "status:todo" })))
        .onPrefix({ "issue", "create" }, FakeCli::output(web.toUtf8() + "/issues/3\n"));
    gh.setFallback(FakeCli::output(""));

    for (const RemoteRepositoryIdentity &identity : { dotComIdentity(), enterpriseIdentity() }) {
        GitHubCLIProvider github = provider();
        EXPECT_TRUE(github.status(identity.host).state.as<ProviderConnectionState::Ready>());

        WorkItemQuery everything;
        WorkItemQuery narrow;
        narrow.lifecycleState = WorkItemLifecycleState::closed;
        narrow.assignee = QStringLiteral("@me");
        narrow.labels = { QStringLiteral("bug"), QStringLiteral("status:in-progress") };
        narrow.searchText = QStringLiteral("crash \"on start\"");
        narrow.limit = 30;
        WorkItemQuery open;
        open.lifecycleState = WorkItemLifecycleState::opened;
        github.listWorkItems(identity, folder(), everything);
        github.listWorkItems(identity, folder(), narrow);
        github.listWorkItems(identity, folder(), open);
        github.workItem(3, identity, folder());

        CreateWorkItemInput full;
        full.title = QStringLiteral("启动时崩溃");
        full.body = QStringLiteral("Steps:\n1. open");
        full.assignees = { QStringLiteral("hubot") };
        full.labels = { QStringLiteral("priority:p1"), QStringLiteral("status:todo"), QStringLiteral("bug") };
        full.milestone = QStringLiteral("v1.0");
        github.createWorkItem(identity, folder(), full);
        github.createWorkItem(identity, folder(), CreateWorkItemInput { QStringLiteral("bare") });

        github.closeWorkItem(3, identity, folder());
        github.reopenWorkItem(3, identity, folder());
        github.addWorkItemComment(3, QStringLiteral("LGTM"), identity, folder());
        github.updateWorkItemLabels(3, { QStringLiteral("status:done"), QStringLiteral("priority:p2") }, identity, folder());
    }

    QList<QStringList> lines;
    for (const QStringList &argv : argvs()) {
        if (!lines.contains(argv))
            lines.append(argv);
    }
    // The version line is the one command that never reaches the network.
    ASSERT_TRUE(lines.removeOne(QStringList { "--version" }));
    for (const QString &host : { dotComIdentity().host, enterpriseIdentity().host })
        EXPECT_TRUE(lines.contains(QStringList({ "api", "user", "--hostname", host })));
    for (const char *command : { "list", "view", "create", "close", "reopen", "comment", "edit" }) {
        for (const QString &repo : { QStringLiteral("octo/app"), QStringLiteral("ghe.example.com/team/tool") }) {
            EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [&](const QStringList &argv) {
                return argv.mid(0, 2) == QStringList({ "issue", command }) && argv.contains(repo);
            })) << command << " " << repo.toStdString();
        }
    }
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QStringList &argv) { return argv.value(0) == "label"; }));

    const QString directory = folder();
    const QList<GhContract::Outcome> outcomes =
        QtConcurrent::blockingMapped(lines, [directory](const QStringList &argv) { return GhContract::check(argv, directory); });
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(outcomes[i].verdict, GhContract::Verdict::ConnectionError)
            << lines[i].join(QLatin1Char(' ')).toStdString() << "\n" << outcomes[i].standardError.toStdString();
    }

    const GhContract::Outcome version = GhContract::check({ "--version" }, directory);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.standardOutput.startsWith(QLatin1String("gh version "))) << version.standardOutput.toStdString();
}
