#pragma once

#include "Platform/AppError.h"

#include <QDBusConnection>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QQueue>
#include <QString>

// Why the desktop's notification service could not be asked: no bus, or the bus or the
// service answered with an error. The text is D-Bus's own.
class DesktopNotificationError final : public AppErrorBase<DesktopNotificationError>
{
public:
    explicit DesktopNotificationError(QString description)
        : m_description(std::move(description))
    {
    }

    QString localizedDescription() const override { return m_description; }

private:
    QString m_description;
};

// Local notifications through the desktop's org.freedesktop.Notifications service on a
// D-Bus connection (by default the session bus). Nothing here blocks the GUI thread.
class DesktopNotifications : public QObject
{
    Q_OBJECT
public:
    // Over the session bus.
    explicit DesktopNotifications(QObject *parent = nullptr);
    explicit DesktopNotifications(const QDBusConnection &connection, QObject *parent = nullptr);
    ~DesktopNotifications() override;

    // True when a notification service answers on the bus, false when the bus has none;
    // fails with DesktopNotificationError without a bus or on any other D-Bus error.
    QFuture<bool> requestAuthorization();

    // Shows a notification from "Ravidiv". A second post of the same identifier replaces the
    // first one on the server. The body is escaped for a server that reads markup. Posts go
    // out one after another; what the server answers is not reported.
    void post(const QString &identifier, const QString &title, const QString &body);

private:
    struct Post
    {
        QString identifier;
        QString title;
        QString body;
    };

    void sendNext();
    void notify(const Post &post, bool escapeBody);
    void sent();

    QDBusConnection m_bus;
    // The server's id of each identifier's last notification.
    QHash<QString, uint> m_serverIDs;
    QQueue<Post> m_posts;
    bool m_sending = false;
};
