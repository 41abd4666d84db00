/*
 * Each factory builds an error of one kind and fills only the fields that kind uses, leaving the
 * rest empty or zero. localizedDescription turns the kind and those fields into the Chinese
 * sentence the screens show.
 */
#include "Platform/CLICommandError.h"

#include <algorithm>
#include <cmath>

CLICommandError CLICommandError::executableNotFound(const QString &toolName)
{
    CLICommandError e(Kind::executableNotFound);
    e.m_command = toolName;
    return e;
}

CLICommandError CLICommandError::launchFailed(const QString &reason)
{
    // The reason goes to message(); command() stays empty for this kind.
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
    case Kind::executableNotFound: return QStringLiteral("未找到命令行工具 ") + m_command;
    case Kind::launchFailed: return QStringLiteral("无法启动命令：") + m_message;
    // For example, 30.9 seconds reads as 30, and NaN, which the clamp passes through, reads as 0.
    case Kind::timedOut: {
        // Whole seconds, fraction cut off; clamped so an absurd value cannot overflow.
        const double whole = std::trunc(std::clamp(m_seconds, -1e15, 1e15));
        // One arg() call: a command holding "%2F" (every glab project path) must not take the number.
        return QStringLiteral("命令 %1 在 %2 秒后超时")
            .arg(m_command, QString::number(qint64(std::isnan(whole) ? 0 : whole)));
    }
    case Kind::outputTooLarge:
        // Both values go into one arg() call, so a percent sign in the command never takes the
        // limit's place.
        return QStringLiteral("命令 %1 的输出超过 %2 字节限制").arg(m_command, QString::number(m_limit));
    case Kind::failed:
        // Built by concatenation, so percent signs in the command or message are copied unchanged;
        // exit code 128 shows as （128）.
        return QStringLiteral("命令 ") + m_command + QStringLiteral(" 执行失败（") + QString::number(m_exitCode)
            + QStringLiteral("）：") + m_message;
    case Kind::invalidOutput:
        return QStringLiteral("命令 ") + m_command + QStringLiteral(" 返回了无法解析的数据：") + m_message;
    }
    // Reached only for a kind outside the enumerators.
    return {};
}

bool CLICommandError::operator==(const CLICommandError &other) const
{
    // Compares all six fields; those a kind leaves unset are compared at their defaults.
    return m_kind == other.m_kind && m_command == other.m_command && m_message == other.m_message
        && m_seconds == other.m_seconds && m_limit == other.m_limit && m_exitCode == other.m_exitCode;
}
