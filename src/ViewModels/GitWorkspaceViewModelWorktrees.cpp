// Worktree parent folders and the five worktree commands.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Models/FilePaths.h"
#include "Models/Repository.h"
#include "Services/Git/GitWorkspaceService.h"
#include "Utilities/WorktreeParentStore.h"

#include <QDir>

// ---- Parent folders ----------------------------------------------------------------------

QString GitWorkspaceViewModel::worktreeParentPath(const QString &entryID) const
{
    // Looked up by id; with no open repository or an unknown id, the plain default directory is
    // returned.
    const std::optional<WorktreeParentEntry> entry = m_worktreeParents.entry(entryID);
    if (!m_repositoryPath || !entry)
        return m_worktreeParentDirectory;
    // A preset entry is resolved against the open repository's path and the home directory.
    return entry->resolvedParentDirectory(*m_repositoryPath, QDir::homePath());
}

// Each change is published, saved and applied at once; a refused one changes nothing.
void GitWorkspaceViewModel::changeWorktreeParents(const std::function<bool(WorktreeParents &parents)> &change)
{
    // The change works on a copy; when it returns false, nothing is published, saved or applied.
    WorktreeParents parents = m_worktreeParents;
    if (!change(parents))
        return;
    // Order: publish the new list, persist it through the defaults, then apply the now-active
    // parent.
    publishWorktreeParents(parents);
    WorktreeParentStore(m_defaults).save(parents);
    applyActiveWorktreeParent();
}

void GitWorkspaceViewModel::selectWorktreeParent(const QString &id)
{
    changeWorktreeParents([&](WorktreeParents &parents) { return parents.select(id); });
}

void GitWorkspaceViewModel::addWorktreeParent(WorktreeParentPreset preset)
{
    // A custom entry needs a path, so it can only be added through addCustomWorktreeParent; this
    // call does nothing for it.
    if (preset == WorktreeParentPreset::custom)
        return;
    changeWorktreeParents([&](WorktreeParents &parents) { return parents.add(WorktreeParentEntry(preset)); });
}

void GitWorkspaceViewModel::addCustomWorktreeParent(const QString &path)
{
    // A path that is empty after trimming is ignored without a notice.
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return;
    changeWorktreeParents([&](WorktreeParents &parents) {
        return parents.add(WorktreeParentEntry(WorktreeParentPreset::custom, trimmed));
    });
}

void GitWorkspaceViewModel::removeWorktreeParent(const QString &id)
{
    changeWorktreeParents([&](WorktreeParents &parents) { return parents.remove(id); });
}

std::optional<QString> GitWorkspaceViewModel::worktreeTargetPath(const QString &parentDirectory,
                                                                 const QString &directoryName)
{
    // For example, parent "/work/trees" and name "feature" give prefix "/work/trees/" and target
    // "/work/trees/feature", which is accepted. A name that standardizes to a path outside the
    // prefix, or to the parent itself, gives nullopt.
    const QString parent = FilePaths::standardized(parentDirectory);
    const QString target = FilePaths::standardized(parent + QLatin1Char('/') + directoryName);
    // The separator is added only when it is missing, so parent "/" gives prefix "/" and not "//".
    const QString prefix = parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/');
    // The size check rejects a target equal to the prefix, meaning no folder below the parent.
    if (!target.startsWith(prefix) || target.size() == prefix.size())
        return std::nullopt;
    return target;
}

// ---- Commands ----------------------------------------------------------------------------

QFuture<void> GitWorkspaceViewModel::addWorktree(const QString &directoryName, const QString &sourceBranch,
                                                 const std::optional<QString> &newBranchName,
                                                 const std::optional<QString> &parentDirectory, const Refusal &refused)
{
    if (!m_repositoryPath)
        return QtFuture::makeReadyFuture();
    // The name is trimmed before use, so both the target and the success notice use the trimmed
    // name.
    const QString name = directoryName.trimmed();
    if (name.isEmpty()) {
        refuse(refused, QStringLiteral("Worktree 目录名称不能为空"));
        return QtFuture::makeReadyFuture();
    }
    // Without an explicit parent, the active parent directory is used. It is standardized here,
    // and the same form is passed to git below.
    const QString parent = FilePaths::standardized(parentDirectory.value_or(m_worktreeParentDirectory));
    const std::optional<QString> target = worktreeTargetPath(parent, name);
    if (!target) {
        refuse(refused, QStringLiteral("Worktree 必须创建在指定父级目录内"));
        return QtFuture::makeReadyFuture();
    }
    return runOperationFuture(
        {std::nullopt, QStringLiteral("Worktree ") + name + QStringLiteral(" 已创建"), false, false, refused},
        [parent, target = *target, sourceBranch, newBranchName](const QString &path, const ProgressHandler &) {
            // Both the checked parent and the target go to the service, together with the optional
            // new branch and its source.
            GitWorkspaceService::addWorktreeInFolder(parent, target, newBranchName, sourceBranch, path);
        });
}

QFuture<void> GitWorkspaceViewModel::removeWorktree(const QString &worktreePath)
{
    if (!m_repositoryPath)
        return QtFuture::makeReadyFuture();
    // Compared after resolving links and "~", so the open folder cannot be removed under
    // another spelling.
    if (Repository::normalizePath(worktreePath) == Repository::normalizePath(*m_repositoryPath)) {
        // This refusal goes to the window notice even though other worktree commands accept a
        // sheet Refusal.
        setNoticeMessage(QStringLiteral("不能移除当前正在使用的 Worktree"));
        return QtFuture::makeReadyFuture();
    }
    return runOperationFuture({std::nullopt, QStringLiteral("Worktree 已移除")},
                              [worktreePath](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::removeWorktree(worktreePath, path);
                              });
}

QFuture<void> GitWorkspaceViewModel::pruneWorktrees()
{
    return runOperationFuture(
        {std::nullopt, QStringLiteral("已清理失效的 Worktree 记录")},
        [](const QString &path, const ProgressHandler &) { GitWorkspaceService::pruneWorktrees(path); });
}

QFuture<void> GitWorkspaceViewModel::setWorktreeLocked(const QString &worktreePath, bool locked)
{
    // The success notice is chosen now from the requested state; the body passes the same flag to
    // git.
    return runOperationFuture(
        {std::nullopt, locked ? QStringLiteral("Worktree 已锁定") : QStringLiteral("Worktree 已解锁")},
        [worktreePath, locked](const QString &path, const ProgressHandler &) {
            GitWorkspaceService::setWorktreeLocked(worktreePath, locked, path);
        });
}

QFuture<void> GitWorkspaceViewModel::repairWorktrees()
{
    // Paths are taken from the last refresh's worktree list on the GUI thread and copied into the
    // body, so the repair covers every worktree known then.
    QStringList paths;
    for (const GitWorktreeInfo &worktree : m_snapshot.worktrees)
        paths << worktree.path;
    return runOperationFuture(
        {std::nullopt, QStringLiteral("Worktree 元数据已修复")},
        [paths](const QString &path, const ProgressHandler &) { GitWorkspaceService::repairWorktrees(paths, path); });
}
