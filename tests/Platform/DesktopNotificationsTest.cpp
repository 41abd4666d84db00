// Local notifications against a fake notification daemon on a bus of the test's own.
#include "Platform/DesktopNotifications.h"

#include "Support/AwaitFuture.h"
#include "Support/FakeNotificationServer.h"
#include "Support/PrivateSessionBus.h"
#include "Support/RequiredService.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

#include <memory>
#include <variant>

namespace {

// A connection of its own to the private bus, dropped with the test.
class BusConnection
{
public:
    BusConnection(const QString &address, const QString &name)
        : m_name(name)
        , m_connection(QDBusConnection::connectToBus(address, name))
    {
    }
    ~BusConnection() { QDBusConnection::disconnectFromBus(m_name); }
    QDBusConnection &operator*() { return m_connection; }

private:
    QString m_name;
    QDBusConnection m_connection;
};

class DesktopNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!bus.problem().isEmpty())
            SKIP_OR_FAIL_IN_CI(bus.problem().toStdString());
        server = std::make_unique<BusConnection>(bus.address(), QStringLiteral("fake-notification-daemon"));
        client = std::make_unique<BusConnection>(bus.address(), QStringLiteral("notifications-client"));
        ASSERT_TRUE((**server).isConnected());
        ASSERT_TRUE((**client).isConnected());
    }

    // Whether the authorisation was granted, or the failure's text.
    static std::variant<bool, QString> authorization(DesktopNotifications &notifications)
    {
        const QFuture<bool> answer = notifications.requestAuthorization();
        try {
            return awaitResult(answer);
        } catch (const AppError &error) {
            return error.localizedDescription();
        }
    }

    PrivateSessionBus bus;
    std::unique_ptr<BusConnection> server;
    std::unique_ptr<BusConnection> client;
    FakeNotificationServer daemon;
};

} // namespace

TEST_F(DesktopNotificationsTest, AnAnsweringServerGrantsAndABusWithoutOneDoesNot)
{
    DesktopNotifications notifications(**client);
    EXPECT_EQ(authorization(notifications), (std::variant<bool, QString>(false)));

    ASSERT_TRUE(daemon.start(**server));
    EXPECT_EQ(authorization(notifications), (std::variant<bool, QString>(true)));

    // Any other answer of the bus is a failure with D-Bus's text.
    daemon.failingError = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
    EXPECT_EQ(authorization(notifications), (std::variant<bool, QString>(QStringLiteral("the fake server refuses"))));
}

TEST_F(DesktopNotificationsTest, NoBusAtAllIsAFailureThatSaysWhy)
{
    BusConnection nowhere(QStringLiteral("unix:path=/nonexistent/ravidiv-bus"), QStringLiteral("no-bus"));
    ASSERT_FALSE((*nowhere).isConnected());
    DesktopNotifications notifications(*nowhere);
    const std::variant<bool, QString> answer = authorization(notifications);
    ASSERT_TRUE(std::holds_alternative<QString>(answer));
    EXPECT_FALSE(std::get<QString>(answer).isEmpty());
    // Posting without a bus does nothing and fails nothing.
    notifications.post(QStringLiteral("gitlab:1"), QStringLiteral("t"), QStringLiteral("b"));
}

TEST_F(DesktopNotificationsTest, APostCarriesTheProgramTitleBodySoundAndNoExpiry)
{
    ASSERT_TRUE(daemon.start(**server));
    DesktopNotifications notifications(**client);
    notifications.post(QStringLiteral("gitlab:12"), QStringLiteral("Fix <b>the</b> build"),
                       QStringLiteral("group/proj · review_requested & <i>more</i>"));
    ASSERT_TRUE(waitUntil([&] { return daemon.calls.size() == 1; }));
    const FakeNotificationServer::Notification &shown = daemon.calls.at(0);
    EXPECT_EQ(shown.appName, "Ravidiv");
    EXPECT_EQ(shown.replacesID, 0u);
    EXPECT_EQ(shown.summary, "Fix <b>the</b> build");
    // A server without markup gets the text as it is.
    EXPECT_EQ(shown.body, "group/proj · review_requested & <i>more</i>");
    EXPECT_EQ(shown.hints, (QVariantMap{{"sound-name", "message-new-instant"}}));
    EXPECT_EQ(shown.expireTimeout, -1);

    // A server that reads markup gets it escaped, so the host's text stays text.
    daemon.readsMarkup = true;
    notifications.post(QStringLiteral("github:3"), QStringLiteral("t"), QStringLiteral("a <i>b</i> & c"));
    ASSERT_TRUE(waitUntil([&] { return daemon.calls.size() == 2; }));
    EXPECT_EQ(daemon.calls.at(1).body, "a &lt;i&gt;b&lt;/i&gt; &amp; c");
}

TEST_F(DesktopNotificationsTest, TheSameIdentifierReplacesItsNotification)
{
    ASSERT_TRUE(daemon.start(**server));
    DesktopNotifications notifications(**client);
    // Posted back to back: the second waits for the server's id of the first.
    notifications.post(QStringLiteral("gitlab:12"), QStringLiteral("first"), QStringLiteral("p · r"));
    notifications.post(QStringLiteral("gitlab:12"), QStringLiteral("second"), QStringLiteral("p · r"));
    notifications.post(QStringLiteral("github:12"), QStringLiteral("other"), QStringLiteral("p · r"));
    ASSERT_TRUE(waitUntil([&] { return daemon.calls.size() == 3; }));
    ASSERT_EQ(daemon.shown.size(), 2);
    EXPECT_EQ(daemon.calls.at(1).replacesID, daemon.shown.firstKey());
    EXPECT_EQ(daemon.shown.first().summary, "second");
    EXPECT_EQ(daemon.shown.last().summary, "other");
}
