#pragma once

#include "Platform/Async.h"
#include "Platform/Process.h"
#include "Services/Git/GitError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The runner shared by the merge, revert and blame services, and the launch rules every
// git child of the git services follows: "/usr/bin/git" with an argument array, the
// repository as working folder, stdin from /dev/null and no credential prompt, so a
// child can never wait for input nobody will give. Calls block; run them off the GUI thread.
class GitServiceRunner
{
public:
    // The launch of one git child; `mergeOutput` puts both streams into one.
    static Process::Request request(const QStringList &arguments, const QString &repositoryPath,
                                    bool mergeOutput = true);
    // Runs the request; a launch failure throws Process::ProcessLaunchError, a
    // cancellation CancellationError. The exit status is left to the caller.
    static Process::Result execute(const Process::Request &request);

    // Runs git with both streams combined. Exit status 0 gives the text untrimmed (empty
    // when it is not UTF-8); any other status throws GitError::gitCommandFailed with the
    // text untrimmed, or "未知错误" when it is not UTF-8.
    static QString run(const QStringList &arguments, const QString &repositoryPath);
    // The same, giving the bytes of a successful run (for NUL-separated listings).
    static QByteArray runRaw(const QStringList &arguments, const QString &repositoryPath);

    // Failure text of a finished child: the bytes decoded as UTF-8 with any URL user-info
    // masked, or `fallback` when they are not UTF-8.
    static QString failureText(const QByteArray &bytes, const QString &fallback);

    // Refuses a value that git would read as an option: throws gitCommandFailed naming
    // `what` (a Chinese noun such as "分支名").
    static void refuseOptionLike(const QString &value, const QString &what);

    // The git directory of a working tree: "<path>/.git" when that is a folder, the
    // directory a ".git" file names with "gitdir:" (any letter case), or empty.
    static QString gitDirectory(const QString &repositoryPath);
    // The directory a ".git" file's text names, resolved against the working tree; empty
    // when the text names none.
    static QString gitDirectoryFromFileText(const QString &text, const QString &workingTree);

    // Unmerged paths, NUL-separated and decoded with LosslessText so odd file names survive.
    static QStringList unmergedPaths(const QString &repositoryPath);
};
