/*
 * Tests GitHubCLIProvider against FakeCli through the GitHubProviderTest fixture. The fixture
 * supplies the runner, a fake gh, a provider that finds it, one that finds no gh, and a repository
 * folder. status runs gh --version and then api user for the host, and maps the results to a
 * connection state. runGH runs one gh command in the repository folder, with a time-out and
 * cancellation, and returns stdout or throws. The last test covers HostingCLIOutput, which reads
 * the item number from the output of a create command and turns text into bytes.
 */
#include "Services/Hosting/GitHubProviderFixture.h"

#include "Platform/AppError.h"
#include "Services/Hosting/HostingCLIOutput.h"
#include "Services/Hosting/HostingProviderError.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// Reply to api user; the expected user takes its login, name, avatar and profile address from it.
const QByteArray kUserJSON =
    R"({"login":"octocat","id":1,"node_id":"MDQ6VXNlcjE=","avatar_url":"https://avatars.githubusercontent.com/u/1?v=4",
"html_url":"https://github.com/octocat","type":"User","site_admin":false,"name":"The Octocat","company":null,"email":null})";

const QStringList kVersion{QStringLiteral("--version")};

// Argument list that status sends to read the signed-in user on the given host.
QStringList userQuery(const QString &host)
{
    return {QStringLiteral("api"), QStringLiteral("user"), QStringLiteral("--hostname"), host};
}

} // namespace

TEST_F(GitHubProviderTest, StatusInEachState)
{
    const QString host = QStringLiteral("ghe.example.com");
    const PlatformUser octocat{QStringLiteral("octocat"), QStringLiteral("The Octocat"),
                               QUrl(QStringLiteral("https://avatars.githubusercontent.com/u/1?v=4")),
                               QUrl(QStringLiteral("https://github.com/octocat"))};
    struct Case
    {
        const char *name;
        FakeCli::Reply version;
        FakeCli::Reply user;
        ProviderConnectionState state;
        int calls;
    };
    // Only the first non-empty line of the version output is kept, untrimmed ("  gh 9"), and empty
    // output becomes "gh". A null name and an empty avatar leave a user with just its login. A
    // failed version check stops status before the user query, so only one call is made. An empty
    // stderr is replaced by a fixed text. A failed user query gives unauthenticated, with the
    // command, exit code and stderr in the message and the final newline dropped.
    const Case cases[] = {
        {"two-line version",
         FakeCli::output(
             "gh version 2.23.0 (2023-02-27 Debian 2.23.0+dfsg1-1)\nhttps://github.com/cli/cli/releases/tag/v2.23.0\n"),
         FakeCli::output(kUserJSON),
         ProviderConnectionState::ready(octocat,
                                        QStringLiteral("gh version 2.23.0 (2023-02-27 Debian 2.23.0+dfsg1-1)")),
         2},
        {"leading empty lines skipped", FakeCli::output("\n\n  gh 9\n"), FakeCli::output(R"({"login":"octocat"})"),
         ProviderConnectionState::ready(PlatformUser{QStringLiteral("octocat")}, QStringLiteral("  gh 9")), 2},
        {"empty version", FakeCli::output(""), FakeCli::output(R"({"login":"octocat","name":null,"avatar_url":""})"),
         ProviderConnectionState::ready(PlatformUser{QStringLiteral("octocat")}, QStringLiteral("gh")), 2},
        {"not logged in", FakeCli::output("gh version 2.23.0\n"),
         FakeCli::failure(
             "To get started with GitHub CLI, please run:  gh auth login\nAlternatively, populate the GH_TOKEN "
             "environment variable with a GitHub API authentication token.\n",
             4),
         ProviderConnectionState::unauthenticated(
             QStringLiteral("命令 gh api user 执行失败（4）：To get started with GitHub CLI, please run:  gh auth "
                            "login\nAlternatively, "
                            "populate the GH_TOKEN environment variable with a GitHub API authentication token.")),
         2},
        {"version refused", FakeCli::failure("", 2), FakeCli::output(kUserJSON),
         ProviderConnectionState::unauthenticated(QStringLiteral("命令 gh --version 执行失败（2）：未提供错误信息")),
         1},
        {"user without login", FakeCli::output("gh version 2.23.0\n"), FakeCli::output("{}"),
         ProviderConnectionState::failed(QStringLiteral("缺少字段 login")), 2},
        {"user not JSON", FakeCli::output("gh version 2.23.0\n"), FakeCli::output("<html>"),
         ProviderConnectionState::failed(QStringLiteral("不是有效的 JSON")), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeCli fake;
        fake.on(kVersion, c.version).on(userQuery(host), c.user);
        const GitHubCLIProvider github(runner, fake.locator());
        // status is called on a copy, so a copied provider must keep its runner and locator
        // working.
        GitHubCLIProvider copy = github;
        const ProviderStatus status = copy.status(host);
        EXPECT_EQ(status.platform, HostingPlatform::github);
        EXPECT_EQ(status.host, host);
        EXPECT_EQ(status.executablePath, fake.path());
        EXPECT_EQ(status.state, c.state);
        // Capabilities are listed only in the ready state: nine of them, equal to capabilities()
        // and without inline comments.
        if (status.state.as<ProviderConnectionState::Ready>()) {
            EXPECT_EQ(status.capabilities.size(), 9);
            EXPECT_EQ(status.capabilities, GitHubCLIProvider::capabilities());
            EXPECT_FALSE(status.capabilities.contains(ProviderCapability::inlineComments));
        } else {
            EXPECT_TRUE(status.capabilities.isEmpty());
        }
        QList<QStringList> calls;
        for (const FakeCli::Invocation &call : fake.invocations())
            calls.append(call.arguments);
        // mid(0, calls) cuts the expected list down to the calls the case should reach, so a
        // failed version check must not be followed by the user query.
        EXPECT_EQ(calls, QList<QStringList>({kVersion, userQuery(host)}).mid(0, c.calls));
    }

    // With no gh found, status reports executableMissing with no path and no capabilities, and
    // runs nothing.
    const ProviderStatus missing = missingProvider().status(host);
    EXPECT_EQ(missing,
              (ProviderStatus{
                  HostingPlatform::github, host, std::nullopt, ProviderConnectionState::executableMissing(), {}}));
    EXPECT_TRUE(gh.invocations().isEmpty());
}

TEST_F(GitHubProviderTest, RunGHPassesArgumentsWholeInTheRepositoryFolder)
{
    // A variable set in this process must reach gh unchanged, which shows that the child inherits
    // the application environment; the variable is removed again at the end.
    qputenv("RAVIDIV_GH_MARKER", "kept as it is");
    const QStringList awkward{QStringLiteral("issue"),
                              QStringLiteral("comment"),
                              QStringLiteral("two words; rm -rf ~"),
                              QStringLiteral("\"double\" 'single' $(echo x) `x`"),
                              QString(),
                              QStringLiteral("多行\n正文\n")};
    // The reply has inner spaces and a trailing newline, and runGH must return them untouched.
    gh.on(awkward, FakeCli::output("printed\n  exactly \n"));

    EXPECT_EQ(provider().runGH(awkward, folder()), QStringLiteral("printed\n  exactly \n"));
    const QList<FakeCli::Invocation> calls = gh.invocations();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].arguments, awkward);
    EXPECT_EQ(calls[0].workingDirectory, QDir(folder()).canonicalPath());
    EXPECT_EQ(calls[0].environment.value(QStringLiteral("RAVIDIV_GH_MARKER")), QStringLiteral("kept as it is"));
    // PATH reaches the child exactly as this process has it.
    EXPECT_EQ(calls[0].environment.value(QStringLiteral("PATH")), qEnvironmentVariable("PATH"));
    qunsetenv("RAVIDIV_GH_MARKER");
}

TEST_F(GitHubProviderTest, RunGHFailures)
{
    const QStringList view{QStringLiteral("issue"), QStringLiteral("view"), QStringLiteral("999"),
                           QStringLiteral("--repo"), QStringLiteral("octo/app")};
    gh.on(view,
          FakeCli::failure(
              "GraphQL: Could not resolve to an issue or pull request with the number of 999. (repository.issue)\n"));

    // With no gh, the provider throws its own error type before starting any process.
    const auto missing = thrownBy<HostingProviderError>([&] { missingProvider().runGH(view, folder()); });
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->localizedDescription(), QStringLiteral("未安装 gh，无法访问 GitHub"));
    EXPECT_TRUE(gh.invocations().isEmpty());

    // A gh failure surfaces as CLICommandError. The message names the command by its first two
    // arguments and gives the exit code (1 here) and stderr without its trailing newline.
    const auto refused = thrownBy<CLICommandError>([&] { provider().runGH(view, folder()); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->localizedDescription(),
              QStringLiteral(
                  "命令 gh issue view 执行失败（1）：GraphQL: Could not resolve to an issue or pull request with the "
                  "number of 999. (repository.issue)"));
}

TEST_F(GitHubProviderTest, SlowGhTimesOutAndCancellingStopsIt)
{
    const QStringList list{QStringLiteral("issue"), QStringLiteral("list"), QStringLiteral("--repo"),
                           QStringLiteral("octo/app")};
    // The reply is delayed by 30, far beyond both the one-second time-out below and the 20000 ms
    // bound checked on the clock.
    gh.on(list, FakeCli::Reply{"[]", {}, 0, 30});

    QElapsedTimer clock;
    clock.start();
    // provider(1) gives a one-second time-out; the clock check confirms that the child was stopped
    // rather than waited for.
    const auto slow = thrownBy<CLICommandError>([&] { provider(1).runGH(list, folder()); });
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->localizedDescription(), QStringLiteral("命令 gh issue list --repo octo/app 在 1 秒后超时"));
    EXPECT_LT(clock.elapsed(), 20000);

    // A loaded machine can time the first child out before it has recorded its call, so count
    // from what is recorded now rather than assuming the first call is among them.
    const qsizetype recordedBefore = gh.invocations().size();
    Async::CancellationToken token;
    // The thread captures its own copy of the token, and cancelling that copy must stop the call
    // below, so the test expects copies to share one cancellation state.
    QThread *canceller = QThread::create([this, token, recordedBefore] {
        // Once the child has recorded its call it is running: stop it then (or give up, so a
        // child that never records fails the test instead of hanging it).
        QElapsedTimer waited;
        waited.start();
        while (gh.invocations().size() <= recordedBefore && waited.elapsed() < 20000)
            QThread::msleep(10);
        token.cancel();
    });
    canceller->start();
    clock.restart();
    // The cancelled call must throw CancellationError, not a time-out error, long before the
    // reply's delay ends.
    EXPECT_THROW(provider().runGH(list, folder(), token), CancellationError);
    EXPECT_LT(clock.elapsed(), 20000);
    // The thread is joined before it is deleted, since a QThread must not be destroyed while it is
    // still running.
    canceller->wait();
    delete canceller;

    // Cancelled before the call: no process at all.
    EXPECT_THROW(provider().runGH(list, folder(), token), CancellationError);
    // Only the cancelled call added a record; the call made with an already-cancelled token added
    // none.
    EXPECT_EQ(gh.invocations().size(), recordedBefore + 1);
}

TEST(HostingCLIOutputTest, CreatedItemNumberIsAPositiveDecimalAtTheEndOfTheAddress)
{
    struct Case
    {
        const char *output;
        std::optional<qint64> number;
    };
    // Accepted: a single address, with any surrounding whitespace, whose last path part is ASCII
    // digits up to the qint64 maximum. Rejected: empty output, non-digits, a sign, zero, an inner
    // space, non-ASCII digits, one past the qint64 maximum, and output with other lines before the
    // address.
    const Case cases[] = {
        {"https://github.com/octo/app/issues/42\n", 42},
        {"  https://ghe.example.com/team/tool/pull/7 \n", 7},
        {"https://github.com/octo/app/pull/9223372036854775807", 9223372036854775807LL},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"https://github.com/octo/app/issues/abc", std::nullopt},
        {"https://github.com/octo/app/issues/+42", std::nullopt},
        {"https://github.com/octo/app/issues/-5", std::nullopt},
        {"https://github.com/octo/app/issues/0", std::nullopt},
        {"https://github.com/octo/app/issues/4 2", std::nullopt},
        {"https://github.com/octo/app/issues/٤٢", std::nullopt},
        {"https://github.com/octo/app/pull/9223372036854775808", std::nullopt},
        {"Creating issue in octo/app\n\nhttps://github.com/octo/app/issues/42", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.output);
        const QString output = QString::fromUtf8(c.output);
        // Expected numbers are compared directly; every other case must throw CLICommandError, and
        // reaching ADD_FAILURE means the call returned a value instead.
        if (c.number) {
            EXPECT_EQ(HostingCLIOutput::createdItemNumber(output), *c.number);
            continue;
        }
        try {
            HostingCLIOutput::createdItemNumber(output);
            ADD_FAILURE() << "a number was read";
        } catch (const CLICommandError &error) {
            EXPECT_EQ(error.localizedDescription(),
                      QStringLiteral("命令 gh create 返回了无法解析的数据：未返回 Issue/PR URL"));
        }
    }
    // data encodes text as UTF-8: the one CJK character becomes three bytes, and a null string
    // becomes an empty array.
    EXPECT_EQ(HostingCLIOutput::data(QStringLiteral("{\"t\":\"中\"}")), QByteArray("{\"t\":\"\xe4\xb8\xad\"}"));
    EXPECT_TRUE(HostingCLIOutput::data(QString()).isEmpty());
}
