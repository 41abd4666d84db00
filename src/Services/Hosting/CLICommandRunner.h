#pragma once

#include "Platform/AppError.h"
#include "Platform/Async.h"

#include <QFuture>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// What a command-line tool (gh, glab, git) wrote and how it ended. Output is decoded
// as UTF-8 with replacement characters, so one odd byte never empties a stream.
struct CLICommandResult
{
    QString standardOutput;
    QString standardError;
    // The exit status, or the signal number when the child was killed by a signal.
    int exitCode = 0;

    bool operator==(const CLICommandResult &) const = default;
};

// Failures of running a command-line tool, with the texts the screens show.
class CLICommandError final : public AppError
{
public:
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
    void raise() const override { throw *this; }
    CLICommandError *clone() const override { return new CLICommandError(*this); }

    bool operator==(const CLICommandError &other) const;

private:
    explicit CLICommandError(Kind kind) : m_kind(kind) {}
    Kind m_kind;
    QString m_command;
    QString m_message;
    double m_seconds = 0;
    qint64 m_limit = 0;
    int m_exitCode = 0;
};

// The contract every user of a command runner holds, so tests can put another runner in
// its place. Calls block the calling thread (use the async forms off the GUI thread).
class CLICommandRunning
{
public:
    virtual ~CLICommandRunning() = default;

    // Runs `executable` (an absolute path) with `arguments`, no shell. `environment` entries
    // are added to, or replace, the application's environment for the child only.
    // A non-zero exit status is not an error. Throws CLICommandError (launchFailed, timedOut,
    // outputTooLarge) or CancellationError when `cancellation` fires.
    virtual CLICommandResult run(const QString &executable, const QStringList &arguments,
                                 const QString &currentDirectory = {},
                                 const QHash<QString, QString> &environment = {}, double timeout = 60,
                                 const Async::CancellationToken &cancellation = {}) = 0;

    // Like run(), but an exit status outside `acceptedExitCodes` throws CLICommandError::failed.
    CLICommandResult runChecked(const QString &executable, const QStringList &arguments,
                                const QString &currentDirectory = {},
                                const QHash<QString, QString> &environment = {}, double timeout = 60,
                                const QSet<int> &acceptedExitCodes = {0},
                                const Async::CancellationToken &cancellation = {});

    // The same calls on the process pool. The runner must outlive the future.
    QFuture<CLICommandResult> runAsync(const QString &executable, const QStringList &arguments,
                                       const QString &currentDirectory = {},
                                       const QHash<QString, QString> &environment = {}, double timeout = 60,
                                       const Async::CancellationToken &cancellation = {});
    QFuture<CLICommandResult> runCheckedAsync(const QString &executable, const QStringList &arguments,
                                              const QString &currentDirectory = {},
                                              const QHash<QString, QString> &environment = {},
                                              double timeout = 60, const QSet<int> &acceptedExitCodes = {0},
                                              const Async::CancellationToken &cancellation = {});
};

// The one runner of gh and glab (and the repository service's git commands).
class CLICommandRunner final : public CLICommandRunning
{
public:
    static constexpr qint64 kDefaultMaximumOutputBytes = 10485760;

    explicit CLICommandRunner(qint64 maximumOutputBytes = kDefaultMaximumOutputBytes)
        : m_maximumOutputBytes(maximumOutputBytes)
    {
    }

    // The process-wide runner, limited to 10 MiB of output.
    static CLICommandRunner &shared();

    qint64 maximumOutputBytes() const { return m_maximumOutputBytes; }

    CLICommandResult run(const QString &executable, const QStringList &arguments,
                         const QString &currentDirectory = {}, const QHash<QString, QString> &environment = {},
                         double timeout = 60, const Async::CancellationToken &cancellation = {}) override;

    // The command as error texts show it: tool name and every argument, secrets as
    // "<redacted>", arguments over 120 characters as "<long-argument>", URL user-info masked.
    static QString fullCommandText(const QString &executable, const QStringList &arguments);
    // The tool name and at most the first two arguments, redacted the same way but not shortened.
    static QString shortCommandText(const QString &executable, const QStringList &arguments);
    // "https://user:token@host/x" -> "https://***@host/x", anywhere in the text.
    static QString maskUrlUserInfo(const QString &text);

private:
    qint64 m_maximumOutputBytes;
};

// The shared runner as the contract; the default runner of every service that needs one.
CLICommandRunning &defaultCommandRunner();
