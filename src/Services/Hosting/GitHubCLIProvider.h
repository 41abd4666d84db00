#pragma once

#include "Services/Hosting/CLICommandRunner.h"
#include "Services/Hosting/CLIExecutableLocator.h"
#include "Services/Hosting/HostingCLITool.h"
#include "Services/Hosting/HostingJSON.h"
#include "Services/Hosting/HostingProvider.h"

#include <QSet>
#include <QString>
#include <QStringList>

// GitHub through the gh command-line tool: every operation is one or a few gh command lines
// (argument arrays, never a shell line) run through the shared runner, and what gh prints
// read into the shared records. A copyable value without state of its own: copies are
// interchangeable and calls may overlap.
class GitHubCLIProvider final : public ProviderRuntimeChecking
{
public:
    static constexpr double kDefaultTimeoutSeconds = 60;

    // `timeoutSeconds` applies to every gh child (tests shorten it).
    explicit GitHubCLIProvider(CLICommandRunning &runner = defaultCommandRunner(),
                               CLIExecutableLocator locator = CLIExecutableLocator(),
                               double timeoutSeconds = kDefaultTimeoutSeconds);

    HostingPlatform platform() const override { return HostingPlatform::github; }

    // What a ready status offers: every capability but inline comments.
    static const QSet<ProviderCapability> &capabilities();

    // Runs gh with `arguments` in `repositoryFolder` (environment unchanged, exit status 0
    // required) and returns its standard output. Throws HostingProviderError::executableMissing
    // before any process when gh is not found; the runner's errors pass through unchanged.
    QString runGH(const QStringList &arguments, const QString &repositoryFolder,
                  const Async::CancellationToken &cancellation = {}) const;

protected:
    // "gh --version", then "gh api user --hostname H". A runner error (gh refused, timed
    // out, could not start) is unauthenticated, any other failure failed; never throws.
    ProviderStatus checkStatus(const QString &host, const Async::CancellationToken &cancellation) override;

private:
    // What gh printed, read with `read`; a failure is HostingProviderError::decodingFailed.
    template <typename F>
    static auto decode(const QString &output, F &&read)
    {
        return HostingJSON::decode(HostingPlatform::github, output, std::forward<F>(read));
    }

    HostingCLITool m_tool;
};
