#pragma once

#include "Services/Git/GitError.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// The working-copy engine: reads the workspace snapshot and carries out the workbench's
// operations. It keeps no state; every call names its repository. Synchronous members
// block the calling thread and belong on Async::processPool() (never the GUI thread).
class GitWorkspaceService
{
public:
    struct GitOutput
    {
        QString output;   // standard output as git wrote it (lossy UTF-8), not trimmed
        int exitCode = 0;
    };
    struct GitRawOutput
    {
        QByteArray output;  // standard output bytes, for content that must stay byte-exact
        int exitCode = 0;
    };

    // ---- Runner -------------------------------------------------------------------------
    // "/usr/bin/git" with the fixed environment. Exit statuses outside `acceptedExitCodes`
    // throw GitError::gitCommandFailed (standard error trimmed, or the joined arguments).
    // A launch failure throws Process::ProcessLaunchError.
    static GitOutput runGit(const QStringList &arguments, const QString &repositoryPath,
                            const QSet<int> &acceptedExitCodes = {0});
    static GitRawOutput runGitRaw(const QStringList &arguments, const QString &repositoryPath,
                                  const QSet<int> &acceptedExitCodes = {0});
    // Reports each progress line of standard error (split at "\r" and "\n", trimmed, blank
    // lines skipped) on the calling thread; only status 0 succeeds.
    static void runGitStreaming(const QStringList &arguments, const QString &repositoryPath,
                                const std::function<void(const QString &line)> &progress);
    // The four variables every workspace git child gets.
    static QHash<QString, QString> fixedEnvironment();

    // ---- Readers and snapshot -----------------------------------------------------------

    // ---- Operations ---------------------------------------------------------------------
};
