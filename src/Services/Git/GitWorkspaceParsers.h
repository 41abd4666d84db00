#pragma once

#include "Models/GitRecords.h"
#include "Models/GitWorkspaceSnapshot.h"
#include "Models/WorkingTreeChange.h"
#include "Models/WorkspaceOperations.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

// Pure parsers of the workspace readers: bytes of git's machine formats in, records out.
// Each record is decoded on its own (invalid UTF-8 becomes U+FFFD), so one odd subject
// spoils that record only; file paths are decoded with LosslessText, so a name that is
// not UTF-8 keeps its bytes for git. Records a parser cannot use are skipped.
namespace GitWorkspaceParsers {

// What the current-branch reader answers on a detached HEAD.
QString detachedHeadText();

// ---- Working tree ---------------------------------------------------------------------------

struct LineCounts
{
    std::optional<qint64> additions;
    std::optional<qint64> deletions;
    bool operator==(const LineCounts &) const = default;
};
using LineCountMap = QHash<QString, LineCounts>;

struct WorkingTreeChanges
{
    QList<WorkingTreeChange> staged;
    QList<WorkingTreeChange> unstaged;
};

// One status letter of "status --porcelain=v1".
std::optional<FileStatus> fileStatus(char statusCode);
// "diff --numstat -z --no-renames": added, tab, removed, tab, path; "-" counts are absent.
LineCountMap parseNumstat(QByteArrayView output);
// "status --porcelain=v1 -z" joined with both line-count maps; each list sorted in
// file-browser order.
WorkingTreeChanges parseStatusEntries(QByteArrayView output, const LineCountMap &stagedCounts,
                                      const LineCountMap &unstagedCounts);
// The same lists before the line counts are read: every change has lineCountsPending set.
WorkingTreeChanges parseStatusList(QByteArrayView output);
// Gives each listed change the counts stored under its path (absent when none are) and
// clears lineCountsPending: parseStatusEntries in two steps.
void fillLineCounts(WorkingTreeChanges &changes, const LineCountMap &stagedCounts, const LineCountMap &unstagedCounts);
// Stable sort by path: case-insensitive, digit runs by value ("file2" before "file10").
void sortInFileBrowserOrder(QList<WorkingTreeChange> &changes);

// ---- References ------------------------------------------------------------------------------

// The for-each-ref format parseBranchRecord reads.
QString branchRecordFormat();
// One line of for-each-ref: name, short hash, subject, committer date, upstream (NUL-separated).
std::optional<Branch> parseBranchRecord(QByteArrayView line, bool isLocal, const QString &currentBranch);
// The whole for-each-ref output; records end at line feeds only, so a subject holding a
// form feed or U+2028 keeps its branch.
QList<Branch> parseBranchList(QByteArrayView output, bool isLocal, const QString &currentBranch);
// for-each-ref of tags: name, object type, object, peeled object, creator date, committer date,
// peeled committer date, peeled subject, subject (NUL-separated). An annotated tag is peeled to
// its commit; a lightweight one is the commit, its subject the commit's.
QList<GitTagInfo> parseTagList(QByteArrayView output);
// The tag list's for-each-ref, newest first.
QStringList tagListArguments();
// Local branches, remote-tracking branches and tags, from one for-each-ref of all three.
struct ReferenceLists
{
    QList<Branch> local;
    QList<Branch> remote;
    QList<GitTagInfo> tags;
};
// The for-each-ref format parseReferenceLists reads, and the prefixes it is given.
QStringList referenceListArguments();
// Each list in the order its own for-each-ref would give: branches by committer date, tags
// by creator date, newest first, ties by full name (git's order); the current mark unset.
ReferenceLists parseReferenceLists(QByteArrayView output);
// Output of "remote": one name a line.
QStringList parseRemoteNames(QByteArrayView output);

// ---- Stashes ---------------------------------------------------------------------------------

// Entries ended by U+001E, fields separated by U+001F.
QList<GitStashInfo> parseStashList(QByteArrayView output);
std::optional<GitStashInfo> parseStashRecord(const QString &record);
// "WIP on main: …" and "On feature/x: …" give the branch; anything else none.
std::optional<QString> stashOriginalBranch(const QString &summary);

// ---- Worktrees and submodules ----------------------------------------------------------------

// "worktree list --porcelain -z": blocks of NUL-ended lines, an empty line between blocks.
QList<GitWorktreeInfo> parseWorktreeList(QByteArrayView output);

struct SubmoduleName
{
    QString name;
    QString url;
};
using SubmoduleNames = QHash<QString, SubmoduleName>; // by path

struct SubmodulePathEntry
{
    QString name;
    QString path;
};
// "config -z --file .gitmodules --get-regexp ^submodule\..*\.path$": key, line feed, value, NUL.
QList<SubmodulePathEntry> parseSubmodulePaths(QByteArrayView output);
// "config -z --get-regexp …": every key and value in the order listed; a key given without
// a value has a null value (an empty one is empty, not null).
QList<std::pair<QString, QString>> parseConfigEntries(QByteArrayView output);
struct IndexGitlink
{
    QString path;
    QString hash;
    bool unmerged = false; // recorded in a conflict stage
};
// "ls-files --stage -z": the submodule entries (mode 160000) in index order, one per path.
QList<IndexGitlink> parseIndexGitlinks(QByteArrayView output);
// The same listing holds ".gitmodules" in a conflict stage: git then reads no submodule
// names at all.
bool modulesFileUnmerged(QByteArrayView stageListing);
// "ls-files -z": the listed paths.
QSet<QString> parseIndexPaths(QByteArrayView output);
// "submodule status --recursive".
QList<GitSubmoduleInfo> parseSubmoduleStatus(QByteArrayView output, const SubmoduleNames &names);
std::optional<GitSubmoduleInfo> parseSubmoduleStatusLine(const QString &line, const SubmoduleNames &names);

// ---- HEAD, tracking, operation state, configuration -----------------------------------------

// Output of "symbolic-ref --quiet --short HEAD": the name, or the detached-HEAD text.
QString parseCurrentBranch(QByteArrayView output);
// Output of "rev-list --left-right --count <upstream>...HEAD".
BranchTrackingStatus parseAheadBehind(QByteArrayView output, const QString &upstream);
// "diff --name-only --diff-filter=U -z", sorted by code point.
QStringList parseConflictPaths(QByteArrayView output);
// 第 3 / 7 步 from the contents of "msgnum" and "end".
QString rebaseProgressText(QByteArrayView msgnum, QByteArrayView end);

// The markers that tell an operation in progress, in the order they are tested.
struct OperationMarker
{
    const char *name;
    GitOperationKind kind;
};
const QList<OperationMarker> &operationMarkers();

// "config --local -z --get-regexp ^gitflow\.": the configuration, or none when the
// production or development branch is unset or empty. The last value of a key wins.
std::optional<GitFlowConfiguration> parseGitFlowConfiguration(QByteArrayView output);
// The local branches that start with one of the configuration's prefixes, in list order.
QStringList activeGitFlowBranches(const GitFlowConfiguration &configuration, const QList<Branch> &localBranches);

} // namespace GitWorkspaceParsers
