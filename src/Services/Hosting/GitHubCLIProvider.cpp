#include "Services/Hosting/GitHubCLIProvider.h"

#include "Services/Hosting/GitHubRecords.h"
#include "Services/Hosting/HostingCLIOutput.h"
#include "Services/Hosting/HostingProviderError.h"

GitHubCLIProvider::GitHubCLIProvider(CLICommandRunning &runner, CLIExecutableLocator locator, double timeoutSeconds)
    : m_runner(&runner)
    , m_locator(std::move(locator))
    , m_timeoutSeconds(timeoutSeconds)
{
}

const QSet<ProviderCapability> &GitHubCLIProvider::capabilities()
{
    using C = ProviderCapability;
    static const QSet<ProviderCapability> set { C::workItems,           C::workItemCustomStatus, C::workItemPriority,
                                                C::changeRequests,      C::approvals,            C::changesRequestedReview,
                                                C::changeRequestsMerge, C::checks,               C::notifications };
    return set;
}

QString GitHubCLIProvider::runGH(const QStringList &arguments, const QString &repositoryFolder,
                                 const Async::CancellationToken &cancellation) const
{
    const std::optional<QString> executable = m_locator.locate(cliExecutableName(platform()));
    if (!executable)
        throw HostingProviderError::executableMissing(platform());
    return m_runner->runChecked(*executable, arguments, repositoryFolder, {}, m_timeoutSeconds, { 0 }, cancellation)
        .standardOutput;
}

ProviderStatus GitHubCLIProvider::checkStatus(const QString &host, const Async::CancellationToken &cancellation)
{
    ProviderStatus status { platform(), host, std::nullopt, ProviderConnectionState::executableMissing(), {} };
    const std::optional<QString> executable = m_locator.locate(cliExecutableName(platform()));
    if (!executable)
        return status;
    status.executablePath = executable;
    try {
        const CLICommandResult version =
            m_runner->runChecked(*executable, { QStringLiteral("--version") }, {}, {}, m_timeoutSeconds, { 0 }, cancellation);
        const QStringList lines = version.standardOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QString versionText = lines.isEmpty() ? cliExecutableName(platform()) : lines.constFirst();

        const CLICommandResult user =
            m_runner->runChecked(*executable, { QStringLiteral("api"), QStringLiteral("user"), QStringLiteral("--hostname"), host },
                                 {}, {}, m_timeoutSeconds, { 0 }, cancellation);
        // The reader's own complaint becomes the failed state's text, not a provider error.
        const GitHubCurrentUserDTO account =
            JsonCoding::decode(HostingCLIOutput::data(user.standardOutput), GitHubCurrentUserDTO::read);
        status.state = ProviderConnectionState::ready(account.toPlatformUser(), versionText);
        status.capabilities = capabilities();
    } catch (const CLICommandError &error) {
        status.state = ProviderConnectionState::unauthenticated(error.localizedDescription());
    } catch (...) {
        status.state = ProviderConnectionState::failed(describeError(std::current_exception()));
    }
    return status;
}
