/*
 * Opens, clones and creates repositories and reads their branch, remote and upstream details
 * through a git runner, either the one injected or the shared one. Every read is built by
 * readCommand, with a 60-second time-out and its accepted exit codes, and its result passes
 * through checked. checked turns a launch failure, a time-out or a rejected exit code into a
 * CLICommandError that keeps git's text, with any credentials in URLs masked. Clone and init both
 * finish in openRepository, so every Repository they return is filled the same way. parseRemotes
 * folds the lines of "git remote -v" into one GitRemote per name.
 */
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

// A result as the command runner reports it: every failure keeps its text, so the screens
// show what they always showed.
GitCommandResult checked(const GitCommand &command, GitCommandResult result)
{
    const QString executable = GitCommand::executable();
    // A launch failure is tested before `accepted`, and a time-out before the exit code, so each
    // failure gets its own error kind.
    if (result.outcome == Process::Outcome::launchFailed)
        throw CLICommandError::launchFailed(result.launchError);
    if (result.accepted)
        return result;
    if (result.outcome == Process::Outcome::timedOut)
        throw CLICommandError::timedOut(Redaction::commandText(executable, command.arguments), command.timeoutSeconds);
    // User info in a URL (such as a password in a remote address) is masked before the text can
    // reach an error screen.
    QString message = Redaction::maskUrlUserInfo(Process::decodeLossy(result.standardError).trimmed());
    // A failure that printed nothing still gets a non-empty message.
    if (message.isEmpty())
        message = QStringLiteral("未提供错误信息");
    throw CLICommandError::failed(Redaction::shortCommandText(executable, command.arguments), result.exitCode, message);
}

GitCommandResult runThroughChecked(GitCommandRunner &runner, const GitCommand &command)
{
    try {
        return checked(command, runner.run(command));
    } catch (const Process::ProcessLaunchError &e) {
        throw CLICommandError::launchFailed(e.reason());
    }
}

// By default only exit code 0 is accepted; callers widen this where git uses another code to mean
// "nothing found".
GitCommand readCommand(const QStringList &arguments, const QString &workingDirectory, const QSet<int> &accepted = {0})
{
    GitCommand command{arguments, workingDirectory};
    command.acceptedExitCodes = accepted;
    command.timeoutSeconds = kReadTimeoutSeconds;
    return command;
}

const QStringList kAbbreviatedHeadArguments{QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"),
                                            QStringLiteral("HEAD")};
const QStringList kRemotesArguments{QStringLiteral("remote"), QStringLiteral("-v")};

std::optional<QString> branchFrom(const GitCommandResult &result)
{
    // An accepted non-zero exit (128 for the HEAD read) gives no branch, and so does empty output.
    // A detached HEAD comes back as the text "HEAD".
    if (result.exitCode != 0)
        return std::nullopt;
    const QString branch = Process::decodeLossy(result.standardOutput).trimmed();
    return branch.isEmpty() ? std::nullopt : std::optional<QString>(branch);
}

// A remote name as `config --get branch.<name>.remote` gives it: none for an empty value
// and for ".", git's mark for an upstream in the same repository.
std::optional<QString> upstreamFrom(const QString &value)
{
    // Example: "origin\n" gives "origin", while "." or an empty value gives none.
    const QString remote = value.trimmed();
    if (remote.isEmpty() || remote == QLatin1String("."))
        return std::nullopt;
    return remote;
}

} // namespace

RepositoryService::RepositoryService()
    : RepositoryService(Dependencies{})
{
}

// A null runner in Dependencies falls back to the shared runner.
RepositoryService::RepositoryService(Dependencies dependencies)
    : m_runner(dependencies.runner ? dependencies.runner : &GitCommandRunner::shared())
{
}

RepositoryService::Output RepositoryService::run(const QStringList &arguments, const QString &workingDirectory,
                                                 const QSet<int> &accepted)
{
    const GitCommandResult result = runThroughChecked(*m_runner, readCommand(arguments, workingDirectory, accepted));
    return {Process::decodeLossy(result.standardOutput), result.exitCode};
}

Repository RepositoryService::openRepository(const QString &path)
{
    // Only the existence of ".git" is tested, so both a folder and a ".git" file are accepted.
    if (!QFileInfo::exists(FilePaths::appending(path, QStringLiteral(".git"))))
        throw GitError::invalidPath();
    Repository repository;
    repository.path = path;
    repository.name = FilePaths::lastPathComponent(path);
    // The three reads start together: the upstream remote of every branch is read at once
    // and the current branch's picked out, instead of waiting for the branch name. Failures
    // count in the order branch, remotes, upstream.
    const std::vector<GitCommand> commands{
        readCommand(kAbbreviatedHeadArguments, path, {0, 128}),
        readCommand(kRemotesArguments, path),
        readCommand({QStringLiteral("config"), QStringLiteral("-z"), QStringLiteral("--get-regexp"),
                     QStringLiteral("^branch\\..*\\.remote$")},
                    path, {0, 1}),
    };
    // Each result is moved into checked and back, so the first failure in the order branch,
    // remotes, upstream throws before any parsing starts.
    std::vector<GitCommandResult> results = m_runner->runAll(commands);
    for (size_t i = 0; i < commands.size(); ++i)
        results[i] = checked(commands[i], std::move(results[i]));
    repository.currentBranch = branchFrom(results[0]);
    repository.remotes = parseRemotes(Process::decodeLossy(results[1].standardOutput));
    // Exit 1 of "config --get-regexp" means no key matched, so there is no upstream. A detached
    // HEAD ("HEAD") is skipped because it has no branch section.
    if (repository.currentBranch && *repository.currentBranch != QLatin1String("HEAD") && results[2].exitCode == 0) {
        const QString key = QStringLiteral("branch.") + *repository.currentBranch + QStringLiteral(".remote");
        // Records of "key, line feed, value"; the last value of a key wins, as with --get.
        std::optional<QString> value;
        // With -z each record is "key\nvalue" ending in NUL. Example: "branch.main.remote\norigin"
        // has key "branch.main.remote" and value "origin". A record with no line feed gives an
        // empty value, which upstreamFrom turns into none.
        for (QByteArrayView record : Process::splitRecords(results[2].standardOutput, '\0')) {
            const qsizetype newline = record.indexOf('\n');
            const QByteArrayView recordKey = newline < 0 ? record : record.first(newline);
            if (Process::decodeLossy(recordKey) == key)
                value = newline < 0 ? QString() : Process::decodeLossy(record.sliced(newline + 1));
        }
        if (value)
            repository.upstreamRemoteName = upstreamFrom(*value);
    }
    repository.lastAccessed = QDateTime::currentDateTime();
    return repository;
}

Repository RepositoryService::cloneRepository(const QString &url, const QString &path,
                                              const Async::CancellationToken &cancellation)
{
    // Besides this check, the "--" in the arguments below keeps git from reading the URL or the
    // path as an option.
    GitNameValidation::refuseOptionLike(url, QStringLiteral("克隆地址"));
    // git runs in the program's own folder: a relative destination would land there.
    if (path.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("保存路径不能为空"));
    if (QDir::isRelativePath(path))
        throw GitError::gitCommandFailed(QStringLiteral("保存路径必须是完整路径：") + path);
    const QFileInfo destination(path);
    // The state of the destination is recorded before cloning, so the cleanup knows what the clone
    // created.
    const bool existed = destination.exists();
    const bool wasEmptyFolder =
        existed && destination.isDir() && QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    try {
        // No time limit (a big clone takes long) but cancellable; it talks to a remote.
        GitCommand clone{
            {QStringLiteral("clone"), QStringLiteral("--"), url, path}, QString(), GitCommand::Profile::remote};
        clone.cancellation = cancellation;
        runThroughChecked(*m_runner, clone);
        // openRepository runs inside the try, so a clone that cannot be opened is cleaned up like
        // a failed clone.
        return openRepository(path);
    } catch (...) {
        // Only what the clone made goes: a folder that was there keeps existing, empty.
        if (!existed) {
            // Nothing was there before, so the whole folder the clone made is removed.
            QDir(path).removeRecursively();
        } else if (wasEmptyFolder) {
            QDir folder(path);
            for (const QFileInfo &entry :
                 folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
                // A link to a folder is removed as a link, so the folder it points to stays
                // untouched.
                if (entry.isDir() && !entry.isSymLink())
                    QDir(entry.filePath()).removeRecursively();
                else
                    QFile::remove(entry.filePath());
            }
        }
        // The original error is rethrown unchanged after the cleanup.
        throw;
    }
}

Repository RepositoryService::initRepository(const QString &path)
{
    // mkpath also succeeds when the folder already exists; "git init" then runs inside it.
    if (!QDir().mkpath(path))
        throw GitError::gitCommandFailed(QStringLiteral("无法创建文件夹: ") + path);
    run({QStringLiteral("init")}, path);
    return openRepository(path);
}

std::optional<QString> RepositoryService::currentBranch(const QString &repositoryPath)
{
    // This is the same read as the first one in openRepository, with exit 128 again accepted and
    // meaning no branch.
    return branchFrom(runThroughChecked(*m_runner, readCommand(kAbbreviatedHeadArguments, repositoryPath, {0, 128})));
}

QList<GitRemote> RepositoryService::getRemotes(const QString &repositoryPath)
{
    const auto r = run(kRemotesArguments, repositoryPath);
    return parseRemotes(r.standardOutput);
}

std::optional<QString> RepositoryService::upstreamRemote(const QString &repositoryPath,
                                                         const std::optional<QString> &branch)
{
    // No branch or a detached HEAD has no branch section to read.
    if (!branch || *branch == QLatin1String("HEAD"))
        return std::nullopt;
    const auto r = run({QStringLiteral("config"), QStringLiteral("--get"),
                        QStringLiteral("branch.") + *branch + QStringLiteral(".remote")},
                       repositoryPath, {0, 1});
    // Exit 1 means the key is not set.
    if (r.exitCode != 0)
        return std::nullopt;
    return upstreamFrom(r.standardOutput);
}

QList<GitRemote> RepositoryService::parseRemotes(const QString &output)
{
    struct Urls
    {
        std::optional<QString> fetch;
        std::optional<QString> push;
    };
    // The map holds one entry per remote name; a repeated line of the same name and kind
    // overwrites the earlier URL.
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
        // Lines missing a name, a URL or a kind are skipped, and so are kinds other than the two
        // below.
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
        // A name whose lines carried neither kind yields no remote.
        if (!urls.fetch && !urls.push)
            continue;
        remotes << GitRemote(it.key(), urls.fetch.value_or(*urls.push), urls.push.value_or(*urls.fetch));
    }
    // Plain code-point order, as git itself sorts names (not the locale's order).
    std::stable_sort(remotes.begin(), remotes.end(),
                     [](const GitRemote &a, const GitRemote &b) { return a.name.toUcs4() < b.name.toUcs4(); });
    // The URLs were stored through remoteURLWithoutCredentials, so the returned remotes carry no
    // user info taken from git's output.
    return remotes;
}
