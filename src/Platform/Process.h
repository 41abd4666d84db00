#pragma once

#include "Platform/AppError.h"
#include "Platform/Async.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The one process layer under every runner (git runners, the gh/glab command runner).
// A child gets an argument array (never a shell), stdin from /dev/null, its own process
// group and close-on-exec pipes that are drained while it runs. Calls block the calling
// thread, so they belong on Async::processPool(), never on the GUI thread.
namespace Process {

struct Request
{
    QString program; // absolute path of the executable
    QStringList arguments;
    QString workingDirectory; // empty: the application's own
    QHash<QString, QString> environment; // added to, or replacing, the application's environment
    QStringList unsetEnvironment; // names removed from the child's environment
    bool mergeOutput = false; // standard error into the standard-output pipe
    // The child starts a session of its own, so it has no controlling terminal: a program
    // that would ask on /dev/tty (ssh's host-key or passphrase question) fails at once.
    // The session leads the child's process group, so stopping it still reaches the group.
    bool withoutTerminal = false;
    double timeoutSeconds = -1; // < 0: no time-out; 0: stopped at once
    qint64 outputLimit = -1; // bytes of both streams together; < 0: none
    // Progress lines of standard error (or of the merged stream), split at "\r" and "\n".
    // Called on the running thread.
    std::function<void(const QString &line)> onProgressLine;
    // When set, standard output is handed over chunk by chunk as it arrives (on the
    // running thread) instead of being collected in Result::standardOutput, so a caller
    // can parse a long listing while the child is still writing it.
    std::function<void(QByteArrayView chunk)> onStandardOutputChunk;
    Async::CancellationToken cancellation;
};

enum class Outcome {
    exited,
    timedOut,
    cancelled,
    outputLimitExceeded,
    launchFailed,
};

struct Result
{
    Outcome outcome = Outcome::launchFailed;
    // The exit status, or the signal number when the child was killed by a signal.
    int exitCode = -1;
    bool signaled = false;
    QByteArray standardOutput;
    QByteArray standardError; // empty when merged
    QString launchError; // the system's text when the launch failed
    // The launch failed because the working folder is not there (a repository deleted while
    // open); launchError then names the folder instead of the system's text.
    bool workingDirectoryMissing = false;

    bool exited() const { return outcome == Outcome::exited; }
    bool succeeded() const { return exited() && !signaled && exitCode == 0; }
};

// Runs one child to its end.
Result run(const Request &request);

// Runs several children at the same time from the calling thread (one poll loop),
// so a fan-out of git commands needs no extra pool threads. Results keep the order.
std::vector<Result> runAll(const std::vector<Request> &requests);

// Children started from one thread at different moments and run side by side: a caller
// that learns what to start next only when an earlier child ends starts it then, without
// waiting for the others. Not shared between threads. Children still running when the
// group goes are killed and reaped.
class Group
{
public:
    Group();
    ~Group();
    Group(const Group &) = delete;
    Group &operator=(const Group &) = delete;

    // Starts the child at once; its result comes back from wait() under this number
    // (numbers count up from 0 in the order of the calls).
    size_t start(Request request);
    // Blocks until at least one child has ended, and gives every child that has ended since
    // the last call, by number. At once, and empty, when none is running.
    std::vector<std::pair<size_t, Result>> wait();
    // Whether wait() has more to give: a child runs, or one ended (or never started) and its
    // result has not been given yet.
    bool isRunning() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
    std::vector<size_t> m_finished;
};

// UTF-8 with U+FFFD for malformed bytes: one odd byte spoils one record, not a list.
QString decodeLossy(QByteArrayView bytes);
// UTF-8, or nothing when the bytes are not valid UTF-8.
std::optional<QString> decodeStrict(QByteArrayView bytes);
// Splits at a separator byte (NUL, U+001E...), dropping one trailing empty piece.
std::vector<QByteArrayView> splitRecords(QByteArrayView bytes, char separator);

// A child that could not be started (missing program, missing working folder).
class ProcessLaunchError final : public AppErrorBase<ProcessLaunchError>
{
public:
    ProcessLaunchError(QString program, QString reason, bool workingDirectoryMissing = false)
        : m_program(std::move(program))
        , m_reason(std::move(reason))
        , m_workingDirectoryMissing(workingDirectoryMissing)
    {
    }
    QString program() const { return m_program; }
    QString reason() const { return m_reason; }
    bool workingDirectoryMissing() const { return m_workingDirectoryMissing; }
    QString localizedDescription() const override;

private:
    QString m_program;
    QString m_reason;
    bool m_workingDirectoryMissing = false;
};

} // namespace Process
