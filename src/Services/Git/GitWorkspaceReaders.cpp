#include "Services/Git/GitWorkspaceReads.h"

#include "Models/Repository.h"
#include "Services/Git/GitWorkspaceService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>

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

const QStringList kSymbolicHeadArguments{QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"),
                                         QStringLiteral("--short"), QStringLiteral("HEAD")};
// All Git Flow keys in one read; status 1 means none is set.
const QStringList kGitFlowArguments{QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("-z"),
                                    QStringLiteral("--get-regexp"), QStringLiteral("^gitflow\\.")};

QStringList branchArguments(const QString &refPrefix)
{
    return {QStringLiteral("for-each-ref"), QStringLiteral("--sort=-committerdate"),
            GitWorkspaceParsers::branchRecordFormat(), refPrefix};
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

GitReadTask<ReferenceLists> references()
{
    const QStringList arguments = referenceListArguments();
    const auto out = co_await git(arguments);
    co_return parseReferenceLists(out.output);
}

GitReadTask<QList<GitRemoteInfo>> remotes()
{
    const QStringList listArguments{QStringLiteral("remote")};
    const auto out = co_await git(listArguments);
    const QStringList names = parseRemoteNames(out.output);
    if (names.isEmpty())
        co_return QList<GitRemoteInfo>{};
    // A repository's config may name a remote "-o" or "--all" (one made elsewhere can hold
    // one): the name goes where git reads no option.
    const QString endOfOptions = QStringLiteral("--end-of-options");
    std::vector<GitCall> calls;
    for (const QString &name : names) {
        calls.push_back({{QStringLiteral("remote"), QStringLiteral("get-url"), endOfOptions, name}});
        calls.push_back(
            {{QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("--push"), endOfOptions, name}});
    }
    const std::vector<GitReply> urls = co_await gitAll(std::move(calls));
    // The record is what screens show: a token in a URL's user-info stays out of it. Git is
    // always given the remote's name, never this URL. A remote git cannot answer for is left
    // out alone; the others still load.
    QList<GitRemoteInfo> result;
    for (qsizetype i = 0; i < names.size(); ++i) {
        try {
            result.append({names[i], remoteURLWithoutCredentials(trimmedText(urls[2 * i].get().output)),
                           remoteURLWithoutCredentials(trimmedText(urls[2 * i + 1].get().output))});
        } catch (const GitError &) {
        }
    }
    co_return result;
}

GitReadTask<QList<GitTagInfo>> tags()
{
    const QStringList arguments = tagListArguments();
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
    const QStringList arguments{QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain"),
                                QStringLiteral("-z")};
    const auto out = co_await git(arguments);
    co_return parseWorktreeList(out.output);
}

namespace {

// What "submodule status --recursive" needs, read without it: that command is a script of
// about three processes per submodule, this is three per repository level (all levels of a
// depth at once) and one per checked-out submodule.
struct SubmoduleLevel
{
    QString directory; // absolute
    QString prefix; // shown before the paths of this level: "" or "libs/a/"
    QStringList modulesSource; // how "config" reads the level's ".gitmodules"
};

struct SubmoduleLine
{
    QChar state;
    QString hash;
    QString path; // as shown, with the level's prefix
    QString directory{}; // checked-out submodules: where it lives
    qsizetype child = -1; // its own level, when it has submodules
    bool endsListing = false; // git stops here (HEAD unreadable)
};

struct SubmoduleLevelLines
{
    QList<SubmoduleLine> lines;
    bool endsListing = false; // a submodule without a ".gitmodules" entry: git stops after the lines before it
};

// One level's configuration, as git would see it.
struct SubmoduleLevelConfig
{
    QHash<QString, QString> nameOf; // path -> name, from ".gitmodules"
    QHash<QString, QString> config; // the repository's own "submodule.*" keys
    QStringList activePatterns;
    bool activeSet = false;
    // The patterns need git's own pathspec matching: the paths it matched, or none when git
    // refused the patterns (it stops at the first submodule that asks).
    bool matchedByGit = false;
    std::optional<QSet<QString>> matched;
};

bool hasModulesFile(const QString &directory)
{
    return QFileInfo::exists(directory + QStringLiteral("/.gitmodules"));
}

// git's reading of a boolean: no value is true.
bool configTrue(const QString &value)
{
    if (value.isNull())
        return true;
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("on")
        || v == QLatin1String("1");
}

// A "submodule.active" value that is "." or a plain path: matched here. Magic (":(exclude)…"),
// wildcards, an empty value or a path git would tidy first go to git's own matching.
bool isPlainActivePath(const QString &value)
{
    if (value == QLatin1String("."))
        return true;
    if (value.isEmpty() || value.startsWith(u':') || value.startsWith(u'/'))
        return false;
    for (const QChar c : value)
        if (c == u'*' || c == u'?' || c == u'[' || c == u'\\')
            return false;
    QStringList parts = value.split(u'/');
    while (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString &part) {
        return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
    });
}

// A plain "submodule.active" path: the whole tree, the path itself or a folder above it.
bool matchesActivePath(const QString &pattern, const QString &path)
{
    QString spec = pattern;
    while (spec.endsWith(u'/'))
        spec.chop(1);
    return spec == QLatin1String(".") || path == spec || path.startsWith(spec + u'/');
}

// The submodule's repository is there: its ".git" is a repository folder or a file naming one.
bool hasGitDirectory(const QString &directory)
{
    const QString dotGit = directory + QStringLiteral("/.git");
    QString gitDir = dotGit;
    if (QFileInfo(dotGit).isFile()) {
        const auto content = readFile(dotGit);
        if (!content || !content->startsWith("gitdir: "))
            return false;
        gitDir = joinedGitPath(directory, QString::fromUtf8(content->mid(8)).trimmed());
    }
    return QFileInfo::exists(gitDir + QStringLiteral("/HEAD"));
}

const QString kModulesFile = QStringLiteral(".gitmodules");

QStringList modulesStatusArguments()
{
    return {QStringLiteral("--no-optional-locks"),
            QStringLiteral("status"),
            QStringLiteral("--porcelain=v2"),
            QStringLiteral("--branch"),
            QStringLiteral("--no-ahead-behind"),
            QStringLiteral("--untracked-files=no"),
            QStringLiteral("-z"),
            QStringLiteral("--"),
            QStringLiteral(".gitmodules")};
}

// "status --porcelain=v2 --branch -z -- .gitmodules" of a submodule whose work tree has no
// ".gitmodules": its HEAD (empty when unborn), and the copy git reads instead (an unmerged
// one is not read, which the level's own listing finds out).
struct HeadAndModules
{
    QString head;
    ModulesCopy modules = ModulesCopy::none;
};

HeadAndModules parseHeadAndModules(QByteArrayView output)
{
    HeadAndModules result;
    for (const QByteArrayView record : Process::splitRecords(output, '\0')) {
        if (record.startsWith("# branch.oid ")) {
            const QByteArrayView oid = record.sliced(13);
            if (oid != "(initial)")
                result.head = Process::decodeLossy(oid);
        } else if ((record.startsWith("1 ") || record.startsWith("u ")) && record.size() > 4
                   && record.endsWith(" .gitmodules")) {
            // "1 XY …" or "u XY …": in the index unless X says it was deleted there.
            if (record[0] == 'u' || record[3] == 'D')
                result.modules = ModulesCopy::index;
            else if (record[2] == 'D')
                result.modules = ModulesCopy::head;
        }
    }
    return result;
}

QStringList modulesFile()
{
    return {QStringLiteral("--file"), QStringLiteral(".gitmodules")};
}

// Where git reads ".gitmodules" from without the file: the index's copy or HEAD's.
QStringList modulesBlob(ModulesCopy copy)
{
    return {QStringLiteral("--blob"),
            copy == ModulesCopy::index ? QStringLiteral(":.gitmodules") : QStringLiteral("HEAD:.gitmodules")};
}

} // namespace

ModulesCopy deletedModulesFile(const WorkingTreeChanges &changes)
{
    for (const WorkingTreeChange &change : changes.unstaged)
        if (change.path == kModulesFile && change.status == FileStatus::deleted)
            return ModulesCopy::index;
    for (const WorkingTreeChange &change : changes.staged)
        if ((change.path == kModulesFile && change.status == FileStatus::deleted)
            || (change.status == FileStatus::renamed && change.oldPath == kModulesFile))
            return ModulesCopy::head;
    return ModulesCopy::none;
}

GitReadTask<QList<GitSubmoduleInfo>> submodules(QString repositoryPath, ModulesCopy whenNoFile)
{
    const QString root = QDir(repositoryPath).absolutePath();
    std::vector<SubmoduleLevel> levels{{root, QString(), modulesFile()}};
    if (!hasModulesFile(root)) {
        if (whenNoFile == ModulesCopy::none)
            co_return QList<GitSubmoduleInfo>{};
        levels[0].modulesSource = modulesBlob(whenNoFile);
    }

    std::vector<SubmoduleLevelLines> found(1);
    SubmoduleNames names; // of the top level: names and URLs are shown for its submodules only
    std::vector<size_t> depth{0};
    while (!depth.empty()) {
        std::vector<GitCall> reads;
        for (size_t level : depth) {
            const QString &dir = levels[level].directory;
            reads.push_back({QStringList{QStringLiteral("-C"), dir, QStringLiteral("config"), QStringLiteral("-z")}
                                 + levels[level].modulesSource
                                 + QStringList{QStringLiteral("--get-regexp"), QStringLiteral("^submodule\\.")},
                             {0, 1}});
            reads.push_back({{QStringLiteral("-C"), dir, QStringLiteral("ls-files"), QStringLiteral("--stage"),
                              QStringLiteral("-z")},
                             {0}});
            reads.push_back({{QStringLiteral("-C"), dir, QStringLiteral("config"), QStringLiteral("-z"),
                              QStringLiteral("--get-regexp"), QStringLiteral("^submodule\\.")},
                             {0, 1}});
        }
        const std::vector<GitReply> replies = co_await gitAll(std::move(reads));

        std::vector<SubmoduleLevelConfig> configs(depth.size());
        std::vector<GitCall> matches; // git's matching of "submodule.active" patterns, where needed
        std::vector<size_t> matchedLevels;
        for (size_t n = 0; n < depth.size(); ++n) {
            const size_t level = depth[n];
            SubmoduleLevelConfig &c = configs[n];
            // An unmerged ".gitmodules" is not read at all (nor is a failure to read it).
            if (!modulesFileUnmerged(replies[3 * n + 1].get().output)) {
                const QByteArrayView modulesOutput = replies[3 * n].get().output;
                QHash<QString, QString> modules;
                for (const auto &[key, value] : parseConfigEntries(modulesOutput))
                    modules.insert(key, value);
                for (const SubmodulePathEntry &entry : parseSubmodulePaths(modulesOutput)) {
                    c.nameOf.insert(entry.path, entry.name);
                    if (level == 0) {
                        // Shown on screen, never given to git: a token in the address stays out.
                        const QString url =
                            modules.value(QStringLiteral("submodule.") + entry.name + QStringLiteral(".url"));
                        names.insert(entry.path, {entry.name, remoteURLWithoutCredentials(url.trimmed())});
                    }
                }
            }
            for (const auto &[key, value] : parseConfigEntries(replies[3 * n + 2].get().output)) {
                c.config.insert(key, value);
                if (key == QLatin1String("submodule.active")) {
                    c.activeSet = true;
                    c.activePatterns << value;
                }
            }
            if (!std::all_of(c.activePatterns.cbegin(), c.activePatterns.cend(), isPlainActivePath)) {
                // After "--": the values are pathspecs, never options.
                c.matchedByGit = true;
                matches.push_back({QStringList{QStringLiteral("-C"), levels[level].directory,
                                               QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--")}
                                       + c.activePatterns,
                                   {0, 128}});
                matchedLevels.push_back(n);
            }
        }
        const std::vector<GitReply> matchReplies = co_await gitAll(std::move(matches));
        for (size_t m = 0; m < matchedLevels.size(); ++m) {
            const GitWorkspaceService::GitRawOutput &reply = matchReplies[m].get();
            if (reply.exitCode == 0)
                configs[matchedLevels[m]].matched = parseIndexPaths(reply.output);
        }

        // Checked-out submodules whose HEAD decides between " " and "+".
        std::vector<std::pair<size_t, qsizetype>> checkedOut;
        for (size_t n = 0; n < depth.size(); ++n) {
            const size_t level = depth[n];
            const SubmoduleLevelConfig &c = configs[n];
            SubmoduleLevelLines &lines = found[level];
            const QString &dir = levels[level].directory;
            for (const IndexGitlink &link : parseIndexGitlinks(replies[3 * n + 1].get().output)) {
                const auto name = c.nameOf.constFind(link.path);
                if (name == c.nameOf.cend()) {
                    lines.endsListing = true;
                    break;
                }
                SubmoduleLine line{u' ', link.hash, levels[level].prefix + link.path};
                if (link.unmerged) {
                    line.state = u'U';
                    line.hash = QString(link.hash.size(), u'0');
                    lines.lines.append(line);
                    continue;
                }
                bool active = false;
                if (const auto flag =
                        c.config.constFind(QStringLiteral("submodule.") + *name + QStringLiteral(".active"));
                    flag != c.config.cend()) {
                    active = configTrue(*flag);
                } else if (c.activeSet && c.matchedByGit) {
                    if (!c.matched) {
                        lines.endsListing = true;
                        break;
                    }
                    active = c.matched->contains(link.path);
                } else if (c.activeSet) {
                    active = std::any_of(c.activePatterns.cbegin(), c.activePatterns.cend(),
                                         [&](const QString &pattern) { return matchesActivePath(pattern, link.path); });
                } else {
                    active = c.config.contains(QStringLiteral("submodule.") + *name + QStringLiteral(".url"));
                }
                line.directory = dir + u'/' + link.path;
                if (!active || !hasGitDirectory(line.directory)) {
                    line.state = u'-';
                    line.directory.clear();
                    lines.lines.append(line);
                    continue;
                }
                lines.lines.append(line);
                checkedOut.emplace_back(level, lines.lines.size() - 1);
            }
        }

        // A submodule without a ".gitmodules" in its work tree is asked for its HEAD with a
        // status of that one path instead, which also tells whether git would read the file
        // from its index or its HEAD.
        std::vector<GitCall> heads;
        std::vector<bool> hasFile;
        for (const auto &[level, index] : checkedOut) {
            const QString &directory = found[level].lines[index].directory;
            hasFile.push_back(hasModulesFile(directory));
            if (hasFile.back())
                heads.push_back({{QStringLiteral("-C"), directory, QStringLiteral("rev-parse"),
                                  QStringLiteral("--verify"), QStringLiteral("-q"), QStringLiteral("HEAD")},
                                 {0, 1, 128}});
            else
                heads.push_back({QStringList{QStringLiteral("-C"), directory} + modulesStatusArguments(), {0, 128}});
        }
        const std::vector<GitReply> headReplies = co_await gitAll(std::move(heads));
        std::vector<size_t> next;
        for (size_t n = 0; n < checkedOut.size(); ++n) {
            SubmoduleLine &line = found[checkedOut[n].first].lines[checkedOut[n].second];
            const GitWorkspaceService::GitRawOutput &reply = headReplies[n].get();
            QString head;
            QStringList modulesSource;
            if (hasFile[n]) {
                head = trimmedText(reply.output);
                modulesSource = modulesFile();
            } else if (reply.exitCode == 0) {
                const HeadAndModules read = parseHeadAndModules(reply.output);
                head = read.head;
                if (read.modules != ModulesCopy::none)
                    modulesSource = modulesBlob(read.modules);
            }
            if (reply.exitCode != 0 || head.isEmpty()) {
                if (head != line.hash)
                    line.endsListing = true;
            } else if (head != line.hash) {
                line.state = u'+';
                line.hash = head;
            }
            if (!line.endsListing && !modulesSource.isEmpty()) {
                line.child = qsizetype(levels.size());
                levels.push_back({line.directory, line.path + u'/', modulesSource});
                found.emplace_back();
                next.push_back(size_t(line.child));
            }
        }
        depth = std::move(next);
    }

    // In git's order: each submodule, then the ones inside it; nothing after the point where
    // git would stop.
    QList<GitSubmoduleInfo> result;
    bool ended = false;
    const std::function<void(size_t)> append = [&](size_t level) {
        for (const SubmoduleLine &line : found[level].lines) {
            if (ended || line.endsListing) {
                ended = true;
                return;
            }
            GitSubmoduleInfo info;
            info.path = line.path;
            info.commitHash = line.hash;
            if (const auto it = names.constFind(line.path); it != names.cend()) {
                info.name = it->name;
                info.url = it->url;
            } else {
                info.name = line.path.section(u'/', -1);
            }
            info.isInitialized = line.state != u'-';
            info.hasDifferentCommit = line.state == u'+';
            info.hasMergeConflict = line.state == u'U';
            result.append(info);
            if (line.child >= 0)
                append(size_t(line.child));
        }
        if (found[level].endsListing)
            ended = true;
    };
    append(0);
    co_return result;
}

GitReadTask<QString> currentBranch()
{
    const auto out = co_await git(kSymbolicHeadArguments, GitAccept::zeroOrOne);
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
    calls.push_back({{QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"),
                      QStringLiteral("--symbolic-full-name"), QStringLiteral("@{upstream}")},
                     GitAccept::zeroOr128});
    calls.push_back({{QStringLiteral("rev-list"), QStringLiteral("--left-right"), QStringLiteral("--count"),
                      QStringLiteral("@{upstream}...HEAD")}});
    const std::vector<GitReply> replies = co_await gitAll(std::move(calls));
    const auto &upstreamOut = replies[0].get();
    if (upstreamOut.exitCode == 128)
        co_return BranchTrackingStatus::empty();
    co_return parseAheadBehind(replies[1].get().output, trimmedText(upstreamOut.output));
}

GitReadTask<HeadAndOperation> headAndOperation(QString repositoryPath)
{
    // One rev-parse answers where every marker would be (worktrees keep their own) and, on its
    // last line, HEAD's commit; an unborn HEAD ends it with status 1 and no hash.
    const QList<OperationMarker> &markers = operationMarkers();
    QStringList arguments{QStringLiteral("rev-parse")};
    for (const OperationMarker &marker : markers)
        arguments << QStringLiteral("--git-path") << QString::fromLatin1(marker.name);
    arguments << QStringLiteral("--verify") << QStringLiteral("-q") << QStringLiteral("HEAD");
    const auto out = co_await git(arguments, GitAccept::zeroOrOne);
    QStringList paths = Process::decodeLossy(out.output).split(u'\n', Qt::SkipEmptyParts);
    HeadAndOperation result;
    if (out.exitCode == 0 && !paths.isEmpty())
        result.head = paths.takeLast();
    if (paths.size() != markers.size()) {
        // A Git directory whose path holds a line feed: ask for each marker on its own.
        std::vector<GitCall> calls;
        for (const OperationMarker &marker : markers)
            calls.push_back(
                {{QStringLiteral("rev-parse"), QStringLiteral("--git-path"), QString::fromLatin1(marker.name)}});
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
        co_return result;

    const QStringList conflictArguments{QStringLiteral("diff"), QStringLiteral("--name-only"),
                                        QStringLiteral("--diff-filter=U"), QStringLiteral("-z")};
    const auto conflicts = co_await git(conflictArguments);
    GitOperationStatus status;
    status.kind = *kind;
    status.conflictPaths = parseConflictPaths(conflicts.output);
    if (*kind == GitOperationKind::rebase) {
        status.progress = rebaseProgressIn(paths[1]);
        if (!status.progress)
            status.progress = rebaseProgressIn(paths[2]);
    }
    result.operation = std::move(status);
    co_return result;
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
    const auto current = co_await git(kSymbolicHeadArguments, GitAccept::zeroOrOne);
    const QStringList headsArguments = branchArguments(QStringLiteral("refs/heads"));
    const auto heads = co_await git(headsArguments);
    GitFlowState state;
    state.configuration = configuration;
    state.activeBranches =
        activeGitFlowBranches(*configuration, parseBranchList(heads.output, true, parseCurrentBranch(current.output)));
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
    // Alone, without the snapshot's status list: a status of ".gitmodules" tells where git
    // would read it from when the work tree has none.
    GitWorkspaceReads::ModulesCopy whenNoFile = GitWorkspaceReads::ModulesCopy::none;
    if (!GitWorkspaceReads::hasModulesFile(repositoryPath)) {
        const auto out = runGitRaw(GitWorkspaceReads::modulesStatusArguments(), repositoryPath);
        whenNoFile = GitWorkspaceReads::parseHeadAndModules(out.output).modules;
        if (whenNoFile == GitWorkspaceReads::ModulesCopy::none)
            return {};
    }
    return runAlone(GitWorkspaceReads::submodules(repositoryPath, whenNoFile), repositoryPath);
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
    return runAlone(GitWorkspaceReads::headAndOperation(repositoryPath), repositoryPath).operation;
}

std::optional<QString> GitWorkspaceService::rebaseProgress(const QString &repositoryPath)
{
    for (const char *directory : {"rebase-merge", "rebase-apply"}) {
        try {
            const auto out =
                runGitRaw({QStringLiteral("rev-parse"), QStringLiteral("--git-path"), QString::fromLatin1(directory)},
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
    const auto out = runGitRaw({QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("--get"), key},
                               repositoryPath, {0, 1});
    const QString value = trimmedText(out.output);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

GitFlowState GitWorkspaceService::loadGitFlowState(const QString &repositoryPath)
{
    return runAlone(GitWorkspaceReads::gitFlowState(), repositoryPath);
}
