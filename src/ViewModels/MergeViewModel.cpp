/*
 * Drives a merge and the resolution of its conflicts, running each merge-service call through
 * runCaught or runLatest and publishing results through setters that emit change signals. merge
 * starts the merge and, on conflicts, stores the conflict files and loads their hunks. Resolving a
 * file refreshes the files, and abort or continue clear the lists. Answers are checked by request
 * tickets: a generation per kind of request, plus a check that repositoryPath still equals the
 * path asked for, so a late answer for an older request or another repository is dropped.
 */
#include "ViewModels/MergeViewModel.h"

#include "Platform/AppError.h"
#include "Platform/Published.h"
#include "Platform/LatestRequest.h"

MergeViewModel::MergeViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    // A null service falls back to the shared one, so later calls need no null check.
    if (!m_dependencies.mergeService)
        m_dependencies.mergeService = MergeService::shared();
}

MergeViewModel::~MergeViewModel() = default;

void MergeViewModel::setSourceBranch(const QString &value)
{
    publish(this, m_sourceBranch, value, &MergeViewModel::sourceBranchChanged);
}
void MergeViewModel::setTargetBranch(const QString &value)
{
    publish(this, m_targetBranch, value, &MergeViewModel::targetBranchChanged);
}
void MergeViewModel::setSelectedStrategy(MergeStrategy value)
{
    publish(this, m_selectedStrategy, value, &MergeViewModel::selectedStrategyChanged);
}
void MergeViewModel::setErrorMessage(const std::optional<QString> &value)
{
    publish(this, m_errorMessage, value, &MergeViewModel::errorMessageChanged);
}
void MergeViewModel::setIsMerging(bool value)
{
    publish(this, m_isMerging, value, &MergeViewModel::isMergingChanged);
}
void MergeViewModel::setMergeResult(const std::optional<MergeResult> &value)
{
    publish(this, m_mergeResult, value, &MergeViewModel::mergeResultChanged);
}
void MergeViewModel::setConflictFiles(const QStringList &value)
{
    publish(this, m_conflictFiles, value, &MergeViewModel::conflictFilesChanged);
}
void MergeViewModel::setConflictHunks(const QList<ConflictHunk> &value)
{
    publish(this, m_conflictHunks, value, &MergeViewModel::conflictHunksChanged);
}
void MergeViewModel::setCanMerge(bool value)
{
    publish(this, m_canMerge, value, &MergeViewModel::canMergeChanged);
}
void MergeViewModel::setIsProtectedBranch(bool value)
{
    publish(this, m_isProtectedBranch, value, &MergeViewModel::isProtectedBranchChanged);
}

RequestTicket MergeViewModel::sameRepositoryTicket() const
{
    // Copies the path at asking time; for example, asked for /a, then repositoryPath set to /b or
    // cleared, the ticket is no longer current.
    return RequestTicket([this, asked = repositoryPath] { return repositoryPath && repositoryPath == asked; });
}

bool MergeViewModel::hasRepository() const
{
    // An empty path is no repository: git would run in the program's own folder.
    return repositoryPath && !repositoryPath->isEmpty();
}

void MergeViewModel::updateCanMerge()
{
    // The only place in this file where the protected flag is set, always to false.
    setIsProtectedBranch(false);
    // Example: source and target both main gives false; dev into main gives true; either one empty
    // gives false.
    setCanMerge(!m_sourceBranch.isEmpty() && !m_targetBranch.isEmpty() && m_sourceBranch != m_targetBranch);
}

QFuture<void> MergeViewModel::merge()
{
    // Guard failures only set the error and return a finished future; isMerging is untouched.
    if (!hasRepository()) {
        setErrorMessage(QStringLiteral("未选择仓库"));
        return QtFuture::makeReadyFuture();
    }
    if (m_sourceBranch.isEmpty() || m_targetBranch.isEmpty()) {
        setErrorMessage(QStringLiteral("请选择源分支和目标分支"));
        return QtFuture::makeReadyFuture();
    }
    setIsMerging(true);
    setErrorMessage(std::nullopt);

    // A later merge call bumps m_merges, so this one's answer is then ignored entirely, including
    // isMerging, which the newer merge owns.
    const RequestTicket newest = RequestTicket::next(m_merges);
    const RequestTicket sameRepository = sameRepositoryTicket();
    // The returned future ends when done() runs; every branch below calls it once, after any hunk
    // load.
    return futureFromCallback([=, this](std::function<void()> done) {
        // Branches, strategy and path are copied at call time, so later edits do not change a
        // running merge.
        runCaught([service = m_dependencies.mergeService, source = m_sourceBranch, target = m_targetBranch,
                   strategy = m_selectedStrategy, path = *repositoryPath] {
            return service->merge(source, target, strategy, path);
        }).then(this, [=, this](const Outcome<MergeResult> &outcome) {
            if (!newest.isCurrent())
                return done();
            if (!sameRepository.isCurrent()) {
                // The result belongs to the old repository, but the merge has ended.
                setIsMerging(false);
                return done();
            }
            // A failed merge publishes its error but keeps the previous mergeResult and conflict
            // lists.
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
            // Set before the hunk load because loadConflictHunks reads m_conflictFiles.
            setConflictFiles(outcome.value->conflictFiles);
            loadConflictHunks().then(this, [newest, done, this] {
                // isMerging stays true during the hunk load and is cleared after it unless a newer
                // merge began; the repository is not checked here.
                if (newest.isCurrent())
                    setIsMerging(false);
                done();
            });
        });
    });
}

QFuture<void> MergeViewModel::loadConflictHunks()
{
    if (!hasRepository())
        return QtFuture::makeReadyFuture();
    // The generation is taken even when the list is empty, so an empty list also makes any older
    // hunk load still running stale.
    const RequestTicket ticket = RequestTicket::next(m_hunkLoads) & sameRepositoryTicket();
    const QStringList files = m_conflictFiles;
    if (files.isEmpty()) {
        setConflictHunks({});
        return QtFuture::makeReadyFuture();
    }
    return Async::runLatest(
        this, ticket,
        [service = m_dependencies.mergeService, files, path = *repositoryPath] {
            QList<ConflictHunk> collected;
            for (const QString &file : files) {
                // An unreadable or undecodable file is left out; the others still show.
                try {
                    // Example: of three files, the second throws; the hunks of the first and third
                    // are kept, in file order.
                    collected += service->parseConflictHunks(file, path);
                } catch (...) {
                }
            }
            return collected;
        },
        [this](const Outcome<QList<ConflictHunk>> &outcome) {
            if (outcome.succeeded())
                setConflictHunks(*outcome.value);
        });
}

QFuture<void> MergeViewModel::refreshConflictFiles()
{
    if (!hasRepository())
        return QtFuture::makeReadyFuture();
    // Its own generation keeps an older refresh from overwriting a newer one.
    return Async::runLatest(
        this, RequestTicket::next(m_fileLoads) & sameRepositoryTicket(),
        [service = m_dependencies.mergeService, path = *repositoryPath] { return service->conflictFiles(path); },
        [this](const Outcome<QStringList> &outcome) {
            if (outcome.succeeded())
                setConflictFiles(*outcome.value);
        });
}

QFuture<void> MergeViewModel::resolveWithOurs(const QString &file)
{
    return resolve(file, true);
}

QFuture<void> MergeViewModel::resolveWithTheirs(const QString &file)
{
    return resolve(file, false);
}

QFuture<void> MergeViewModel::resolve(const QString &file, bool ours)
{
    if (!hasRepository())
        return QtFuture::makeReadyFuture();
    const QString path = *repositoryPath;
    return futureFromCallback([this, file, path, ours](std::function<void()> done) {
        runCaught([service = m_dependencies.mergeService, file, path, ours] {
            // Taken from the index by git, so the bytes of that side are kept exactly.
            if (ours)
                service->resolveWithOurs(file, path);
            else
                service->resolveWithTheirs(file, path);
        }).then(this, [this, sameRepository = sameRepositoryTicket(), done](const Outcome<void> &outcome) {
            // Repository switched: nothing is published, but the future still ends.
            if (!sameRepository.isCurrent())
                return done();
            if (!outcome.succeeded()) {
                setErrorMessage(describeError(outcome.error));
                return done();
            }
            // The future ends only after the file-list refresh answers.
            refreshConflictFiles().then(this, [done] { done(); });
        });
    });
}

QFuture<void> MergeViewModel::abortMerge()
{
    if (!hasRepository())
        return QtFuture::makeReadyFuture();
    // Only the repository ticket applies, so a later abort or continue does not make this one
    // stale.
    return Async::runLatest(
        this, sameRepositoryTicket(),
        [service = m_dependencies.mergeService, path = *repositoryPath] {
            // With neither operation running, nothing is aborted and the call succeeds, so the
            // lists below are still cleared.
            const auto [merging, rebasing] = service->operationInProgress(path);
            if (merging)
                service->abortMerge(path);
            else if (rebasing)
                service->abortRebase(path);
        },
        [this](const Outcome<void> &outcome) {
            // An error keeps the result and lists as they are.
            if (!outcome.succeeded())
                return setErrorMessage(describeError(outcome.error));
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
    if (!hasRepository())
        return QtFuture::makeReadyFuture();
    return Async::runLatest(
        this, sameRepositoryTicket(),
        [service = m_dependencies.mergeService, path = *repositoryPath] { return service->continueMerge(path); },
        [this](const Outcome<QString> &outcome) {
            if (!outcome.succeeded())
                return setErrorMessage(describeError(outcome.error));
            // A continued merge is published as a success with the returned commit hash and a
            // fixed message.
            MergeResult result;
            result.success = true;
            result.hasConflicts = false;
            result.mergeCommitHash = *outcome.value;
            result.message = QStringLiteral("合并完成");
            // Invalidated as in abortMerge, so older loads cannot refill the cleared lists.
            m_hunkLoads.invalidate();
            m_fileLoads.invalidate();
            setMergeResult(result);
            setConflictFiles({});
            setConflictHunks({});
        });
}
