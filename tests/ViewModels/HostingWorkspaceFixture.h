#pragma once

#include "Models/Repository.h"
#include "Services/Hosting/CLICommandRunner.h"
#include "Services/Hosting/HostingProviderRegistry.h"
#include "Support/FakeCli.h"
#include "Support/TempUserDefaults.h"
#include "ViewModels/HostingWorkspaceViewModel.h"

#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable failures: "gitlab gitlab.com ready alice (glab 1.36.0)".
inline void PrintTo(const ProviderStatus &status, std::ostream *out)
{
    using State = ProviderConnectionState;
    QString state = QStringLiteral("executableMissing");
    if (const auto *ready = status.state.as<State::Ready>())
        state = QStringLiteral("ready ") + ready->account.username + QStringLiteral(" (") + ready->version
            + QStringLiteral(")");
    else if (const auto *unauthenticated = status.state.as<State::Unauthenticated>())
        state = QStringLiteral("unauthenticated: ") + unauthenticated->message;
    else if (const auto *failed = status.state.as<State::Failed>())
        state = QStringLiteral("failed: ") + failed->message;
    *out << (rawValue(status.platform) + u' ' + status.host + u' ' + state).toStdString()
         << " path=" << status.executablePath.value_or(QStringLiteral("none")).toStdString()
         << " capabilities=" << status.capabilities.size();
}

// A window's hosting view model over temporary defaults whose only gh and glab are fakes
// (an installed tool never answers). Rules are added before the model is asked.
struct HostingWorkspaceFixture
{
    TempUserDefaults defaults;
    FakeCli gh{QStringLiteral("gh")};
    FakeCli glab{QStringLiteral("glab")};
    QTemporaryDir folder;
    HostingProviderRegistry registry{GitHubCLIProvider(defaultCommandRunner(), gh.locator()),
                                     GitLabCLIProvider(defaultCommandRunner(), glab.locator())};
    std::unique_ptr<HostingWorkspaceViewModel> model = makeModel(registry);

    std::unique_ptr<HostingWorkspaceViewModel> makeModel(const HostingProviderRegistry &providers)
    {
        HostingWorkspaceViewModel::Dependencies dependencies;
        dependencies.defaults = &defaults.defaults();
        dependencies.registry = &providers;
        return std::make_unique<HostingWorkspaceViewModel>(dependencies);
    }

    // A repository in the temporary folder whose one remote, "origin", has `url`.
    Repository repository(const QString &url) const
    {
        Repository repository;
        repository.path = folder.path();
        repository.name = QStringLiteral("app");
        repository.remotes = {GitRemote(QStringLiteral("origin"), url)};
        return repository;
    }

    static FakeCli::Reply slow(FakeCli::Reply reply, double seconds)
    {
        reply.delaySeconds = seconds;
        return reply;
    }

    static QStringList userQuery(const QString &host)
    {
        return {QStringLiteral("api"), QStringLiteral("user"), QStringLiteral("--hostname"), host};
    }

    // gh signed in on `host` as `login`; `delay` seconds before it answers its version.
    void githubReady(const QString &host, const QString &login, double delay = 0)
    {
        gh.on({QStringLiteral("--version")}, slow(FakeCli::output("gh version 2.23.0\n"), delay));
        gh.on(userQuery(host), FakeCli::output(R"({"login":")" + login.toUtf8() + R"("})"));
    }

    void gitlabReady(const QString &host, const QString &username, double delay = 0)
    {
        glab.on({QStringLiteral("--version")}, slow(FakeCli::output("glab 1.36.0\n"), delay));
        glab.on(userQuery(host), FakeCli::output(R"({"id":7,"username":")" + username.toUtf8() + R"("})"));
    }

    // How many times a tool asked for the signed-in user (once per status query).
    static int statusQueries(const FakeCli &cli)
    {
        int count = 0;
        for (const FakeCli::Invocation &call : cli.invocations())
            count += call.arguments.value(1) == QStringLiteral("user");
        return count;
    }
};
