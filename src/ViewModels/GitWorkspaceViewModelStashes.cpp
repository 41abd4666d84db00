// Tags, and the stash screen: the selected stash with its files and diff, and the stash
// operations.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Services/Git/GitWorkspaceService.h"
#include "Platform/Outcome.h"
#include "Platform/Published.h"

// The future resolves to the bool runOperation reports: false also when nothing ran because no
// repository is open or an operation is already running there.
QFuture<bool> GitWorkspaceViewModel::createTag(const QString &name, const QString &message, const Refusal &refused)
{
    return futureFromCallback<bool>([this, name, message, refused](std::function<void(const bool &)> done) {
        runOperation(
            {std::nullopt, QStringLiteral("标签 ") + name + QStringLiteral(" 已创建"), false, false, refused},
            [name, message](const QString &path, const ProgressHandler &) {
                GitWorkspaceService::createTag(name, message, path);
            },
            [done](bool created) { done(created); });
    });
}

QFuture<void> GitWorkspaceViewModel::deleteTag(const QString &name)
{
    return runOperationFuture(
        {std::nullopt, QStringLiteral("标签 ") + name + QStringLiteral(" 已删除")},
        [name](const QString &path, const ProgressHandler &) { GitWorkspaceService::deleteTag(name, path); });
}

// ---- The selected stash ----------------------------------------------------------------------

void GitWorkspaceViewModel::setSelectedStash(const std::optional<QString> &hash,
                                             const std::optional<QString> &reference)
{
    // Only the reference is published with a change signal; the hash is kept for identity and is
    // not shown.
    m_selectedStashHash = hash;
    publish(this, m_selectedStashReference, reference, &GitWorkspaceViewModel::selectedStashReferenceChanged);
}

void GitWorkspaceViewModel::setSelectedStashReference(const std::optional<QString> &reference)
{
    // Resolved against the stash list of the last refresh; a reference not in it leaves hash
    // empty, so identity falls back to the reference.
    std::optional<QString> hash;
    if (reference) {
        for (const GitStashInfo &stash : std::as_const(m_snapshot.stashes)) {
            if (stash.reference == *reference) {
                hash = stash.hash;
                break;
            }
        }
    }
    setSelectedStash(hash, reference);
}

std::optional<QString> GitWorkspaceViewModel::selectedStashIdentity() const
{
    // The hash wins because a reference such as stash@{1} moves when stashes are pushed or
    // dropped, while the commit hash stays the same.
    return m_selectedStashHash ? m_selectedStashHash : m_selectedStashReference;
}

void GitWorkspaceViewModel::clearStashSelection()
{
    setSelectedStash(std::nullopt, std::nullopt);
    setSelectedStashFiles({});
    setSelectedStashFilePath(std::nullopt);
    setSelectedStashDiff(std::nullopt);
}

// After a load: the selected stash keeps its selection at its new position; a stash gone
// meanwhile gives way to the newest one, its file list, file and diff cleared.
void GitWorkspaceViewModel::followSelectedStash(const QList<GitStashInfo> &stashes)
{
    // With no selection there is nothing to follow, even if the list changed.
    if (!m_selectedStashReference)
        return;
    for (const GitStashInfo &stash : stashes) {
        // Matched by hash when it is known, otherwise by reference text.
        const bool same =
            m_selectedStashHash ? stash.hash == *m_selectedStashHash : stash.reference == *m_selectedStashReference;
        // Still present: only its reference is updated to the new position; its files, file and
        // diff stay as they were.
        if (same)
            return setSelectedStash(stash.hash, stash.reference);
    }
    // Gone: the details are cleared. The newest stash is selected, but its files are not loaded
    // here.
    setSelectedStashFiles({});
    setSelectedStashFilePath(std::nullopt);
    setSelectedStashDiff(std::nullopt);
    if (stashes.isEmpty())
        setSelectedStash(std::nullopt, std::nullopt);
    else
        setSelectedStash(stashes.first().hash, stashes.first().reference);
}

QFuture<void> GitWorkspaceViewModel::selectStash(const QString &reference)
{
    // The future completes when selectStashThen calls done, after the file list and, if any, the
    // diff have loaded.
    return futureFromCallback([this, reference](Done done) { selectStashThen(reference, std::move(done)); });
}

void GitWorkspaceViewModel::selectStashThen(const QString &reference, Done done)
{
    if (!m_repositoryPath)
        return done();
    // The selection is set first, so the identity read below and the checks in the callbacks see
    // this stash.
    setSelectedStashReference(reference);
    setIsLoadingStashDetails(true);
    const QString path = *m_repositoryPath;
    // Read by the stash's commit when it is known, so a shifted list cannot swap the files.
    const QString stash = *selectedStashIdentity();
    // Runs on the pool; the result comes back to the GUI thread through then(this, ...).
    runCaught([stash, path] {
        return GitWorkspaceService::stashChangedFiles(stash, path);
    }).then(this, [this, ticket = openRepositoryTicket(), stash, done](const Outcome<QList<GitStashFile>> &outcome) {
        // Stale means the repository was reopened or switched (ticket) or another stash was
        // selected since; a stale result changes no selection state.
        const bool stillSelected = ticket.isCurrent() && selectedStashIdentity() == stash;
        if (!stillSelected || !outcome.succeeded()) {
            // Only a failure for the stash still selected clears its details and shows the error.
            if (stillSelected) {
                setSelectedStashFiles({});
                setSelectedStashFilePath(std::nullopt);
                setSelectedStashDiff(std::nullopt);
                showFailure(outcome.error);
            }
            setIsLoadingStashDetails(false);
            return done();
        }
        const QList<GitStashFile> &files = *outcome.value;
        setSelectedStashFiles(files);
        // A file of the same path stays selected across stashes.
        std::optional<GitStashFile> chosen;
        for (const GitStashFile &file : files) {
            if (m_selectedStashFilePath && file.path == *m_selectedStashFilePath) {
                chosen = file;
                break;
            }
        }
        if (!chosen && !files.isEmpty())
            chosen = files.first();
        setSelectedStashFilePath(chosen ? std::optional(chosen->path) : std::nullopt);
        if (!chosen) {
            setSelectedStashDiff(std::nullopt);
            setIsLoadingStashDetails(false);
            return done();
        }
        // The loading flag is cleared only after the diff load has finished, so the details count
        // as loading until both are in.
        loadStashDiff(stash, *chosen, [this, done] {
            setIsLoadingStashDetails(false);
            done();
        });
    });
}

QFuture<void> GitWorkspaceViewModel::selectStashFile(const GitStashFile &file)
{
    // With no stash selected, nothing is set and the future is already complete.
    const std::optional<QString> stash = selectedStashIdentity();
    if (!stash)
        return QtFuture::makeReadyFuture();
    // The path is set before loading because loadStashDiff drops any result whose file is no
    // longer the selected path.
    setSelectedStashFilePath(file.path);
    return futureFromCallback([this, stash = *stash, file](Done done) { loadStashDiff(stash, file, std::move(done)); });
}

void GitWorkspaceViewModel::loadStashDiff(const QString &stash, const GitStashFile &file, Done done)
{
    if (!m_repositoryPath)
        return done();
    setIsLoadingStashDiff(true);
    const QString path = *m_repositoryPath;
    // The read runs through Async::runLatest with the repository ticket. The result handler
    // updates the diff, and the continuation clears the loading flag and calls done.
    Async::runLatest(
        this, openRepositoryTicket(),
        [stash, file, path] { return GitWorkspaceService::stashFileDiff(stash, file, path); },
        [this, stash, file](const Outcome<FileDiff> &outcome) {
            // A result for a selection that has changed meanwhile is dropped, error included.
            if (selectedStashIdentity() != stash || m_selectedStashFilePath != file.path)
                return;
            // A failure clears the diff instead of leaving the previous file's diff on screen, and
            // shows the error.
            if (outcome.succeeded()) {
                setSelectedStashDiff(*outcome.value);
            } else {
                setSelectedStashDiff(std::nullopt);
                showFailure(outcome.error);
            }
        })
        .then(this, [this, done] {
            setIsLoadingStashDiff(false);
            done();
        });
}

void GitWorkspaceViewModel::reselectNewestStash(Done done)
{
    // Called after a stash operation that succeeded. runOperation has already run the full refresh
    // by then, so m_snapshot holds the new list.
    if (m_snapshot.stashes.isEmpty()) {
        clearStashSelection();
        return done();
    }
    // The first entry of the list is taken as the newest stash.
    selectStashThen(m_snapshot.stashes.first().reference, std::move(done));
}

// ---- Stash operations ------------------------------------------------------------------------

QFuture<void> GitWorkspaceViewModel::stashChanges(const QString &message, GitStashContentScope scope, bool keepIndex,
                                                  const Refusal &refused)
{
    // The body gets copies of the message, scope and flag, so it does not depend on the caller's
    // arguments once it runs on the pool.
    return futureFromCallback([=, this](Done done) {
        runOperation(
            {std::nullopt, QStringLiteral("当前变更已贮藏"), false, false, refused},
            [message, scope, keepIndex](const QString &path, const ProgressHandler &) {
                GitWorkspaceService::stashPush(message, scope, keepIndex, path);
            },
            [this, done](bool succeeded) {
                // On success the full refresh has already run before this callback, so the first
                // stash in the list is the one just pushed and is selected with its files.
                if (succeeded && !m_snapshot.stashes.isEmpty())
                    return selectStashThen(m_snapshot.stashes.first().reference, done);
                done();
            });
    });
}

// The stash is named to git by the position its commit has right before git runs; a stash
// gone by then is refused and the list reloaded.
QFuture<void> GitWorkspaceViewModel::runStashOperation(
    const GitStashInfo &stash, const QString &successNotice, bool reselect,
    std::function<void(const QString &reference, const QString &path)> call, const Refusal &refused)
{
    // Only the hash is carried to the body. The reference is looked up again on the pool right
    // before git runs, because positions may have moved since the list was shown.
    const QString hash = stash.hash;
    return futureFromCallback([=, this](Done done) {
        // The true flag asks for a refresh even after failure, so a stash that has vanished leads
        // to a reloaded list.
        runOperation(
            {std::nullopt, successNotice, true, false, refused},
            [hash, call](const QString &path, const ProgressHandler &) {
                // If the lookup fails, the operation fails like a git failure, with the notice
                // going to the sheet's Refusal when one is given.
                call(GitWorkspaceService::stashReference(hash, path), path);
            },
            [this, reselect, done](bool succeeded) {
                // Pop, branch and drop remove the stash, so the selection moves to the newest one.
                // Apply keeps the stash and the current selection.
                if (succeeded && reselect)
                    return reselectNewestStash(done);
                done();
            });
    });
}

QFuture<void> GitWorkspaceViewModel::applyStash(const GitStashInfo &stash, bool restoreIndex, const Refusal &refused)
{
    return runStashOperation(
        stash, stash.reference + QStringLiteral(" 已应用，贮藏记录仍然保留"), false,
        [restoreIndex](const QString &reference, const QString &path) {
            GitWorkspaceService::stashApply(reference, restoreIndex, path);
        },
        refused);
}

QFuture<void> GitWorkspaceViewModel::popStash(const GitStashInfo &stash, bool restoreIndex, const Refusal &refused)
{
    return runStashOperation(
        stash, stash.reference + QStringLiteral(" 已弹出"), true,
        [restoreIndex](const QString &reference, const QString &path) {
            GitWorkspaceService::stashPop(reference, restoreIndex, path);
        },
        refused);
}

QFuture<void> GitWorkspaceViewModel::branchFromStash(const QString &branchName, const GitStashInfo &stash,
                                                     const Refusal &refused)
{
    return runStashOperation(
        stash, QStringLiteral("已从 ") + stash.reference + QStringLiteral(" 创建并切换到 ") + branchName, true,
        [branchName](const QString &reference, const QString &path) {
            GitWorkspaceService::stashBranch(branchName, reference, path);
        },
        refused);
}

QFuture<void> GitWorkspaceViewModel::dropStash(const GitStashInfo &stash)
{
    // No Refusal is given, so a drop's failure goes to the window notice.
    return runStashOperation(
        stash, stash.reference + QStringLiteral(" 已删除"), true,
        [](const QString &reference, const QString &path) { GitWorkspaceService::stashDrop(reference, path); });
}

QFuture<void> GitWorkspaceViewModel::clearStashes()
{
    return futureFromCallback([this](Done done) {
        runOperation(
            {std::nullopt, QStringLiteral("全部贮藏记录已清空")},
            [](const QString &path, const ProgressHandler &) { GitWorkspaceService::stashClear(path); },
            [this, done](bool succeeded) {
                // With every stash gone, the selection and all its details are cleared directly
                // rather than reselected.
                if (succeeded)
                    clearStashSelection();
                done();
            });
    });
}
