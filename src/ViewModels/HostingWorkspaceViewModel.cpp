/*
 * Holds one window's hosting state. load resolves the repository's preferred remote into an
 * identity, using the platform stored for its host. It then publishes the fields in a fixed order
 * and starts a status query. setPlatformOverride stores a new platform for that host and resolves
 * again. Each status query is guarded by a generation, a cancellation token and an identity check,
 * so only the newest matching answer is published. requireContext gives screens the repository,
 * identity and provider, or throws with the error text.
 */
#include "ViewModels/HostingWorkspaceViewModel.h"

#include "Platform/AppError.h"
#include "Platform/LatestRequest.h"
#include "Platform/Published.h"
#include "ViewModels/HostingWorkspaceError.h"

// defaults is dereferenced here, so it must not be null; a missing registry means a default-built
// one is used.
HostingWorkspaceViewModel::HostingWorkspaceViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_registry(dependencies.registry ? *dependencies.registry : HostingProviderRegistry())
    , m_preferences(*dependencies.defaults)
{
}

HostingWorkspaceViewModel::~HostingWorkspaceViewModel()
{
    // The window is going: so does the child of its query.
    m_statusCancellation.cancel();
}

void HostingWorkspaceViewModel::setRepository(const Repository &repository)
{
    publishAlways(this, m_repository, std::optional<Repository>(repository),
                  &HostingWorkspaceViewModel::repositoryChanged);
}

void HostingWorkspaceViewModel::setIdentity(const std::optional<RemoteRepositoryIdentity> &identity)
{
    publish(this, m_identity, identity, &HostingWorkspaceViewModel::identityChanged);
}

void HostingWorkspaceViewModel::setProviderStatus(const std::optional<ProviderStatus> &status)
{
    publish(this, m_providerStatus, status, &HostingWorkspaceViewModel::providerStatusChanged);
}

void HostingWorkspaceViewModel::setIsRefreshing(bool refreshing)
{
    publish(this, m_isRefreshing, refreshing, &HostingWorkspaceViewModel::isRefreshingChanged);
}

void HostingWorkspaceViewModel::setErrorMessage(const std::optional<QString> &message)
{
    publish(this, m_errorMessage, message, &HostingWorkspaceViewModel::errorMessageChanged);
}

void HostingWorkspaceViewModel::setPlatformOverrideValue(const std::optional<HostingPlatform> &platform)
{
    publish(this, m_platformOverride, platform, &HostingWorkspaceViewModel::platformOverrideChanged);
}

void HostingWorkspaceViewModel::stopStatusQuery()
{
    m_statusCancellation.cancel();
    // A new token replaces the cancelled one, so the next query does not start already cancelled.
    m_statusCancellation = Async::CancellationToken();
    // Bumping the generation makes every ticket taken before this call stale, so a query already
    // running is dropped when it answers.
    m_statusQueries.invalidate();
}

QFuture<void> HostingWorkspaceViewModel::load(const Repository &repository)
{
    // Whatever the previous repository's query answers now belongs to nobody.
    stopStatusQuery();

    // Resolved before anything is published, so each field changes once, to its final value:
    // a screen that loads per identity starts once per repository switch.
    std::optional<RemoteRepositoryIdentity> identity;
    std::optional<QString> error;
    // Becomes true only once the host and its stored platform are read, so a failing resolve still
    // publishes the override while a failing host lookup keeps the previous one.
    bool hostKnown = false;
    std::optional<HostingPlatform> platformOverride;
    if (const std::optional<GitRemote> remote = repository.preferredRemote()) {
        try {
            platformOverride = m_preferences.platformOverride(m_resolver.host(*remote));
            hostKnown = true;
            identity = m_resolver.resolve(repository, platformOverride);
        } catch (const RemoteRepositoryResolutionError &resolutionError) {
            error = resolutionError.localizedDescription();
        }
    } else {
        // With no preferred remote, the no-remote error's text becomes the message and no identity
        // is resolved.
        error = RemoteRepositoryResolutionError::noRemote().localizedDescription();
    }

    setRepository(repository);
    if (hostKnown)
        setPlatformOverrideValue(platformOverride);
    // Cleared before the new identity is published, so no screen sees the previous repository's
    // status beside the new identity.
    setProviderStatus(std::nullopt);
    // Before the identity, so a screen reacting to "no identity" reads this load's reason.
    setErrorMessage(error);
    setIdentity(identity);
    if (!identity) {
        // The stopped query will not clear it.
        setIsRefreshing(false);
        return Async::finished();
    }
    return refreshProviderStatus();
}

QFuture<void> HostingWorkspaceViewModel::refreshProviderStatus()
{
    if (!m_identity)
        return Async::finished();
    stopStatusQuery();
    // Copied so the ticket and the failure status keep this query's identity.
    const RemoteRepositoryIdentity identity = *m_identity;
    // Current only while no later stop has bumped the generation and the published identity still
    // equals this copy.
    const RequestTicket ticket =
        RequestTicket::next(m_statusQueries) & RequestTicket([this, identity] { return m_identity == identity; });
    // Cleared only by this query's answer or by a load without an identity; a dropped answer
    // leaves it to the newer query.
    setIsRefreshing(true);
    return Async::runLatest(
        this, ticket,
        [provider = m_registry.provider(identity.platform), host = identity.host, cancellation = m_statusCancellation] {
            return provider->status(host, cancellation);
        },
        [this, identity](const Outcome<ProviderStatus> &outcome) {
            // status() reports its failures in the state; anything else thrown is one too.
            setProviderStatus(outcome.value
                                  ? *outcome.value
                                  : ProviderStatus{identity.platform,
                                                   identity.host,
                                                   std::nullopt,
                                                   ProviderConnectionState::failed(describeError(outcome.error)),
                                                   {}});
            setIsRefreshing(false);
        });
}

QFuture<void> HostingWorkspaceViewModel::setPlatformOverride(HostingPlatform platform)
{
    if (!m_repository)
        return Async::finished();
    const std::optional<GitRemote> remote = m_repository->preferredRemote();
    if (!remote)
        return Async::finished();
    RemoteRepositoryIdentity identity;
    try {
        // If host() throws, nothing is stored or published except the error message.
        const QString host = m_resolver.host(*remote);
        // Kept even when resolving with it fails below.
        m_preferences.setPlatformOverride(platform, host);
        setPlatformOverrideValue(platform);
        identity = m_resolver.resolveWithOverride(*remote, platform);
    } catch (const RemoteRepositoryResolutionError &error) {
        // The previous identity and status stay; the stored and published override already changed
        // above.
        setErrorMessage(error.localizedDescription());
        return Async::finished();
    }
    setIdentity(identity);
    setErrorMessage(std::nullopt);
    return refreshProviderStatus();
}

HostingRepositoryContext HostingWorkspaceViewModel::requireContext() const
{
    if (m_repository && m_identity)
        return {*m_repository, *m_identity, m_registry.provider(m_identity->platform)};
    throw HostingWorkspaceError::unavailable(
        m_errorMessage.value_or(QStringLiteral("当前仓库尚未识别为 GitHub 或 GitLab 仓库")));
}
