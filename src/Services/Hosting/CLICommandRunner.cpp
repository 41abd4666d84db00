#include "Services/Hosting/CLICommandRunner.h"

#include "Platform/Process.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <cmath>

// ---- CLICommandError ----

CLICommandError CLICommandError::executableNotFound(const QString &toolName)
{
    CLICommandError e(Kind::executableNotFound);
    e.m_command = toolName;
    return e;
}

CLICommandError CLICommandError::launchFailed(const QString &reason)
{
    CLICommandError e(Kind::launchFailed);
    e.m_message = reason;
    return e;
}

CLICommandError CLICommandError::timedOut(const QString &command, double seconds)
{
    CLICommandError e(Kind::timedOut);
    e.m_command = command;
    e.m_seconds = seconds;
    return e;
}

CLICommandError CLICommandError::outputTooLarge(const QString &command, qint64 limit)
{
    CLICommandError e(Kind::outputTooLarge);
    e.m_command = command;
    e.m_limit = limit;
    return e;
}

CLICommandError CLICommandError::failed(const QString &command, int exitCode, const QString &message)
{
    CLICommandError e(Kind::failed);
    e.m_command = command;
    e.m_exitCode = exitCode;
    e.m_message = message;
    return e;
}

CLICommandError CLICommandError::invalidOutput(const QString &command, const QString &message)
{
    CLICommandError e(Kind::invalidOutput);
    e.m_command = command;
    e.m_message = message;
    return e;
}

QString CLICommandError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::executableNotFound:
        return QStringLiteral("未找到命令行工具 ") + m_command;
    case Kind::launchFailed:
        return QStringLiteral("无法启动命令：") + m_message;
    case Kind::timedOut: {
        // Whole seconds, fraction cut off; clamped so an absurd value cannot overflow.
        const double whole = std::trunc(std::clamp(m_seconds, -1e15, 1e15));
        return QStringLiteral("命令 %1 在 %2 秒后超时").arg(m_command).arg(qint64(std::isnan(whole) ? 0 : whole));
    }
    case Kind::outputTooLarge:
        return QStringLiteral("命令 %1 的输出超过 %2 字节限制").arg(m_command).arg(m_limit);
    case Kind::failed:
        return QStringLiteral("命令 ") + m_command + QStringLiteral(" 执行失败（") + QString::number(m_exitCode)
            + QStringLiteral("）：") + m_message;
    case Kind::invalidOutput:
        return QStringLiteral("命令 ") + m_command + QStringLiteral(" 返回了无法解析的数据：") + m_message;
    }
    return {};
}

bool CLICommandError::operator==(const CLICommandError &other) const
{
    return m_kind == other.m_kind && m_command == other.m_command && m_message == other.m_message
        && m_seconds == other.m_seconds && m_limit == other.m_limit && m_exitCode == other.m_exitCode;
}

// ---- CLICommandRunning ----

CLICommandResult CLICommandRunning::runChecked(const QString &executable, const QStringList &arguments,
                                               const QString &currentDirectory,
                                               const QHash<QString, QString> &environment, double timeout,
                                               const QSet<int> &acceptedExitCodes,
                                               const Async::CancellationToken &cancellation)
{
    CLICommandResult result = run(executable, arguments, currentDirectory, environment, timeout, cancellation);
    if (acceptedExitCodes.contains(result.exitCode))
        return result;
    // Git and the hosting tools echo remote URLs in their errors; a token in one must not reach the screen.
    QString message = CLICommandRunner::maskUrlUserInfo(result.standardError.trimmed());
    if (message.isEmpty())
        message = QStringLiteral("未提供错误信息");
    throw CLICommandError::failed(CLICommandRunner::shortCommandText(executable, arguments), result.exitCode, message);
}

QFuture<CLICommandResult> CLICommandRunning::runAsync(const QString &executable, const QStringList &arguments,
                                                      const QString &currentDirectory,
                                                      const QHash<QString, QString> &environment, double timeout,
                                                      const Async::CancellationToken &cancellation)
{
    return Async::run([this, executable, arguments, currentDirectory, environment, timeout, cancellation] {
        return run(executable, arguments, currentDirectory, environment, timeout, cancellation);
    });
}

QFuture<CLICommandResult> CLICommandRunning::runCheckedAsync(const QString &executable, const QStringList &arguments,
                                                             const QString &currentDirectory,
                                                             const QHash<QString, QString> &environment,
                                                             double timeout, const QSet<int> &acceptedExitCodes,
                                                             const Async::CancellationToken &cancellation)
{
    return Async::run([this, executable, arguments, currentDirectory, environment, timeout, acceptedExitCodes,
                       cancellation] {
        return runChecked(executable, arguments, currentDirectory, environment, timeout, acceptedExitCodes,
                          cancellation);
    });
}

// ---- CLICommandRunner ----

namespace {

constexpr int kLongArgumentCharacters = 120;

qsizetype userPerceivedLength(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool looksSecret(const QString &argument)
{
    const QString lower = argument.toLower();
    return lower.contains(QLatin1String("token")) || lower.contains(QLatin1String("password"))
        || lower.contains(QLatin1String("secret"));
}

QString toolName(const QString &executable)
{
    return executable.section(QLatin1Char('/'), -1);
}

} // namespace

CLICommandRunner &CLICommandRunner::shared()
{
    static CLICommandRunner runner(kDefaultMaximumOutputBytes);
    return runner;
}

CLICommandRunning &defaultCommandRunner()
{
    return CLICommandRunner::shared();
}

QString CLICommandRunner::maskUrlUserInfo(const QString &text)
{
    // scheme://userinfo@ where userinfo stops at the first "/", "?", "#", "@" or blank.
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.\\-]*://)[^/?#@\\s]+@"));
    if (!text.contains(QLatin1String("://")))
        return text;
    QString masked = text;
    masked.replace(userInfo, QStringLiteral("\\1***@"));
    return masked;
}

QString CLICommandRunner::fullCommandText(const QString &executable, const QStringList &arguments)
{
    QStringList parts{toolName(executable)};
    for (const QString &argument : arguments) {
        if (looksSecret(argument))
            parts << QStringLiteral("<redacted>");
        else if (userPerceivedLength(argument) > kLongArgumentCharacters)
            parts << QStringLiteral("<long-argument>");
        else
            parts << maskUrlUserInfo(argument);
    }
    return parts.join(QLatin1Char(' '));
}

QString CLICommandRunner::shortCommandText(const QString &executable, const QStringList &arguments)
{
    QStringList parts{toolName(executable)};
    for (const QString &argument : arguments.mid(0, 2))
        parts << (looksSecret(argument) ? QStringLiteral("<redacted>") : maskUrlUserInfo(argument));
    return parts.join(QLatin1Char(' '));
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

    const Process::Result r = Process::run(request);
    switch (r.outcome) {
    case Process::Outcome::LaunchFailed:
        throw CLICommandError::launchFailed(r.launchError);
    case Process::Outcome::TimedOut:
        throw CLICommandError::timedOut(fullCommandText(executable, arguments), timeout);
    case Process::Outcome::Cancelled:
        throw CancellationError();
    case Process::Outcome::OutputLimitExceeded:
        throw CLICommandError::outputTooLarge(fullCommandText(executable, arguments), m_maximumOutputBytes);
    case Process::Outcome::Exited:
        break;
    }
    return {Process::decodeLossy(r.standardOutput), Process::decodeLossy(r.standardError), r.exitCode};
}
