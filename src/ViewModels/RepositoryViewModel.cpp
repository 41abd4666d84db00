#include "ViewModels/RepositoryViewModel.h"

#include "Platform/Published.h"
#include "Services/Git/GitError.h"
#include "Services/Git/GitManager.h"
#include "Utilities/UserDefaultsManager.h"
#include "Platform/Outcome.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

RepositoryViewModel::Gateway RepositoryViewModel::gateway(GitManager &manager)
{
    Gateway gateway;
    gateway.openRepository = [&manager](const QString &path) { return manager.openRepository(path); };
    gateway.loadRepository = [&manager](const QString &path) { return manager.loadRepository(path); };
    gateway.cloneRepository = [&manager](const QString &url, const QString &destination) {
        return manager.cloneRepository(url, destination);
    };
    gateway.initRepository = [&manager](const QString &path) { return manager.initRepository(path); };
    gateway.selectRepository = [&manager](const Repository &repository) { manager.selectRepository(repository); };
    return gateway;
}

RepositoryViewModel::RepositoryViewModel(QObject *parent)
    : RepositoryViewModel(UserDefaultsManager::shared(), gateway(GitManager::shared()), parent)
{
}

RepositoryViewModel::RepositoryViewModel(UserDefaultsManager &store, Gateway gateway, QObject *parent)
    : QObject(parent), m_store(store), m_gateway(std::move(gateway))
{
    loadRepositories();
}

void RepositoryViewModel::setErrorMessage(const std::optional<QString> &message)
{
    publish(this, m_errorMessage, message, &RepositoryViewModel::errorMessageChanged);
}

void RepositoryViewModel::setRepositories(const QList<Repository> &repositories)
{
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
    m_store.saveRecentRepositories(m_repositories);
}

void RepositoryViewModel::loadRepositories()
{
    setRepositories(m_store.loadRecentRepositories());
}

void RepositoryViewModel::closeRepository()
{
    m_metadataGeneration.invalidate();
    if (m_currentRepository)
        setCurrentRepository(std::nullopt);
}

Repository RepositoryViewModel::touchRepository(const Repository &repository)
{
    const QString normalized = repository.normalizedPath();
    Repository touched = repository;
    for (const Repository &known : std::as_const(m_repositories)) {
        if (known.normalizedPath() == normalized) {
            touched.id = known.id;
            break;
        }
    }
    touched.lastAccessed = QDateTime::currentDateTimeUtc();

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
        setErrorMessage(GitError::invalidPath().localizedDescription());
        return;
    }
    const quint64 generation = m_metadataGeneration.next();
    setLoading(false);
    setErrorMessage(std::nullopt);
    const Repository touched = touchRepository(repository);
    storeRepositories();
    if (m_gateway.selectRepository)
        m_gateway.selectRepository(touched);

    const QString normalized = touched.normalizedPath();
    m_metadataRefresh = m_gateway.loadRepository(touched.path)
                            .then(this, [this, generation, normalized](QFuture<Repository> future) {
                                const Outcome<Repository> outcome = outcomeOf(future);
                                if (!m_metadataGeneration.isCurrent(generation))
                                    return; // a newer selection or a close came first
                                const bool stillOpen =
                                    m_currentRepository && m_currentRepository->normalizedPath() == normalized;
                                if (!stillOpen)
                                    return;
                                if (!outcome.succeeded()) {
                                    if (isCancellation(outcome.error))
                                        return;
                                    setErrorMessage(describeError(outcome.error));
                                    return;
                                }
                                const Repository reloaded = touchRepository(*outcome.value);
                                storeRepositories();
                                if (m_gateway.selectRepository)
                                    m_gateway.selectRepository(reloaded);
                            });
}

QFuture<void> RepositoryViewModel::openWith(QFuture<Repository> work)
{
    return work.then(this, [this](QFuture<Repository> future) {
        const Outcome<Repository> outcome = outcomeOf(future);
        if (outcome.succeeded()) {
            touchRepository(*outcome.value);
            storeRepositories();
        } else {
            setErrorMessage(describeError(outcome.error));
        }
        setLoading(false);
    });
}

QFuture<void> RepositoryViewModel::addRepository(const QString &path)
{
    setLoading(true);
    setErrorMessage(std::nullopt);
    return openWith(m_gateway.openRepository(path));
}

QFuture<void> RepositoryViewModel::cloneRepository(const QString &url, const QString &destination)
{
    setLoading(true);
    setErrorMessage(std::nullopt);
    return openWith(m_gateway.cloneRepository(url, destination));
}

QFuture<void> RepositoryViewModel::initRepository(const QString &path)
{
    setLoading(true);
    setErrorMessage(std::nullopt);
    return openWith(m_gateway.initRepository(path));
}
