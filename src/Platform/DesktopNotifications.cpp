/*
 * Sends desktop notifications through the freedesktop notification service on a D-Bus connection,
 * without ever waiting for a reply. requestAuthorization() checks for a service with
 * GetServerInformation and settles a QFuture through a shared QPromise. post() only queues a Post.
 * sendNext() sends one queued post at a time: it asks GetCapabilities, then notify() sends Notify
 * and stores the id the server returns. sent() then clears m_sending and starts the next post.
 * Every reply is handled on this object's thread through whenAnswered().
 */
#include "Platform/DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPromise>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// Each call gets a fresh message to the fixed service, path and interface; only the method name
// varies.
QDBusMessage call(const QString &method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// Calls `done(reply)` on `owner`'s thread once the call has ended; nothing when `owner` went.
template<typename Done> void whenAnswered(QObject *owner, const QDBusPendingCall &pending, Done done)
{
    // The watcher is a child of `owner`, and `owner` is the connection's context. So the handler
    // runs on owner's thread and is dropped together with owner.
    auto *watcher = new QDBusPendingCallWatcher(pending, owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [watcher, done = std::move(done)] {
        done(watcher->reply());
        // deleteLater and not delete, because this runs inside the watcher's own signal.
        watcher->deleteLater();
    });
}

QString busProblem(const QDBusConnection &bus)
{
    const QString message = bus.lastError().message();
    // An empty error text falls back to a fixed message, so the exception never carries an empty
    // description.
    return message.isEmpty() ? QStringLiteral("没有可用的 D-Bus 会话总线") : message;
}

} // namespace

DesktopNotifications::DesktopNotifications(QObject *parent)
    : DesktopNotifications(QDBusConnection::sessionBus(), parent)
{
}

DesktopNotifications::DesktopNotifications(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_bus(connection)
{
}

DesktopNotifications::~DesktopNotifications() = default;

QFuture<bool> DesktopNotifications::requestAuthorization()
{
    // The promise is shared because both `fail` and the reply handler need it and each holds its
    // own copy.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    const auto fail = [promise](const QString &description) {
        promise->setException(DesktopNotificationError(description));
        promise->finish();
    };
    // Without a bus, the future comes back already finished with the exception.
    if (!m_bus.isConnected()) {
        fail(busProblem(m_bus));
        return future;
    }
    whenAnswered(this, m_bus.asyncCall(call(QStringLiteral("GetServerInformation"))),
                 [promise, fail](const QDBusMessage &reply) {
                     // Any reply that is not an error means a service answered, whatever the reply
                     // contains.
                     if (reply.type() != QDBusMessage::ErrorMessage) {
                         promise->addResult(true);
                         promise->finish();
                         return;
                     }
                     // Nobody owns the name: no notification service, so not allowed, and no
                     // failure either.
                     const QString name = reply.errorName();
                     if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
                         || name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
                         promise->addResult(false);
                         promise->finish();
                         return;
                     }
                     // Uses the error name when the server sent no message text.
                     fail(reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage());
                 });
    return future;
}

void DesktopNotifications::post(const QString &identifier, const QString &title, const QString &body)
{
    // Without a bus the post is dropped and nothing is queued.
    if (!m_bus.isConnected())
        return;
    m_posts.enqueue({identifier, title, body});
    sendNext();
}

void DesktopNotifications::sendNext()
{
    // One at a time: a post of an identifier waits for the server's id of the one before.
    if (m_sending || m_posts.isEmpty())
        return;
    // m_sending stays true until the Notify reply's handler calls sent(); posts arriving in the
    // meantime only wait in the queue.
    m_sending = true;
    const Post next = m_posts.dequeue();
    whenAnswered(this, m_bus.asyncCall(call(QStringLiteral("GetCapabilities"))),
                 [this, next](const QDBusMessage &reply) {
                     // An error reply, or one without a string list, counts as no markup, so the
                     // body is sent unescaped.
                     const bool markup = reply.type() != QDBusMessage::ErrorMessage
                         && reply.arguments().value(0).toStringList().contains(QStringLiteral("body-markup"));
                     notify(next, markup);
                 });
}

void DesktopNotifications::notify(const Post &post, bool escapeBody)
{
    QDBusMessage message = call(QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("sound-name"), QStringLiteral("message-new-instant")}};
    // The arguments follow the Notify signature: app name, replaced id, icon, summary, body,
    // actions, hints, timeout. A replaced id of 0 asks for a new notification, and -1 leaves the
    // timeout to the server.
    message << QStringLiteral("Ravidiv") << m_serverIDs.value(post.identifier, 0u) << QString() << post.title
            << (escapeBody ? post.body.toHtmlEscaped() : post.body) << QStringList() << hints << qint32(-1);
    whenAnswered(this, m_bus.asyncCall(message), [this, identifier = post.identifier](const QDBusMessage &reply) {
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            const uint serverID = reply.arguments().constFirst().toUInt();
            // A zero id is not stored, so the next post with this identifier again asks for a new
            // notification.
            if (serverID != 0)
                m_serverIDs.insert(identifier, serverID);
        }
        // Runs after an error reply too, so one failed Notify does not stall the queue.
        sent();
    });
}

void DesktopNotifications::sent()
{
    m_sending = false;
    sendNext();
}
