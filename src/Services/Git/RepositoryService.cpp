#include "Services/Git/RepositoryService.h"

#include "Models/FilePaths.h"
#include "Platform/CLICommandError.h"
#include "Platform/GitCommandRunner.h"
#include "Platform/Redaction.h"
#include "Services/Git/GitError.h"
#include "Services/Git/GitNameValidation.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <algorithm>

namespace {

// The command runner's time-out for a read.
constexpr double kReadTimeoutSeconds = 60;

bool isWhite(QChar c)
{
    return c.isSpace();
}

// Runs the command; every failure keeps the command runner's text, so the screens show
// what they always showed.
GitCommandResult runChecked(GitCommandRunner &runner, const GitCommand &command)
{
    const QString executable = GitCommand::executable();
    GitCommandResult result;
    try {
        result = runner.run(command);
    } catch (const Process::ProcessLaunchError &e) {
        throw CLICommandError::launchFailed(e.reason());
    }
    if (result.accepted)
        return result;
    if (result.outcome == Process::Outcome::timedOut)
        throw CLICommandError::timedOut(Redaction::commandText(executable, command.arguments), command.timeoutSeconds);
    QString message = Redaction::maskUrlUserInfo(Process::decodeLossy(result.standardError).trimmed());
    if (message.isEmpty())
        message = QStringLiteral("未提供错误信息");
    throw CLICommandError::failed(Redaction::shortCommandText(executable, command.arguments), result.exitCode, message);
}

} // namespace

RepositoryService::RepositoryService() : RepositoryService(Dependencies{}) {}

RepositoryService::RepositoryService(Dependencies dependencies)
    : m_runner(dependencies.runner ? dependencies.runner : &GitCommandRunner::shared())
{
}

RepositoryService::Output RepositoryService::run(const QStringList &arguments, const QString &workingDirectory,
                                                 const QSet<int> &accepted)
{
    GitCommand command{arguments, workingDirectory};
    command.acceptedExitCodes = accepted;
    command.timeoutSeconds = kReadTimeoutSeconds;
    const GitCommandResult result = runChecked(*m_runner, command);
    return {Process::decodeLossy(result.standardOutput), result.exitCode};
}

Repository RepositoryService::openRepository(const QString &path)
{
    if (!QFileInfo::exists(FilePaths::appending(path, QStringLiteral(".git"))))
        throw GitError::invalidPath();
    Repository repository;
    repository.path = path;
    repository.name = FilePaths::lastPathComponent(path);
    // One after the other: this already runs on a pool thread, which must not wait for another.
    repository.currentBranch = currentBranch(path);
    repository.remotes = getRemotes(path);
    repository.upstreamRemoteName = upstreamRemote(path, repository.currentBranch);
    repository.lastAccessed = QDateTime::currentDateTime();
    return repository;
}

Repository RepositoryService::cloneRepository(const QString &url, const QString &path, const Async::CancellationToken &cancellation)
{
    GitNameValidation::refuseOptionLike(url, QStringLiteral("克隆地址"));
    const QFileInfo destination(path);
    const bool existed = destination.exists();
    const bool wasEmptyFolder = existed && destination.isDir() && QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    try {
        // No time limit (a big clone takes long) but cancellable; it talks to a remote.
        GitCommand clone{{QStringLiteral("clone"), QStringLiteral("--"), url, path}, QString(), GitCommand::Profile::remote};
        clone.cancellation = cancellation;
        runChecked(*m_runner, clone);
        return openRepository(path);
    } catch (...) {
        // Only what the clone made goes: a folder that was there keeps existing, empty.
        if (!existed) {
            QDir(path).removeRecursively();
        } else if (wasEmptyFolder) {
            QDir folder(path);
            for (const QFileInfo &entry : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
                if (entry.isDir() && !entry.isSymLink())
                    QDir(entry.filePath()).removeRecursively();
                else
                    QFile::remove(entry.filePath());
            }
        }
        throw;
    }
}

Repository RepositoryService::initRepository(const QString &path)
{
    if (!QDir().mkpath(path))
        throw GitError::gitCommandFailed(QStringLiteral("无法创建文件夹: ") + path);
    run({QStringLiteral("init")}, path);
    return openRepository(path);
}

std::optional<QString> RepositoryService::currentBranch(const QString &repositoryPath)
{
    const auto r = run({QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("HEAD")}, repositoryPath, {0, 128});
    if (r.exitCode != 0)
        return std::nullopt;
    const QString branch = r.standardOutput.trimmed();
    return branch.isEmpty() ? std::nullopt : std::optional<QString>(branch);
}

QList<GitRemote> RepositoryService::getRemotes(const QString &repositoryPath)
{
    const auto r = run({QStringLiteral("remote"), QStringLiteral("-v")}, repositoryPath);
    return parseRemotes(r.standardOutput);
}

std::optional<QString> RepositoryService::upstreamRemote(const QString &repositoryPath, const std::optional<QString> &branch)
{
    if (!branch || *branch == QLatin1String("HEAD"))
        return std::nullopt;
    const auto r = run({QStringLiteral("config"), QStringLiteral("--get"), QStringLiteral("branch.") + *branch + QStringLiteral(".remote")},
                       repositoryPath, {0, 1});
    if (r.exitCode != 0)
        return std::nullopt;
    const QString remote = r.standardOutput.trimmed();
    // "." is git's mark for an upstream in the same repository.
    if (remote.isEmpty() || remote == QLatin1String("."))
        return std::nullopt;
    return remote;
}

QList<GitRemote> RepositoryService::parseRemotes(const QString &output)
{
    struct Urls {
        std::optional<QString> fetch;
        std::optional<QString> push;
    };
    QMap<QString, Urls> byName;
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        qsizetype i = 0;
        const qsizetype n = line.size();
        while (i < n && isWhite(line.at(i)))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && !isWhite(line.at(i)))
            ++i;
        const QString name = line.mid(nameStart, i - nameStart);
        while (i < n && isWhite(line.at(i)))
            ++i;
        const qsizetype urlStart = i;
        while (i < n && !isWhite(line.at(i)))
            ++i;
        const QString url = line.mid(urlStart, i - urlStart);
        // The kind is the rest after exactly one white-space character.
        const QString kind = i < n ? line.mid(i + 1) : QString();
        if (name.isEmpty() || url.isEmpty() || kind.isEmpty())
            continue;
        if (kind == QLatin1String("(fetch)"))
            byName[name].fetch = remoteURLWithoutCredentials(url);
        else if (kind == QLatin1String("(push)"))
            byName[name].push = remoteURLWithoutCredentials(url);
    }
    QList<GitRemote> remotes;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        const Urls &urls = it.value();
        if (!urls.fetch && !urls.push)
            continue;
        remotes << GitRemote(it.key(), urls.fetch.value_or(*urls.push), urls.push.value_or(*urls.fetch));
    }
    // Plain code-point order, as git itself sorts names (not the locale's order).
    std::stable_sort(remotes.begin(), remotes.end(), [](const GitRemote &a, const GitRemote &b) { return a.name.toUcs4() < b.name.toUcs4(); });
    return remotes;
}
