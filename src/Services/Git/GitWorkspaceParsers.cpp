/*
 * Turns the raw output of git commands into the workspace's models. Status and numstat become
 * staged and unstaged changes with line counts, and for-each-ref records become branches and tags
 * ordered newest first. Stash, worktree, submodule, config, ahead/behind and Git Flow output each
 * get their own type. Most input is NUL-separated and split by Process::splitRecords; file paths
 * go through a lossless decoder, other text through a lossy one. Some functions here also build
 * the for-each-ref arguments whose field order the parsers read by index, so a format and its
 * parser must change together.
 */
#include "Services/Git/GitWorkspaceParsers.h"

#include "Platform/LosslessText.h"
#include "Platform/Process.h"
#include "Utilities/NaturalOrder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace GitWorkspaceParsers {

namespace {

// Bytes that are not valid text may be replaced, which is why paths do not use this.
QString decode(QByteArrayView bytes)
{
    return Process::decodeLossy(bytes);
}

// File names keep their bytes: a name that is not UTF-8 must still reach git as itself.
QString decodePath(QByteArrayView bytes)
{
    return LosslessText::decode(bytes);
}

// An optional sign, then decimal digits only (no blanks, no "+-").
std::optional<qint64> parseInteger(QByteArrayView text)
{
    // "-12" gives -12. "", "+" and "1 2" give nothing.
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        // Before each digit the value must not exceed (max − digit) / 10. A number past qint64's
        // maximum, such as "9223372036854775808", is therefore refused instead of wrapping.
        if (value > (std::numeric_limits<qint64>::max() - (c - '0')) / 10)
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::optional<QDateTime> parseUnixDate(const QString &text)
{
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || text.trimmed() != text)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

std::vector<QByteArrayView> lines(QByteArrayView output)
{
    // Empty lines are dropped, so a trailing line feed or a blank line adds no entry.
    std::vector<QByteArrayView> out;
    for (QByteArrayView line : Process::splitRecords(output, '\n'))
        if (!line.isEmpty())
            out.push_back(line);
    return out;
}

} // namespace

QString detachedHeadText()
{
    return QStringLiteral("HEAD（分离）");
}

// ---- Working tree ---------------------------------------------------------------------------

std::optional<FileStatus> fileStatus(char statusCode)
{
    // A type change or unmerged entry counts as modified, and a copy counts as renamed. Any other
    // letter, such as ' ' or '!', gives nothing, and the caller drops that side.
    switch (statusCode) {
    case 'M':
    case 'T':
    case 'U': return FileStatus::modified;
    case 'A': return FileStatus::added;
    case 'D': return FileStatus::deleted;
    case 'R':
    case 'C': return FileStatus::renamed;
    case '?': return FileStatus::untracked;
    default: return std::nullopt;
    }
}

// Each record is "added\tremoved\tpath". The path is everything after the second tab, so tabs
// inside a path survive. A binary file's "-" counts fail parseInteger and stay unknown. Records
// with fewer than two tabs are skipped.
LineCountMap parseNumstat(QByteArrayView output)
{
    LineCountMap counts;
    for (QByteArrayView record : Process::splitRecords(output, '\0')) {
        if (record.isEmpty())
            continue;
        const qsizetype firstTab = record.indexOf('\t');
        if (firstTab < 0)
            continue;
        const qsizetype secondTab = record.sliced(firstTab + 1).indexOf('\t');
        if (secondTab < 0)
            continue;
        const QByteArrayView added = record.first(firstTab);
        const QByteArrayView removed = record.sliced(firstTab + 1, secondTab);
        const QByteArrayView path = record.sliced(firstTab + 1 + secondTab + 1);
        counts.insert(decodePath(path), LineCounts{parseInteger(added), parseInteger(removed)});
    }
    return counts;
}

WorkingTreeChanges parseStatusEntries(QByteArrayView output, const LineCountMap &stagedCounts,
                                      const LineCountMap &unstagedCounts)
{
    // parseStatusList leaves counts empty and marks them pending; fillLineCounts fills them in.
    // Calling this one function does both steps at once.
    WorkingTreeChanges result = parseStatusList(output);
    fillLineCounts(result, stagedCounts, unstagedCounts);
    return result;
}

// Reads porcelain status records "XY path", where X is the index side and Y the worktree side. For
// a rename or copy the next NUL record holds the old path.
WorkingTreeChanges parseStatusList(QByteArrayView output)
{
    WorkingTreeChanges result;
    const std::vector<QByteArrayView> records = Process::splitRecords(output, '\0');
    for (size_t i = 0; i < records.size(); ++i) {
        const QByteArrayView record = records[i];
        // A record needs at least the two status letters and the blank; at exactly three bytes the
        // path is empty.
        if (record.size() < 3)
            continue;
        const char x = record[0];
        const char y = record[1];
        const QString path = decodePath(record.sliced(3));
        std::optional<QString> oldPath;
        // The old path is taken from the next record and the loop skips it, so it is never read as
        // an entry of its own.
        if ((x == 'R' || x == 'C' || y == 'R' || y == 'C') && i + 1 < records.size() && !records[i + 1].isEmpty()) {
            oldPath = decodePath(records[i + 1]);
            ++i;
        }
        if (x != ' ' && x != '?') {
            if (const auto status = fileStatus(x))
                result.staged.append(
                    {path, oldPath, *status, WorkingTreeArea::staged, std::nullopt, std::nullopt, true});
        }
        if (y != ' ') {
            if (const auto status = fileStatus(y))
                result.unstaged.append(
                    {path, oldPath, *status, WorkingTreeArea::unstaged, std::nullopt, std::nullopt, true});
        }
    }
    sortInFileBrowserOrder(result.staged);
    sortInFileBrowserOrder(result.unstaged);
    return result;
}

void fillLineCounts(WorkingTreeChanges &changes, const LineCountMap &stagedCounts, const LineCountMap &unstagedCounts)
{
    // A path missing from its map gets a default LineCounts, and the entry still stops being
    // pending.
    const auto fill = [](QList<WorkingTreeChange> &list, const LineCountMap &counts) {
        for (WorkingTreeChange &change : list) {
            const LineCounts found = counts.value(change.path);
            change.additions = found.additions;
            change.deletions = found.deletions;
            change.lineCountsPending = false;
        }
    };
    fill(changes.staged, stagedCounts);
    fill(changes.unstaged, unstagedCounts);
}

void sortInFileBrowserOrder(QList<WorkingTreeChange> &changes)
{
    NaturalOrder::sort(changes, [](const WorkingTreeChange &change) { return change.path; });
}

// ---- References ------------------------------------------------------------------------------

QString branchRecordFormat()
{
    return QStringLiteral(
        "--format=%(refname:short)%00%(objectname:short)%00%(subject)%00%(committerdate:unix)%00%(upstream:short)");
}

std::optional<Branch> parseBranchRecord(QByteArrayView line, bool isLocal, const QString &currentBranch)
{
    // With an empty upstream, "main\0abc1234\0Fix\0<date>\0" splits into four pieces. The trailing
    // NUL adds a fifth, so the record passes, and field(4) returns an empty string.
    const std::vector<QByteArrayView> fields = Process::splitRecords(line, '\0');
    // splitRecords drops a trailing empty piece; an empty upstream is still a field.
    const qsizetype count = qsizetype(fields.size()) + (line.endsWith('\0') ? 1 : 0);
    if (count < 5)
        return std::nullopt;
    auto field = [&fields](size_t i) { return i < fields.size() ? decode(fields[i]) : QString(); };
    Branch branch;
    branch.name = field(0);
    branch.isLocal = isLocal;
    // Only local branches can be current, so a remote "origin/main" never matches currentBranch
    // "main".
    branch.isCurrent = isLocal && branch.name == currentBranch;
    branch.commitHash = field(1);
    branch.commitMessage = field(2);
    branch.lastCommitDate = parseUnixDate(field(3));
    const QString upstream = field(4);
    if (!upstream.isEmpty())
        branch.upstreamBranch = upstream;
    return branch;
}

QList<Branch> parseBranchList(QByteArrayView output, bool isLocal, const QString &currentBranch)
{
    QList<Branch> branches;
    for (QByteArrayView line : lines(output)) {
        if (auto branch = parseBranchRecord(line, isLocal, currentBranch))
            branches.append(std::move(*branch));
    }
    return branches;
}

namespace {

std::optional<GitTagInfo> parseTagRecord(QByteArrayView line)
{
    const std::vector<QByteArrayView> fields = Process::splitRecords(line, '\0');
    const qsizetype count = qsizetype(fields.size()) + (line.endsWith('\0') ? 1 : 0);
    // Field indexes follow kTagFields: 0 name, 1 object type, 2 hash, 3 peeled hash, 4 creator
    // date, 5 committer date, 6 peeled committer date, 7 peeled subject, 8 subject.
    if (count < 9)
        return std::nullopt;
    auto field = [&fields](size_t i) { return i < fields.size() ? decode(fields[i]) : QString(); };
    GitTagInfo tag;
    tag.name = field(0);
    tag.isAnnotated = field(1) == QLatin1String("tag");
    tag.date = parseUnixDate(field(4));
    // Only a tag object has "*" fields; a ref to a commit leaves them empty. Field 4 is the
    // tagger's date for an annotated tag and the commit's date for a lightweight one. The hash
    // falls back to field 2 when the peeled hash is empty.
    if (tag.isAnnotated) {
        // The commit is what the tag object points at; the tag's subject is its own note.
        tag.shortHash = field(3).isEmpty() ? field(2) : field(3);
        tag.commitDate = parseUnixDate(field(6));
        tag.commitSubject = field(7);
        tag.subject = field(8);
    } else {
        // A lightweight tag is the commit itself: its subject is the commit's.
        tag.shortHash = field(2);
        tag.commitDate = parseUnixDate(field(5));
        tag.commitSubject = field(8);
        tag.subject = field(8);
    }
    return tag;
}

// A tag's fields as the tag reader asks for them; the free text comes last.
constexpr const char *kTagFields = "%(refname:short)%00%(objecttype)%00%(objectname:short)%00%(*objectname:short)"
                                   "%00%(creatordate:unix)%00%(committerdate:unix)%00%(*committerdate:unix)%00%(*"
                                   "subject)%00%(subject)";

} // namespace

// Sorted by git, newest first by creator date.
QStringList tagListArguments()
{
    // Both the tag's own fields and those of the object an annotated tag points at ("*").
    return {QStringLiteral("for-each-ref"), QStringLiteral("--sort=-creatordate"),
            QStringLiteral("--format=") + QLatin1String(kTagFields), QStringLiteral("refs/tags")};
}

QList<GitTagInfo> parseTagList(QByteArrayView output)
{
    QList<GitTagInfo> tags;
    for (QByteArrayView line : lines(output)) {
        if (auto tag = parseTagRecord(line))
            tags.append(std::move(*tag));
    }
    return tags;
}

// One call covers all three namespaces.
QStringList referenceListArguments()
{
    // The full name first (it says which list), then a tag's fields (a branch takes its own from
    // them), then the upstream.
    return {QStringLiteral("for-each-ref"),
            QStringLiteral("--format=%(refname)%00") + QLatin1String(kTagFields)
                + QStringLiteral("%00%(upstream:short)"),
            QStringLiteral("refs/heads"), QStringLiteral("refs/remotes"), QStringLiteral("refs/tags")};
}

// Reads the one for-each-ref call from referenceListArguments into local branches, remote branches
// and tags. Each list is then put in newest-first order by its own date: commit date for branches,
// creator date for tags.
ReferenceLists parseReferenceLists(QByteArrayView output)
{
    struct Dated
    {
        qint64 date;
        qsizetype index;
    };
    // for-each-ref lists by full name; a stable sort by date keeps that order among equal
    // dates, as git's own "--sort=-committerdate" does. A missing date sorts as 0.
    const auto newestFirst = [](std::vector<Dated> &order) {
        std::stable_sort(order.begin(), order.end(), [](const Dated &a, const Dated &b) { return a.date > b.date; });
    };
    QList<Branch> local;
    QList<Branch> remote;
    QList<GitTagInfo> tags;
    std::vector<Dated> localOrder;
    std::vector<Dated> remoteOrder;
    std::vector<Dated> tagOrder;
    for (QByteArrayView line : lines(output)) {
        // Full name, the nine tag fields, upstream: neither names nor dates hold a NUL, so the
        // first and last NUL bound the tag fields whatever the subjects hold.
        const qsizetype first = line.indexOf('\0');
        const qsizetype last = line.lastIndexOf('\0');
        if (first < 0 || last <= first)
            continue;
        const QByteArrayView refname = line.first(first);
        const std::optional<GitTagInfo> record = parseTagRecord(line.sliced(first + 1, last - first - 1));
        if (!record)
            continue;
        if (refname.startsWith("refs/tags/")) {
            // The index is taken before the append, so it points at this entry's slot.
            tagOrder.push_back({record->date ? record->date->toSecsSinceEpoch() : 0, tags.size()});
            tags.append(std::move(*record));
            continue;
        }
        const bool isLocal = refname.startsWith("refs/heads/");
        // A ref outside heads, remotes and tags is skipped.
        if (!isLocal && !refname.startsWith("refs/remotes/"))
            continue;
        // A branch points at a commit: the record's commit fields are its own.
        Branch branch;
        branch.name = record->name;
        branch.isLocal = isLocal;
        branch.commitHash = record->shortHash;
        branch.commitMessage = record->commitSubject;
        branch.lastCommitDate = record->commitDate;
        if (const QString upstream = decode(line.sliced(last + 1)); !upstream.isEmpty())
            branch.upstreamBranch = upstream;
        (isLocal ? localOrder : remoteOrder)
            .push_back({branch.lastCommitDate ? branch.lastCommitDate->toSecsSinceEpoch() : 0,
                        (isLocal ? local : remote).size()});
        (isLocal ? local : remote).append(std::move(branch));
    }
    newestFirst(localOrder);
    newestFirst(remoteOrder);
    newestFirst(tagOrder);
    ReferenceLists lists;
    // Each index appears once in its order list, so every entry is moved out exactly once.
    for (const Dated &d : localOrder)
        lists.local.append(std::move(local[d.index]));
    for (const Dated &d : remoteOrder)
        lists.remote.append(std::move(remote[d.index]));
    for (const Dated &d : tagOrder)
        lists.tags.append(std::move(tags[d.index]));
    return lists;
}

QStringList parseRemoteNames(QByteArrayView output)
{
    QStringList names;
    // One remote name per non-empty line.
    for (QByteArrayView line : lines(output))
        names.append(decode(line));
    return names;
}

// ---- Stashes ---------------------------------------------------------------------------------

QList<GitStashInfo> parseStashList(QByteArrayView output)
{
    // Entries are split by the 0x1e byte, and their fields by 0x1f in parseStashRecord.
    QList<GitStashInfo> stashes;
    for (QByteArrayView entry : Process::splitRecords(output, '\x1e')) {
        if (auto stash = parseStashRecord(decode(entry)))
            stashes.append(std::move(*stash));
    }
    return stashes;
}

std::optional<GitStashInfo> parseStashRecord(const QString &record)
{
    const QString text = record.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QStringList fields = text.split(QChar(0x1f));
    // Six fields are needed: ref, hash, parents, author, date, summary. Any fields after the sixth
    // are ignored.
    if (fields.size() < 6)
        return std::nullopt;
    GitStashInfo stash;
    stash.reference = fields[0];
    // "stash@{2}" gives index 2. A ref without braces, or with "{}", leaves the index at its
    // default.
    const qsizetype open = fields[0].indexOf(u'{');
    const qsizetype close = open < 0 ? -1 : fields[0].indexOf(u'}', open + 1);
    if (open >= 0 && close > open + 1) {
        if (const auto index = parseInteger(fields[0].mid(open + 1, close - open - 1).toUtf8()))
            stash.index = *index;
    }
    stash.hash = fields[1];
    stash.parentHashes = fields[2].split(u' ', Qt::SkipEmptyParts);
    stash.author = fields[3];
    stash.date = parseUnixDate(fields[4]);
    stash.summary = fields[5];
    stash.originalBranch = stashOriginalBranch(fields[5]);
    return stash;
}

std::optional<QString> stashOriginalBranch(const QString &summary)
{
    // "WIP on main: abc fix" gives prefix 7 and colon 11, so the branch is "main"; "On dev: note"
    // gives "dev". Without a colon, or with nothing between the prefix and the colon, the result
    // is empty.
    qsizetype prefixLength = 0;
    if (summary.startsWith(QLatin1String("WIP on ")))
        prefixLength = 7;
    else if (summary.startsWith(QLatin1String("On ")))
        prefixLength = 3;
    else
        return std::nullopt;
    const qsizetype colon = summary.indexOf(u':');
    if (colon < prefixLength)
        return std::nullopt;
    const QString branch = summary.mid(prefixLength, colon - prefixLength).trimmed();
    if (branch.isEmpty())
        return std::nullopt;
    return branch;
}

// ---- Worktrees and submodules ----------------------------------------------------------------

QList<GitWorktreeInfo> parseWorktreeList(QByteArrayView output)
{
    // Reads porcelain worktree output, in which each line is a NUL record. For each key only the
    // first line counts, and a block without a "worktree" line is dropped.
    QList<GitWorktreeInfo> worktrees;
    // Blocks are separated by an empty line, i.e. two NULs in a row.
    qsizetype start = 0;
    while (start < output.size()) {
        // The last block may end without the double NUL; the search then runs to the end, and
        // start moves past the output.
        qsizetype end = output.indexOf(QByteArrayView("\0\0", 2), start);
        if (end < 0)
            end = output.size();
        const QByteArrayView block = output.sliced(start, end - start);
        start = end + 2;

        std::optional<QString> path;
        std::optional<QString> head;
        std::optional<QString> branch;
        GitWorktreeInfo info;
        for (QByteArrayView line : Process::splitRecords(block, '\0')) {
            if (line.isEmpty())
                continue;
            if (!path && line.startsWith("worktree "))
                path = decode(line.sliced(9));
            else if (!head && line.startsWith("HEAD "))
                head = decode(line.sliced(5));
            else if (!branch && line.startsWith("branch "))
                branch = decode(line.sliced(qMin<qsizetype>(18, line.size())));
            else if (line == "bare")
                info.isBare = true;
            else if (line == "detached")
                info.isDetached = true;
            else if (line == "locked" || line.startsWith("locked "))
                info.isLocked = true;
            else if (line == "prunable" || line.startsWith("prunable "))
                info.isPrunable = true;
        }
        if (!path)
            continue;
        info.path = *path;
        info.headHash = head.value_or(QString());
        info.branch = branch;
        worktrees.append(std::move(info));
    }
    return worktrees;
}

// Each record is "key\nvalue". A record with no line feed, or one starting with it, is skipped.
QList<SubmodulePathEntry> parseSubmodulePaths(QByteArrayView output)
{
    QList<SubmodulePathEntry> entries;
    for (QByteArrayView record : Process::splitRecords(output, '\0')) {
        const qsizetype newline = record.indexOf('\n');
        if (newline <= 0)
            continue;
        const QString key = decode(record.first(newline));
        const QString value = decode(record.sliced(newline + 1));
        // The name sits between the fixed "submodule." and ".path"; it may itself hold
        // dots, blanks or the word "path".
        if (value.isEmpty() || !key.startsWith(QLatin1String("submodule.")) || !key.endsWith(QLatin1String(".path")))
            continue;
        // 10 is the length of "submodule." and 5 of ".path": "submodule.lib/x.path" gives "lib/x".
        const QString name = key.mid(10, key.size() - 10 - 5);
        if (name.isEmpty())
            continue;
        entries.append({name, value});
    }
    return entries;
}

QList<std::pair<QString, QString>> parseConfigEntries(QByteArrayView output)
{
    QList<std::pair<QString, QString>> entries;
    for (QByteArrayView record : Process::splitRecords(output, '\0')) {
        const qsizetype newline = record.indexOf('\n');
        // A record without a line feed is a key printed with no value.
        const QByteArrayView key = newline < 0 ? record : record.first(newline);
        if (key.isEmpty())
            continue;
        QString value;
        if (newline >= 0) {
            value = decode(record.sliced(newline + 1));
            // decode may return a null string for an empty value. Setting it to "" keeps an empty
            // value distinct from a missing one, which stays null.
            if (value.isNull())
                value = QLatin1String("");
        }
        entries.append({decode(key), value});
    }
    return entries;
}

// Reads staged index records and keeps mode 160000, the mode of a submodule commit.
QList<IndexGitlink> parseIndexGitlinks(QByteArrayView output)
{
    QList<IndexGitlink> links;
    for (QByteArrayView record : Process::splitRecords(output, '\0')) {
        // "<mode> <object> <stage>\t<path>"
        if (!record.startsWith("160000 "))
            continue;
        const qsizetype tab = record.indexOf('\t');
        if (tab < 0)
            continue;
        const QByteArrayView fields = record.first(tab);
        const qsizetype stageAt = fields.lastIndexOf(' ');
        const QString path = decode(record.sliced(tab + 1));
        // Conflict stages of one path follow each other; git lists the path once.
        if (!links.isEmpty() && links.last().path == path)
            continue;
        IndexGitlink link;
        link.path = path;
        // The hash runs from offset 7, just after "160000 ", up to the last blank; what follows
        // the blank is the stage. Any stage other than "0" marks the path unmerged.
        link.hash = decode(fields.sliced(7, stageAt - 7));
        link.unmerged = fields.sliced(stageAt + 1) != "0";
        links.append(link);
    }
    return links;
}

bool modulesFileUnmerged(QByteArrayView stageListing)
{
    for (QByteArrayView record : Process::splitRecords(stageListing, '\0')) {
        const qsizetype tab = record.indexOf('\t');
        // Any stage of .gitmodules other than 0 means that file is in conflict.
        if (tab > 0 && record.sliced(tab + 1) == ".gitmodules" && !record.first(tab).endsWith(" 0"))
            return true;
    }
    return false;
}

QSet<QString> parseIndexPaths(QByteArrayView output)
{
    QSet<QString> paths;
    // The set removes the repeated paths that conflict stages produce.
    for (QByteArrayView record : Process::splitRecords(output, '\0'))
        if (!record.isEmpty())
            paths.insert(decode(record));
    return paths;
}

QList<GitSubmoduleInfo> parseSubmoduleStatus(QByteArrayView output, const SubmoduleNames &names)
{
    QList<GitSubmoduleInfo> submodules;
    for (QByteArrayView line : lines(output)) {
        if (auto info = parseSubmoduleStatusLine(decode(line), names))
            submodules.append(std::move(*info));
    }
    return submodules;
}

// Reads one line made of a state character, a hash, the path and an optional " (describe)". The
// state '-' means not initialised, '+' a different commit and 'U' a conflict.
std::optional<GitSubmoduleInfo> parseSubmoduleStatusLine(const QString &line, const SubmoduleNames &names)
{
    if (line.isEmpty())
        return std::nullopt;
    const QChar state = line.at(0);
    const QString rest = line.mid(1).trimmed();
    const qsizetype blank = rest.indexOf(u' ');
    if (blank <= 0)
        return std::nullopt;
    const QString hash = rest.left(blank);
    QString path = rest.mid(blank + 1).trimmed();
    if (path.isEmpty())
        return std::nullopt;
    // Initialised submodules end with " (describe)"; the path itself may hold blanks.
    if (!names.contains(path) && path.endsWith(u')')) {
        const qsizetype describe = path.lastIndexOf(QLatin1String(" ("));
        if (describe > 0)
            path = path.left(describe);
    }
    GitSubmoduleInfo info;
    info.path = path;
    info.commitHash = hash;
    if (const auto it = names.constFind(path); it != names.cend()) {
        info.name = it->name;
        info.url = it->url;
    } else {
        // Without a configured entry, the name is the last path part: "libs/core" gives "core".
        info.name = path.section(u'/', -1);
    }
    info.isInitialized = state != u'-';
    info.hasDifferentCommit = state == u'+';
    info.hasMergeConflict = state == u'U';
    return info;
}

// ---- HEAD, tracking, operation state, configuration -----------------------------------------

QString parseCurrentBranch(QByteArrayView output)
{
    // Empty output is shown as a detached HEAD.
    const QString name = decode(output).trimmed();
    return name.isEmpty() ? detachedHeadText() : name;
}

// The first number is read as behind and the second as ahead: "3\t5" gives behind 3, ahead 5. With
// fewer than two numbers both stay at their defaults, and an unreadable number becomes 0.
BranchTrackingStatus parseAheadBehind(QByteArrayView output, const QString &upstream)
{
    BranchTrackingStatus status;
    status.upstream = upstream;
    const QStringList pieces = decode(output).simplified().split(u' ', Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return status;
    status.behind = parseInteger(pieces[0].toUtf8()).value_or(0);
    status.ahead = parseInteger(pieces[1].toUtf8()).value_or(0);
    return status;
}

QStringList parseConflictPaths(QByteArrayView output)
{
    std::vector<QByteArrayView> records;
    for (QByteArrayView record : Process::splitRecords(output, '\0'))
        if (!record.isEmpty())
            records.push_back(record);
    // Byte order of UTF-8 is code-point order.
    std::sort(records.begin(), records.end(), [](QByteArrayView a, QByteArrayView b) { return a.compare(b) < 0; });
    QStringList paths;
    paths.reserve(qsizetype(records.size()));
    for (QByteArrayView record : records)
        paths.append(decodePath(record));
    return paths;
}

QString rebaseProgressText(QByteArrayView msgnum, QByteArrayView end)
{
    // Both parts are trimmed, so line feeds from the files they are read from do not reach the
    // text.
    return QStringLiteral("第 ") + decode(msgnum).trimmed() + QStringLiteral(" / ") + decode(end).trimmed()
        + QStringLiteral(" 步");
}

const QList<OperationMarker> &operationMarkers()
{
    // Built once on first use. Each entry pairs a name git keeps in its directory during an
    // operation with that operation, and both rebase forms map to rebase.
    static const QList<OperationMarker> markers{
        {"MERGE_HEAD", GitOperationKind::merge},    {"rebase-merge", GitOperationKind::rebase},
        {"rebase-apply", GitOperationKind::rebase}, {"CHERRY_PICK_HEAD", GitOperationKind::cherryPick},
        {"REVERT_HEAD", GitOperationKind::revert},
    };
    return markers;
}

std::optional<GitFlowConfiguration> parseGitFlowConfiguration(QByteArrayView output)
{
    QHash<QString, QString> values;
    for (QByteArrayView record : Process::splitRecords(output, '\0')) {
        const qsizetype newline = record.indexOf('\n');
        // A key without "=value" is printed without the line feed: treat it as empty.
        const QString key = decode(newline < 0 ? record : record.first(newline));
        const QString value = newline < 0 ? QString() : decode(record.sliced(newline + 1)).trimmed();
        // A repeated key replaces the earlier value, so the last one wins.
        values.insert(key, value);
    }
    const QString production = values.value(QStringLiteral("gitflow.branch.master"));
    const QString development = values.value(QStringLiteral("gitflow.branch.develop"));
    // Without both branch names there is no configuration. A missing or empty prefix falls back to
    // its default.
    if (production.isEmpty() || development.isEmpty())
        return std::nullopt;
    auto prefixOr = [&values](const char *key, const char *fallback) {
        const QString value = values.value(QLatin1String(key));
        return value.isEmpty() ? QString::fromLatin1(fallback) : value;
    };
    GitFlowConfiguration configuration;
    configuration.productionBranch = production;
    configuration.developmentBranch = development;
    configuration.featurePrefix = prefixOr("gitflow.prefix.feature", "feature/");
    configuration.releasePrefix = prefixOr("gitflow.prefix.release", "release/");
    configuration.hotfixPrefix = prefixOr("gitflow.prefix.hotfix", "hotfix/");
    return configuration;
}

QStringList activeGitFlowBranches(const GitFlowConfiguration &configuration, const QList<Branch> &localBranches)
{
    QStringList active;
    for (const Branch &branch : localBranches) {
        // A local branch counts as active when its name starts with any of the three prefixes.
        if (branch.name.startsWith(configuration.featurePrefix) || branch.name.startsWith(configuration.releasePrefix)
            || branch.name.startsWith(configuration.hotfixPrefix))
            active.append(branch.name);
    }
    return active;
}

} // namespace GitWorkspaceParsers
