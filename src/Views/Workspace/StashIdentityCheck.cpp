/*
 * Guards an action on a chosen stash against a stash list that moved. runChecked reads the list
 * again on a worker thread through refusal. Back on the context's thread, it either runs the
 * action or posts the refusal as the view model's notice and reloads the workspace, and then calls
 * done. refusal compares the commit now found at the reference with the chosen hash, and a
 * reference that is no longer listed also counts as moved.
 */
#include "Views/Workspace/StashIdentityCheck.h"

#include "Platform/AppError.h"
#include "Platform/Async.h"
#include "Services/Git/GitWorkspaceService.h"
#include "ViewModels/GitWorkspaceViewModel.h"

#include <QPointer>

namespace StashIdentityCheck {

QString movedNotice(const QString &reference)
{
    return QStringLiteral("贮藏列表已发生变化：") + reference
        + QStringLiteral(" 已不是所选的贮藏，操作已取消。请在刷新后的列表中重新选择。");
}

// The result depends only on the entry whose reference matches. For example, stash@{3} in a list
// that shrank to three entries (stash@{0}..stash@{2}) matches nothing and is refused as moved.
std::optional<QString> refusal(const QString &repositoryPath, const QString &reference, const QString &hash)
{
    const QList<GitStashInfo> stashes = GitWorkspaceService::loadStashes(repositoryPath);
    for (const GitStashInfo &stash : stashes) {
        if (stash.reference == reference)
            return stash.hash == hash ? std::nullopt : std::optional(movedNotice(reference));
    }
    return movedNotice(reference);
}

namespace {

struct Verdict {
    std::optional<QString> refusal;
};

} // namespace

void runChecked(QObject *context, GitWorkspaceViewModel *viewModel, const GitStashInfo &stash,
                std::function<QFuture<void>()> action, std::function<void()> done)
{
    auto finish = [done] {
        if (done)
            done();
    };
    // Without a repository or while another operation runs the view model drops the call
    // anyway; nothing to check.
    if (!viewModel->repositoryPath() || viewModel->isRunningOperation() || stash.hash.isEmpty()) {
        // The action still runs here unchecked, and done follows its future, so callers get the
        // same completion path as a checked run.
        action().then(context, finish);
        return;
    }
    const QString path = *viewModel->repositoryPath();
    const QString reference = stash.reference;
    const QString hash = stash.hash;
    // The view model may be destroyed while the worker reads the list, so it is held through a
    // guarded pointer.
    QPointer<GitWorkspaceViewModel> model(viewModel);
    Async::run([path, reference, hash]() -> Verdict {
        try {
            return {refusal(path, reference, hash)};
        } catch (...) {
            // A git failure becomes the refusal, so the action is withheld and the error text is
            // shown as the notice.
            return {describeError(std::current_exception())};
        }
    }).then(context, [model, path, action, finish](const Verdict &verdict) {
        // The view model is gone or now shows another repository, so the verdict no longer applies
        // and only done is called.
        if (!model || model->repositoryPath() != path)
            return finish();
        if (verdict.refusal) {
            model->setNoticeMessage(*verdict.refusal);
            model->refresh(WorkspaceRefreshScope::full);
            return finish();
        }
        // done waits for the action's future; with model as the context, the continuation is not
        // run once the view model is destroyed.
        action().then(model, finish);
    });
}

} // namespace StashIdentityCheck
