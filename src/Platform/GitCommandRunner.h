#pragma once

#include "Platform/GitCommand.h"
#include "Platform/Process.h"

#include <QByteArray>
#include <QString>

#include <vector>

// How one git child ended.
struct GitCommandResult
{
    Process::Outcome outcome = Process::Outcome::launchFailed;
    // The exit status, or the signal number when the child was killed by a signal.
    int exitCode = -1;
    bool signaled = false;
    QByteArray standardOutput; // empty when streamed
    QByteArray standardError; // empty when merged
    QString launchError; // the system's text when git could not start
    bool workingDirectoryMissing = false; // it could not start because the folder is gone
    // Git ran to its end, not killed, with a status the command accepts.
    bool accepted = false;

    // Throws Process::ProcessLaunchError when git could not start and CancellationError
    // when the command was cancelled; any other end is left to the caller.
    void throwIfNotRun() const;
};

// The one runner of git children, on the process layer. Each service turns a result that
// is not accepted into its own failure text (through Redaction). Calls block the calling
// thread: run them on Async::processPool(), never on the GUI thread.
class GitCommandRunner
{
public:
    virtual ~GitCommandRunner() = default;

    // Runs one command to its end; throws as GitCommandResult::throwIfNotRun does.
    virtual GitCommandResult run(const GitCommand &command);
    // Runs several at the same time from the calling thread (one poll loop, no extra pool
    // threads). Results keep the order; nothing is thrown, each result says how it ended.
    virtual std::vector<GitCommandResult> runAll(const std::vector<GitCommand> &commands);

    // The process-wide runner.
    static GitCommandRunner &shared();
};

// Git children started from one thread at different moments and run side by side
// (Process::Group): a command that needs another's output starts the moment that one ends,
// while unrelated ones run on. Nothing is thrown; each result says how it ended.
class GitCommandGroup
{
public:
    size_t start(const GitCommand &command);
    // Blocks until at least one command has ended; every command ended since the last
    // call, by the number start() gave it. Empty, at once, when none runs.
    std::vector<std::pair<size_t, GitCommandResult>> wait();
    bool isRunning() const { return m_group.isRunning(); }

private:
    Process::Group m_group;
    std::vector<QSet<int>> m_accepted;
};
