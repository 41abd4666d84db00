/*
 * Holds the pieces the GitHub operations share. Construction hands the runner, locator and timeout
 * to one HostingCLITool, and every gh call goes through runGH to that tool. The status check gives
 * m_tool a lookup of the signed-in user on the given host. Two static helpers shape single values
 * for gh command lines.
 */
#include "Services/Hosting/GitHubCLIProvider.h"

#include "Services/Hosting/GitHubRecords.h"
#include "Services/Hosting/HostingCLIOutput.h"
#include "Services/Hosting/HostingProviderError.h"

#include <QRegularExpression>

GitHubCLIProvider::GitHubCLIProvider(CLICommandRunning &runner, CLIExecutableLocator locator, double timeoutSeconds)
    : m_tool(HostingPlatform::github, runner, std::move(locator), timeoutSeconds)
{
}

const QSet<ProviderCapability> &GitHubCLIProvider::capabilities()
{
    using C = ProviderCapability;
    // A function-local static, built once on first call and shared by every instance.
    static const QSet<ProviderCapability> set{
        C::workItems,    C::workItemCustomStatus,   C::workItemPriority,    C::changeRequests,
        C::approvals,    C::changesRequestedReview, C::changeRequestsMerge, C::checks,
        C::notifications};
    return set;
}

QString GitHubCLIProvider::runGH(const QStringList &arguments, const QString &repositoryFolder,
                                 const Async::CancellationToken &cancellation) const
{
    return m_tool.run(arguments, repositoryFolder, cancellation);
}

ProviderStatus GitHubCLIProvider::checkStatus(const QString &host, const Async::CancellationToken &cancellation)
{
    return m_tool.status(
        host, capabilities(),
        [&](const QString &executable) {
            // Runs the executable that the status step found directly rather than through runGH,
            // with no repository folder.
            const QString output = m_tool.runExecutable(
                executable, {QStringLiteral("api"), QStringLiteral("user"), QStringLiteral("--hostname"), host}, {},
                cancellation);
            // The reader's own complaint becomes the failed state's text, not a provider error.
            return JsonCoding::decode(HostingCLIOutput::data(output), GitHubCurrentUserDTO::read).toPlatformUser();
        },
        cancellation);
}

QString GitHubCLIProvider::numberArgument(qint64 number, const QString &command)
{
    // "-5" would reach gh as a flag.
    if (number < 1)
        throw CLICommandError::invalidOutput(QStringLiteral("gh ") + command, QStringLiteral("编号无效"));
    return QString::number(number);
}

QString GitHubCLIProvider::listFlagValue(const QString &name)
{
    static const QRegularExpression csvSpecial(QStringLiteral("[,\"\r\n]"));
    // A name without a comma, quote or line break is passed as it is; otherwise inner quotes are
    // doubled and the whole name is wrapped in quotes, so a,b becomes one field.
    if (!name.contains(csvSpecial))
        return name;
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
