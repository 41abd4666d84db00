#include "Services/Git/GitServiceRunner.h"

#include "Models/FilePaths.h"
#include "Platform/LosslessText.h"
#include "Services/Hosting/CLICommandRunner.h"

#include <QFile>
#include <QFileInfo>

Process::Request GitServiceRunner::request(const QStringList &arguments, const QString &repositoryPath, bool mergeOutput)
{
    Process::Request req;
    req.program = QStringLiteral("/usr/bin/git");
    req.arguments = arguments;
    req.workingDirectory = repositoryPath;
    // Without a terminal a credential prompt would wait for ever; git fails instead.
    req.environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    // A status check must not refresh the index behind the user's back (nor wake the
    // file-event monitor into another refresh); locks that an operation needs are still taken.
    req.environment.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    req.mergeOutput = mergeOutput;
    return req;
}

Process::Result GitServiceRunner::execute(const Process::Request &request)
{
    Process::Result r = Process::run(request);
    if (r.outcome == Process::Outcome::LaunchFailed)
        throw Process::ProcessLaunchError(request.program, r.launchError);
    if (r.outcome == Process::Outcome::Cancelled)
        throw CancellationError();
    return r;
}

QString GitServiceRunner::failureText(const QByteArray &bytes, const QString &fallback)
{
    const auto text = Process::decodeStrict(bytes);
    return text ? CLICommandRunner::maskUrlUserInfo(*text) : fallback;
}

namespace {

Process::Result runChecked(const QStringList &arguments, const QString &repositoryPath)
{
    Process::Result r = GitServiceRunner::execute(GitServiceRunner::request(arguments, repositoryPath));
    if (!r.succeeded())
        throw GitError::gitCommandFailed(GitServiceRunner::failureText(r.standardOutput, QStringLiteral("未知错误")));
    return r;
}

} // namespace

QString GitServiceRunner::run(const QStringList &arguments, const QString &repositoryPath)
{
    const Process::Result r = runChecked(arguments, repositoryPath);
    return Process::decodeStrict(r.standardOutput).value_or(QString());
}

QByteArray GitServiceRunner::runRaw(const QStringList &arguments, const QString &repositoryPath)
{
    return runChecked(arguments, repositoryPath).standardOutput;
}

void GitServiceRunner::refuseOptionLike(const QString &value, const QString &what)
{
    if (value.startsWith(QLatin1Char('-')))
        throw GitError::gitCommandFailed(QStringLiteral("%1不能以“-”开头：%2").arg(what, value));
}


QString GitServiceRunner::gitDirectoryFromFileText(const QString &text, const QString &workingTree)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.toLower().startsWith(QLatin1String("gitdir:")))
        return {};
    QString rest = trimmed.mid(7);
    qsizetype start = 0;
    qsizetype end = rest.size();
    while (start < end && (rest.at(start) == QLatin1Char(' ') || rest.at(start) == QLatin1Char('\t')))
        ++start;
    while (end > start && (rest.at(end - 1) == QLatin1Char(' ') || rest.at(end - 1) == QLatin1Char('\t')))
        --end;
    rest = rest.mid(start, end - start);
    if (rest.isEmpty())
        return {};
    const QString base = FilePaths::standardized(workingTree);
    return FilePaths::standardized(rest.startsWith(QLatin1Char('/')) ? rest : FilePaths::appending(base, rest));
}

QString GitServiceRunner::gitDirectory(const QString &repositoryPath)
{
    const QString dotGit = FilePaths::appending(repositoryPath, QStringLiteral(".git"));
    const QFileInfo info(dotGit);
    if (info.isDir())
        return dotGit;
    if (!info.exists())
        return {};
    QFile file(dotGit);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto text = Process::decodeStrict(file.read(64 * 1024));
    return text ? gitDirectoryFromFileText(*text, repositoryPath) : QString();
}

QStringList GitServiceRunner::unmergedPaths(const QString &repositoryPath)
{
    const QByteArray out = runRaw({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U"),
                                   QStringLiteral("-z")},
                                  repositoryPath);
    QStringList paths;
    for (const QByteArrayView piece : Process::splitRecords(out, '\0')) {
        const QString path = LosslessText::decode(piece);
        if (!piece.isEmpty() && !paths.contains(path))
            paths << path;
    }
    return paths;
}
