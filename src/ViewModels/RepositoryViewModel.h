#pragma once

#include "Models/Repository.h"
#include "Platform/Async.h"
#include "Platform/LatestRequest.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class GitManager;
class UserDefaultsManager;

// The remembered repositories of one project window and the repository it has open. The
// only writer of the remembered list: every repository opened, added, cloned or created is
// stamped, moved to the front and stored at once.
class RepositoryViewModel : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Keeps the remembered list; must outlive the view model.
        UserDefaultsManager *store = nullptr;
        // What the git facade does for this view model, called on the GUI thread. The
        // futures carry the record or the failure.
        std::function<QFuture<Repository>(const QString &path)> openRepository;
        std::function<QFuture<Repository>(const QString &path)> loadRepository;
        std::function<QFuture<Repository>(const QString &url, const QString &destination)> cloneRepository;
        std::function<QFuture<Repository>(const QString &path)> initRepository;
        std::function<void(const Repository &repository)> selectRepository;
    };
    // Over a GitManager and a store, which must outlive the view model.
    static Dependencies over(GitManager &manager, UserDefaultsManager &store);

    // Loads the remembered list from the store at once.
    explicit RepositoryViewModel(Dependencies dependencies, QObject *parent = nullptr);

    const QList<Repository> &repositories() const { return m_repositories; }
    const std::optional<Repository> &currentRepository() const { return m_currentRepository; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // Screens clear the message after showing it.
    void setErrorMessage(const std::optional<QString> &message);

    void loadRepositories();
    void closeRepository();
    // Opens a remembered record at once and reloads its metadata in the background.
    void selectRepository(const Repository &repository);
    // Never fail to the caller: failures end in errorMessage. The futures finish on the GUI
    // thread once the outcome is published.
    QFuture<void> addRepository(const QString &path);
    // A relative destination is taken inside `folder`, the folder the user chose (never the
    // program's working folder); with no folder it is refused like an empty one.
    QFuture<void> cloneRepository(const QString &url, const QString &destination, const QString &folder = {});
    QFuture<void> initRepository(const QString &path);
    // Stamps the record, puts it first (keeping a remembered id) and opens it; does not store.
    Repository touchRepository(const Repository &repository);

    // Finishes when the metadata reload of the last selection has been applied or dropped.
    QFuture<void> metadataRefresh() const { return m_metadataRefresh; }

signals:
    void repositoriesChanged();
    void currentRepositoryChanged();
    void isLoadingChanged();
    void errorMessageChanged();

private:
    QFuture<void> openWith(QFuture<Repository> work);
    void setRepositories(const QList<Repository> &repositories);
    void setCurrentRepository(const std::optional<Repository> &repository);
    void setLoading(bool loading);
    void storeRepositories();

    Dependencies m_dependencies;
    QList<Repository> m_repositories;
    std::optional<Repository> m_currentRepository;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    // A new selection or a close cancels the running metadata reload.
    Async::Generation m_metadataGeneration;
    QFuture<void> m_metadataRefresh;
};
