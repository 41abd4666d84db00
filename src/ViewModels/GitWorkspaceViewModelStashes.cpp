// Tags, and the stash screen: the selected stash with its files and diff, and the stash
// operations.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Services/Git/GitWorkspaceService.h"
#include "ViewModels/GitWorkspaceViewModelSupport.h"
#include "Platform/Outcome.h"

QFuture<void> GitWorkspaceViewModel::createTag(const QString &name, const QString &message)
{
    return runOperationFuture({std::nullopt, QStringLiteral("标签 ") + name + QStringLiteral(" 已创建")},
                              [name, message](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::createTag(name, message, path);
                              });
}

QFuture<void> GitWorkspaceViewModel::deleteTag(const QString &name)
{
    return runOperationFuture({std::nullopt, QStringLiteral("标签 ") + name + QStringLiteral(" 已删除")},
                              [name](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::deleteTag(name, path);
                              });
}

void GitWorkspaceViewModel::clearStashSelection()
{
    setSelectedStashReference(std::nullopt);
    setSelectedStashFiles({});
    setSelectedStashFilePath(std::nullopt);
    setSelectedStashDiff(std::nullopt);
}

QFuture<void> GitWorkspaceViewModel::selectStash(const QString &reference)
{
    return futureFromCallback([this, reference](Done done) { selectStashThen(reference, std::move(done)); });
}

void GitWorkspaceViewModel::selectStashThen(const QString &reference, Done done)
{
    if (!m_repositoryPath)
        return done();
    setSelectedStashReference(reference);
    setIsLoadingStashDetails(true);
    const QString path = *m_repositoryPath;
    const quint64 generation = m_repositoryGeneration.current();
    runCaught([reference, path] { return GitWorkspaceService::stashChangedFiles(reference, path); })
        .then(this, [this, reference, generation, done](const Outcome<QList<GitStashFile>> &outcome) {
            const bool stillSelected =
                m_repositoryGeneration.isCurrent(generation) && m_selectedStashReference == reference;
            if (!outcome.succeeded()) {
                if (stillSelected) {
                    setSelectedStashFiles({});
                    setSelectedStashFilePath(std::nullopt);
                    setSelectedStashDiff(std::nullopt);
                    setNoticeMessage(errorText(outcome.error));
                }
                setIsLoadingStashDetails(false);
                return done();
            }
            if (!stillSelected) {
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
            loadStashDiff(reference, *chosen, [this, done] {
                setIsLoadingStashDetails(false);
                done();
            });
        });
}

QFuture<void> GitWorkspaceViewModel::selectStashFile(const GitStashFile &file)
{
    if (!m_selectedStashReference)
        return QtFuture::makeReadyFuture();
    setSelectedStashFilePath(file.path);
    const QString reference = *m_selectedStashReference;
    return futureFromCallback([this, reference, file](Done done) { loadStashDiff(reference, file, std::move(done)); });
}

void GitWorkspaceViewModel::loadStashDiff(const QString &reference, const GitStashFile &file, Done done)
{
    if (!m_repositoryPath)
        return done();
    setIsLoadingStashDiff(true);
    const QString path = *m_repositoryPath;
    const quint64 generation = m_repositoryGeneration.current();
    runCaught([reference, file, path] { return GitWorkspaceService::stashFileDiff(reference, file, path); })
        .then(this, [this, reference, file, generation, done](const Outcome<FileDiff> &outcome) {
            const bool stillSelected = m_repositoryGeneration.isCurrent(generation)
                && m_selectedStashReference == reference && m_selectedStashFilePath == file.path;
            if (stillSelected) {
                if (outcome.succeeded()) {
                    setSelectedStashDiff(*outcome.value);
                } else {
                    setSelectedStashDiff(std::nullopt);
                    setNoticeMessage(errorText(outcome.error));
                }
            }
            setIsLoadingStashDiff(false);
            done();
        });
}

void GitWorkspaceViewModel::reselectNewestStash(Done done)
{
    if (m_snapshot.stashes.isEmpty()) {
        clearStashSelection();
        return done();
    }
    selectStashThen(m_snapshot.stashes.first().reference, std::move(done));
}

QFuture<void> GitWorkspaceViewModel::stashChanges(const QString &message, GitStashContentScope scope, bool keepIndex)
{
    return futureFromCallback([=, this](Done done) {
        runOperation({std::nullopt, QStringLiteral("当前变更已贮藏")},
                     [message, scope, keepIndex](const QString &path, const ProgressHandler &) {
                         GitWorkspaceService::stashPush(message, scope, keepIndex, path);
                     },
                     [this, done](bool succeeded) {
                         if (succeeded && !m_snapshot.stashes.isEmpty())
                             return selectStashThen(m_snapshot.stashes.first().reference, done);
                         done();
                     });
    });
}

QFuture<void> GitWorkspaceViewModel::applyStash(const QString &reference, bool restoreIndex)
{
    return runOperationFuture({std::nullopt, reference + QStringLiteral(" 已应用，贮藏记录仍然保留"), true},
                              [reference, restoreIndex](const QString &path, const ProgressHandler &) {
                                  GitWorkspaceService::stashApply(reference, restoreIndex, path);
                              });
}

QFuture<void> GitWorkspaceViewModel::popStash(const QString &reference, bool restoreIndex)
{
    return futureFromCallback([=, this](Done done) {
        runOperation({std::nullopt, reference + QStringLiteral(" 已弹出"), true},
                     [reference, restoreIndex](const QString &path, const ProgressHandler &) {
                         GitWorkspaceService::stashPop(reference, restoreIndex, path);
                     },
                     [this, done](bool succeeded) {
                         if (succeeded)
                             return reselectNewestStash(done);
                         done();
                     });
    });
}

QFuture<void> GitWorkspaceViewModel::branchFromStash(const QString &branchName, const QString &stashReference)
{
    return futureFromCallback([=, this](Done done) {
        runOperation({std::nullopt,
                      QStringLiteral("已从 ") + stashReference + QStringLiteral(" 创建并切换到 ") + branchName, true},
                     [branchName, stashReference](const QString &path, const ProgressHandler &) {
                         GitWorkspaceService::stashBranch(branchName, stashReference, path);
                     },
                     [this, done](bool succeeded) {
                         if (succeeded)
                             return reselectNewestStash(done);
                         done();
                     });
    });
}

QFuture<void> GitWorkspaceViewModel::dropStash(const QString &reference)
{
    return futureFromCallback([=, this](Done done) {
        runOperation({std::nullopt, reference + QStringLiteral(" 已删除")},
                     [reference](const QString &path, const ProgressHandler &) {
                         GitWorkspaceService::stashDrop(reference, path);
                     },
                     [this, done](bool succeeded) {
                         if (succeeded)
                             return reselectNewestStash(done);
                         done();
                     });
    });
}

QFuture<void> GitWorkspaceViewModel::clearStashes()
{
    return futureFromCallback([this](Done done) {
        runOperation({std::nullopt, QStringLiteral("全部贮藏记录已清空")},
                     [](const QString &path, const ProgressHandler &) { GitWorkspaceService::stashClear(path); },
                     [this, done](bool succeeded) {
                         if (succeeded)
                             clearStashSelection();
                         done();
                     });
    });
}
