// Worktree parent folders and the five worktree commands.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Models/FilePaths.h"
#include "Models/Repository.h"
#include "Services/Git/GitWorkspaceService.h"

#include <QDir>

// ---- Parent folders ----------------------------------------------------------------------

QString GitWorkspaceViewModel::worktreeParentPath(const QString &entryID) const
{
    if (!m_repositoryPath)
        return m_worktreeParentDirectory;
    for (const WorktreeParentEntry &entry : m_worktreeParentEntries) {
        if (entry.id() == entryID)
            return entry.resolvedParentDirectory(*m_repositoryPath, QDir::homePath());
    }
    return m_worktreeParentDirectory;
}

void GitWorkspaceViewModel::selectWorktreeParent(const QString &id)
{
    for (const WorktreeParentEntry &entry : std::as_const(m_worktreeParentEntries)) {
        if (entry.id() == id) {
            setActiveWorktreeParentID(id);
            saveWorktreeParentEntries();
            applyActiveWorktreeParent();
            return;
        }
    }
}

void GitWorkspaceViewModel::addWorktreeParentEntry(const WorktreeParentEntry &entry)
{
    bool present = false;
    for (const WorktreeParentEntry &existing : std::as_const(m_worktreeParentEntries))
        present = present || existing.id() == entry.id();
    if (!present) {
        QList<WorktreeParentEntry> entries = m_worktreeParentEntries;
        entries.append(entry);
        setWorktreeParentEntries(entries);
    }
    setActiveWorktreeParentID(entry.id());
    saveWorktreeParentEntries();
    applyActiveWorktreeParent();
}

void GitWorkspaceViewModel::addWorktreeParent(WorktreeParentPreset preset)
{
    if (preset == WorktreeParentPreset::custom)
        return;
    addWorktreeParentEntry(WorktreeParentEntry(preset));
}

void GitWorkspaceViewModel::addCustomWorktreeParent(const QString &path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return;
    addWorktreeParentEntry(WorktreeParentEntry(WorktreeParentPreset::custom, trimmed));
}

void GitWorkspaceViewModel::removeWorktreeParent(const QString &id)
{
    if (m_worktreeParentEntries.size() < 2)
        return;
    QList<WorktreeParentEntry> entries = m_worktreeParentEntries;
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const WorktreeParentEntry &e) { return e.id() == id; });
    if (it == entries.end())
        return;
    entries.erase(it);
    setWorktreeParentEntries(entries);
    if (m_activeWorktreeParentID == id)
        setActiveWorktreeParentID(entries.first().id());
    saveWorktreeParentEntries();
    applyActiveWorktreeParent();
}

std::optional<QString> GitWorkspaceViewModel::worktreeTargetPath(const QString &parentDirectory,
                                                                 const QString &directoryName)
{
    const QString parent = FilePaths::standardized(parentDirectory);
    const QString target = FilePaths::standardized(parent + QLatin1Char('/') + directoryName);
    const QString prefix = parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/');
    if (!target.startsWith(prefix) || target.size() == prefix.size())
        return std::nullopt;
    return target;
}

// ---- Commands ----------------------------------------------------------------------------

QFuture<void> GitWorkspaceViewModel::addWorktree(const QString &directoryName, const QString &sourceBranch,
                                                 const std::optional<QString> &newBranchName,
                                                 const std::optional<QString> &parentDirectory)
{
    if (!m_repositoryPath)
        return QtFuture::makeReadyFuture();
    const QString name = directoryName.trimmed();
    if (name.isEmpty()) {
        setNoticeMessage(QStringLiteral("Worktree 目录名称不能为空"));
        return QtFuture::makeReadyFuture();
    }
    const QString parent = FilePaths::standardized(parentDirectory.value_or(m_worktreeParentDirectory));
    const std::optional<QString> target = worktreeTargetPath(parent, name);
    if (!target) {
        setNoticeMessage(QStringLiteral("Worktree 必须创建在指定父级目录内"));
        return QtFuture::makeReadyFuture();
    }
    return runOperationFuture(
        {std::nullopt, QStringLiteral("Worktree ") + name + QStringLiteral(" 已创建")},
        [parent, target = *target, sourceBranch, newBranchName](const QString &path, const ProgressHandler &) {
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
    return runOperationFuture({std::nullopt, QStringLiteral("已清理失效的 Worktree 记录")},
                              [](const QString &path, const ProgressHandler &) { GitWorkspaceService::pruneWorktrees(path); });
}

QFuture<void> GitWorkspaceViewModel::setWorktreeLocked(const QString &worktreePath, bool locked)
{
    return runOperationFuture({std::nullopt, locked ? QStringLiteral("Worktree 已锁定") : QStringLiteral("Worktree 已解锁")},
                              [worktreePath, locked](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::setWorktreeLocked(worktreePath, locked, path);
                              });
}

QFuture<void> GitWorkspaceViewModel::repairWorktrees()
{
    QStringList paths;
    for (const GitWorktreeInfo &worktree : m_snapshot.worktrees)
        paths << worktree.path;
    return runOperationFuture({std::nullopt, QStringLiteral("Worktree 元数据已修复")},
                              [paths](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::repairWorktrees(paths, path);
                              });
}
