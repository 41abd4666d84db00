#pragma once

#include "Models/Hosting.h"
#include "Platform/Async.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class DesktopNotifications;
class HostingWorkspaceViewModel;
struct HostingRepositoryContext;

// The host notifications (GitHub threads, GitLab to-dos) of the windows' repositories: one
// manager for the whole program, made by AppEnvironment and reached through
// WindowHost::notifications(). It marks them read on the host and puts a local notification
// up through the desktop's notification service.
//
// Every list is kept for the hosting identity it was loaded for, so a window only ever sees,
// counts and marks the notifications of its own project: each state getter takes the
// window's hosting context, and answers for the identity that context shows now (a window
// without one has a state of its own). Of overlapping refreshes of one identity the newest
// started wins; a list that arrives after its window moved to another project is dropped.
// Every operation asks the hosting context for its repository context anew.
class NotificationManager : public QObject
{
    Q_OBJECT
public:
    struct Dependencies
    {
        // Where local notifications go. None: one of its own over the session bus, made when
        // first needed.
        DesktopNotifications *desktop = nullptr;
    };

    explicit NotificationManager(Dependencies dependencies, QObject *parent = nullptr);
    ~NotificationManager() override;

    // ---- Published state, as one window sees it -----------------------------------------
    // Newest first; empty until the window's first refresh ended and after a failed one.
    QList<ProviderNotification> notifications(const HostingWorkspaceViewModel &hosting) const;
    // The entries of notifications(hosting) that are unread.
    int unreadNotifications(const HostingWorkspaceViewModel &hosting) const;
    // Whether a refresh of the window's identity has ended since the manager was made.
    bool hasLoaded(const HostingWorkspaceViewModel &hosting) const;
    // True while the newest refresh of the window's identity runs.
    bool isLoading(const HostingWorkspaceViewModel &hosting) const;
    // The last failure of the window's identity; cleared when a refresh of it starts.
    std::optional<QString> errorMessage(const HostingWorkspaceViewModel &hosting) const;
    // The desktop's last answer to requestAuthorization(); false until it answered.
    bool systemAuthorizationGranted() const { return m_systemAuthorizationGranted; }

    // ---- Operations (GUI thread; the future ends once the results are published) -------
    // Loads the repository's notifications and publishes them sorted by time, newest first
    // (equal times keep the host's order).
    QFuture<void> refresh(HostingWorkspaceViewModel &hosting);
    // Marks one read on the host, then refreshes. A notification of another platform, host
    // or project than the window's is refused before anything runs.
    QFuture<void> markRead(const ProviderNotification &notification, HostingWorkspaceViewModel &hosting);
    // Marks the window's unread notifications read one at a time, in list order, and
    // refreshes once all went through; the first failure stops the walk without a refresh.
    QFuture<void> markAllRead(HostingWorkspaceViewModel &hosting);
    // Asks the desktop whether local notifications can be shown; a failure is shown in the
    // window that asked ("系统通知授权失败：" and the reason).
    QFuture<void> requestAuthorization(HostingWorkspaceViewModel &asking);
    // Puts up a local notification for `notification` once the desktop allowed it;
    // nothing before that. Nothing is reported.
    void postSystemNotification(const ProviderNotification &notification);

signals:
    // Any window's state changed; each window reads its own again.
    void notificationsChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void systemAuthorizationGrantedChanged();

private:
    // What one identity (or one window without one) has.
    struct ListState
    {
        QList<ProviderNotification> notifications;
        bool hasLoaded = false;
        bool isLoading = false;
        std::optional<QString> errorMessage;
        Async::Generation refreshes;
        Async::CancellationToken cancellation;
    };

    // The key of what `hosting` shows now: its identity, or the window itself (a number of
    // its own, never reused, so a later window at the same address starts afresh). Empty for
    // a window that never asked for anything.
    QString keyOf(const HostingWorkspaceViewModel &hosting) const;
    // The same, numbering the window when it has no number yet.
    QString claimKey(HostingWorkspaceViewModel &hosting);
    const ListState *find(const HostingWorkspaceViewModel &hosting) const;
    ListState &state(const QString &key);

    void setNotifications(ListState &state, const QList<ProviderNotification> &notifications);
    void setIsLoading(ListState &state, bool loading);
    void setErrorMessage(ListState &state, const std::optional<QString> &message);
    void setSystemAuthorizationGranted(bool granted);

    // The context for acting on `notification`: none (the error set on `key`) without one,
    // or when the notification is not of the context's project.
    std::optional<HostingRepositoryContext> contextFor(const ProviderNotification &notification,
                                                       HostingWorkspaceViewModel &hosting, const QString &key);
    void markNext(QPointer<HostingWorkspaceViewModel> host, QString key, QList<ProviderNotification> pending,
                  std::function<void()> done);
    DesktopNotifications &desktop();

    Dependencies m_dependencies;
    DesktopNotifications *m_ownDesktop = nullptr;
    std::map<QString, ListState> m_states;
    QHash<const HostingWorkspaceViewModel *, quint64> m_windowNumbers;
    quint64 m_lastWindowNumber = 0;
    bool m_systemAuthorizationGranted = false;
};
