// Branch operations, the switch preflight and the pending switch.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Services/Git/GitWorkspaceService.h"
#include "ViewModels/GitWorkspaceViewModelSupport.h"
#include "Platform/Outcome.h"

QFuture<void> GitWorkspaceViewModel::createBranch(const QString &name, const QString &startPoint)
{
    return runOperationFuture({std::nullopt, QStringLiteral("分支 ") + name + QStringLiteral(" 已创建并切换")},
                              [name, startPoint](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::createAndSwitchBranch(name, startPoint, path);
                              });
}

QFuture<void> GitWorkspaceViewModel::switchBranch(const QString &name)
{
    if (!m_repositoryPath || name == m_snapshot.currentBranch)
        return QtFuture::makeReadyFuture();
    const QString path = *m_repositoryPath;
    const quint64 generation = m_repositoryGeneration.current();
    return futureFromCallback([this, name, path, generation](Done done) {
        runCaught([name, path] { return GitWorkspaceService::branchSwitchPreflight(name, std::nullopt, path); })
            .then(this, [this, name, generation, done](const Outcome<BranchSwitchPreflight> &outcome) {
                if (!m_repositoryGeneration.isCurrent(generation))
                    return done();
                if (!outcome.succeeded()) {
                    setNoticeMessage(errorText(outcome.error));
                    return done();
                }
                const BranchSwitchPreflight &preflight = *outcome.value;
                if (preflight.occupiedWorktreePath || !preflight.dirtyPaths.isEmpty()) {
                    setPendingBranchSwitch(preflight);
                    return done();
                }
                runOperation({std::nullopt, QStringLiteral("已切换到 ") + name},
                             [name](const QString &repo, const ProgressHandler &) {
                                 GitWorkspaceService::switchBranch(name, BranchSwitchMode::direct, repo);
                             },
                             [done](bool) { done(); });
            });
    });
}

QFuture<void> GitWorkspaceViewModel::checkoutRemoteBranch(const QString &remoteBranch, const QString &localName)
{
    if (!m_repositoryPath)
        return QtFuture::makeReadyFuture();
    const QString trimmed = localName.trimmed();
    if (trimmed.isEmpty()) {
        setNoticeMessage(QStringLiteral("本地分支名称不能为空"));
        return QtFuture::makeReadyFuture();
    }
    for (const Branch &branch : m_snapshot.localBranches) {
        if (branch.name != trimmed)
            continue;
        if (branch.upstreamBranch == remoteBranch)
            return switchBranch(trimmed);
        setNoticeMessage(QStringLiteral("本地分支 ") + trimmed + QStringLiteral(" 已存在且未跟踪 ") + remoteBranch
                         + QStringLiteral("，请换一个名称"));
        return QtFuture::makeReadyFuture();
    }
    const QString path = *m_repositoryPath;
    const quint64 generation = m_repositoryGeneration.current();
    return futureFromCallback([this, remoteBranch, trimmed, path, generation](Done done) {
        runCaught([=] { return GitWorkspaceService::branchSwitchPreflight(trimmed, remoteBranch, path); })
            .then(this, [this, remoteBranch, trimmed, generation, done](const Outcome<BranchSwitchPreflight> &outcome) {
                if (!m_repositoryGeneration.isCurrent(generation))
                    return done();
                if (!outcome.succeeded()) {
                    setNoticeMessage(errorText(outcome.error));
                    return done();
                }
                if (!outcome.value->dirtyPaths.isEmpty()) {
                    setPendingBranchSwitch(*outcome.value);
                    return done();
                }
                runOperation({std::nullopt,
                              QStringLiteral("已将 ") + remoteBranch + QStringLiteral(" 检出为 ") + trimmed},
                             [remoteBranch, trimmed](const QString &repo, const ProgressHandler &) {
                                 GitWorkspaceService::checkoutRemoteBranch(remoteBranch, trimmed,
                                                                           BranchSwitchMode::direct, repo);
                             },
                             [done](bool) { done(); });
            });
    });
}

QFuture<void> GitWorkspaceViewModel::confirmPendingBranchSwitch(BranchSwitchMode mode)
{
    if (!m_repositoryPath || !m_pendingBranchSwitch)
        return QtFuture::makeReadyFuture();
    const BranchSwitchPreflight pending = *m_pendingBranchSwitch;
    if (pending.occupiedWorktreePath) {
        setNoticeMessage(QStringLiteral("分支 ") + pending.targetBranch + QStringLiteral(" 已在另一 Worktree 使用：")
                         + *pending.occupiedWorktreePath);
        setPendingBranchSwitch(std::nullopt);
        return QtFuture::makeReadyFuture();
    }
    const QString success = pending.sourceRemoteBranch
        ? QStringLiteral("已将 ") + *pending.sourceRemoteBranch + QStringLiteral(" 检出为 ") + pending.targetBranch
        : QStringLiteral("已切换到 ") + pending.targetBranch;
    if (m_isRunningOperation) {
        setPendingBranchSwitch(std::nullopt);
        return QtFuture::makeReadyFuture();
    }
    return futureFromCallback([this, pending, mode, success](Done done) {
        runOperation({std::nullopt, success},
                     [pending, mode](const QString &repo, const ProgressHandler &) {
                         if (pending.sourceRemoteBranch)
                             GitWorkspaceService::checkoutRemoteBranch(*pending.sourceRemoteBranch,
                                                                       pending.targetBranch, mode, repo);
                         else
                             GitWorkspaceService::switchBranch(pending.targetBranch, mode, repo);
                     },
                     [this, done](bool) {
                         setPendingBranchSwitch(std::nullopt);
                         done();
                     });
    });
}

void GitWorkspaceViewModel::cancelPendingBranchSwitch()
{
    setPendingBranchSwitch(std::nullopt);
}

QFuture<void> GitWorkspaceViewModel::renameBranch(const QString &oldName, const QString &newName)
{
    return runOperationFuture({std::nullopt, QStringLiteral("分支已重命名为 ") + newName},
                              [oldName, newName](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::renameBranch(oldName, newName, path);
                              });
}

QFuture<void> GitWorkspaceViewModel::deleteBranch(const QString &name, bool force)
{
    return runOperationFuture({std::nullopt, QStringLiteral("分支 ") + name + QStringLiteral(" 已删除")},
                              [name, force](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::deleteBranch(name, force, path);
                              });
}

QFuture<void> GitWorkspaceViewModel::setUpstream(const QString &branch, const QString &upstream)
{
    return runOperationFuture({std::nullopt, QStringLiteral("已设置跟踪分支 ") + upstream},
                              [branch, upstream](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::setUpstream(branch, upstream, path);
                              });
}

QFuture<void> GitWorkspaceViewModel::merge(const QString &branch)
{
    // A conflicted merge is in the snapshot by the time its error is shown.
    return runOperationFuture({std::nullopt, QStringLiteral("分支 ") + branch + QStringLiteral(" 已合并"), true},
                              [branch](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::merge(branch, path);
                              });
}

QFuture<void> GitWorkspaceViewModel::rebase(const QString &onto)
{
    return runOperationFuture({std::nullopt, QStringLiteral("当前分支已变基到 ") + onto, true},
                              [onto](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::rebase(onto, path);
                              });
}

QFuture<bool> GitWorkspaceViewModel::applyHistoryOperation(GitHistoryOperation operation, const QString &commit)
{
    const QString shortHash = commit.left(8);
    QString notice;
    switch (operation) {
    case GitHistoryOperation::merge:
        notice = QStringLiteral("提交 ") + shortHash + QStringLiteral(" 已合并到当前分支");
        break;
    case GitHistoryOperation::rebase:
        notice = QStringLiteral("当前分支已变基到 ") + shortHash;
        break;
    case GitHistoryOperation::cherryPick:
        notice = QStringLiteral("提交 ") + shortHash + QStringLiteral(" 已拣选到当前分支");
        break;
    }
    return futureFromCallback<bool>([this, operation, commit, notice](std::function<void(const bool &)> done) {
        runOperation({std::nullopt, notice, true},
                     [operation, commit](const QString &path, const ProgressHandler &) {
                         GitWorkspaceService::applyHistoryOperation(operation, commit, path);
                     },
                     [done](bool succeeded) { done(succeeded); });
    });
}
