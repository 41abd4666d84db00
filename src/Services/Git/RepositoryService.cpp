#include "Services/Git/RepositoryService.h"

#include "Models/FilePaths.h"
#include "Services/Git/GitError.h"
#include "Services/Git/GitServiceRunner.h"
#include "Services/Hosting/CLICommandRunner.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <limits>

namespace {

const QString kGit = QStringLiteral("/usr/bin/git");

QHash<QString, QString> gitEnvironment()
{
    // No credential prompt: without a terminal it would wait for ever.
    return {{QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0")}, {QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0")}};
}

bool isWhite(QChar c)
{
    return c.isSpace();
}

} // namespace

RepositoryService::RepositoryService(CLICommandRunning *commandRunner)
    : m_commandRunner(commandRunner ? commandRunner : &defaultCommandRunner())
{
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
    GitServiceRunner::refuseOptionLike(url, QStringLiteral("克隆地址"));
    const QFileInfo destination(path);
    const bool existed = destination.exists();
    const bool wasEmptyFolder = existed && destination.isDir() && QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    try {
        m_commandRunner->runChecked(kGit, {QStringLiteral("clone"), QStringLiteral("--"), url, path}, QString(), gitEnvironment(),
                                    std::numeric_limits<double>::infinity(), {0}, cancellation);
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
    m_commandRunner->runChecked(kGit, {QStringLiteral("init")}, path, gitEnvironment());
    return openRepository(path);
}

std::optional<QString> RepositoryService::currentBranch(const QString &repositoryPath)
{
    const auto r = m_commandRunner->runChecked(kGit, {QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("HEAD")},
                                               repositoryPath, gitEnvironment(), 60, {0, 128});
    if (r.exitCode != 0)
        return std::nullopt;
    const QString branch = r.standardOutput.trimmed();
    return branch.isEmpty() ? std::nullopt : std::optional<QString>(branch);
}

QList<GitRemote> RepositoryService::getRemotes(const QString &repositoryPath)
{
    const auto r = m_commandRunner->runChecked(kGit, {QStringLiteral("remote"), QStringLiteral("-v")}, repositoryPath, gitEnvironment());
    return parseRemotes(r.standardOutput);
}

std::optional<QString> RepositoryService::upstreamRemote(const QString &repositoryPath, const std::optional<QString> &branch)
{
    if (!branch || *branch == QLatin1String("HEAD"))
        return std::nullopt;
    const auto r = m_commandRunner->runChecked(
        kGit, {QStringLiteral("config"), QStringLiteral("--get"), QStringLiteral("branch.") + *branch + QStringLiteral(".remote")},
        repositoryPath, gitEnvironment(), 60, {0, 1});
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
