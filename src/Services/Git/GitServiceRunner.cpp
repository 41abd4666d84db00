/*
 * Runs git for the merge, revert, blame, branch and remote services through the shared
 * GitCommandRunner and reads repository facts from disk. run and runRaw both go through
 * runAccepted, which merges standard error into standard output and turns a run the runner does
 * not accept into GitError::gitCommandFailed carrying the redacted combined text; they differ only
 * in whether the bytes are decoded. gitDirectory accepts a ".git" folder as is and otherwise reads
 * a ".git" file, leaving its parsing to gitDirectoryFromFileText. unmergedPaths lists conflicted
 * files through runRaw.
 */
#include "Services/Git/GitServiceRunner.h"

#include "Models/FilePaths.h"
#include "Platform/GitCommandRunner.h"
#include "Platform/LosslessText.h"
#include "Platform/Redaction.h"

#include <QFile>
#include <QFileInfo>

QString GitServiceRunner::failureText(const QByteArray &bytes, const QString &fallback)
{
    const auto text = Process::decodeStrict(bytes);
    return text ? Redaction::maskUrlUserInfo(*text) : fallback;
}

namespace {

GitCommandResult runAccepted(const QStringList &arguments, const QString &repositoryPath)
{
    GitCommand command{arguments, repositoryPath, GitCommand::Profile::workspace};
    // git writes its error messages to standard error; merging the streams puts them into
    // standardOutput, which is the only buffer failureText reads.
    command.mergeStandardError = true;
    GitCommandResult r = GitCommandRunner::shared().run(command);
    // Undecodable bytes give the fixed fallback rather than an error about the error.
    if (!r.accepted)
        throw GitError::gitCommandFailed(GitServiceRunner::failureText(r.standardOutput, QStringLiteral("未知错误")));
    return r;
}

} // namespace

QString GitServiceRunner::run(const QStringList &arguments, const QString &repositoryPath)
{
    const GitCommandResult r = runAccepted(arguments, repositoryPath);
    // A successful run whose output is not UTF-8 yields an empty string, not a failure.
    return Process::decodeStrict(r.standardOutput).value_or(QString());
}

QByteArray GitServiceRunner::runRaw(const QStringList &arguments, const QString &repositoryPath)
{
    return runAccepted(arguments, repositoryPath).standardOutput;
}

QString GitServiceRunner::gitDirectoryFromFileText(const QString &text, const QString &workingTree)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.toLower().startsWith(QLatin1String("gitdir:")))
        return {};
    // The prefix check ran on a lowercased copy of the same length, so dropping 7 characters
    // removes "gitdir:" in any letter case.
    QString rest = trimmed.mid(7);
    qsizetype start = 0;
    qsizetype end = rest.size();
    // The outer whitespace is already gone; this strips only the spaces and tabs after the colon,
    // and the last loop any before it.
    while (start < end && (rest.at(start) == QLatin1Char(' ') || rest.at(start) == QLatin1Char('\t')))
        ++start;
    while (end > start && (rest.at(end - 1) == QLatin1Char(' ') || rest.at(end - 1) == QLatin1Char('\t')))
        --end;
    rest = rest.mid(start, end - start);
    if (rest.isEmpty())
        return {};
    const QString base = FilePaths::standardized(workingTree);
    // Only a leading '/' counts as absolute; anything else is appended to the working tree, e.g.
    // "../x" under "/r/w" becomes "/r/w/../x" before standardizing.
    return FilePaths::standardized(rest.startsWith(QLatin1Char('/')) ? rest : FilePaths::appending(base, rest));
}

QString GitServiceRunner::gitDirectory(const QString &repositoryPath)
{
    const QString dotGit = FilePaths::appending(repositoryPath, QStringLiteral(".git"));
    const QFileInfo info(dotGit);
    if (info.isDir())
        return dotGit;
    // A missing ".git" gives an empty result, not an error.
    if (!info.exists())
        return {};
    QFile file(dotGit);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 64 KiB is read; text that is not UTF-8 yields an empty result.
    const auto text = Process::decodeStrict(file.read(64 * 1024));
    return text ? gitDirectoryFromFileText(*text, repositoryPath) : QString();
}

QStringList GitServiceRunner::unmergedPaths(const QString &repositoryPath)
{
    const QByteArray out = runRaw({QStringLiteral("diff"), QStringLiteral("--name-only"),
                                   QStringLiteral("--diff-filter=U"), QStringLiteral("-z")},
                                  repositoryPath);
    QStringList paths;
    for (const QByteArrayView piece : Process::splitRecords(out, '\0')) {
        const QString path = LosslessText::decode(piece);
        // Empty records are skipped, and a repeated path is kept once at its first position.
        if (!piece.isEmpty() && !paths.contains(path))
            paths << path;
    }
    return paths;
}
