/*
 * Builds the checked and asynchronous forms of the runner contract on top of the virtual run().
 * The concrete runner passes a request to Process::run and turns each outcome into a result or an
 * exception. runChecked adds the exit-status check and a masked, non-empty error message. The
 * async forms capture this and run the blocking call through Async::run. The shared runner is one
 * function-local static with the default output cap, and defaultCommandRunner hands out that same
 * object.
 */
#include "Services/Hosting/CLICommandRunner.h"

#include "Platform/Process.h"
#include "Platform/Redaction.h"

// ---- CLICommandRunning ----

CLICommandResult CLICommandRunning::runChecked(const QString &executable, const QStringList &arguments,
                                               const QString &currentDirectory,
                                               const QHash<QString, QString> &environment, double timeout,
                                               const QSet<int> &acceptedExitCodes,
                                               const Async::CancellationToken &cancellation)
{
    // run is virtual, so a substitute runner's run is used here too.
    CLICommandResult result = run(executable, arguments, currentDirectory, environment, timeout, cancellation);
    if (acceptedExitCodes.contains(result.exitCode))
        return result;
    // Git and the hosting tools echo remote URLs in their errors; a token in one must not reach the screen.
    QString message = Redaction::maskUrlUserInfo(result.standardError.trimmed());
    // Standard error that trims to nothing still gives the error a message.
    if (message.isEmpty())
        message = QStringLiteral("未提供错误信息");
    // The error names the command by its short text, while the time-out and size errors below use
    // the full text.
    throw CLICommandError::failed(Redaction::shortCommandText(executable, arguments), result.exitCode, message);
}

QFuture<CLICommandResult> CLICommandRunning::runAsync(const QString &executable, const QStringList &arguments,
                                                      const QString &currentDirectory,
                                                      const QHash<QString, QString> &environment, double timeout,
                                                      const Async::CancellationToken &cancellation)
{
    // this is captured as a pointer, hence the rule that the runner outlive the future; every
    // argument is copied into the task.
    return Async::run([this, executable, arguments, currentDirectory, environment, timeout, cancellation] {
        return run(executable, arguments, currentDirectory, environment, timeout, cancellation);
    });
}

QFuture<CLICommandResult> CLICommandRunning::runCheckedAsync(const QString &executable, const QStringList &arguments,
                                                             const QString &currentDirectory,
                                                             const QHash<QString, QString> &environment, double timeout,
                                                             const QSet<int> &acceptedExitCodes,
                                                             const Async::CancellationToken &cancellation)
{
    return Async::run(
        [this, executable, arguments, currentDirectory, environment, timeout, acceptedExitCodes, cancellation] {
            return runChecked(executable, arguments, currentDirectory, environment, timeout, acceptedExitCodes,
                              cancellation);
        });
}

// ---- CLICommandRunner ----

CLICommandRunner &CLICommandRunner::shared()
{
    // Constructed on first call and kept until the program exits.
    static CLICommandRunner runner(kDefaultMaximumOutputBytes);
    return runner;
}

CLICommandRunning &defaultCommandRunner()
{
    return CLICommandRunner::shared();
}

// These three statics only forward to Redaction.
QString CLICommandRunner::maskUrlUserInfo(const QString &text)
{
    return Redaction::maskUrlUserInfo(text);
}

QString CLICommandRunner::fullCommandText(const QString &executable, const QStringList &arguments)
{
    return Redaction::commandText(executable, arguments);
}

QString CLICommandRunner::shortCommandText(const QString &executable, const QStringList &arguments)
{
    return Redaction::shortCommandText(executable, arguments);
}

CLICommandResult CLICommandRunner::run(const QString &executable, const QStringList &arguments,
                                       const QString &currentDirectory, const QHash<QString, QString> &environment,
                                       double timeout, const Async::CancellationToken &cancellation)
{
    Process::Request request;
    request.program = executable;
    request.arguments = arguments;
    request.workingDirectory = currentDirectory;
    request.environment = environment;
    // Zero or less (or NaN) stops the child at once; beyond a year there is no deadline to keep.
    if (!(timeout > 0))
        request.timeoutSeconds = 0;
    else if (timeout < 365.0 * 24 * 3600)
        request.timeoutSeconds = timeout;
    // Passing the cap stops the child and the reading at once instead of holding all of it.
    request.outputLimit = m_maximumOutputBytes;
    request.cancellation = cancellation;

    // Blocks until the child ends, times out, is cancelled or passes the output cap.
    const Process::Result r = Process::run(request);
    switch (r.outcome) {
    case Process::Outcome::launchFailed: throw CLICommandError::launchFailed(r.launchError);
    case Process::Outcome::timedOut:
        // The error reports the caller's timeout value, even when it was zero, NaN or more than a
        // year.
        throw CLICommandError::timedOut(Redaction::commandText(executable, arguments), timeout);
    // Cancellation surfaces as CancellationError, not as a CLICommandError.
    case Process::Outcome::cancelled: throw CancellationError();
    case Process::Outcome::outputLimitExceeded:
        throw CLICommandError::outputTooLarge(Redaction::commandText(executable, arguments), m_maximumOutputBytes);
    case Process::Outcome::exited: break;
    }
    // Any exit status is returned as is; checking it is left to runChecked.
    return {Process::decodeLossy(r.standardOutput), Process::decodeLossy(r.standardError), r.exitCode};
}
