/*
 * Keeps one window's remembered repository list and the repository it has open. It routes every
 * open, add, clone, create and selection through the git calls held in Dependencies. Each success
 * goes through touchRepository, which stamps the record, moves it to the front and makes it
 * current, and storeRepositories then writes the list to the store. Add, clone and init share
 * openWith, which lowers the loading flag once the outcome is published. A selection opens at once
 * and then reloads metadata in the background, under a ticket that closeRepository or a newer
 * selection makes stale.
 */
#include "ViewModels/RepositoryViewModel.h"

#include "Platform/Published.h"
#include "Services/Git/GitError.h"
#include "Services/Git/GitManager.h"
#include "Utilities/UserDefaultsManager.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

// The lambdas capture `manager` by reference and only forward their arguments, so each call
// reaches the manager's method of the same name at the moment it is made.
RepositoryViewModel::Dependencies RepositoryViewModel::over(GitManager &manager, UserDefaultsManager &store)
{
    Dependencies dependencies;
    dependencies.store = &store;
    dependencies.openRepository = [&manager](const QString &path) { return manager.openRepository(path); };
    dependencies.loadRepository = [&manager](const QString &path) { return manager.loadRepository(path); };
    dependencies.cloneRepository = [&manager](const QString &url, const QString &destination) {
        return manager.cloneRepository(url, destination);
    };
    dependencies.initRepository = [&manager](const QString &path) { return manager.initRepository(path); };
    dependencies.selectRepository = [&manager](const Repository &repository) { manager.selectRepository(repository); };
    return dependencies;
}

RepositoryViewModel::RepositoryViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    Q_ASSERT(m_dependencies.store);
    // The list is read before any caller can act, so repositories() is filled as soon as
    // construction returns, while the current repository starts empty.
    loadRepositories();
}

void RepositoryViewModel::setErrorMessage(const std::optional<QString> &message)
{
    publish(this, m_errorMessage, message, &RepositoryViewModel::errorMessageChanged);
}

void RepositoryViewModel::setRepositories(const QList<Repository> &repositories)
{
    // Announces every write, equal lists included, so selecting the same record again still
    // reaches listeners.
    publishAlways(this, m_repositories, repositories, &RepositoryViewModel::repositoriesChanged);
}

void RepositoryViewModel::setCurrentRepository(const std::optional<Repository> &repository)
{
    publishAlways(this, m_currentRepository, repository, &RepositoryViewModel::currentRepositoryChanged);
}

void RepositoryViewModel::setLoading(bool loading)
{
    publish(this, m_isLoading, loading, &RepositoryViewModel::isLoadingChanged);
}

void RepositoryViewModel::storeRepositories()
{
    // Writes the whole in-memory list; callers run it after touchRepository so the stored order
    // matches the shown one.
    m_dependencies.store->saveRecentRepositories(m_repositories);
}

void RepositoryViewModel::loadRepositories()
{
    setRepositories(m_dependencies.store->loadRecentRepositories());
}

void RepositoryViewModel::closeRepository()
{
    // Invalidating first makes any metadata reload still in flight stale, so its result cannot
    // reopen the repository just closed.
    m_metadataGeneration.invalidate();
    if (m_currentRepository)
        setCurrentRepository(std::nullopt);
}

Repository RepositoryViewModel::touchRepository(const Repository &repository)
{
    // Records are matched on the normalized path, so two spellings of the same folder count as one
    // record.
    const QString normalized = repository.normalizedPath();
    Repository touched = repository;
    for (const Repository &known : std::as_const(m_repositories)) {
        if (known.normalizedPath() == normalized) {
            // Keeps the remembered id, so a record built afresh, for example by a reload, does not
            // enter the list under a new identity.
            touched.id = known.id;
            break;
        }
    }
    touched.lastAccessed = QDateTime::currentDateTimeUtc();

    // The touched record goes first, and every other record with a different normalized path
    // follows in its old order, so the old entry for this path is dropped. Example: [A, B, C]
    // touching B gives [B', A, C]; touching a new D gives [D', A, B, C].
    QList<Repository> list;
    list.reserve(m_repositories.size() + 1);
    list.append(touched);
    for (const Repository &known : std::as_const(m_repositories)) {
        if (known.normalizedPath() != normalized)
            list.append(known);
    }
    setRepositories(list);
    setCurrentRepository(touched);
    return touched;
}

void RepositoryViewModel::selectRepository(const Repository &repository)
{
    // A ".git" folder, or the ".git" file of a worktree or submodule.
    if (!QFileInfo::exists(QDir(repository.path).filePath(QStringLiteral(".git")))) {
        // A path with neither the folder nor the file form of ".git" is refused before any state
        // changes, so the list and the current repository stay as they were.
        setErrorMessage(GitError::invalidPath().localizedDescription());
        return;
    }
    // A selection opens at once and needs no waiting state, so the flag is lowered rather than
    // raised.
    setLoading(false);
    setErrorMessage(std::nullopt);
    const Repository touched = touchRepository(repository);
    // Stored right away, before the background reload, so the record stays remembered even when
    // the reload fails.
    storeRepositories();
    if (m_dependencies.selectRepository)
        m_dependencies.selectRepository(touched);

    // A newer selection or a close comes first, or the window shows another repository by now.
    const QString normalized = touched.normalizedPath();
    // The ticket holds only while no later selection or close has advanced m_metadataGeneration
    // and the window still shows this normalized path; otherwise the reload's outcome is dropped.
    const RequestTicket ticket = RequestTicket::next(m_metadataGeneration) & RequestTicket([this, normalized] {
                                     return m_currentRepository && m_currentRepository->normalizedPath() == normalized;
                                 });
    // Kept so metadataRefresh() hands callers the future of the latest reload.
    m_metadataRefresh = Async::whenLatest(this, ticket, m_dependencies.loadRepository(touched.path),
                                          [this](const Outcome<Repository> &outcome) {
                                              if (!outcome.succeeded()) {
                                                  // A cancelled reload ends silently; any other
                                                  // failure leaves the already opened record in place
                                                  // and only sets the message.
                                                  if (!isCancellation(outcome.error))
                                                      setErrorMessage(describeError(outcome.error));
                                                  return;
                                              }
                                              // The reloaded record goes through touchRepository
                                              // again, keeping its id, moving to the front once
                                              // more and replacing the current repository with the
                                              // fresh metadata.
                                              const Repository reloaded = touchRepository(*outcome.value);
                                              storeRepositories();
                                              if (m_dependencies.selectRepository)
                                                  m_dependencies.selectRepository(reloaded);
                                          });
}

QFuture<void> RepositoryViewModel::openWith(QFuture<Repository> work)
{
    // Success and failure both end by lowering the loading flag the caller raised, and failures
    // surface only as a message, never through the returned future.
    return Async::whenLatest(this, RequestTicket(), std::move(work), [this](const Outcome<Repository> &outcome) {
        if (outcome.succeeded()) {
            touchRepository(*outcome.value);
            storeRepositories();
        } else {
            // Unlike the metadata reload, a cancellation here is described as an error too.
            setErrorMessage(describeError(outcome.error));
        }
        setLoading(false);
    });
}

QFuture<void> RepositoryViewModel::addRepository(const QString &path)
{
    // Loading goes up and any old message is cleared before the work starts, so a message seen
    // afterwards belongs to this request.
    setLoading(true);
    setErrorMessage(std::nullopt);
    return openWith(m_dependencies.openRepository(path));
}

QFuture<void> RepositoryViewModel::cloneRepository(const QString &url, const QString &destination,
                                                   const QString &folder)
{
    setLoading(true);
    setErrorMessage(std::nullopt);
    // The destination is joined to `folder` only when both are non-empty and the destination is
    // relative; an absolute destination is used as given. Example: folder "/home/u/src" and
    // destination "app/../lib" give "/home/u/src/lib", while with an empty folder a relative
    // destination goes to the clone call unchanged.
    const bool inFolder = !destination.isEmpty() && !folder.isEmpty() && QDir::isRelativePath(destination);
    return openWith(m_dependencies.cloneRepository(
        url, inFolder ? QDir::cleanPath(folder + QLatin1Char('/') + destination) : destination));
}

QFuture<void> RepositoryViewModel::initRepository(const QString &path)
{
    setLoading(true);
    setErrorMessage(std::nullopt);
    return openWith(m_dependencies.initRepository(path));
}
