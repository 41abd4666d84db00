#include "ViewModels/MergeViewModel.h"

#include "Platform/AppError.h"
#include "Platform/Published.h"
#include "Platform/Outcome.h"

MergeViewModel::MergeViewModel(QObject *parent) : QObject(parent), mergeService(MergeService::shared()) {}

MergeViewModel::~MergeViewModel() = default;

void MergeViewModel::setSourceBranch(const QString &value) { publish(this, m_sourceBranch, value, &MergeViewModel::sourceBranchChanged); }
void MergeViewModel::setTargetBranch(const QString &value) { publish(this, m_targetBranch, value, &MergeViewModel::targetBranchChanged); }
void MergeViewModel::setSelectedStrategy(MergeStrategy value) { publish(this, m_selectedStrategy, value, &MergeViewModel::selectedStrategyChanged); }
void MergeViewModel::setErrorMessage(const std::optional<QString> &value) { publish(this, m_errorMessage, value, &MergeViewModel::errorMessageChanged); }
void MergeViewModel::setIsMerging(bool value) { publish(this, m_isMerging, value, &MergeViewModel::isMergingChanged); }
void MergeViewModel::setMergeResult(const std::optional<MergeResult> &value) { publish(this, m_mergeResult, value, &MergeViewModel::mergeResultChanged); }
void MergeViewModel::setConflictFiles(const QStringList &value) { publish(this, m_conflictFiles, value, &MergeViewModel::conflictFilesChanged); }
void MergeViewModel::setConflictHunks(const QList<ConflictHunk> &value) { publish(this, m_conflictHunks, value, &MergeViewModel::conflictHunksChanged); }
void MergeViewModel::setCanMerge(bool value) { publish(this, m_canMerge, value, &MergeViewModel::canMergeChanged); }
void MergeViewModel::setIsProtectedBranch(bool value) { publish(this, m_isProtectedBranch, value, &MergeViewModel::isProtectedBranchChanged); }


void MergeViewModel::updateCanMerge()
{
    setIsProtectedBranch(false);
    setCanMerge(!m_sourceBranch.isEmpty() && !m_targetBranch.isEmpty() && m_sourceBranch != m_targetBranch);
}

QFuture<void> MergeViewModel::merge()
{
    if (!repositoryPath) {
        setErrorMessage(QStringLiteral("未选择仓库"));
        return QtFuture::makeReadyFuture();
    }
    if (m_sourceBranch.isEmpty() || m_targetBranch.isEmpty()) {
        setErrorMessage(QStringLiteral("请选择源分支和目标分支"));
        return QtFuture::makeReadyFuture();
    }
    setIsMerging(true);
    setErrorMessage(std::nullopt);

    const quint64 generation = m_merges.next();
    const QString path = *repositoryPath;
    return futureFromCallback([this, generation, path](std::function<void()> done) {
        runCaught([service = mergeService, source = m_sourceBranch, target = m_targetBranch,
                   strategy = m_selectedStrategy, path] { return service->merge(source, target, strategy, path); })
            .then(this, [this, generation, path, done](const Outcome<MergeResult> &outcome) {
                if (!m_merges.isCurrent(generation))
                    return done();
                if (!isSameRepository(path)) {
                    // The result belongs to the old repository, but the merge has ended.
                    setIsMerging(false);
                    return done();
                }
                if (!outcome.succeeded()) {
                    setErrorMessage(describeError(outcome.error));
                    setIsMerging(false);
                    return done();
                }
                setMergeResult(*outcome.value);
                if (!outcome.value->hasConflicts) {
                    setIsMerging(false);
                    return done();
                }
                setConflictFiles(outcome.value->conflictFiles);
                loadConflictHunks().then(this, [this, generation, done] {
                    if (m_merges.isCurrent(generation))
                        setIsMerging(false);
                    done();
                });
            });
    });
}

QFuture<void> MergeViewModel::loadConflictHunks()
{
    if (!repositoryPath)
        return QtFuture::makeReadyFuture();
    const quint64 generation = m_hunkLoads.next();
    const QStringList files = m_conflictFiles;
    if (files.isEmpty()) {
        setConflictHunks({});
        return QtFuture::makeReadyFuture();
    }
    const QString path = *repositoryPath;
    return runCaught([service = mergeService, files, path] {
               QList<ConflictHunk> collected;
               for (const QString &file : files) {
                   // An unreadable or undecodable file is left out; the others still show.
                   try {
                       collected += service->parseConflictHunks(file, path);
                   } catch (...) {
                   }
               }
               return collected;
           })
        .then(this, [this, generation, path](const Outcome<QList<ConflictHunk>> &outcome) {
            if (!m_hunkLoads.isCurrent(generation) || !isSameRepository(path) || !outcome.succeeded())
                return;
            setConflictHunks(*outcome.value);
        });
}

QFuture<void> MergeViewModel::refreshConflictFiles()
{
    if (!repositoryPath)
        return QtFuture::makeReadyFuture();
    const quint64 generation = m_fileLoads.next();
    const QString path = *repositoryPath;
    return runCaught([service = mergeService, path] { return service->conflictFiles(path); })
        .then(this, [this, generation, path](const Outcome<QStringList> &outcome) {
            if (!m_fileLoads.isCurrent(generation) || !isSameRepository(path) || !outcome.succeeded())
                return;
            setConflictFiles(*outcome.value);
        });
}

QFuture<void> MergeViewModel::resolveWithOurs(const QString &file) { return resolve(file, true); }

QFuture<void> MergeViewModel::resolveWithTheirs(const QString &file) { return resolve(file, false); }

QFuture<void> MergeViewModel::resolve(const QString &file, bool ours)
{
    if (!repositoryPath)
        return QtFuture::makeReadyFuture();
    const QString path = *repositoryPath;
    return futureFromCallback([this, file, path, ours](std::function<void()> done) {
        runCaught([service = mergeService, file, path, ours] {
            // Taken from the index by git, so the bytes of that side are kept exactly.
            if (ours)
                service->resolveWithOurs(file, path);
            else
                service->resolveWithTheirs(file, path);
        }).then(this, [this, path, done](const Outcome<void> &outcome) {
            if (!isSameRepository(path))
                return done();
            if (!outcome.succeeded()) {
                setErrorMessage(describeError(outcome.error));
                return done();
            }
            refreshConflictFiles().then(this, [done] { done(); });
        });
    });
}

QFuture<void> MergeViewModel::abortMerge()
{
    if (!repositoryPath)
        return QtFuture::makeReadyFuture();
    const QString path = *repositoryPath;
    return runCaught([service = mergeService, path] {
               const auto [merging, rebasing] = service->operationInProgress(path);
               if (merging)
                   service->abortMerge(path);
               else if (rebasing)
                   service->abortRebase(path);
           })
        .then(this, [this, path](const Outcome<void> &outcome) {
            if (!isSameRepository(path))
                return;
            if (!outcome.succeeded()) {
                setErrorMessage(describeError(outcome.error));
                return;
            }
            // Older loads must not bring the lists back.
            m_hunkLoads.invalidate();
            m_fileLoads.invalidate();
            setMergeResult(std::nullopt);
            setConflictFiles({});
            setConflictHunks({});
        });
}

QFuture<void> MergeViewModel::continueMerge()
{
    if (!repositoryPath)
        return QtFuture::makeReadyFuture();
    const QString path = *repositoryPath;
    return runCaught([service = mergeService, path] { return service->continueMerge(path); })
        .then(this, [this, path](const Outcome<QString> &outcome) {
            if (!isSameRepository(path))
                return;
            if (!outcome.succeeded()) {
                setErrorMessage(describeError(outcome.error));
                return;
            }
            MergeResult result;
            result.success = true;
            result.hasConflicts = false;
            result.mergeCommitHash = *outcome.value;
            result.message = QStringLiteral("合并完成");
            m_hunkLoads.invalidate();
            m_fileLoads.invalidate();
            setMergeResult(result);
            setConflictFiles({});
            setConflictHunks({});
        });
}
