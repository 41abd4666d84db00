// The keyring against a real gnome-keyring-daemon on a private session bus of the test's
// own. The daemon gets a fresh HOME.
#include "Platform/KeychainError.h"
#include "Platform/SecretServiceKeychain.h"
#include "Support/KeyringDaemon.h"
#include "Support/PrivateSessionBus.h"
#include "Support/RequiredService.h"
#include "Utilities/KeychainManager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

TEST(SecretServiceKeychainTest, RoundTripAgainstGnomeKeyring)
{
    // Its own bus, so a secrets service of the machine or of another test is never in the way.
    const PrivateSessionBus bus;
    if (!bus.problem().isEmpty())
        SKIP_OR_FAIL_IN_CI(bus.problem().toStdString());
    if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
        SKIP_OR_FAIL_IN_CI("gnome-keyring-daemon is not installed.");
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(KeyringDaemon::secretsName).value());

    KeyringDaemon daemon;
    const QString failure = daemon.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    SecretServiceKeychain &store = SecretServiceKeychain::shared();
    KeychainManager keychain(store);

    ASSERT_NO_THROW(keychain.saveChecked(QStringLiteral("sk-初始 1"), QStringLiteral("openai_api_key")));
    EXPECT_EQ(keychain.load(QStringLiteral("openai_api_key")), QStringLiteral("sk-初始 1"));

    // Storing again replaces the secret of the one item.
    EXPECT_TRUE(keychain.save(QStringLiteral("sk-2"), QStringLiteral("openai_api_key")));
    EXPECT_EQ(keychain.load(QStringLiteral("openai_api_key")), QStringLiteral("sk-2"));
    EXPECT_EQ(KeyringDaemon::itemCount(QStringLiteral("openai_api_key")), 1);

    // Accounts are separate items.
    EXPECT_TRUE(keychain.save(QStringLiteral("sk-custom"), QStringLiteral("custom_api_key")));
    EXPECT_EQ(keychain.load(QStringLiteral("custom_api_key")), QStringLiteral("sk-custom"));
    EXPECT_EQ(keychain.load(QStringLiteral("openai_api_key")), QStringLiteral("sk-2"));

    // Bytes that are not UTF-8 read as no key.
    store.store(KeychainManager::service, QStringLiteral("custom_api_key"), QByteArray("\xff\xfe", 2));
    EXPECT_EQ(keychain.load(QStringLiteral("custom_api_key")), std::nullopt);

    EXPECT_TRUE(keychain.remove(QStringLiteral("custom_api_key")));
    EXPECT_EQ(keychain.load(QStringLiteral("custom_api_key")), std::nullopt);
    EXPECT_EQ(KeyringDaemon::itemCount(QStringLiteral("custom_api_key")), 0);
    EXPECT_TRUE(keychain.remove(QStringLiteral("custom_api_key")));
    EXPECT_EQ(keychain.loadAsync(QStringLiteral("openai_api_key")).result(), QStringLiteral("sk-2"));
}

// libsecret keeps its bus connection for the life of the process, so the missing-service
// case runs in a child process whose bus address leads nowhere.
TEST(SecretServiceKeychainTest, MissingSecretServiceIsAnErrorNotAFallback)
{
    QTemporaryDir runtime;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("RAVIDIV_SECRET_CHILD"), QStringLiteral("1"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + runtime.path() + QStringLiteral("/no-bus"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SecretServiceKeychainChild.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(SecretServiceKeychainChild, ReportsUnavailable)
{
    if (qEnvironmentVariableIsEmpty("RAVIDIV_SECRET_CHILD"))
        GTEST_SKIP() << "Runs only as the child of MissingSecretServiceIsAnErrorNotAFallback.";
    KeychainManager keychain(SecretServiceKeychain::shared());
    try {
        keychain.saveChecked(QStringLiteral("sk"), QStringLiteral("openai_api_key"));
        FAIL() << "no error";
    } catch (const KeychainError &error) {
        EXPECT_EQ(error.kind(), KeychainError::Kind::unavailable) << error.localizedDescription().toStdString();
        EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("系统密钥环不可用")));
    }
    EXPECT_EQ(keychain.load(QStringLiteral("openai_api_key")), std::nullopt);
    EXPECT_FALSE(keychain.remove(QStringLiteral("openai_api_key")));
}
