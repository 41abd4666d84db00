/*
 * Runs git for the workspace engine. gitCommand builds each command, the shared GitCommandRunner
 * starts it, and checkedOutput turns the result into output or throws, for a launch failure or for
 * an exit status outside the accepted set. runGit decodes standard output lossily into text,
 * runGitRaw keeps it as bytes, and runGitStreaming uses the remote profile and forwards progress
 * lines instead of returning output.
 */
#include "Services/Git/GitWorkspaceService.h"

#include "Platform/Redaction.h"

namespace {

// Git's standard error trimmed, or the arguments when git said nothing.
QString failureMessage(const QByteArray &standardError, const QStringList &arguments)
{
    // Git's text has URL user-info masked. When git wrote nothing, the redacted argument text is
    // used instead.
    const QString message = Process::decodeLossy(standardError).trimmed();
    return message.isEmpty() ? Redaction::argumentsText(arguments) : Redaction::maskUrlUserInfo(message);
}

GitWorkspaceService::GitRawOutput runCommandChecked(const GitCommand &command)
{
    return GitWorkspaceService::checkedOutput(GitCommandRunner::shared().run(command), command.arguments);
}

} // namespace

GitCommand GitWorkspaceService::gitCommand(const QStringList &arguments, const QString &repositoryPath,
                                           const QSet<int> &acceptedExitCodes, GitCommand::Profile profile)
{
    GitCommand command{arguments, repositoryPath, profile};
    command.acceptedExitCodes = acceptedExitCodes;
    return command;
}

GitWorkspaceService::GitRawOutput GitWorkspaceService::checkedOutput(GitCommandResult &&result,
                                                                     const QStringList &arguments)
{
    // A launch failure is thrown first, so it is never reported as a git exit status.
    result.throwIfNotRun();
    if (!result.accepted)
        throw GitError::gitCommandFailed(failureMessage(result.standardError, arguments));
    return {std::move(result.standardOutput), result.exitCode};
}

GitWorkspaceService::GitOutput GitWorkspaceService::runGit(const QStringList &arguments, const QString &repositoryPath,
                                                           const QSet<int> &acceptedExitCodes)
{
    const auto r = runCommandChecked(gitCommand(arguments, repositoryPath, acceptedExitCodes));
    return {Process::decodeLossy(r.output), r.exitCode};
}

GitWorkspaceService::GitRawOutput GitWorkspaceService::runGitRaw(const QStringList &arguments,
                                                                 const QString &repositoryPath,
                                                                 const QSet<int> &acceptedExitCodes)
{
    return runCommandChecked(gitCommand(arguments, repositoryPath, acceptedExitCodes));
}

void GitWorkspaceService::runGitStreaming(const QStringList &arguments, const QString &repositoryPath,
                                          const std::function<void(const QString &line)> &progress)
{
    GitCommand command = gitCommand(arguments, repositoryPath, {0}, GitCommand::Profile::remote);
    // The handler is captured by reference and used only while runCommandChecked runs inside this
    // call. Blank lines and an empty handler are both skipped.
    command.onProgressLine = [&progress](const QString &line) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && progress)
            progress(trimmed);
    };
    // The output is discarded. Reaching the next line means git exited with status 0, the only
    // accepted status here.
    runCommandChecked(command);
}
