/*
 * Routes the application's git work: path-taking methods hand each request to a repository,
 * branch, remote, merge or revert service held in m_services, or to CommitService's static async
 * calls, and return that future. Open, clone and init also pass through opening(), which clears
 * isLoading, records the current repository or errorMessage, and does this on this object's
 * thread. The forms without a path read the current repository's path at call time and forward to
 * the path-taking form, or return a future already failed with noRepositoryOpen. buildRepoContext
 * gathers a repository summary synchronously, on the pool through getRepoContext or on the
 * caller's thread through repoContext.
 */
#include "Services/Git/GitManager.h"

#include "Platform/AppError.h"
#include "Platform/Published.h"
#include "Services/Git/BranchService.h"
#include "Services/Git/CommitService.h"
#include "Services/Git/GitError.h"
#include "Services/Git/RemoteService.h"
#include "Services/Git/RepositoryService.h"

#include <QCoreApplication>
#include <QFutureInterface>
#include <QThread>

namespace {

// Builds a future that is already finished with `error`: it is started, the exception is reported,
// then it is finished, so handlers attached afterwards see a failed future at once.
// reportException stores a clone, so a temporary error argument is fine.
template<typename T> QFuture<T> failedFuture(const QException &error)
{
    QFutureInterface<T> promise(QFutureInterfaceBase::Started);
    promise.reportException(error);
    promise.reportFinished();
    return promise.future();
}

} // namespace

GitManager &GitManager::shared()
{
    // A function-local static: made once, thread-safely, and kept until the process ends.
    static GitManager *instance = [] {
        auto *manager = new GitManager;
        // The instance is never deleted. If it is created off the application's thread it is moved
        // there, so the `.then(this, ...)` continuations in opening() run on the GUI thread.
        // Without a QCoreApplication yet, it stays on the thread that first called shared().
        if (QCoreApplication::instance() && manager->thread() != QCoreApplication::instance()->thread())
            manager->moveToThread(QCoreApplication::instance()->thread());
        return manager;
    }();
    return *instance;
}

GitManager::GitManager(Dependencies services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    // Missing services are filled in here, so later members dereference m_services without null
    // checks. Merge and revert take the shared instances, while repository, branch and remote are
    // new objects per manager.
    if (!m_services.repository)
        m_services.repository = std::make_shared<RepositoryService>();
    if (!m_services.branch)
        m_services.branch = std::make_shared<BranchService>();
    if (!m_services.remote)
        m_services.remote = std::make_shared<RemoteService>();
    if (!m_services.merge)
        m_services.merge = MergeService::shared();
    if (!m_services.revert)
        m_services.revert = RevertService::shared();
}

GitManager::~GitManager() = default;

void GitManager::setCurrentRepository(const std::optional<Repository> &repository)
{
    publishAlways(this, m_currentRepository, repository, &GitManager::currentRepositoryChanged);
}

void GitManager::setIsLoading(bool loading)
{
    publish(this, m_isLoading, loading, &GitManager::isLoadingChanged);
}

void GitManager::setErrorMessage(const std::optional<QString> &message)
{
    publish(this, m_errorMessage, message, &GitManager::errorMessageChanged);
}

std::optional<QString> GitManager::currentPath() const
{
    // Empty when no repository is current. The ON_CURRENT forms and getRepoContext turn that into
    // noRepositoryOpen, and operationInProgress() turns it into (false, false).
    if (!m_currentRepository)
        return std::nullopt;
    return m_currentRepository->path;
}

// ---- Repositories -----------------------------------------------------------------------

QFuture<Repository> GitManager::opening(QFuture<Repository> work)
{
    // The success continuation runs in this object's thread (context `this`). The repository
    // becomes current before isLoading drops, so a listener to isLoadingChanged already sees it.
    // The record is passed on unchanged.
    return work
        .then(this,
              [this](const Repository &repository) {
                  setCurrentRepository(repository);
                  setIsLoading(false);
                  return repository;
              })
        .onFailed(this, [this]() -> Repository {
            // Inside the failure handler: the error is the one being handled.
            const std::exception_ptr error = std::current_exception();
            // A cancellation leaves errorMessage as it was; any other failure replaces it with
            // describeError's text. The handler always rethrows, so the returned future fails with
            // the original error, and the declared Repository return type is never produced.
            if (!isCancellation(error))
                setErrorMessage(describeError(error));
            setIsLoading(false);
            std::rethrow_exception(error);
        });
}

QFuture<Repository> GitManager::openRepository(const QString &path)
{
    // isLoading turns true synchronously, before the work starts, and opening() turns it false on
    // either outcome.
    setIsLoading(true);
    return opening(loadRepository(path));
}

void GitManager::selectRepository(const Repository &repository)
{
    // Synchronous and runs no git: the record is taken as given, and an error left by an earlier
    // open is cleared.
    setCurrentRepository(repository);
    setErrorMessage(std::nullopt);
}

QFuture<Repository> GitManager::loadRepository(const QString &path)
{
    // The service's shared_ptr and the path are copied into the task, so the service stays alive
    // while the work runs. Nothing is published here; openRepository adds that by wrapping this in
    // opening().
    return Async::run([service = m_services.repository, path] { return service->openRepository(path); });
}

QFuture<Repository> GitManager::cloneRepository(const QString &url, const QString &path,
                                                const Async::CancellationToken &cancellation)
{
    setIsLoading(true);
    // The token is copied into the task; how it stops git is up to the service. opening() keeps a
    // cancellation out of errorMessage.
    return opening(Async::run([service = m_services.repository, url, path, cancellation] {
        return service->cloneRepository(url, path, cancellation);
    }));
}

QFuture<Repository> GitManager::initRepository(const QString &path)
{
    setIsLoading(true);
    return opening(Async::run([service = m_services.repository, path] { return service->initRepository(path); }));
}

// ---- Operations on a given repository ---------------------------------------------------

QFuture<QList<Branch>> GitManager::getBranches(const QString &repositoryPath)
{
    // Every branch forwarder follows this pattern: copy the branch service pointer and the
    // arguments into an Async::run task and return its future.
    return Async::run([service = m_services.branch, repositoryPath] { return service->getBranches(repositoryPath); });
}

QFuture<void> GitManager::createBranch(const QString &name, const QString &repositoryPath)
{
    return Async::run(
        [service = m_services.branch, name, repositoryPath] { service->createBranch(name, repositoryPath); });
}

QFuture<QList<Branch>> GitManager::listBranches(const QString &repositoryPath)
{
    return Async::run([service = m_services.branch, repositoryPath] { return service->listBranches(repositoryPath); });
}

QFuture<void> GitManager::createBranchFrom(const QString &name, const QString &startPoint,
                                           const QString &repositoryPath)
{
    return Async::run([service = m_services.branch, name, startPoint, repositoryPath] {
        service->createBranchFrom(name, startPoint, repositoryPath);
    });
}

QFuture<void> GitManager::checkoutRemoteBranch(const QString &remoteBranch, const QString &repositoryPath)
{
    return Async::run([service = m_services.branch, remoteBranch, repositoryPath] {
        service->checkoutRemoteBranch(remoteBranch, repositoryPath);
    });
}

QFuture<void> GitManager::checkoutBranch(const QString &name, const QString &repositoryPath)
{
    return Async::run(
        [service = m_services.branch, name, repositoryPath] { service->checkoutBranch(name, repositoryPath); });
}

QFuture<void> GitManager::deleteBranch(const QString &name, bool force, const QString &repositoryPath)
{
    return Async::run([service = m_services.branch, name, force, repositoryPath] {
        service->deleteBranch(name, force, repositoryPath);
    });
}

QFuture<QList<Commit>> GitManager::getCommits(int limit, const QString &repositoryPath)
{
    // CommitService is reached through static functions, not m_services, so Dependencies cannot
    // replace it. Note the argument order: path first, then limit.
    return CommitService::getCommitsAsync(repositoryPath, limit);
}

QFuture<GitHistorySnapshot> GitManager::getHistory(std::optional<int> limit, GitHistoryScope scope,
                                                   const QString &repositoryPath)
{
    return CommitService::getHistoryAsync(repositoryPath, limit, scope);
}

QFuture<std::shared_ptr<const HistoryStore>> GitManager::loadHistory(std::optional<int> limit, GitHistoryScope scope,
                                                                     const QString &repositoryPath,
                                                                     CommitService::FirstPage firstPage)
{
    return CommitService::loadHistoryAsync(repositoryPath, limit, scope, std::move(firstPage));
}

QFuture<QList<ChangedFile>> GitManager::getChangedFiles(const QString &commitHash, const QString &repositoryPath)
{
    return CommitService::getChangedFilesAsync(commitHash, repositoryPath);
}

QFuture<FileDiff> GitManager::getCommitDiff(const QString &commitHash, const ChangedFile &file,
                                            const QString &repositoryPath)
{
    return CommitService::getCommitDiffAsync(commitHash, file, repositoryPath);
}

QFuture<QList<FileChange>> GitManager::getStatus(const QString &repositoryPath)
{
    return CommitService::getWorkingTreeStatusAsync(repositoryPath);
}

QFuture<void> GitManager::push(const std::optional<QString> &branch, const QString &remote, bool force,
                               const QString &repositoryPath)
{
    // The remote, merge and revert calls return each service's own future directly, with no
    // Async::run wrapper here.
    return m_services.remote->pushAsync(repositoryPath, branch, remote, force);
}

QFuture<void> GitManager::pull(const QString &remote, const std::optional<QString> &branch,
                               const QString &repositoryPath)
{
    return m_services.remote->pullAsync(repositoryPath, remote, branch);
}

QFuture<void> GitManager::fetch(const std::optional<QString> &remote, const QString &repositoryPath)
{
    return m_services.remote->fetchAsync(repositoryPath, remote);
}

QFuture<MergeResult> GitManager::merge(const QString &source, const QString &target, MergeStrategy strategy,
                                       const QString &repositoryPath)
{
    return m_services.merge->mergeAsync(source, target, strategy, repositoryPath);
}

QFuture<void> GitManager::abortMerge(const QString &repositoryPath)
{
    return m_services.merge->abortMergeAsync(repositoryPath);
}

QFuture<void> GitManager::abortRebase(const QString &repositoryPath)
{
    return m_services.merge->abortRebaseAsync(repositoryPath);
}

QFuture<std::pair<bool, bool>> GitManager::operationInProgress(const QString &repositoryPath)
{
    return m_services.merge->operationInProgressAsync(repositoryPath);
}

QFuture<RevertResult> GitManager::revertCommit(const QString &hash, const QString &repositoryPath)
{
    return m_services.revert->revertCommitAsync(hash, repositoryPath);
}

// ---- The same on the current repository -------------------------------------------------
// The path is read when the call is made; a later selection does not change it.

#define ON_CURRENT(Type, call)                                                                                         \
    do {                                                                                                               \
        const std::optional<QString> path = currentPath();                                                             \
        if (!path)                                                                                                     \
            return failedFuture<Type>(GitError::noRepositoryOpen());                                                   \
        const QString &repositoryPath = *path;                                                                         \
        return call;                                                                                                   \
    } while (false)

QFuture<QList<Branch>> GitManager::getBranches()
{
    // Each ON_CURRENT form calls currentPath() once. Without a repository it returns an already
    // failed noRepositoryOpen future and starts nothing; otherwise it calls the path-taking
    // overload with a copy of that path.
    ON_CURRENT(QList<Branch>, getBranches(repositoryPath));
}
QFuture<void> GitManager::createBranch(const QString &name)
{
    ON_CURRENT(void, createBranch(name, repositoryPath));
}
QFuture<void> GitManager::checkoutBranch(const QString &name)
{
    ON_CURRENT(void, checkoutBranch(name, repositoryPath));
}
QFuture<void> GitManager::deleteBranch(const QString &name, bool force)
{
    ON_CURRENT(void, deleteBranch(name, force, repositoryPath));
}
QFuture<QList<Commit>> GitManager::getCommits(int limit)
{
    ON_CURRENT(QList<Commit>, getCommits(limit, repositoryPath));
}
QFuture<GitHistorySnapshot> GitManager::getHistory(std::optional<int> limit, GitHistoryScope scope)
{
    ON_CURRENT(GitHistorySnapshot, getHistory(limit, scope, repositoryPath));
}
QFuture<QList<ChangedFile>> GitManager::getChangedFiles(const QString &commitHash)
{
    ON_CURRENT(QList<ChangedFile>, getChangedFiles(commitHash, repositoryPath));
}
QFuture<FileDiff> GitManager::getCommitDiff(const QString &commitHash, const ChangedFile &file)
{
    ON_CURRENT(FileDiff, getCommitDiff(commitHash, file, repositoryPath));
}
QFuture<QList<FileChange>> GitManager::getStatus()
{
    ON_CURRENT(QList<FileChange>, getStatus(repositoryPath));
}
QFuture<void> GitManager::push(const std::optional<QString> &branch, const QString &remote, bool force)
{
    ON_CURRENT(void, push(branch, remote, force, repositoryPath));
}
QFuture<void> GitManager::pull(const QString &remote, const std::optional<QString> &branch)
{
    ON_CURRENT(void, pull(remote, branch, repositoryPath));
}
QFuture<void> GitManager::fetch(const std::optional<QString> &remote)
{
    ON_CURRENT(void, fetch(remote, repositoryPath));
}
QFuture<MergeResult> GitManager::merge(const QString &source, const QString &target, MergeStrategy strategy)
{
    ON_CURRENT(MergeResult, merge(source, target, strategy, repositoryPath));
}
QFuture<void> GitManager::abortMerge()
{
    ON_CURRENT(void, abortMerge(repositoryPath));
}
QFuture<void> GitManager::abortRebase()
{
    ON_CURRENT(void, abortRebase(repositoryPath));
}
QFuture<RevertResult> GitManager::revertCommit(const QString &hash)
{
    ON_CURRENT(RevertResult, revertCommit(hash, repositoryPath));
}

#undef ON_CURRENT

QFuture<std::pair<bool, bool>> GitManager::operationInProgress()
{
    const std::optional<QString> path = currentPath();
    // Unlike the ON_CURRENT forms, no current repository is not an error here: the answer is a
    // ready (false, false), so callers need no failure handler for that case.
    if (!path)
        return QtFuture::makeReadyFuture(std::make_pair(false, false));
    return operationInProgress(*path);
}

// ---- Repository summary -----------------------------------------------------------------

namespace {

RepoContext buildRepoContext(BranchService &branches, const QString &repositoryPath)
{
    // Runs three git reads in series on the calling thread: branches, then working-tree status,
    // then the ten newest commits. Each branch is sorted into the local or remote list by isLocal,
    // keeping the service's order. currentBranch stays "unknown" when no branch is marked current.
    // When several are, the first listed wins, e.g. [a(current), b(current)] gives "a".
    RepoContext context;
    context.path = repositoryPath;
    context.currentBranch = QStringLiteral("unknown");
    bool currentFound = false;
    for (const Branch &b : branches.getBranches(repositoryPath)) {
        (b.isLocal ? context.localBranches : context.remoteBranches) << b.name;
        if (b.isCurrent && !currentFound) {
            context.currentBranch = b.name;
            currentFound = true;
        }
    }
    context.uncommittedChanges = CommitService::getWorkingTreeStatus(repositoryPath);
    context.recentCommits = CommitService::getCommits(repositoryPath, 10);
    return context;
}

} // namespace

QFuture<RepoContext> GitManager::getRepoContext(const std::optional<QString> &path)
{
    // An explicit path wins even when a repository is current, and an empty QString given as path
    // is still used. The chosen path is copied into the task now, so a later selection does not
    // redirect it.
    const std::optional<QString> repositoryPath = path ? path : currentPath();
    if (!repositoryPath)
        return failedFuture<RepoContext>(GitError::noRepositoryOpen());
    return Async::run([branches = m_services.branch, repositoryPath = *repositoryPath] {
        return buildRepoContext(*branches, repositoryPath);
    });
}

RepoContext GitManager::repoContext(const QString &repositoryPath) const
{
    // The same summary without a future: it blocks the calling thread for all three git reads.
    return buildRepoContext(*m_services.branch, repositoryPath);
}
