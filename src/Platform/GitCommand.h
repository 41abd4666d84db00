#pragma once

#include "Platform/Async.h"
#include "Platform/Process.h"

#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// One git child, described before it runs. Every git service hands such a value to
// GitCommandRunner, so the program, its environment and the exit-status check are decided
// in one place, and a runner put in the real one's place in a test sees the same value.
//
//   GitCommand command{{"rev-parse", "HEAD"}, repositoryPath};
//   command.acceptedExitCodes = {0, 128};
//   const GitCommandResult r = GitCommandRunner::shared().run(command);
struct GitCommand
{
    // What the child's environment adds to the program's own. In every profile stdin is
    // /dev/null and git never asks for credentials on a terminal (GIT_TERMINAL_PROMPT=0).
    enum class Profile {
        // Reads: GIT_OPTIONAL_LOCKS=0, so a status never refreshes the index behind the
        // user's back (nor wakes the file-event monitor into another refresh).
        readOnly,
        // Changes to the working copy: also GIT_EDITOR=true and GIT_MERGE_AUTOEDIT=no, so no
        // editor ever waits.
        workspace,
        // Talks to a remote: the workspace variables, and no controlling terminal, so an ssh
        // host-key or passphrase question fails at once with ssh's own text instead of
        // waiting on a terminal nobody sees. A password helper the user set up (SSH_ASKPASS,
        // GIT_ASKPASS) still answers, and cancelling stops the wait for it.
        remote,
    };

    GitCommand() = default;
    GitCommand(QStringList arguments, QString repositoryPath, Profile profile = Profile::readOnly)
        : arguments(std::move(arguments))
        , repositoryPath(std::move(repositoryPath))
        , profile(profile)
    {
    }

    QStringList arguments; // git's arguments, without "git"
    QString repositoryPath; // the working folder; empty: the program's own
    Profile profile = Profile::readOnly;
    QSet<int> acceptedExitCodes{0}; // empty: every exit status is accepted
    bool mergeStandardError = false; // standard error into the standard-output stream
    QHash<QString, QString> environment; // variables on top of the profile's
    double timeoutSeconds = -1; // < 0: none
    qint64 outputLimit = -1; // bytes of both streams; past it git is stopped; < 0: none
    Async::CancellationToken cancellation;
    // Streaming, called on the running thread: progress lines of standard error (or of the
    // merged stream), split at "\r" and "\n", URL user-info masked; and standard output chunk
    // by chunk as it arrives, instead of collected.
    std::function<void(const QString &line)> onProgressLine;
    std::function<void(QByteArrayView chunk)> onStandardOutputChunk;

    // The git program; the one place that names it.
    static QString executable();
    // The variables a profile sets.
    static QHash<QString, QString> profileEnvironment(Profile profile);

    // The child process this command is.
    Process::Request request() const;
};
