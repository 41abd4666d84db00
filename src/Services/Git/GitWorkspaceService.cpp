#include "Services/Git/GitWorkspaceService.h"

#include "Platform/Process.h"

namespace {

Process::Request gitRequest(const QStringList &arguments, const QString &repositoryPath)
{
    Process::Request req;
    req.program = QStringLiteral("/usr/bin/git");
    req.arguments = arguments;
    req.workingDirectory = repositoryPath;
    req.environment = GitWorkspaceService::fixedEnvironment();
    return req;
}

QString failureMessage(const QByteArray &standardError, const QStringList &arguments)
{
    const QString message = Process::decodeLossy(standardError).trimmed();
    return message.isEmpty() ? arguments.join(QLatin1Char(' ')) : message;
}

Process::Result runChecked(const Process::Request &req, const QSet<int> &accepted)
{
    Process::Result r = Process::run(req);
    if (r.outcome == Process::Outcome::LaunchFailed)
        throw Process::ProcessLaunchError(req.program, r.launchError);
    if (r.outcome == Process::Outcome::Cancelled)
        throw CancellationError();
    if (!r.exited() || r.signaled || !accepted.contains(r.exitCode))
        throw GitError::gitCommandFailed(failureMessage(r.standardError, req.arguments));
    return r;
}

} // namespace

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
    return {Process::decodeLossy(r.standardOutput), r.exitCode};
}

GitWorkspaceService::GitRawOutput GitWorkspaceService::runGitRaw(const QStringList &arguments, const QString &repositoryPath,
                                                                 const QSet<int> &acceptedExitCodes)
{
    auto r = runChecked(gitRequest(arguments, repositoryPath), acceptedExitCodes);
    return {std::move(r.standardOutput), r.exitCode};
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
