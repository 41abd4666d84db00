#pragma once

#include "Services/Git/GitError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The failure convention shared by the merge, revert, blame, branch and remote services:
// git through GitCommandRunner with both streams in one text, and a failure that carries
// that text (redacted). Also the repository facts they read from disk. Calls block; run
// them off the GUI thread.
class GitServiceRunner
{
public:
    // Runs git with both streams combined. Exit status 0 gives the text untrimmed (empty
    // when it is not UTF-8); any other status throws GitError::gitCommandFailed with the
    // text untrimmed, or "未知错误" when it is not UTF-8.
    static QString run(const QStringList &arguments, const QString &repositoryPath);
    // The same, giving the bytes of a successful run (for NUL-separated listings).
    static QByteArray runRaw(const QStringList &arguments, const QString &repositoryPath);

    // Failure text of a finished child: the bytes decoded as UTF-8 with any URL user-info
    // masked, or `fallback` when they are not UTF-8.
    static QString failureText(const QByteArray &bytes, const QString &fallback);

    // The git directory of a working tree: "<path>/.git" when that is a folder, the
    // directory a ".git" file names with "gitdir:" (any letter case), or empty.
    static QString gitDirectory(const QString &repositoryPath);
    // The directory a ".git" file's text names, resolved against the working tree; empty
    // when the text names none.
    static QString gitDirectoryFromFileText(const QString &text, const QString &workingTree);

    // Unmerged paths, NUL-separated and decoded with LosslessText so odd file names survive.
    static QStringList unmergedPaths(const QString &repositoryPath);
};
