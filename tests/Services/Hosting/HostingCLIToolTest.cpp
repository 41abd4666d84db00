#include "Services/Hosting/HostingCLITool.h"

#include "Platform/CLICommandError.h"
#include "Services/Hosting/HostingProviderError.h"
#include "Support/FakeCli.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kToolHost = QStringLiteral("gitlab.example.com");

PlatformUser alice()
{
    return PlatformUser{QStringLiteral("alice"), QStringLiteral("Alice"), std::nullopt, std::nullopt};
}

} // namespace

TEST(HostingCLIToolTest, RunsTheLocatedToolWithWholeArgumentsInTheFolderAndReturnsItsOutput)
{
    FakeCli glab(QStringLiteral("glab"));
    QTemporaryDir folder;
    const QStringList arguments{QStringLiteral("api"), QStringLiteral("a b; c"), QStringLiteral("'q' \"d\" $(x)"),
                                QStringLiteral("line\nbreak")};
    glab.on(arguments, FakeCli::output("[1]\n"));
    const HostingCLITool tool(HostingPlatform::gitlab, defaultCommandRunner(), glab.locator());

    EXPECT_EQ(tool.executable(), glab.path());
    EXPECT_EQ(tool.run(arguments, folder.path()), QStringLiteral("[1]\n"));
    EXPECT_EQ(tool.decode(QStringLiteral("[1]\n"),
                          [](const JsonValueReader &v) { return v.list(&JsonValueReader::integer); }),
              QList<qint64>({1}));
    const QList<FakeCli::Invocation> calls = glab.invocations();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].arguments, arguments);
    EXPECT_EQ(calls[0].workingDirectory, QDir(folder.path()).canonicalPath());
}

TEST(HostingCLIToolTest, FailuresKeepTheirOwnTexts)
{
    FakeCli glab(QStringLiteral("glab"));
    glab.on({QStringLiteral("api"), QStringLiteral("user")},
            FakeCli::failure("glab: not logged in to https://tok:secret@gitlab.example.com\n", 1));
    glab.on({QStringLiteral("slow")}, FakeCli::Reply{"[]", {}, 0, 5});
    HostingCLITool tool(HostingPlatform::gitlab, defaultCommandRunner(), glab.locator());

    try {
        tool.run({QStringLiteral("api"), QStringLiteral("user")}, {});
        FAIL() << "no error";
    } catch (const CLICommandError &error) {
        EXPECT_EQ(error.localizedDescription(),
                  "命令 glab api user 执行失败（1）：glab: not logged in to https://***@gitlab.example.com");
    }

    tool.setTimeoutSeconds(1);
    try {
        tool.run({QStringLiteral("slow")}, {});
        FAIL() << "no error";
    } catch (const CLICommandError &error) {
        EXPECT_EQ(error.kind(), CLICommandError::Kind::timedOut);
        EXPECT_EQ(error.localizedDescription(), "命令 glab slow 在 1 秒后超时");
    }

    try {
        tool.decode(QString(), [](const JsonValueReader &v) { return v.object(); });
        FAIL() << "no error";
    } catch (const HostingProviderError &error) {
        EXPECT_EQ(error.localizedDescription(), "无法解析 GitLab 返回的数据：不是有效的 JSON");
    }
}

TEST(HostingCLIToolTest, AMissingToolStartsNothing)
{
    const HostingCLITool tool(HostingPlatform::gitlab, defaultCommandRunner(), FakeCli::emptyLocator());
    try {
        tool.run({QStringLiteral("--version")}, {});
        FAIL() << "no error";
    } catch (const HostingProviderError &error) {
        EXPECT_EQ(error.kind(), HostingProviderError::Kind::executableMissing);
        EXPECT_EQ(error.localizedDescription(), "未安装 glab，无法访问 GitLab");
    }

    bool askedForAccount = false;
    const ProviderStatus status = tool.status(kToolHost, {ProviderCapability::checks}, [&](const QString &) {
        askedForAccount = true;
        return alice();
    });
    EXPECT_EQ(status,
              (ProviderStatus{
                  HostingPlatform::gitlab, kToolHost, std::nullopt, ProviderConnectionState::executableMissing(), {}}));
    EXPECT_FALSE(askedForAccount);
}

TEST(HostingCLIToolTest, StatusTakesTheFirstVersionLineAndDecidesFailuresByTheirKind)
{
    const QSet<ProviderCapability> capabilities{ProviderCapability::workItems, ProviderCapability::checks};
    struct Case
    {
        const char *name;
        FakeCli::Reply version;
        // Thrown by the account step, when set.
        std::function<PlatformUser()> account;
        ProviderConnectionState state;
    };
    const auto ready = [](const char *version) {
        return ProviderConnectionState::ready(alice(), QString::fromUtf8(version));
    };
    const Case cases[] = {
        {"two lines", FakeCli::output("glab 1.36.0 (2024-01-18)\nhttps://gitlab.com/gitlab-org/cli\n"), alice,
         ready("glab 1.36.0 (2024-01-18)")},
        {"leading empty lines", FakeCli::output("\n\n  glab 1.22.0 \n"), alice, ready("  glab 1.22.0 ")},
        {"empty", FakeCli::output(""), alice, ready("glab")},
        {"version fails", FakeCli::failure("boom\n", 1), alice,
         ProviderConnectionState::unauthenticated("命令 glab --version 执行失败（1）：boom")},
        {"account run fails", FakeCli::output("glab 1\n"),
         []() -> PlatformUser { throw CLICommandError::failed("glab api user", 1, "401 Unauthorized"); },
         ProviderConnectionState::unauthenticated("命令 glab api user 执行失败（1）：401 Unauthorized")},
        {"account unreadable", FakeCli::output("glab 1\n"),
         []() -> PlatformUser {
             throw HostingProviderError::decodingFailed(HostingPlatform::gitlab, "缺少字段 username");
         },
         ProviderConnectionState::failed("无法解析 GitLab 返回的数据：缺少字段 username")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeCli glab(QStringLiteral("glab"));
        glab.on({QStringLiteral("--version")}, c.version);
        const HostingCLITool tool(HostingPlatform::gitlab, defaultCommandRunner(), glab.locator());
        int accountCalls = 0;
        const ProviderStatus status = tool.status(kToolHost, capabilities, [&](const QString &executable) {
            ++accountCalls;
            EXPECT_EQ(executable, glab.path());
            return c.account();
        });
        EXPECT_EQ(status.state, c.state);
        EXPECT_EQ(status.platform, HostingPlatform::gitlab);
        EXPECT_EQ(status.host, kToolHost);
        EXPECT_EQ(status.executablePath, glab.path());
        const bool isReady = status.state.as<ProviderConnectionState::Ready>() != nullptr;
        EXPECT_EQ(status.capabilities, isReady ? capabilities : QSet<ProviderCapability>());
        // A failed version run never asks for the account.
        EXPECT_EQ(accountCalls, c.version.exitCode == 0 ? 1 : 0);
        ASSERT_EQ(glab.invocations().size(), 1);
        EXPECT_EQ(glab.invocations()[0].arguments, QStringList({"--version"}));
    }
}
