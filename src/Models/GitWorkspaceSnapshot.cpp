/*
 * Supplies the helper behaviour of the workspace snapshot records: hashing of remotes, short forms
 * of stash hashes and messages, stash scope raw values and titles, the worktree folder name and
 * shared empty values. withListedChanges carries earlier line counts over to a freshly listed set
 * of changes, so the list keeps its counts while new ones are computed.
 */
#include "Models/GitWorkspaceSnapshot.h"

#include "Models/FilePaths.h"

#include <QHash>
#include <QHashFunctions>

#include <utility>

size_t qHash(const GitRemoteInfo &remote, size_t seed)
{
    return qHashMulti(seed, remote.name, remote.fetchURL, remote.pushURL);
}

QString GitStashInfo::shortHash() const
{
    // A hash shorter than eight characters is returned whole.
    return hash.left(8);
}

QString GitStashInfo::displaySummary() const
{
    const qsizetype colon = summary.indexOf(u':');
    if (colon < 0)
        return summary;
    const QStringView head = QStringView(summary).left(colon);
    // Only the text before the first colon is checked: "WIP on main: fix parser" gives "fix
    // parser", while a message without a colon or with another prefix stays whole.
    if (head.startsWith(u"WIP on ") || head.startsWith(u"On "))
        return summary.mid(colon + 1).trimmed();
    return summary;
}

QString rawValue(GitStashContentScope scope)
{
    switch (scope) {
    case GitStashContentScope::trackedOnly: return QStringLiteral("trackedOnly");
    case GitStashContentScope::includeUntracked: return QStringLiteral("includeUntracked");
    case GitStashContentScope::includeIgnored: return QStringLiteral("includeIgnored");
    }
    return {};
}

QString title(GitStashContentScope scope)
{
    switch (scope) {
    case GitStashContentScope::trackedOnly: return QStringLiteral("仅已跟踪文件");
    case GitStashContentScope::includeUntracked: return QStringLiteral("包含未跟踪文件");
    case GitStashContentScope::includeIgnored: return QStringLiteral("包含未跟踪与忽略文件");
    }
    return {};
}

QString GitWorktreeInfo::directoryName() const
{
    return FilePaths::lastPathComponent(path);
}

const BranchTrackingStatus &BranchTrackingStatus::empty()
{
    static const BranchTrackingStatus status;
    return status;
}

QList<WorkingTreeChange> GitWorkspaceSnapshot::allChanges() const
{
    return stagedChanges + unstagedChanges;
}

GitWorkspaceSnapshot GitWorkspaceSnapshot::withListedChanges(QList<WorkingTreeChange> staged,
                                                             QList<WorkingTreeChange> unstaged) const
{
    // The list stays shared with the one handed in until a count is kept: this runs on the GUI
    // thread, where a copy of thousands of changes made for nothing is a stall.
    const auto keepCounts = [](QList<WorkingTreeChange> &listed, const QList<WorkingTreeChange> &known) {
        if (known.isEmpty())
            return;
        // The keys view the strings of known, which outlives the lambda; for a path listed twice
        // the later entry wins.
        QHash<QStringView, const WorkingTreeChange *> byPath;
        byPath.reserve(known.size());
        for (const WorkingTreeChange &change : known)
            byPath.insert(change.path, &change);
        for (qsizetype i = 0; i < listed.size(); ++i) {
            // as_const keeps this read from detaching listed; only listed[i] below copies it, and
            // only once a count is kept.
            const WorkingTreeChange &change = std::as_const(listed).at(i);
            const WorkingTreeChange *before = byPath.value(change.path);
            // Counts carry over only into a pending entry from a same-path entry that has counts
            // and that sameEntry accepts: a pending a.txt meeting an earlier a.txt with 3
            // additions and 1 deletion leaves with 3 and 1, no longer pending.
            if (!change.lineCountsPending || !before || before->lineCountsPending || !before->sameEntry(change))
                continue;
            WorkingTreeChange &kept = listed[i];
            kept.additions = before->additions;
            kept.deletions = before->deletions;
            kept.lineCountsPending = false;
        }
    };
    GitWorkspaceSnapshot next = *this;
    // Staged is matched against staged and unstaged against unstaged, so a file in both areas
    // keeps each area's own counts.
    keepCounts(staged, stagedChanges);
    keepCounts(unstaged, unstagedChanges);
    next.stagedChanges = std::move(staged);
    next.unstagedChanges = std::move(unstaged);
    return next;
}

const GitWorkspaceSnapshot &GitWorkspaceSnapshot::empty()
{
    static const GitWorkspaceSnapshot snapshot;
    return snapshot;
}
