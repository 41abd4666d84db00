// Branch operations, the switch preflight and the pending switch.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Services/Git/GitWorkspaceService.h"
#include "Platform/Outcome.h"

namespace {

// "本地分支 <name> 已存在，请换一个名称" when a local branch of the snapshot has the trimmed name.
std::optional<QString> takenBranchName(const GitWorkspaceSnapshot &snapshot, const QString &name)
{
    // The name is trimmed and then compared exactly, case included, against the local branches of
    // the given snapshot only; for example " feature " matches an existing "feature".
    const QString trimmed = name.trimmed();
    for (const Branch &branch : snapshot.localBranches) {
        if (branch.name == trimmed)
            return QStringLiteral("本地分支 ") + trimmed + QStringLiteral(" 已存在，请换一个名称");
    }
    return std::nullopt;
}

} // namespace

QFuture<void> GitWorkspaceViewModel::createBranch(const QString &name, const QString &startPoint,
                                                  const Refusal &refused)
{
    // With no repository open the call ends at once, and no refusal is reported.
    if (!m_repositoryPath)
        return QtFuture::makeReadyFuture();
    // A name that is already taken is refused here, before any operation is queued, and the
    // returned future is already finished.
    if (const std::optional<QString> taken = takenBranchName(m_snapshot, name)) {
        refuse(refused, *taken);
        return QtFuture::makeReadyFuture();
    }
    // The spec has no progress title, a success notice, both flags false, and the caller's refusal
    // handler. The operation body runs with the path that runOperationFuture supplies.
    return runOperationFuture(
        {std::nullopt, QStringLiteral("分支 ") + name + QStringLiteral(" 已创建并切换"), false, false, refused},
        [name, startPoint](const QString &path, const ProgressHandler &) {
            // The name is passed untrimmed, as given, so only the duplicate check above sees the
            // trimmed form.
            GitWorkspaceService::createAndSwitchBranch(name, startPoint, path);
        });
}

namespace {

QString switchNotice(const std::optional<QString> &sourceRemoteBranch, const QString &targetBranch)
{
    // A remote source gives the "checked out as" notice, for example origin/dev as dev; without
    // one the notice only names the target branch.
    return sourceRemoteBranch
        ? QStringLiteral("已将 ") + *sourceRemoteBranch + QStringLiteral(" 检出为 ") + targetBranch
        : QStringLiteral("已切换到 ") + targetBranch;
}

// The direct path and the confirmed pending path both use this helper, so a remote source always
// means checkoutRemoteBranch and otherwise switchBranch.
void carryOutSwitch(const std::optional<QString> &sourceRemoteBranch, const QString &targetBranch,
                    BranchSwitchMode mode, const QString &repositoryPath)
{
    if (sourceRemoteBranch)
        GitWorkspaceService::checkoutRemoteBranch(*sourceRemoteBranch, targetBranch, mode, repositoryPath);
    else
        GitWorkspaceService::switchBranch(targetBranch, mode, repositoryPath);
}

} // namespace

QFuture<void> GitWorkspaceViewModel::switchBranch(const QString &name)
{
    // Switching to the branch the snapshot already marks as current does nothing.
    if (!m_repositoryPath || name == m_snapshot.currentBranch)
        return QtFuture::makeReadyFuture();
    // No refusal handler is passed, so a preflight failure goes to showFailure. The future
    // finishes when done runs, which is after the switch or once it is left pending.
    return futureFromCallback([this, name](Done done) { runAfterPreflight(std::nullopt, name, std::move(done)); });
}

QFuture<void> GitWorkspaceViewModel::checkoutRemoteBranch(const QString &remoteBranch, const QString &localName,
                                                          const Refusal &refused)
{
    if (!m_repositoryPath)
        return QtFuture::makeReadyFuture();
    // Only the trimmed local name is checked and used from here on.
    const QString trimmed = localName.trimmed();
    if (trimmed.isEmpty()) {
        refuse(refused, QStringLiteral("本地分支名称不能为空"));
        return QtFuture::makeReadyFuture();
    }
    // Suppose a local branch named "dev" already tracks origin/dev. Checking out origin/dev as
    // "dev" then becomes a plain switch to "dev". If "dev" tracks something else, or nothing, the
    // request is refused.
    for (const Branch &branch : m_snapshot.localBranches) {
        if (branch.name != trimmed)
            continue;
        if (branch.upstreamBranch == remoteBranch)
            return switchBranch(trimmed);
        refuse(refused,
               QStringLiteral("本地分支 ") + trimmed + QStringLiteral(" 已存在且未跟踪 ") + remoteBranch
                   + QStringLiteral("，请换一个名称"));
        return QtFuture::makeReadyFuture();
    }
    // When no local branch has this name, the preflight runs with the remote branch as the source.
    return futureFromCallback([this, remoteBranch, trimmed, refused](Done done) {
        runAfterPreflight(remoteBranch, trimmed, std::move(done), refused);
    });
}

// A switch that would touch uncommitted files, or a branch checked out in another worktree,
// waits for the user's choice in pendingBranchSwitch; anything else is carried out at once.
void GitWorkspaceViewModel::runAfterPreflight(const std::optional<QString> &sourceRemoteBranch,
                                              const QString &targetBranch, Done done, const Refusal &refused)
{
    // The optional is dereferenced without a check, so every caller must first make sure a
    // repository is open. The path is copied so that the pool task does not read the member.
    const QString path = *m_repositoryPath;
    runCaught([sourceRemoteBranch, targetBranch, path] {
        return GitWorkspaceService::branchSwitchPreflight(targetBranch, sourceRemoteBranch, path);
    })
        .then(this,
              [this, ticket = openRepositoryTicket(), sourceRemoteBranch, targetBranch, done,
               refused](const Outcome<BranchSwitchPreflight> &outcome) {
                  // The ticket is taken when the continuation is attached. If another repository
                  // is opened before the preflight returns, the result is dropped, but done still
                  // runs so the caller's future finishes.
                  if (!ticket.isCurrent())
                      return done();
                  // A refusal handler receives every error except a cancellation. A cancellation,
                  // and any failure when there is no handler, goes to showFailure.
                  if (!outcome.succeeded()) {
                      if (refused && !isCancellation(outcome.error))
                          refused(describeError(outcome.error));
                      else
                          showFailure(outcome.error);
                      return done();
                  }
                  const BranchSwitchPreflight &preflight = *outcome.value;
                  // Either condition parks the preflight as pending and finishes at once without
                  // switching. The switch then waits for confirmPendingBranchSwitch or
                  // cancelPendingBranchSwitch.
                  if (preflight.occupiedWorktreePath || !preflight.dirtyPaths.isEmpty()) {
                      setPendingBranchSwitch(preflight);
                      return done();
                  }
                  // A clean switch runs in direct mode. done runs whether the operation succeeded
                  // or not.
                  runOperation(
                      {std::nullopt, switchNotice(sourceRemoteBranch, targetBranch), false, false, refused},
                      [sourceRemoteBranch, targetBranch](const QString &repo, const ProgressHandler &) {
                          carryOutSwitch(sourceRemoteBranch, targetBranch, BranchSwitchMode::direct, repo);
                      },
                      [done](bool) { done(); });
              });
}

QFuture<void> GitWorkspaceViewModel::confirmPendingBranchSwitch(BranchSwitchMode mode)
{
    // With nothing pending, or no repository open, there is nothing to confirm.
    if (!m_repositoryPath || !m_pendingBranchSwitch)
        return QtFuture::makeReadyFuture();
    // The preflight is copied because the pending value is cleared before the operation's lambdas
    // use it.
    const BranchSwitchPreflight pending = *m_pendingBranchSwitch;
    // A branch held by another worktree cannot be switched to in any mode. The user is told which
    // worktree path holds it, and the pending switch is dropped.
    if (pending.occupiedWorktreePath) {
        setNoticeMessage(QStringLiteral("分支 ") + pending.targetBranch + QStringLiteral(" 已在另一 Worktree 使用：")
                         + *pending.occupiedWorktreePath);
        setPendingBranchSwitch(std::nullopt);
        return QtFuture::makeReadyFuture();
    }
    // If another operation is running, the pending switch is discarded without a switch and
    // without a notice.
    if (m_isRunningOperation) {
        setPendingBranchSwitch(std::nullopt);
        return QtFuture::makeReadyFuture();
    }
    return futureFromCallback([this, pending, mode](Done done) {
        // The spec carries no refusal handler, so failures take the default path. The pending
        // switch is cleared only after the operation ends, whether it succeeded or failed.
        runOperation(
            {std::nullopt, switchNotice(pending.sourceRemoteBranch, pending.targetBranch)},
            [pending, mode](const QString &repo, const ProgressHandler &) {
                carryOutSwitch(pending.sourceRemoteBranch, pending.targetBranch, mode, repo);
            },
            [this, done](bool) {
                setPendingBranchSwitch(std::nullopt);
                done();
            });
    });
}

void GitWorkspaceViewModel::cancelPendingBranchSwitch()
{
    // Only the pending state is dropped; nothing is run against the repository.
    setPendingBranchSwitch(std::nullopt);
}

QFuture<void> GitWorkspaceViewModel::renameBranch(const QString &oldName, const QString &newName,
                                                  const Refusal &refused)
{
    if (!m_repositoryPath)
        return QtFuture::makeReadyFuture();
    // The duplicate check is skipped when the trimmed new name equals the old one. Otherwise
    // renaming "main" to "main " would be refused because of its own name. newName still reaches
    // the service and the notice untrimmed.
    if (newName.trimmed() != oldName) {
        if (const std::optional<QString> taken = takenBranchName(m_snapshot, newName)) {
            refuse(refused, *taken);
            return QtFuture::makeReadyFuture();
        }
    }
    return runOperationFuture({std::nullopt, QStringLiteral("分支已重命名为 ") + newName, false, false, refused},
                              [oldName, newName](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::renameBranch(oldName, newName, path);
                              });
}

QFuture<void> GitWorkspaceViewModel::deleteBranch(const QString &name, bool force)
{
    // Unlike create and rename, nothing is checked against the snapshot. force is passed through
    // to the service unchanged.
    return runOperationFuture({std::nullopt, QStringLiteral("分支 ") + name + QStringLiteral(" 已删除")},
                              [name, force](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::deleteBranch(name, force, path);
                              });
}

QFuture<void> GitWorkspaceViewModel::setUpstream(const QString &branch, const QString &upstream)
{
    // The notice names the upstream, not the branch being configured.
    return runOperationFuture({std::nullopt, QStringLiteral("已设置跟踪分支 ") + upstream},
                              [branch, upstream](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::setUpstream(branch, upstream, path);
                              });
}

QFuture<void> GitWorkspaceViewModel::merge(const QString &branch)
{
    // A conflicted merge is in the snapshot by the time its error is shown.
    return runOperationFuture(
        {std::nullopt, QStringLiteral("分支 ") + branch + QStringLiteral(" 已合并"), true, true},
        [branch](const QString &path, const ProgressHandler &) { GitWorkspaceService::merge(branch, path); });
}

QFuture<void> GitWorkspaceViewModel::rebase(const QString &onto)
{
    return runOperationFuture(
        {std::nullopt, QStringLiteral("当前分支已变基到 ") + onto, true, true},
        [onto](const QString &path, const ProgressHandler &) { GitWorkspaceService::rebase(onto, path); });
}

QFuture<bool> GitWorkspaceViewModel::applyHistoryOperation(GitHistoryOperation operation, const QString &commit)
{
    // The notice uses the first 8 characters of the commit; a shorter string is used whole.
    const QString shortHash = commit.left(8);
    // If operation is none of the three cases, the notice stays empty.
    QString notice;
    switch (operation) {
    case GitHistoryOperation::merge:
        notice = QStringLiteral("提交 ") + shortHash + QStringLiteral(" 已合并到当前分支");
        break;
    case GitHistoryOperation::rebase: notice = QStringLiteral("当前分支已变基到 ") + shortHash; break;
    case GitHistoryOperation::cherryPick:
        notice = QStringLiteral("提交 ") + shortHash + QStringLiteral(" 已拣选到当前分支");
        break;
    }
    // Unlike the void futures, this one resolves with the operation's success flag.
    return futureFromCallback<bool>([this, operation, commit, notice](std::function<void(const bool &)> done) {
        runOperation(
            {std::nullopt, notice, true, true},
            [operation, commit](const QString &path, const ProgressHandler &) {
                GitWorkspaceService::applyHistoryOperation(operation, commit, path);
            },
            [done](bool succeeded) { done(succeeded); });
    });
}
