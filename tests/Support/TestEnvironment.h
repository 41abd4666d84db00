#pragma once

#include "App/AppEnvironment.h"
#include "Platform/GitCommandRunner.h"
#include "Services/Hosting/CLICommandRunner.h"
#include "Support/InMemoryKeychain.h"
#include "Support/TempUserDefaults.h"

#include <memory>

// What a test's windows share: the program's environment over temporary defaults and an
// in-memory keyring, with its own destination factory (no screen registered unless the
// test registers one there). `hostingProviders` puts fake gh/glab in place (none: the
// program's providers).
struct TestEnvironment
{
    TempUserDefaults defaults;
    InMemoryKeychain keyring;
    std::unique_ptr<AppEnvironment> environment;

    explicit TestEnvironment(const HostingProviderRegistry *hostingProviders = nullptr)
    {
        AppEnvironment::Dependencies parts;
        parts.defaults = &defaults.defaults();
        parts.keychain = &keyring;
        parts.gitRunner = &GitCommandRunner::shared();
        parts.cliRunner = &CLICommandRunner::shared();
        parts.hostingProviders = hostingProviders;
        environment = std::make_unique<AppEnvironment>(parts);
    }

    AppEnvironment &operator*() const { return *environment; }
    AppEnvironment *operator->() const { return environment.get(); }
};
