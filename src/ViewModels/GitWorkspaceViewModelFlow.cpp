// Git Flow and submodules.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Services/Git/GitWorkspaceService.h"

QFuture<void> GitWorkspaceViewModel::initGitFlow(const GitFlowConfiguration &configuration)
{
    return runOperationFuture({std::nullopt, QStringLiteral("Git Flow 已初始化")},
                              [configuration](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::gitFlowInit(configuration, path);
                              });
}

// Copies the Git Flow settings from the last refresh and starts nothing when no repository is open
// or that refresh found no Git Flow configuration.
QFuture<void> GitWorkspaceViewModel::startGitFlowBranch(GitFlowBranchKind kind, const QString &name)
{
    // The settings as the last refresh saw them, not as git has them now.
    if (!m_repositoryPath || !m_snapshot.gitFlow.configuration)
        return QtFuture::makeReadyFuture();
    // The copy goes into the body by value, so the body, which runs off the GUI thread, never
    // reads m_snapshot there while a refresh may replace it.
    const GitFlowConfiguration configuration = *m_snapshot.gitFlow.configuration;
    return runOperationFuture({std::nullopt, title(kind) + QStringLiteral("分支已创建")},
                              [kind, name, configuration](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::gitFlowStart(kind, name, configuration, path);
                              });
}

QFuture<void> GitWorkspaceViewModel::finishGitFlowBranch(GitFlowBranchKind kind, const QString &name)
{
    if (!m_repositoryPath || !m_snapshot.gitFlow.configuration)
        return QtFuture::makeReadyFuture();
    const GitFlowConfiguration configuration = *m_snapshot.gitFlow.configuration;
    OperationSpec spec{std::nullopt, name + QStringLiteral(" 已完成并合并")};
    // A finish that stops on a conflict half way must show the merge now in progress.
    spec.refreshAfterFailure = true;
    // runBody then reads the operation status before and after; a finish that fails into a new
    // stop with conflicted files ends as a conflict stop with a count of files, not as git's
    // error.
    spec.mayStopOnConflicts = true;
    return runOperationFuture(spec, [kind, name, configuration](const QString &path, const ProgressHandler &) {
        GitWorkspaceService::gitFlowFinish(kind, name, configuration, path);
    });
}

QFuture<void> GitWorkspaceViewModel::updateSubmodules(const QStringList &paths)
{
    OperationSpec spec{std::nullopt, QStringLiteral("Submodule 已更新")};
    // defaultEnding passes this on as refreshFirst, so a failed update is followed by a full
    // refresh before its notice, as it is after a success.
    spec.refreshAfterFailure = true;
    return runOperationFuture(spec, [paths](const QString &path, const ProgressHandler &) {
        GitWorkspaceService::updateSubmodules(paths, path);
    });
}

// Without refreshAfterFailure, a failed sync ends without a refresh, with git's error as the
// notice.
QFuture<void> GitWorkspaceViewModel::syncSubmodules()
{
    return runOperationFuture(
        {std::nullopt, QStringLiteral("Submodule URL 已同步")},
        [](const QString &path, const ProgressHandler &) { GitWorkspaceService::syncSubmodules(path); });
}
