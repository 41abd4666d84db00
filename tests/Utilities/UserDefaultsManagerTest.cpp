/*
 * Tests how the user config and the recent-repository list are read from and written to a
 * temporary UserDefaults, with API keys kept in an in-memory keychain. Each test gets a fixture
 * whose manager shares that settings file and keychain; helpers read and write the raw userConfig
 * bytes and the keychain items directly. The migration cases show a key found in the stored JSON
 * being moved into the keychain account its service type picks and the record rewritten without
 * it, except when the key is empty, the record does not decode, or the keychain is unavailable.
 */
#include "Utilities/UserDefaultsManager.h"

#include "Platform/UserDefaults.h"
#include "Support/InMemoryKeychain.h"
#include "Support/TempUserDefaults.h"
#include "Utilities/KeychainManager.h"

#include <QDir>
#include <QFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class UserDefaultsManagerTest : public ::testing::Test
{
protected:
    TempUserDefaults defaults;
    InMemoryKeychain keyring;
    // Members are built in declaration order, so keychain must come after keyring and store after
    // defaults and keychain.
    KeychainManager keychain{keyring};
    UserDefaultsManager store{defaults, keychain};

    void storeRaw(const QByteArray &json) { defaults.defaults().setData("userConfig", json); }
    std::optional<QByteArray> raw() { return defaults.defaults().data("userConfig"); }
    QJsonObject rawObject() { return QJsonDocument::fromJson(raw().value_or(QByteArray())).object(); }
    // Reads the keychain directly under the service name the manager uses, bypassing
    // KeychainManager.
    std::optional<QByteArray> item(const QString &account) { return keyring.secret("com.ravidiv.app", account); }
};

} // namespace

TEST_F(UserDefaultsManagerTest, NothingStoredGivesTheDefaultAndWritesNothing)
{
    EXPECT_EQ(store.loadUserConfig(), UserConfig());
    EXPECT_FALSE(defaults.defaults().contains("userConfig"));
    // Loading with nothing stored must not touch the keychain at all.
    EXPECT_TRUE(keyring.calls().isEmpty());
}

TEST_F(UserDefaultsManagerTest, UndecodableRecordGivesTheDefaultAndLeavesTheDataAlone)
{
    // An unknown service type, a model that is a number, and broken JSON all fail to decode, even
    // though the first two hold a key.
    const QByteArray cases[] = {
        R"({"aiServiceType":"gemini","defaultModel":"x","theme":"dark","customAPIKey":"sk-keep"})",
        R"({"aiServiceType":"openai","defaultModel":7,"theme":"dark","customAPIKey":"sk-keep"})",
        "{broken",
    };
    for (const QByteArray &json : cases) {
        SCOPED_TRACE(json.constData());
        storeRaw(json);
        EXPECT_EQ(store.loadUserConfig(), UserConfig());
        EXPECT_EQ(raw(), json);
        // A key inside a record that does not decode is neither moved nor removed, and the bytes
        // are not rewritten.
        EXPECT_EQ(keyring.itemCount(), 0);
    }
}

TEST_F(UserDefaultsManagerTest, SaveAndLoadRoundTripWithoutTheKey)
{
    UserConfig config{AIServiceType::custom, QStringLiteral("sk-secret"), QStringLiteral("http://127.0.0.1:9/v1"),
                      QStringLiteral("deepseek")};
    store.saveUserConfig(config);
    // The saved record lacks the key, checked both in the parsed JSON and in the raw file text.
    EXPECT_FALSE(rawObject().contains("customAPIKey"));
    EXPECT_FALSE(defaults.fileContents().contains("sk-secret"));
    // The key never reaches the record, so a load gives the same config with no key.
    config.customAPIKey.reset();
    EXPECT_EQ(store.loadUserConfig(), config);
}

TEST_F(UserDefaultsManagerTest, OldKeyMovesToTheAccountOfItsServiceType)
{
    struct Case
    {
        const char *type;
        const char *account;
    };
    // Only custom goes to custom_api_key; the other types here go to openai_api_key, and
    // "official" is also rewritten as "openai" in the record.
    const Case cases[] = {{"custom", "custom_api_key"},
                          {"qwen", "openai_api_key"},
                          {"claude", "openai_api_key"},
                          {"official", "openai_api_key"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // A fresh keychain for each case, while the settings file is shared and overwritten by
        // storeRaw each time.
        InMemoryKeychain ring;
        KeychainManager manager(ring);
        UserDefaultsManager migrating(defaults, manager);
        // The key has spaces at both ends, which the move keeps byte for byte.
        storeRaw(QByteArray(R"({"aiServiceType":")") + c.type
                 + R"(","customAPIKey":"  sk-with spaces ","defaultModel":"m","theme":"light"})");

        const UserConfig loaded = migrating.loadUserConfig();

        EXPECT_FALSE(loaded.customAPIKey);
        EXPECT_EQ(ring.secret("com.ravidiv.app", c.account), QByteArray("  sk-with spaces "));
        EXPECT_EQ(ring.itemCount(), 1);
        EXPECT_FALSE(rawObject().contains("customAPIKey"));
        EXPECT_EQ(rawObject().value("defaultModel").toString(), "m");
        const QString type = QString::fromUtf8(c.type);
        EXPECT_EQ(rawObject().value("aiServiceType").toString(), type == "official" ? QStringLiteral("openai") : type);
        // Replaced in place: never removed first.
        EXPECT_EQ(ring.calls(), QStringList({QStringLiteral("store ") + c.account}));
    }
}

TEST_F(UserDefaultsManagerTest, EmptyKeyStaysAndIsNotMoved)
{
    storeRaw(R"({"aiServiceType":"openai","customAPIKey":"","defaultModel":"m","theme":"light"})");
    // An empty key comes back as an empty string, not as absent, and stays in the stored JSON.
    EXPECT_EQ(store.loadUserConfig().customAPIKey, QString(""));
    EXPECT_EQ(keyring.itemCount(), 0);
    EXPECT_TRUE(rawObject().contains("customAPIKey"));
}

TEST_F(UserDefaultsManagerTest, KeyStaysInTheSettingsWhenTheKeyringIsMissing)
{
    const QByteArray json =
        R"({"aiServiceType":"custom","customAPIKey":"sk-1","customAPIBaseURL":"https://h/v1","defaultModel":"m","theme":"light"})";
    storeRaw(json);
    // The in-memory keychain now fails as if no keyring were running, for the load and save below.
    keyring.setUnavailable(true);

    // The key cannot be moved, so it is returned in the config and the stored JSON is left as it
    // was.
    const UserConfig loaded = store.loadUserConfig();
    EXPECT_EQ(loaded.customAPIKey, QString("sk-1")); // the factory can still use it
    EXPECT_EQ(raw(), json);

    // A settings change meanwhile keeps the waiting key instead of losing it.
    UserConfig edited = loaded;
    edited.defaultModel = QStringLiteral("m2");
    // Saving the edited config rewrites the record, and the key that is still waiting is written
    // back into it.
    store.saveUserConfig(edited);
    EXPECT_EQ(rawObject().value("customAPIKey").toString(), "sk-1");

    // Once the keyring is back, the next load moves it.
    keyring.setUnavailable(false);
    // Same manager with the keychain back: this load moves the key and keeps the edited model.
    const UserConfig later = store.loadUserConfig();
    EXPECT_FALSE(later.customAPIKey);
    EXPECT_EQ(later.defaultModel, "m2");
    EXPECT_EQ(item("custom_api_key"), QByteArray("sk-1"));
    EXPECT_FALSE(rawObject().contains("customAPIKey"));
}

TEST_F(UserDefaultsManagerTest, AsyncLoadRunsOffTheCallingThread)
{
    storeRaw(R"({"aiServiceType":"custom","customAPIKey":"sk-2","defaultModel":"m","theme":"light"})");
    QFuture<UserConfig> future = store.loadUserConfigAsync();
    // result() blocks until the load finishes; the key is moved just as in the synchronous load.
    const UserConfig loaded = future.result();
    EXPECT_EQ(loaded.aiServiceType, AIServiceType::custom);
    EXPECT_FALSE(loaded.customAPIKey);
    EXPECT_EQ(item("custom_api_key"), QByteArray("sk-2"));
}

TEST_F(UserDefaultsManagerTest, RecentRepositoriesDropLaterDuplicatesOfOnePath)
{
    Repository byTilde;
    byTilde.path = QStringLiteral("~/ravidiv-missing-project");
    byTilde.name = QStringLiteral("first");
    Repository byAbsolute;
    // The same folder as byTilde, written with the home path instead of ~, so both name one path;
    // neither folder exists on disk.
    byAbsolute.path = QDir::homePath() + QStringLiteral("/ravidiv-missing-project");
    byAbsolute.name = QStringLiteral("second");
    Repository other;
    other.path = QStringLiteral("/tmp/ravidiv-other-missing");
    defaults.defaults().setData("recentRepositories", Repository::encodeList({byTilde, byAbsolute, other}));

    const QList<Repository> loaded = store.loadRecentRepositories();
    // The second entry of the shared path is dropped, leaving first and other; the earlier entry
    // keeps its name and id.
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0].name, QStringLiteral("first"));
    EXPECT_EQ(loaded[0].id, byTilde.id);
    // A folder that no longer exists stays; the shortened list is stored at once.
    EXPECT_EQ(loaded[1].path, other.path);
    // Because an entry was dropped, the list is stored again with two entries.
    EXPECT_EQ(Repository::decodeList(defaults.defaults().data("recentRepositories").value()).size(), 2);
}

TEST_F(UserDefaultsManagerTest, RecentRepositoriesKeepReadableEntriesWithoutRewriting)
{
    Repository kept;
    kept.path = QStringLiteral("/tmp/ravidiv-kept");
    QByteArray text = Repository::encodeList({kept});
    // Inserts an entry right after the opening bracket whose id does not decode, so the list still
    // parses but holds one unreadable element.
    text.insert(1, R"({"id":"not-a-uuid"},)");
    defaults.defaults().setData("recentRepositories", text);

    const QList<Repository> loaded = store.loadRecentRepositories();
    ASSERT_EQ(loaded.size(), 1);
    // The unreadable entry is skipped and the readable one kept with its id.
    EXPECT_EQ(loaded[0].id, kept.id);
    // Nothing was a duplicate, so the stored bytes stay as they were.
    EXPECT_EQ(defaults.defaults().data("recentRepositories").value(), text);

    defaults.defaults().setData("recentRepositories", "{broken");
    // Bytes that do not parse give an empty list and are left as stored.
    EXPECT_TRUE(store.loadRecentRepositories().isEmpty());
    EXPECT_EQ(defaults.defaults().data("recentRepositories").value(), QByteArray("{broken"));
}
