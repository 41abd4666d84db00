/*
 * Runs a platform's tool through the shared command runner and checks request texts before
 * anything runs. run locates the tool on every call and hands off to runExecutable, which status
 * also calls with a path it has already found. requireFields passes each text through requireText,
 * so every refusal names its field.
 */
#include "Services/Hosting/HostingCLITool.h"

#include "Platform/AppError.h"
#include "Platform/CLICommandError.h"
#include "Services/Git/GitNameValidation.h"
#include "Services/Hosting/HostingProviderError.h"

// The runner is held by address, which keeps the tool copyable and assignable; nothing here owns
// it.
HostingCLITool::HostingCLITool(HostingPlatform platform, CLICommandRunning &runner, CLIExecutableLocator locator,
                               double timeoutSeconds)
    : m_platform(platform)
    , m_runner(&runner)
    , m_locator(std::move(locator))
    , m_timeoutSeconds(timeoutSeconds)
{
}

QString HostingCLITool::executable() const
{
    if (const std::optional<QString> path = m_locator.locate(cliExecutableName(m_platform)))
        return *path;
    throw HostingProviderError::executableMissing(m_platform);
}

QString HostingCLITool::run(const QStringList &arguments, const QString &workingDirectory,
                            const Async::CancellationToken &cancellation) const
{
    return runExecutable(executable(), arguments, workingDirectory, cancellation);
}

QString HostingCLITool::runExecutable(const QString &executable, const QStringList &arguments,
                                      const QString &workingDirectory,
                                      const Async::CancellationToken &cancellation) const
{
    // No environment changes are passed, and {0} is the only accepted exit status. Only the
    // standard output of the result is returned.
    return m_runner->runChecked(executable, arguments, workingDirectory, {}, m_timeoutSeconds, {0}, cancellation)
        .standardOutput;
}

void HostingCLITool::requireText(const QString &field, const QString &text) const
{
    // U+0000 is the only character refused; other control characters and empty texts pass.
    if (text.contains(QChar(u'\0')))
        throw HostingProviderError::invalidText(m_platform, field);
}

void HostingCLITool::requireText(const QString &field, const std::optional<QString> &text) const
{
    // An absent value passes without a check.
    if (text)
        requireText(field, *text);
}

void HostingCLITool::requireTexts(const QString &field, const QList<QString> &texts) const
{
    // Stops at the first offending entry; the error names the field, not the entry.
    for (const QString &text : texts)
        requireText(field, text);
}

void HostingCLITool::requireFields(const WorkItemQuery &query) const
{
    requireText(QStringLiteral("指派人"), query.assignee);
    requireText(QStringLiteral("搜索内容"), query.searchText);
    requireTexts(QStringLiteral("标签"), query.labels);
}

void HostingCLITool::requireFields(const ChangeRequestQuery &query) const
{
    requireText(QStringLiteral("作者"), query.author);
    requireText(QStringLiteral("评审人"), query.reviewer);
    requireText(QStringLiteral("搜索内容"), query.searchText);
}

void HostingCLITool::requireFields(const CreateWorkItemInput &input) const
{
    requireText(QStringLiteral("标题"), input.title);
    requireText(QStringLiteral("描述"), input.body);
    requireTexts(QStringLiteral("指派人"), input.assignees);
    requireTexts(QStringLiteral("标签"), input.labels);
    requireText(QStringLiteral("里程碑"), input.milestone);
}

void HostingCLITool::requireFields(const CreateChangeRequestInput &input, const QString &repositoryFolder) const
{
    requireText(QStringLiteral("标题"), input.title);
    requireText(QStringLiteral("描述"), input.body);
    requireTexts(QStringLiteral("评审人"), input.reviewers);
    requireText(QStringLiteral("源分支"), input.sourceBranch);
    requireText(QStringLiteral("目标分支"), input.targetBranch);
    // The U+0000 checks come first, so a branch holding one is refused as invalid text before the
    // branch-name rules run.
    GitNameValidation::requireBranchName(input.sourceBranch, repositoryFolder, QStringLiteral("源分支"));
    GitNameValidation::requireBranchName(input.targetBranch, repositoryFolder, QStringLiteral("目标分支"));
}

ProviderStatus HostingCLITool::status(const QString &host, const QSet<ProviderCapability> &capabilities,
                                      const std::function<PlatformUser(const QString &executable)> &account,
                                      const Async::CancellationToken &cancellation) const
{
    // Starts as executableMissing with no path and no capabilities, so the early return needs
    // nothing more.
    ProviderStatus status{m_platform, host, std::nullopt, ProviderConnectionState::executableMissing(), {}};
    const std::optional<QString> path = m_locator.locate(cliExecutableName(m_platform));
    if (!path)
        return status;
    status.executablePath = *path;
    try {
        const QString output = runExecutable(*path, {QStringLiteral("--version")}, {}, cancellation);
        const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Output "a\nb\n" gives "a"; output of only line feeds gives the tool's name. A line of
        // blanks or a trailing carriage return is kept as it is.
        const QString version = lines.isEmpty() ? cliExecutableName(m_platform) : lines.constFirst();
        // account runs only after "--version" succeeded, and a CLICommandError it throws lands in
        // the same unauthenticated branch. Capabilities are set only once both have succeeded.
        status.state = ProviderConnectionState::ready(account(*path), version);
        status.capabilities = capabilities;
    } catch (const CLICommandError &error) {
        // The kind of error decides, never the tool's wording: any failure of a run is a login to fix.
        status.state = ProviderConnectionState::unauthenticated(error.localizedDescription());
    } catch (...) {
        // Any other exception, including one from account, becomes failed with describeError's
        // text; the path stays set.
        status.state = ProviderConnectionState::failed(describeError(std::current_exception()));
    }
    return status;
}
