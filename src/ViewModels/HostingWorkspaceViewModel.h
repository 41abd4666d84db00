#pragma once

#include "Models/Hosting.h"
#include "Models/Repository.h"
#include "Platform/Async.h"
#include "Services/Hosting/HostingProviderRegistry.h"
#include "Services/Hosting/RemoteRepositoryResolver.h"
#include "Utilities/HostingPreferenceStore.h"
#include "ViewModels/HostingRepositoryContext.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>

class UserDefaults;

// The hosting context of one project window: its repository, the hosting identity of the
// repository's preferred remote, the platform the user chose for that remote's host, and
// the last status of the platform's tool (gh, glab) for the host. Hosting screens take their
// provider through requireContext().
//
// Only the newest status query publishes: a load or a platform change stops the query
// before it (its child is cancelled) and drops its answer, so a late answer for another
// repository or platform never shows.
class HostingWorkspaceViewModel : public QObject
{
    Q_OBJECT
public:
    struct Dependencies
    {
        // Keeps the platform chosen per host. Required; must outlive the view model.
        UserDefaults *defaults = nullptr;
        // Copied. None: HostingProviderRegistry() (both providers over the shared runner,
        // default locators).
        const HostingProviderRegistry *registry = nullptr;
    };

    explicit HostingWorkspaceViewModel(Dependencies dependencies, QObject *parent = nullptr);
    ~HostingWorkspaceViewModel() override;

    // ---- Published state --------------------------------------------------------------
    // Of the last load; never cleared.
    const std::optional<Repository> &repository() const { return m_repository; }
    const std::optional<RemoteRepositoryIdentity> &identity() const { return m_identity; }
    // The last status of the identity's host; none after a load until its query answers.
    const std::optional<ProviderStatus> &providerStatus() const { return m_providerStatus; }
    // True while the current status query runs.
    bool isRefreshing() const { return m_isRefreshing; }
    // Why the last load or platform change found no hosting project.
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // The platform stored for the remote's host; none: the host's name decides.
    const std::optional<HostingPlatform> &platformOverride() const { return m_platformOverride; }

    // ---- Operations (GUI thread; none waits for a child) --------------------------------
    // Publishes the repository, resolves its identity (a failure becomes errorMessage) and
    // queries the provider's status. The future finishes once that status is published or
    // dropped (at once when there is nothing to query).
    QFuture<void> load(const Repository &repository);
    // Queries the identity's host again; nothing without an identity.
    QFuture<void> refreshProviderStatus();
    // Stores `platform` for the host of the repository's preferred remote, even when it is
    // the one in effect, resolves the identity again with it and queries the status again
    // (the previous status stays shown until then). Nothing without a repository or remote.
    QFuture<void> setPlatformOverride(HostingPlatform platform);

    // The repository, its identity and the provider of the identity's platform. Throws
    // HostingWorkspaceError::unavailable with errorMessage, or with "当前仓库尚未识别为
    // GitHub 或 GitLab 仓库" when there is none.
    HostingRepositoryContext requireContext() const;

signals:
    void repositoryChanged();
    void identityChanged();
    void providerStatusChanged();
    void isRefreshingChanged();
    void errorMessageChanged();
    void platformOverrideChanged();

private:
    void setRepository(const Repository &repository);
    void setIdentity(const std::optional<RemoteRepositoryIdentity> &identity);
    void setProviderStatus(const std::optional<ProviderStatus> &status);
    void setIsRefreshing(bool refreshing);
    void setErrorMessage(const std::optional<QString> &message);
    void setPlatformOverrideValue(const std::optional<HostingPlatform> &platform);
    // Stops the running status query: its child is cancelled and its answer dropped.
    void stopStatusQuery();

    RemoteRepositoryResolver m_resolver;
    HostingProviderRegistry m_registry;
    HostingPreferenceStore m_preferences;

    std::optional<Repository> m_repository;
    std::optional<RemoteRepositoryIdentity> m_identity;
    std::optional<ProviderStatus> m_providerStatus;
    bool m_isRefreshing = false;
    std::optional<QString> m_errorMessage;
    std::optional<HostingPlatform> m_platformOverride;

    Async::Generation m_statusQueries;
    Async::CancellationToken m_statusCancellation;
};
