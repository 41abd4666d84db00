#pragma once

#include "Models/Repository.h"
#include "Services/Dashboard/RepositoryDashboardService.h"
#include "Services/Hosting/CLICommandRunner.h"
#include "Support/FakeCli.h"
#include "Support/TempUserDefaults.h"

#include <QDir>
#include <QTemporaryDir>

// The dashboard service over temporary defaults whose only gh and glab are fakes (an
// installed tool never answers); rules are added before the service is asked.
struct DashboardServiceFixture
{
    TempUserDefaults defaults;
    FakeCli gh{QStringLiteral("gh")};
    FakeCli glab{QStringLiteral("glab")};
    QTemporaryDir folder;
    HostingProviderRegistry registry{GitHubCLIProvider(defaultCommandRunner(), gh.locator()),
                                     GitLabCLIProvider(defaultCommandRunner(), glab.locator())};

    RepositoryDashboardService::Dependencies dependencies(GitCommandRunner *runner = nullptr, int gitChildren = 0)
    {
        RepositoryDashboardService::Dependencies parts;
        parts.gitRunner = runner;
        parts.registry = &registry;
        parts.preferences.emplace(defaults.defaults());
        parts.gitChildren = gitChildren;
        return parts;
    }

    RepositoryDashboardService service(GitCommandRunner *runner = nullptr, int gitChildren = 0)
    {
        return RepositoryDashboardService(dependencies(runner, gitChildren));
    }

    // A folder of that name in the temporary folder (no git repository) whose one remote,
    // "origin", has `url`; no remote for an empty URL.
    Repository repository(const QString &url, const QString &name = QStringLiteral("app"))
    {
        QDir(folder.path()).mkpath(name);
        Repository repository{.path = folder.filePath(name), .name = name};
        if (!url.isEmpty())
            repository.remotes = {GitRemote(QStringLiteral("origin"), url)};
        return repository;
    }

    // gh signed in on github.com as "octo".
    void githubReady()
    {
        gh.on({QStringLiteral("--version")}, FakeCli::output("gh version 2.23.0 (2023-02-13)\n"));
        gh.on(
            {QStringLiteral("api"), QStringLiteral("user"), QStringLiteral("--hostname"), QStringLiteral("github.com")},
            FakeCli::output(R"({"login":"octo"})"));
    }
};
