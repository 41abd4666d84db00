#include "Services/Git/GitWorkspaceReads.h"

#include "Models/Repository.h"
#include "Services/Git/GitWorkspaceService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace GitWorkspaceParsers;

namespace {

QString joinedGitPath(const QString &repositoryPath, const QString &path)
{
    if (path.startsWith(u'/'))
        return path;
    return QDir::cleanPath(repositoryPath + u'/' + path);
}

QString trimmedText(QByteArrayView bytes)
{
    return Process::decodeLossy(bytes).trimmed();
}

std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The step text from a rebase folder, or none when either file cannot be read.
std::optional<QString> rebaseProgressIn(const QString &directory)
{
    const auto msgnum = readFile(directory + QStringLiteral("/msgnum"));
    const auto end = readFile(directory + QStringLiteral("/end"));
    if (!msgnum || !end)
        return std::nullopt;
    return rebaseProgressText(*msgnum, *end);
}

const QStringList kStatusArguments{QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-z"),
                                   QStringLiteral("--untracked-files=all")};
const QStringList kStagedCountArguments{QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--numstat"),
                                        QStringLiteral("-z"), QStringLiteral("--no-renames")};
const QStringList kUnstagedCountArguments{QStringLiteral("diff"), QStringLiteral("--numstat"), QStringLiteral("-z"),
                                          QStringLiteral("--no-renames")};

const QStringList kCurrentBranchArguments{QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"),
                                          QStringLiteral("HEAD")};
// All Git Flow keys in one read; status 1 means none is set.
const QStringList kGitFlowArguments{QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("-z"), QStringLiteral("--get-regexp"),
                                    QStringLiteral("^gitflow\\.")};

QStringList branchArguments(const QString &refPrefix)
{
    return {QStringLiteral("for-each-ref"), QStringLiteral("--sort=-committerdate"), GitWorkspaceParsers::branchRecordFormat(),
            refPrefix};
}

} // namespace

namespace GitWorkspaceReads {

GitReadTask<WorkingTreeChanges> workingTreeChanges()
{
    // The three commands do not depend on each other: run them side by side and take the
    // first failure in their listed order.
    std::vector<GitCall> calls;
    calls.push_back({kStatusArguments});
    calls.push_back({kStagedCountArguments});
    calls.push_back({kUnstagedCountArguments});
    const std::vector<GitReply> replies = co_await gitAll(std::move(calls));
    const QByteArray &status = replies[0].get().output;
    const LineCountMap staged = parseNumstat(replies[1].get().output);
    const LineCountMap unstaged = parseNumstat(replies[2].get().output);
    co_return parseStatusEntries(status, staged, unstaged);
}

GitReadTask<WorkingTreeChanges> listedChanges(GitWorkspaceService::ChangesListed listed)
{
    const auto out = co_await git(kStatusArguments);
    WorkingTreeChanges changes = parseStatusList(out.output);
    if (listed)
        listed(changes);
    co_return changes;
}

QStringList stagedCountArguments()
{
    return kStagedCountArguments;
}

QStringList unstagedCountArguments()
{
    return kUnstagedCountArguments;
}

GitReadTask<LineCountMap> numstat(QStringList arguments)
{
    const auto out = co_await git(arguments);
    co_return parseNumstat(out.output);
}

GitReadTask<QList<Branch>> branches(QString refPrefix, bool isLocal, QString currentBranch)
{
    const QStringList arguments = branchArguments(refPrefix);
    const auto out = co_await git(arguments);
    co_return parseBranchList(out.output, isLocal, currentBranch);
}

GitReadTask<QList<GitRemoteInfo>> remotes()
{
    const QStringList listArguments{QStringLiteral("remote")};
    const auto out = co_await git(listArguments);
    const QStringList names = parseRemoteNames(out.output);
    if (names.isEmpty())
        co_return QList<GitRemoteInfo>{};
    std::vector<GitCall> calls;
    for (const QString &name : names) {
        calls.push_back({{QStringLiteral("remote"), QStringLiteral("get-url"), name}});
        calls.push_back({{QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("--push"), name}});
    }
    const std::vector<GitReply> urls = co_await gitAll(std::move(calls));
    // The record is what screens show: a token in a URL's user-info stays out of it. Git is
    // always given the remote's name, never this URL.
    QList<GitRemoteInfo> result;
    for (qsizetype i = 0; i < names.size(); ++i)
        result.append({names[i], remoteURLWithoutCredentials(trimmedText(urls[2 * i].get().output)),
                       remoteURLWithoutCredentials(trimmedText(urls[2 * i + 1].get().output))});
    co_return result;
}

GitReadTask<QList<GitTagInfo>> tags()
{
    const QStringList arguments{QStringLiteral("for-each-ref"), QStringLiteral("--sort=-creatordate"),
                                QStringLiteral("--format=%(refname:short)%00%(objectname:short)%00%(creatordate:unix)%00%(subject)"),
                                QStringLiteral("refs/tags")};
    const auto out = co_await git(arguments);
    co_return parseTagList(out.output);
}

GitReadTask<QList<GitStashInfo>> stashes()
{
    const QStringList arguments{QStringLiteral("stash"), QStringLiteral("list"),
                                QStringLiteral("--format=%gd%x1f%H%x1f%P%x1f%an%x1f%at%x1f%gs%x1e")};
    const auto out = co_await git(arguments);
    co_return parseStashList(out.output);
}

GitReadTask<QList<GitWorktreeInfo>> worktrees()
{
    const QStringList arguments{QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain"), QStringLiteral("-z")};
    const auto out = co_await git(arguments);
    co_return parseWorktreeList(out.output);
}

GitReadTask<QList<GitSubmoduleInfo>> submodules(QString repositoryPath)
{
    if (!QFileInfo::exists(QDir(repositoryPath).filePath(QStringLiteral(".gitmodules"))))
        co_return QList<GitSubmoduleInfo>{};
    // -z keeps a name with blanks whole (key and value are split at a line feed).
    std::vector<GitCall> firstCalls;
    firstCalls.push_back({{QStringLiteral("config"), QStringLiteral("-z"), QStringLiteral("--file"), QStringLiteral(".gitmodules"),
                           QStringLiteral("--get-regexp"), QStringLiteral("^submodule\\..*\\.path$")},
                          {0, 1}});
    firstCalls.push_back({{QStringLiteral("submodule"), QStringLiteral("status"), QStringLiteral("--recursive")}, {0, 1, 128}});
    const std::vector<GitReply> first = co_await gitAll(std::move(firstCalls));
    const QList<SubmodulePathEntry> entries = parseSubmodulePaths(first[0].get().output);
    std::vector<GitCall> urlCalls;
    for (const SubmodulePathEntry &entry : entries)
        urlCalls.push_back({{QStringLiteral("config"), QStringLiteral("--file"), QStringLiteral(".gitmodules"), QStringLiteral("--get"),
                             QStringLiteral("submodule.") + entry.name + QStringLiteral(".url")},
                            {0, 1}});
    const std::vector<GitReply> urls = co_await gitAll(std::move(urlCalls));
    SubmoduleNames names;
    for (qsizetype i = 0; i < entries.size(); ++i)
        names.insert(entries[i].path, {entries[i].name, trimmedText(urls[size_t(i)].get().output)});
    co_return parseSubmoduleStatus(first[1].get().output, names);
}

GitReadTask<QString> currentBranch()
{
    const auto out = co_await git(kCurrentBranchArguments, GitAccept::zeroOrOne);
    co_return parseCurrentBranch(out.output);
}

GitReadTask<QString> headCommit()
{
    const QStringList arguments{QStringLiteral("rev-parse"), QStringLiteral("HEAD")};
    const auto out = co_await git(arguments, GitAccept::zeroOr128);
    co_return out.exitCode == 0 ? trimmedText(out.output) : QString();
}

GitReadTask<BranchTrackingStatus> tracking()
{
    // The counts name the upstream as "@{upstream}", so both commands start together instead
    // of one after the other; without an upstream the count's failure is never looked at.
    std::vector<GitCall> calls;
    calls.push_back({{QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("--symbolic-full-name"),
                      QStringLiteral("@{upstream}")},
                     GitAccept::zeroOr128});
    calls.push_back({{QStringLiteral("rev-list"), QStringLiteral("--left-right"), QStringLiteral("--count"), QStringLiteral("@{upstream}...HEAD")}});
    const std::vector<GitReply> replies = co_await gitAll(std::move(calls));
    const auto &upstreamOut = replies[0].get();
    if (upstreamOut.exitCode == 128)
        co_return BranchTrackingStatus::empty();
    co_return parseAheadBehind(replies[1].get().output, trimmedText(upstreamOut.output));
}

GitReadTask<std::optional<GitOperationStatus>> operationStatus(QString repositoryPath)
{
    // One rev-parse answers where every marker would be (worktrees keep their own).
    const QList<OperationMarker> &markers = operationMarkers();
    QStringList arguments{QStringLiteral("rev-parse")};
    for (const OperationMarker &marker : markers)
        arguments << QStringLiteral("--git-path") << QString::fromLatin1(marker.name);
    const auto out = co_await git(arguments);
    QStringList paths = Process::decodeLossy(out.output).split(u'\n', Qt::SkipEmptyParts);
    if (paths.size() != markers.size()) {
        // A Git directory whose path holds a line feed: ask for each marker on its own.
        std::vector<GitCall> calls;
        for (const OperationMarker &marker : markers)
            calls.push_back({{QStringLiteral("rev-parse"), QStringLiteral("--git-path"), QString::fromLatin1(marker.name)}});
        const std::vector<GitReply> replies = co_await gitAll(std::move(calls));
        paths.clear();
        for (const GitReply &reply : replies)
            paths.append(Process::decodeLossy(reply.get().output).chopped(reply.get().output.endsWith('\n') ? 1 : 0));
    }
    for (QString &path : paths)
        path = joinedGitPath(repositoryPath, path);

    std::optional<GitOperationKind> kind;
    for (qsizetype i = 0; i < markers.size() && !kind; ++i)
        if (QFileInfo::exists(paths[i]))
            kind = markers[i].kind;
    if (!kind)
        co_return std::nullopt;

    const QStringList conflictArguments{QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U"),
                                        QStringLiteral("-z")};
    const auto conflicts = co_await git(conflictArguments);
    GitOperationStatus status;
    status.kind = *kind;
    status.conflictPaths = parseConflictPaths(conflicts.output);
    if (*kind == GitOperationKind::rebase) {
        status.progress = rebaseProgressIn(paths[1]);
        if (!status.progress)
            status.progress = rebaseProgressIn(paths[2]);
    }
    co_return status;
}

GitReadTask<std::optional<GitFlowConfiguration>> gitFlowConfiguration()
{
    const auto out = co_await git(kGitFlowArguments, GitAccept::zeroOrOne);
    co_return parseGitFlowConfiguration(out.output);
}

GitReadTask<GitFlowState> gitFlowState()
{
    const auto out = co_await git(kGitFlowArguments, GitAccept::zeroOrOne);
    const std::optional<GitFlowConfiguration> configuration = parseGitFlowConfiguration(out.output);
    if (!configuration)
        co_return GitFlowState::empty();
    const auto current = co_await git(kCurrentBranchArguments, GitAccept::zeroOrOne);
    const QStringList headsArguments = branchArguments(QStringLiteral("refs/heads"));
    const auto heads = co_await git(headsArguments);
    GitFlowState state;
    state.configuration = configuration;
    state.activeBranches = activeGitFlowBranches(*configuration, parseBranchList(heads.output, true, parseCurrentBranch(current.output)));
    co_return state;
}

} // namespace GitWorkspaceReads

// ---- Synchronous readers ------------------------------------------------------------------------

using GitReadDriver::runAlone;

WorkingTreeChanges GitWorkspaceService::loadWorkingTreeChanges(const QString &repositoryPath)
{
    return runAlone(GitWorkspaceReads::workingTreeChanges(), repositoryPath);
}

LineCountMap GitWorkspaceService::loadNumstat(const QStringList &arguments, const QString &repositoryPath)
{
    return runAlone(GitWorkspaceReads::numstat(arguments), repositoryPath);
}

QList<Branch> GitWorkspaceService::loadBranches(const QString &repositoryPath, const QString &refPrefix, bool isLocal,
                                                const QString &currentBranch)
{
    return runAlone(GitWorkspaceReads::branches(refPrefix, isLocal, currentBranch), repositoryPath);
}

QList<GitRemoteInfo> GitWorkspaceService::loadRemotes(const QString &repositoryPath)
{
    return runAlone(GitWorkspaceReads::remotes(), repositoryPath);
}

QList<GitTagInfo> GitWorkspaceService::loadTags(const QString &repositoryPath)
{
    return runAlone(GitWorkspaceReads::tags(), repositoryPath);
}

QList<GitStashInfo> GitWorkspaceService::loadStashes(const QString &repositoryPath)
{
    return runAlone(GitWorkspaceReads::stashes(), repositoryPath);
}

QList<GitWorktreeInfo> GitWorkspaceService::loadWorktrees(const QString &repositoryPath)
{
    return runAlone(GitWorkspaceReads::worktrees(), repositoryPath);
}

QList<GitSubmoduleInfo> GitWorkspaceService::loadSubmodules(const QString &repositoryPath)
{
    return runAlone(GitWorkspaceReads::submodules(repositoryPath), repositoryPath);
}

QString GitWorkspaceService::currentBranchName(const QString &repositoryPath)
{
    return runAlone(GitWorkspaceReads::currentBranch(), repositoryPath);
}

QString GitWorkspaceService::headCommitHash(const QString &repositoryPath)
{
    return runAlone(GitWorkspaceReads::headCommit(), repositoryPath);
}

BranchTrackingStatus GitWorkspaceService::trackingStatus(const QString &repositoryPath)
{
    return runAlone(GitWorkspaceReads::tracking(), repositoryPath);
}

bool GitWorkspaceService::gitPathExists(const QString &name, const QString &repositoryPath)
{
    const auto out = runGitRaw({QStringLiteral("rev-parse"), QStringLiteral("--git-path"), name}, repositoryPath);
    return QFileInfo::exists(joinedGitPath(repositoryPath, trimmedText(out.output)));
}

std::optional<GitOperationStatus> GitWorkspaceService::loadOperationStatus(const QString &repositoryPath)
{
    return runAlone(GitWorkspaceReads::operationStatus(repositoryPath), repositoryPath);
}

std::optional<QString> GitWorkspaceService::rebaseProgress(const QString &repositoryPath)
{
    for (const char *directory : {"rebase-merge", "rebase-apply"}) {
        try {
            const auto out = runGitRaw({QStringLiteral("rev-parse"), QStringLiteral("--git-path"), QString::fromLatin1(directory)},
                                       repositoryPath);
            if (auto progress = rebaseProgressIn(joinedGitPath(repositoryPath, trimmedText(out.output))))
                return progress;
        } catch (const std::exception &) {
            // A failed path command only moves on to the next folder.
        }
    }
    return std::nullopt;
}

std::optional<QString> GitWorkspaceService::configValue(const QString &key, const QString &repositoryPath)
{
    const auto out = runGitRaw({QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("--get"), key}, repositoryPath, {0, 1});
    const QString value = trimmedText(out.output);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

GitFlowState GitWorkspaceService::loadGitFlowState(const QString &repositoryPath)
{
    return runAlone(GitWorkspaceReads::gitFlowState(), repositoryPath);
}
