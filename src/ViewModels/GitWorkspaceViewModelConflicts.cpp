// Conflicts of an operation in progress, and continuing, skipping or aborting it.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Services/Git/GitError.h"
#include "Services/Git/GitWorkspaceService.h"
#include "Platform/Outcome.h"

QFuture<void> GitWorkspaceViewModel::loadConflict(const QString &path)
{
    if (!m_repositoryPath)
        return QtFuture::makeReadyFuture();
    // The repository path is copied for the pool task. The ticket combines the next conflict-load
    // sequence number with the open-repository ticket.
    const QString repositoryPath = *m_repositoryPath;
    // Only the newest pick for the repository still open may publish.
    return Async::runLatest(
        this, RequestTicket::next(m_conflictLoads) & openRepositoryTicket(),
        [path, repositoryPath] { return GitWorkspaceService::conflictContent(path, repositoryPath); },
        [this](const Outcome<GitConflictContent> &outcome) {
            // On success the loaded content becomes the selected conflict; a failure is shown
            // instead.
            if (outcome.succeeded())
                setSelectedConflict(*outcome.value);
            else
                showFailure(outcome.error);
        });
}

QFuture<void> GitWorkspaceViewModel::resolveConflict(const QString &path, const QString &result)
{
    // There is no repository check here, and the result text is written as given.
    return futureFromCallback([this, path, result](Done done) {
        runOperation(
            {std::nullopt, QStringLiteral("冲突文件已标记为解决")},
            [path, result](const QString &repositoryPath, const ProgressHandler &) {
                GitWorkspaceService::resolveConflict(path, result, repositoryPath);
            },
            [this, done](bool succeeded) {
                // The selection is cleared only on success, so a failed resolve leaves the
                // conflict open in the editor.
                if (succeeded)
                    setSelectedConflict(std::nullopt);
                done();
            });
    });
}

QFuture<void> GitWorkspaceViewModel::acceptConflictSide(const QString &path, bool side)
{
    // The call only acts on the conflict that is currently selected; any other path is ignored.
    if (!m_repositoryPath || !m_selectedConflict || m_selectedConflict->path != path)
        return QtFuture::makeReadyFuture();
    // true picks the current side and false picks the incoming side.
    const auto chosen = side ? GitWorkspaceService::ConflictSide::current : GitWorkspaceService::ConflictSide::incoming;
    return futureFromCallback([this, path, chosen](Done done) {
        runOperation(
            {std::nullopt, QStringLiteral("冲突文件已标记为解决")},
            [path, chosen](const QString &repositoryPath, const ProgressHandler &) {
                // From the index, not from the decoded text: bytes, line ends and
                // mode stay as recorded; a side that deleted the file deletes it.
                GitWorkspaceService::acceptConflictSide(path, chosen, repositoryPath);
            },
            [this, done](bool succeeded) {
                if (succeeded)
                    setSelectedConflict(std::nullopt);
                done();
            });
    });
}

QFuture<void> GitWorkspaceViewModel::continueOperation()
{
    if (!m_repositoryPath || !m_snapshot.operationStatus)
        return QtFuture::makeReadyFuture();
    // The operation kind comes from the snapshot, so the service continues whichever operation the
    // last refresh reported.
    const GitOperationKind kind = m_snapshot.operationStatus->kind;
    OperationSpec spec{std::nullopt, title(kind) + QStringLiteral("已继续")};
    // Continuing may stop on new conflicts, so the view is refreshed even after a failure in order
    // to show them.
    spec.refreshAfterFailure = true;
    spec.mayStopOnConflicts = true;
    return runOperationFuture(spec, [kind](const QString &path, const ProgressHandler &) {
        GitWorkspaceService::continueOperation(kind, path);
    });
}

QFuture<void> GitWorkspaceViewModel::skipOperation()
{
    if (!m_repositoryPath || !m_snapshot.operationStatus)
        return QtFuture::makeReadyFuture();
    const GitOperationKind kind = m_snapshot.operationStatus->kind;
    // Skip uses the same flags as continue, because the next commit may also conflict.
    OperationSpec spec{std::nullopt, QStringLiteral("已跳过当前提交")};
    spec.refreshAfterFailure = true;
    spec.mayStopOnConflicts = true;
    return runOperationFuture(
        spec, [kind](const QString &path, const ProgressHandler &) { GitWorkspaceService::skipOperation(kind, path); });
}

QFuture<void> GitWorkspaceViewModel::abortOperation()
{
    if (!m_repositoryPath || !m_snapshot.operationStatus)
        return QtFuture::makeReadyFuture();
    const GitOperationKind kind = m_snapshot.operationStatus->kind;
    // Abort sets neither flag; the notice only adds the aborted text to the operation's title.
    return runOperationFuture(
        {std::nullopt, title(kind) + QStringLiteral("已中止")},
        [kind](const QString &path, const ProgressHandler &) { GitWorkspaceService::abortOperation(kind, path); });
}
