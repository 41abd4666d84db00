/*
 * Declares the error raised when running a command-line tool fails. The only constructor is
 * private and takes just a kind, so every instance comes from one of the named factories. Each
 * getter reads a field that only some kinds set, and returns empty or zero for the other kinds.
 */
#pragma once

#include "Platform/AppError.h"

#include <QString>

// Failures of running a command-line tool, with the texts the screens show.
class CLICommandError final : public AppErrorBase<CLICommandError>
{
public:
    // The kind decides which fields carry meaning and which sentence localizedDescription builds.
    enum class Kind { executableNotFound, launchFailed, timedOut, outputTooLarge, failed, invalidOutput };

    static CLICommandError executableNotFound(const QString &toolName);
    static CLICommandError launchFailed(const QString &reason);
    static CLICommandError timedOut(const QString &command, double seconds);
    static CLICommandError outputTooLarge(const QString &command, qint64 limit);
    static CLICommandError failed(const QString &command, int exitCode, const QString &message);
    static CLICommandError invalidOutput(const QString &command, const QString &message);

    Kind kind() const { return m_kind; }
    // The tool name (executableNotFound), the launch error (launchFailed) or the command text.
    QString command() const { return m_command; }
    QString message() const { return m_message; }
    double seconds() const { return m_seconds; }
    qint64 limit() const { return m_limit; }
    int exitCode() const { return m_exitCode; }

    QString localizedDescription() const override;

    bool operator==(const CLICommandError &other) const;

private:
    // Private, so the factories are the only way to create an error; fields they leave unset keep
    // the defaults below.
    explicit CLICommandError(Kind kind)
        : m_kind(kind)
    {
    }
    Kind m_kind;
    QString m_command;
    QString m_message;
    double m_seconds = 0;
    qint64 m_limit = 0;
    int m_exitCode = 0;
};
