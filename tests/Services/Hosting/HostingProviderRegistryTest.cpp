#include "Services/Hosting/HostingProviderRegistry.h"

#include "App/AppEnvironment.h"
#include "Platform/GitCommandRunner.h"
#include "Support/FakeCli.h"
#include "Support/InMemoryKeychain.h"
#include "Support/TempUserDefaults.h"

#include <gtest/gtest.h>

TEST(HostingProviderRegistryTest, EachPlatformGetsItsOwnProviderAndTool)
{
    FakeCli gh;
    gh.on({"--version"}, FakeCli::output("gh version 2.23.0\n"));
    gh.on({"api", "user", "--hostname", "git.example.com"}, FakeCli::output(R"({"login":"octo"})"));
    FakeCli glab(QStringLiteral("glab"));
    glab.on({"--version"}, FakeCli::output("glab 1.36.0\n"));
    glab.on({"api", "user", "--hostname", "git.example.com"}, FakeCli::output(R"({"id":7,"username":"alice"})"));
    const HostingProviderRegistry original(GitHubCLIProvider(defaultCommandRunner(), gh.locator()),
                                           GitLabCLIProvider(defaultCommandRunner(), glab.locator()));
    // A copy hands out the same providers.
    const HostingProviderRegistry registry = original;

    struct Case
    {
        HostingPlatform platform;
        const FakeCli &asked;
        const FakeCli &left;
        QString account;
    };
    const Case cases[] = {
        {HostingPlatform::github, gh, glab, "octo"},
        {HostingPlatform::gitlab, glab, gh, "alice"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(rawValue(c.platform).toStdString());
        gh.clearInvocations();
        glab.clearInvocations();
        const std::shared_ptr<HostingProvider> provider = registry.provider(c.platform);
        ASSERT_TRUE(provider);
        EXPECT_EQ(provider->platform(), c.platform);
        const ProviderStatus status = provider->status(QStringLiteral("git.example.com"));
        EXPECT_EQ(status.platform, c.platform);
        ASSERT_TRUE(status.state.as<ProviderConnectionState::Ready>());
        EXPECT_EQ(status.state.as<ProviderConnectionState::Ready>()->account.username, c.account);
        EXPECT_EQ(c.asked.invocations().size(), 2);
        EXPECT_TRUE(c.left.invocations().isEmpty());
        // Every call a copy of its own, which outlives the registry's use of it.
        EXPECT_NE(registry.provider(c.platform), provider);
    }
}

TEST(HostingProviderRegistryTest, EveryRegistryRunsItsToolsThroughTheOneRunner)
{
    const HostingProviderRegistry first;
    const HostingProviderRegistry second;
    CLICommandRunning *shared = &defaultCommandRunner();
    for (const HostingProviderRegistry *registry : {&first, &second}) {
        EXPECT_EQ(&registry->github().tool().runner(), shared);
        EXPECT_EQ(&registry->gitlab().tool().runner(), shared);
    }

    // The program's environment hands every window providers over its own runner.
    CLICommandRunner own;
    TempUserDefaults defaults;
    InMemoryKeychain keyring;
    AppEnvironment::Dependencies parts;
    parts.defaults = &defaults.defaults();
    parts.keychain = &keyring;
    parts.gitRunner = &GitCommandRunner::shared();
    parts.cliRunner = &own;
    const AppEnvironment environment(parts);
    EXPECT_EQ(&environment.hostingProviders().github().tool().runner(), &own);
    EXPECT_EQ(&environment.hostingProviders().gitlab().tool().runner(), &own);
}
