#include "Platform/GitCommand.h"

#include "Platform/Redaction.h"

QString GitCommand::executable()
{
    return QStringLiteral("/usr/bin/git");
}

QHash<QString, QString> GitCommand::profileEnvironment(Profile profile)
{
    QHash<QString, QString> environment{
        // Without a terminal a credential prompt would wait for ever; git fails instead.
        {QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")},
        {QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0")},
    };
    if (profile != Profile::readOnly) {
        environment.insert(QStringLiteral("GIT_EDITOR"), QStringLiteral("true"));
        environment.insert(QStringLiteral("GIT_MERGE_AUTOEDIT"), QStringLiteral("no"));
    }
    return environment;
}

Process::Request GitCommand::request() const
{
    Process::Request request;
    request.program = executable();
    request.arguments = arguments;
    request.workingDirectory = repositoryPath;
    request.environment = profileEnvironment(profile);
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        request.environment.insert(it.key(), it.value());
    request.mergeOutput = mergeStandardError;
    request.withoutTerminal = profile == Profile::remote;
    request.timeoutSeconds = timeoutSeconds;
    request.outputLimit = outputLimit;
    request.cancellation = cancellation;
    if (onProgressLine) {
        // Progress lines reach the screen as they come; a remote URL in one must not show its token.
        request.onProgressLine = [report = onProgressLine](const QString &line) {
            report(Redaction::maskUrlUserInfo(line));
        };
    }
    request.onStandardOutputChunk = onStandardOutputChunk;
    return request;
}
