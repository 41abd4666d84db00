#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Stands in for the desktop's notification daemon (org.freedesktop.Notifications) on a
// test's own bus: answers the server information and capabilities, keeps what Notify put
// up (an id it gave out is replaced in place) and records every Notify call.
class FakeNotificationServer : public QDBusVirtualObject
{
public:
    struct Notification
    {
        QString appName;
        uint replacesID = 0;
        QString summary;
        QString body;
        QVariantMap hints;
        int expireTimeout = 0;
    };

    // Lists "body-markup" among the capabilities.
    bool readsMarkup = false;
    // When set, GetServerInformation answers with this D-Bus error.
    QString failingError;
    // What is up now, by the id the server gave out.
    QMap<uint, Notification> shown;
    QList<Notification> calls;

    // Registers on `bus` under the service's name; false when that failed.
    bool start(QDBusConnection &bus)
    {
        return bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), this)
            && bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.Notifications"))
            return false;
        const QString member = message.member();
        QDBusMessage reply = message.createReply();
        if (member == QLatin1String("GetServerInformation")) {
            if (!failingError.isEmpty())
                reply = message.createErrorReply(failingError, QStringLiteral("the fake server refuses"));
            else
                reply << QStringLiteral("fake") << QStringLiteral("ravidiv-tests") << QStringLiteral("1.0")
                      << QStringLiteral("1.2");
        } else if (member == QLatin1String("GetCapabilities")) {
            QStringList capabilities{QStringLiteral("body")};
            if (readsMarkup)
                capabilities << QStringLiteral("body-markup");
            reply << capabilities;
        } else if (member == QLatin1String("Notify")) {
            const QList<QVariant> in = message.arguments();
            Notification notification;
            notification.appName = in.value(0).toString();
            notification.replacesID = in.value(1).toUInt();
            notification.summary = in.value(3).toString();
            notification.body = in.value(4).toString();
            const QVariantMap hints = qdbus_cast<QVariantMap>(in.value(6));
            for (auto it = hints.begin(); it != hints.end(); ++it)
                notification.hints.insert(it.key(), unwrapped(it.value()));
            notification.expireTimeout = in.value(7).toInt();
            calls << notification;
            const uint id = shown.contains(notification.replacesID) ? notification.replacesID : ++m_lastID;
            shown.insert(id, notification);
            reply << id;
        } else {
            return false;
        }
        connection.send(reply);
        return true;
    }
    QString introspect(const QString &) const override { return {}; }

private:
    static QVariant unwrapped(const QVariant &value)
    {
        if (value.canConvert<QDBusVariant>())
            return value.value<QDBusVariant>().variant();
        return value;
    }

    uint m_lastID = 0;
};
