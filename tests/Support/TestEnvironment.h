#pragma once

#include "App/AppEnvironment.h"
#include "Platform/GitCommandRunner.h"
#include "Services/Hosting/CLICommandRunner.h"
#include "Services/Hosting/HostingProviderRegistry.h"
#include "Support/FakeCli.h"
#include "Support/InMemoryKeychain.h"
#include "Support/TempUserDefaults.h"

#include <memory>

// What a test's windows share: the program's environment over temporary defaults and an
// in-memory keyring, with its own destination factory (no screen registered unless the
// test registers one there). `hostingProviders` puts the test's fake gh/glab in place;
// without them the environment's own fakes stand in (they answer their version and fail
// every other call), so no test and no screenshot ever runs an installed tool.
struct TestEnvironment
{
    TempUserDefaults defaults;
    InMemoryKeychain keyring;
    FakeCli gh{QStringLiteral("gh")};
    FakeCli glab{QStringLiteral("glab")};
    HostingProviderRegistry fakeProviders{GitHubCLIProvider(CLICommandRunner::shared(), gh.locator()),
                                          GitLabCLIProvider(CLICommandRunner::shared(), glab.locator())};
    std::unique_ptr<AppEnvironment> environment;

    explicit TestEnvironment(const HostingProviderRegistry *hostingProviders = nullptr)
    {
        gh.on({QStringLiteral("--version")}, FakeCli::output("gh version 2.23.0\n"));
        glab.on({QStringLiteral("--version")}, FakeCli::output("glab 1.36.0\n"));
        AppEnvironment::Dependencies parts;
        parts.defaults = &defaults.defaults();
        parts.keychain = &keyring;
        parts.gitRunner = &GitCommandRunner::shared();
        parts.cliRunner = &CLICommandRunner::shared();
        parts.hostingProviders = hostingProviders ? hostingProviders : &fakeProviders;
        environment = std::make_unique<AppEnvironment>(parts);
    }

    AppEnvironment &operator*() const { return *environment; }
    AppEnvironment *operator->() const { return environment.get(); }
};
