/*
 * Keeps one ListState of host notifications per key (a window's hosting identity, or a number of
 * the window's own when it has none) and publishes each field through setters that emit the shared
 * change signals. Each operation first claims the window's key, then asks the window for its
 * repository context. Refresh cancels the list's running provider call and issues a ticket that
 * stays current only while it is the newest and the window still shows the same identity. The mark
 * operations refuse notifications of another project through contextFor, call the provider through
 * runCaught and refresh on success. Local notifications go through an injected or lazily made
 * DesktopNotifications and only once authorization was granted.
 */
#include "ViewModels/NotificationManager.h"

#include "Platform/AppError.h"
#include "Platform/DesktopNotifications.h"
#include "Platform/LatestRequest.h"
#include "Platform/Outcome.h"
#include "Platform/Published.h"
#include "Services/Hosting/HostingProvider.h"
#include "ViewModels/HostingWorkspaceViewModel.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

// What the manager says when a notification is of another project than the window's.
QString foreignNotificationText()
{
    return QStringLiteral("该通知不属于当前仓库，操作未执行");
}

// Wraps the notification's platform, host and repository path in a RemoteEntityID so the shared
// repository check can compare them with the identity.
bool belongsTo(const ProviderNotification &notification, const RemoteRepositoryIdentity &identity)
{
    return belongsToRepository(RemoteEntityID{notification.platform, notification.host, notification.repositoryPath, 0},
                               identity);
}

} // namespace

NotificationManager::NotificationManager(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(dependencies)
{
}

NotificationManager::~NotificationManager()
{
    // Each list's token is the one its latest refresh handed to the provider.
    for (auto &[key, state] : m_states)
        state.cancellation.cancel();
}

QString NotificationManager::keyOf(const HostingWorkspaceViewModel &hosting) const
{
    // Two windows whose identities encode to the same compact JSON share one key, and so one list,
    // count and loading flag.
    if (const std::optional<RemoteRepositoryIdentity> &identity = hosting.identity())
        return QString::fromUtf8(QJsonDocument(identity->toJson()).toJson(QJsonDocument::Compact));
    const auto number = m_windowNumbers.constFind(&hosting);
    // A window that was numbered 3 and has no identity gets "window:3"; an unnumbered one gets an
    // empty key, for which the getters answer their defaults.
    return number == m_windowNumbers.cend() ? QString() : QStringLiteral("window:") + QString::number(*number);
}

QString NotificationManager::claimKey(HostingWorkspaceViewModel &hosting)
{
    if (!m_windowNumbers.contains(&hosting)) {
        // Pre-increment makes the first number 1; numbers are only ever incremented, never reused.
        m_windowNumbers.insert(&hosting, ++m_lastWindowNumber);
        // Dropping the entry on destruction keeps a later window at the same address from
        // inheriting the number, and so the state, of a dead one.
        connect(&hosting, &QObject::destroyed, this, [this, window = &hosting] { m_windowNumbers.remove(window); });
    }
    return keyOf(hosting);
}

const NotificationManager::ListState *NotificationManager::find(const HostingWorkspaceViewModel &hosting) const
{
    const QString key = keyOf(hosting);
    // No key means the window never asked for anything, so no state is created just by reading.
    if (key.isEmpty())
        return nullptr;
    const auto found = m_states.find(key);
    return found == m_states.end() ? nullptr : &found->second;
}

NotificationManager::ListState &NotificationManager::state(const QString &key)
{
    // operator[] creates a default ListState for a new key; std::map never moves its nodes, so the
    // reference stays valid while other keys are added.
    return m_states[key];
}

QList<ProviderNotification> NotificationManager::notifications(const HostingWorkspaceViewModel &hosting) const
{
    const ListState *found = find(hosting);
    return found ? found->notifications : QList<ProviderNotification>();
}

int NotificationManager::unreadNotifications(const HostingWorkspaceViewModel &hosting) const
{
    const ListState *found = find(hosting);
    if (!found)
        return 0;
    return int(std::count_if(found->notifications.cbegin(), found->notifications.cend(),
                             [](const ProviderNotification &notification) { return notification.isUnread; }));
}

bool NotificationManager::hasLoaded(const HostingWorkspaceViewModel &hosting) const
{
    const ListState *found = find(hosting);
    return found && found->hasLoaded;
}

bool NotificationManager::isLoading(const HostingWorkspaceViewModel &hosting) const
{
    const ListState *found = find(hosting);
    return found && found->isLoading;
}

std::optional<QString> NotificationManager::errorMessage(const HostingWorkspaceViewModel &hosting) const
{
    const ListState *found = find(hosting);
    return found ? found->errorMessage : std::nullopt;
}

void NotificationManager::setNotifications(ListState &state, const QList<ProviderNotification> &notifications)
{
    // The first list of an identity is news even when it is empty: the window stops waiting.
    const bool first = !state.hasLoaded;
    state.hasLoaded = true;
    // publish returns false when nothing was emitted, e.g. a first empty list equal to the empty
    // default; the signal then still goes out once so the window sees hasLoaded turn true.
    if (!publish(this, state.notifications, notifications, &NotificationManager::notificationsChanged) && first)
        emit notificationsChanged();
}

void NotificationManager::setIsLoading(ListState &state, bool loading)
{
    publish(this, state.isLoading, loading, &NotificationManager::isLoadingChanged);
}

void NotificationManager::setErrorMessage(ListState &state, const std::optional<QString> &message)
{
    publish(this, state.errorMessage, message, &NotificationManager::errorMessageChanged);
}

void NotificationManager::setSystemAuthorizationGranted(bool granted)
{
    publish(this, m_systemAuthorizationGranted, granted, &NotificationManager::systemAuthorizationGrantedChanged);
}

QFuture<void> NotificationManager::refresh(HostingWorkspaceViewModel &hosting)
{
    const QString key = claimKey(hosting);
    ListState &list = state(key);
    // A newer refresh of the same list supersedes the one running: its child stops.
    list.cancellation.cancel();
    // The fresh token is the one passed to the provider below, so only this refresh's call can be
    // cancelled by the next one.
    list.cancellation = Async::CancellationToken();
    // Taking a new ticket from the list's generation makes any earlier refresh of this list stale.
    const RequestTicket newest = RequestTicket::next(list.refreshes);
    setIsLoading(list, true);
    setErrorMessage(list, std::nullopt);
    std::optional<HostingRepositoryContext> context;
    try {
        context = hosting.requireContext();
    } catch (const AppError &error) {
        setNotifications(list, {});
        setErrorMessage(list, error.localizedDescription());
        setIsLoading(list, false);
        return Async::finished();
    }
    // The list is of the project asked for: once the window shows another, it is dropped.
    const RemoteRepositoryIdentity identity = context->identity;
    const QPointer<HostingWorkspaceViewModel> host(&hosting);
    const RequestTicket ticket =
        newest & RequestTicket([host, identity] { return host && host->identity() == identity; });
    return Async::whenLatest(this, ticket,
                             HostingProviders::async(context->provider, &NotificationProviding::notifications, identity,
                                                     context->repositoryFolder(), list.cancellation),
                             [this, key](const Outcome<QList<ProviderNotification>> &outcome) {
                                 // Looked up again by key rather than captured by reference, after
                                 // the provider call ends.
                                 ListState &current = state(key);
                                 if (outcome.succeeded()) {
                                     QList<ProviderNotification> sorted = *outcome.value;
                                     // Descending by updatedAt, and stable: times 5, 9, 5 become
                                     // 9, then the first 5, then the second.
                                     std::stable_sort(sorted.begin(), sorted.end(),
                                                      [](const ProviderNotification &a, const ProviderNotification &b) {
                                                          return a.updatedAt > b.updatedAt;
                                                      });
                                     setNotifications(current, sorted);
                                 } else if (!isCancellation(outcome.error)) {
                                     setNotifications(current, {});
                                     setErrorMessage(current, describeError(outcome.error));
                                 }
                             })
        .then(this, [this, key, newest] {
            // Checks only the generation, not the identity, so a result dropped because the window
            // moved still ends loading, while a stale refresh never clears a newer one's flag.
            if (newest.isCurrent())
                setIsLoading(state(key), false);
        });
}

std::optional<HostingRepositoryContext> NotificationManager::contextFor(const ProviderNotification &notification,
                                                                        HostingWorkspaceViewModel &hosting,
                                                                        const QString &key)
{
    try {
        HostingRepositoryContext context = hosting.requireContext();
        // A notification of another platform, host or project is refused before any provider call;
        // the error lands on the caller's key.
        if (!belongsTo(notification, context.identity)) {
            setErrorMessage(state(key), foreignNotificationText());
            return std::nullopt;
        }
        return context;
    } catch (const AppError &error) {
        setErrorMessage(state(key), error.localizedDescription());
        return std::nullopt;
    }
}

QFuture<void> NotificationManager::markRead(const ProviderNotification &notification,
                                            HostingWorkspaceViewModel &hosting)
{
    const QString key = claimKey(hosting);
    const std::optional<HostingRepositoryContext> context = contextFor(notification, hosting, key);
    if (!context)
        return Async::finished();
    const QPointer<HostingWorkspaceViewModel> host(&hosting);
    // The task holds copies of the provider, id and context, so the caller's notification need not
    // outlive it.
    return runCaught([provider = context->provider, id = notification.id, context = *context] {
               provider->markNotificationRead(id, context.identity, context.repositoryFolder());
           })
        .then(this,
              [this, host, key](const Outcome<void> &outcome) {
                  if (!outcome.succeeded()) {
                      if (!isCancellation(outcome.error))
                          setErrorMessage(state(key), describeError(outcome.error));
                      return Async::finished();
                  }
                  // The refresh's own future is returned from the continuation, which makes a
                  // nested future; unwrap flattens it so markRead ends when the refresh does.
                  return host ? refresh(*host) : Async::finished();
              })
        .unwrap();
}

QFuture<void> NotificationManager::markAllRead(HostingWorkspaceViewModel &hosting)
{
    const QString key = claimKey(hosting);
    // The list as it is now, once: what a refresh brings meanwhile is not walked.
    QList<ProviderNotification> pending;
    // Unread entries are collected once, at call time, in list order.
    for (const ProviderNotification &notification : state(key).notifications) {
        if (notification.isUnread)
            pending.append(notification);
    }
    const QPointer<HostingWorkspaceViewModel> host(&hosting);
    return futureFromCallback(
        [this, host, key, pending](std::function<void()> done) { markNext(host, key, pending, std::move(done)); });
}

void NotificationManager::markNext(QPointer<HostingWorkspaceViewModel> host, QString key,
                                   QList<ProviderNotification> pending, std::function<void()> done)
{
    if (!host) {
        done();
        return;
    }
    if (pending.isEmpty()) {
        // done runs whether the final refresh finishes or is cancelled, so the markAllRead future
        // always ends.
        refresh(*host).then(this, [done](const QFuture<void> &) { done(); }).onCanceled(this, done);
        return;
    }
    // pending travels by value, so each step owns the remaining tail.
    const ProviderNotification notification = pending.takeFirst();
    // The context is asked anew per step: if the window moved to another project meanwhile, the
    // next entry is refused and the walk stops without a refresh.
    const std::optional<HostingRepositoryContext> context = contextFor(notification, *host, key);
    if (!context) {
        done();
        return;
    }
    runCaught([provider = context->provider, id = notification.id, context = *context] {
        provider->markNotificationRead(id, context.identity, context.repositoryFolder());
    }).then(this, [this, host, key, pending, done](const Outcome<void> &outcome) {
        if (!outcome.succeeded()) {
            // The rest stays unread and the list as it was: no refresh.
            if (!isCancellation(outcome.error))
                setErrorMessage(state(key), describeError(outcome.error));
            done();
            return;
        }
        // The next entry starts only after this one succeeded, so at most one provider call of the
        // walk runs at a time.
        markNext(host, key, pending, done);
    });
}

DesktopNotifications &NotificationManager::desktop()
{
    // An injected desktop wins; otherwise one is made once, owned by this manager as its QObject
    // parent.
    if (m_dependencies.desktop)
        return *m_dependencies.desktop;
    if (!m_ownDesktop)
        m_ownDesktop = new DesktopNotifications(this);
    return *m_ownDesktop;
}

QFuture<void> NotificationManager::requestAuthorization(HostingWorkspaceViewModel &asking)
{
    const QString key = claimKey(asking);
    return desktop().requestAuthorization().then(this, [this, key](QFuture<bool> answer) {
        // A failed answer goes to the asking window's key; a successful one sets the manager-wide
        // flag.
        const Outcome<bool> outcome = outcomeOf(answer);
        if (outcome.succeeded())
            setSystemAuthorizationGranted(*outcome.value);
        else
            setErrorMessage(state(key), QStringLiteral("系统通知授权失败：") + describeError(outcome.error));
    });
}

void NotificationManager::postSystemNotification(const ProviderNotification &notification)
{
    // Before the desktop granted authorization, notifications are silently dropped.
    if (!m_systemAuthorizationGranted)
        return;
    // The first argument joins the platform's raw value and the notification id with a colon; the
    // body is the repository path and the reason.
    desktop().post(rawValue(notification.platform) + u':' + notification.id, notification.title,
                   notification.repositoryPath + QStringLiteral(" · ") + notification.reason);
}
