#include "Services/Git/GitWorkspaceService.h"

#include "Platform/Process.h"

namespace {

QString failureMessage(const QByteArray &standardError, const QStringList &arguments)
{
    const QString message = Process::decodeLossy(standardError).trimmed();
    return message.isEmpty() ? arguments.join(QLatin1Char(' ')) : message;
}

} // namespace

static GitWorkspaceService::GitRawOutput runChecked(const Process::Request &req, const QSet<int> &accepted)
{
    return GitWorkspaceService::checkedOutput(Process::run(req), req.arguments, accepted);
}

Process::Request GitWorkspaceService::gitRequest(const QStringList &arguments, const QString &repositoryPath)
{
    Process::Request req;
    req.program = QStringLiteral("/usr/bin/git");
    req.arguments = arguments;
    req.workingDirectory = repositoryPath;
    req.environment = fixedEnvironment();
    return req;
}

GitWorkspaceService::GitRawOutput GitWorkspaceService::checkedOutput(Process::Result &&result, const QStringList &arguments,
                                                                     const QSet<int> &acceptedExitCodes)
{
    if (result.outcome == Process::Outcome::LaunchFailed)
        throw Process::ProcessLaunchError(QStringLiteral("/usr/bin/git"), result.launchError);
    if (result.outcome == Process::Outcome::Cancelled)
        throw CancellationError();
    if (!result.exited() || result.signaled || !acceptedExitCodes.contains(result.exitCode))
        throw GitError::gitCommandFailed(failureMessage(result.standardError, arguments));
    return {std::move(result.standardOutput), result.exitCode};
}

QHash<QString, QString> GitWorkspaceService::fixedEnvironment()
{
    return {
        {QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")},
        {QStringLiteral("GIT_EDITOR"), QStringLiteral("true")},
        {QStringLiteral("GIT_MERGE_AUTOEDIT"), QStringLiteral("no")},
        {QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0")},
    };
}

GitWorkspaceService::GitOutput GitWorkspaceService::runGit(const QStringList &arguments, const QString &repositoryPath,
                                                           const QSet<int> &acceptedExitCodes)
{
    const auto r = runChecked(gitRequest(arguments, repositoryPath), acceptedExitCodes);
    return {Process::decodeLossy(r.output), r.exitCode};
}

GitWorkspaceService::GitRawOutput GitWorkspaceService::runGitRaw(const QStringList &arguments, const QString &repositoryPath,
                                                                 const QSet<int> &acceptedExitCodes)
{
    return runChecked(gitRequest(arguments, repositoryPath), acceptedExitCodes);
}

void GitWorkspaceService::runGitStreaming(const QStringList &arguments, const QString &repositoryPath,
                                          const std::function<void(const QString &line)> &progress)
{
    auto req = gitRequest(arguments, repositoryPath);
    req.onProgressLine = [&progress](const QString &line) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && progress)
            progress(trimmed);
    };
    runChecked(req, {0});
}
