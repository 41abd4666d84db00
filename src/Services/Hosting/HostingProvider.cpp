/*
 * Gives bodies to two requirements of the provider interfaces. The status check turns any thrown
 * error into a failed-state answer, and the per-repository notification list filters the host-wide
 * one.
 */
#include "Services/Hosting/HostingProvider.h"

#include "Platform/AppError.h"

ProviderStatus ProviderRuntimeChecking::status(const QString &host, const Async::CancellationToken &cancellation)
{
    try {
        return checkStatus(host, cancellation);
    } catch (...) {
        return ProviderStatus{platform(),
                              host,
                              std::nullopt,
                              ProviderConnectionState::failed(describeError(std::current_exception())),
                              {}};
    }
}

QList<ProviderNotification> NotificationProviding::notifications(const RemoteRepositoryIdentity &identity,
                                                                 const QString &repositoryFolder,
                                                                 const Async::CancellationToken &cancellation)
{
    const QString path = identity.repositoryPath();
    QList<ProviderNotification> kept;
    for (ProviderNotification &notification : hostNotifications(identity.host, repositoryFolder, cancellation)) {
        // Paths are compared without regard to case, so "Acme/Tool" keeps notifications for
        // "acme/tool"; matches are moved out of the host's list in their order.
        if (notification.repositoryPath.compare(path, Qt::CaseInsensitive) == 0)
            kept.append(std::move(notification));
    }
    return kept;
}
