#include "Models/GitWorkspaceSnapshot.h"

#include "Models/FilePaths.h"

#include <QHash>
#include <QHashFunctions>

size_t qHash(const GitRemoteInfo &remote, size_t seed)
{
    return qHashMulti(seed, remote.name, remote.fetchURL, remote.pushURL);
}

QString GitStashInfo::shortHash() const
{
    return hash.left(8);
}

QString GitStashInfo::displaySummary() const
{
    const qsizetype colon = summary.indexOf(u':');
    if (colon < 0)
        return summary;
    const QStringView head = QStringView(summary).left(colon);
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
    const auto keepCounts = [](QList<WorkingTreeChange> &listed, const QList<WorkingTreeChange> &known) {
        QHash<QStringView, const WorkingTreeChange *> byPath;
        byPath.reserve(known.size());
        for (const WorkingTreeChange &change : known)
            byPath.insert(change.path, &change);
        for (WorkingTreeChange &change : listed) {
            const WorkingTreeChange *before = byPath.value(change.path);
            if (!change.lineCountsPending || !before || before->lineCountsPending || !before->sameEntry(change))
                continue;
            change.additions = before->additions;
            change.deletions = before->deletions;
            change.lineCountsPending = false;
        }
    };
    GitWorkspaceSnapshot next = *this;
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
