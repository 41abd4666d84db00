#pragma once

#include "Platform/Async.h"
#include "Platform/CLICommandError.h"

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
                                 const QString &currentDirectory = {}, const QHash<QString, QString> &environment = {},
                                 double timeout = 60, const Async::CancellationToken &cancellation = {}) = 0;

    // Like run(), but an exit status outside `acceptedExitCodes` throws CLICommandError::failed.
    CLICommandResult runChecked(const QString &executable, const QStringList &arguments,
                                const QString &currentDirectory = {}, const QHash<QString, QString> &environment = {},
                                double timeout = 60, const QSet<int> &acceptedExitCodes = {0},
                                const Async::CancellationToken &cancellation = {});

    // The same calls on the process pool. The runner must outlive the future.
    QFuture<CLICommandResult> runAsync(const QString &executable, const QStringList &arguments,
                                       const QString &currentDirectory = {},
                                       const QHash<QString, QString> &environment = {}, double timeout = 60,
                                       const Async::CancellationToken &cancellation = {});
    QFuture<CLICommandResult> runCheckedAsync(const QString &executable, const QStringList &arguments,
                                              const QString &currentDirectory = {},
                                              const QHash<QString, QString> &environment = {}, double timeout = 60,
                                              const QSet<int> &acceptedExitCodes = {0},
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

    CLICommandResult run(const QString &executable, const QStringList &arguments, const QString &currentDirectory = {},
                         const QHash<QString, QString> &environment = {}, double timeout = 60,
                         const Async::CancellationToken &cancellation = {}) override;

    // The command texts of the errors and the masking of their messages: Redaction's, here
    // under the names the hosting code uses.
    static QString fullCommandText(const QString &executable, const QStringList &arguments);
    static QString shortCommandText(const QString &executable, const QStringList &arguments);
    static QString maskUrlUserInfo(const QString &text);

private:
    qint64 m_maximumOutputBytes;
};

// The shared runner as the contract; the default runner of every service that needs one.
CLICommandRunning &defaultCommandRunner();
