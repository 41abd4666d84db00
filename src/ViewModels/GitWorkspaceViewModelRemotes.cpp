// Fetch, pull, push and the tag pushes: the operations that stream git's progress.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Services/Git/GitWorkspaceService.h"
#include "Platform/Outcome.h"

namespace {
// Shared by every operation here that needs a remote and finds none through defaultRemoteName.
const QString noRemoteNotice = QStringLiteral("当前仓库没有可用远端");
}

QFuture<void> GitWorkspaceViewModel::fetch(const std::optional<QString> &remote)
{
    // With no remote named, the title uses a fallback label covering all remotes. Because the
    // title is set, runOperation builds a progressReporter, so git's lines appear as the banner's
    // detail.
    const QString title = QStringLiteral("正在抓取 ") + remote.value_or(QStringLiteral("全部远端"));
    return runOperationFuture({title, QStringLiteral("远端信息已更新")},
                              [remote](const QString &path, const ProgressHandler &progress) {
                                  GitWorkspaceService::fetch(remote, path, progress);
                              });
}

// Checks, in order, on the GUI thread before any process starts: an open repository, a default
// remote, and a branch when needsBranch. Refusals go through refuse with the caller's Refusal.
QFuture<void> GitWorkspaceViewModel::remoteOperation(
    bool needsBranch, const QString &detachedNotice, const QString &titlePrefix, const QString &successNotice,
    bool mayStopOnConflicts, const Refusal &refused,
    std::function<void(const QString &, const QString &, const QString &, const ProgressHandler &)> call)
{
    // No repository: a ready future and no notice at all, unlike a missing remote.
    if (!m_repositoryPath)
        return QtFuture::makeReadyFuture();
    const std::optional<QString> remote = defaultRemoteName();
    if (!remote) {
        refuse(refused, noRemoteNotice);
        return QtFuture::makeReadyFuture();
    }
    const QString branch = m_snapshot.currentBranch;
    // The snapshot names a detached HEAD "HEAD（分离）"; checked before any process starts.
    if (needsBranch && branch.startsWith(QLatin1String("HEAD"))) {
        refuse(refused, detachedNotice);
        return QtFuture::makeReadyFuture();
    }
    // For example, prefix "正在拉取 ", remote "origin" and branch "main" give the title "正在拉取
    // origin/main".
    const QString title = titlePrefix + *remote + u'/' + branch;
    OperationSpec spec{title, successNotice};
    spec.mayStopOnConflicts = mayStopOnConflicts;
    // With a Refusal, runOperation refreshes first after a failure with a notice. The notice then
    // goes to the sheet unless the refreshed snapshot shows an operation in progress, in which
    // case it goes to the window.
    spec.refused = refused;
    return runOperationFuture(spec,
                              [call, remote = *remote, branch](const QString &path, const ProgressHandler &progress) {
                                  call(path, remote, branch, progress);
                              });
}

QFuture<void> GitWorkspaceViewModel::pull(const std::optional<GitPullStrategy> &strategy, const Refusal &refused)
{
    // An explicit strategy wins; otherwise the view model's stored pull strategy is used.
    const GitPullStrategy chosen = strategy.value_or(m_pullStrategy);
    // Pull may stop on conflicts, so a pull that leaves conflicted files ends with the
    // conflict-stop notice and a refresh.
    return remoteOperation(
        true, QStringLiteral("分离 HEAD 状态下不能直接拉取当前分支"), QStringLiteral("正在拉取 "),
        QStringLiteral("当前分支已拉取到最新"), true, refused,
        [chosen](const QString &path, const QString &remote, const QString &branch, const ProgressHandler &progress) {
            GitWorkspaceService::pull(remote, branch, chosen, path, progress);
        });
}

QFuture<void> GitWorkspaceViewModel::push()
{
    // Push passes an empty Refusal and cannot stop on conflicts, so its failures reach the window
    // notice.
    return remoteOperation(
        true, QStringLiteral("分离 HEAD 状态下不能直接推送当前分支"), QStringLiteral("正在推送 "),
        QStringLiteral("当前分支已推送"), false, {},
        [](const QString &path, const QString &remote, const QString &branch, const ProgressHandler &progress) {
            GitWorkspaceService::push(remote, branch, path, progress);
        });
}

QFuture<void> GitWorkspaceViewModel::pushTag(const QString &tag)
{
    // Unlike remoteOperation, no open repository also ends here with the no-remote notice, and
    // there is no branch or detached-HEAD check.
    const std::optional<QString> remote = m_repositoryPath ? defaultRemoteName() : std::nullopt;
    if (!remote) {
        setNoticeMessage(noRemoteNotice);
        return QtFuture::makeReadyFuture();
    }
    // The remote is resolved now, so the success notice names the remote the tag was pushed to.
    return runOperationFuture(
        {QStringLiteral("正在推送标签 ") + tag, QStringLiteral("标签 ") + tag + QStringLiteral(" 已推送到 ") + *remote},
        [tag, remote = *remote](const QString &path, const ProgressHandler &progress) {
            GitWorkspaceService::pushTag(tag, remote, path, progress);
        });
}

QFuture<void> GitWorkspaceViewModel::pushAllTags()
{
    const std::optional<QString> remote = m_repositoryPath ? defaultRemoteName() : std::nullopt;
    if (!remote) {
        setNoticeMessage(noRemoteNotice);
        return QtFuture::makeReadyFuture();
    }
    return runOperationFuture(
        {QStringLiteral("正在推送全部标签到 ") + *remote, QStringLiteral("全部标签已推送到 ") + *remote},
        [remote = *remote](const QString &path, const ProgressHandler &progress) {
            GitWorkspaceService::pushTags(remote, path, progress);
        });
}
