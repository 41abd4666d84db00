/*
 * Tests the AI service settings view model over temporary defaults and an in-memory keyring behind
 * a gate. The fixture chains the keyring into a KeychainManager and a UserDefaultsManager, and
 * every model from make() shares them. Tests close the gate to hold one keyring call, queue edits
 * behind it, reopen the gate, then poll with waitUntil for the call log, the stored secrets and
 * the shown key. TearDown drains the process pool so no background call outlives the keyring.
 */
#include "ViewModels/AIServiceSettingsViewModel.h"

#include "Platform/Async.h"
#include "Support/AwaitFuture.h"
#include "Support/InMemoryKeychain.h"
#include "Support/TempUserDefaults.h"
#include "Utilities/KeychainManager.h"
#include "Utilities/SettingsKeys.h"
#include "Utilities/UserDefaultsManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QWaitCondition>
#include <gtest/gtest.h>

namespace {

const QString openAIAccount = QStringLiteral("openai_api_key");
const QString customAccount = QStringLiteral("custom_api_key");

// A keyring whose calls wait while its gate is closed, so a test can pile edits up behind
// one that is still running.
class GatedKeychain final : public KeychainStore
{
public:
    // Releases any thread parked in pass() before the mutex and wait condition are destroyed;
    // otherwise a held call would never return.
    ~GatedKeychain() override { open(); }

    void close()
    {
        QMutexLocker lock(&m_mutex);
        m_open = false;
    }
    void open()
    {
        QMutexLocker lock(&m_mutex);
        m_open = true;
        m_opened.wakeAll();
    }
    // Calls that have reached the gate (running or waiting there).
    int arrived() const
    {
        QMutexLocker lock(&m_mutex);
        return m_arrived;
    }

    // Each call passes the gate before delegating, so inner records and applies a call only once
    // it has been let through.
    void store(const QString &service, const QString &account, const QByteArray &secret) override
    {
        pass();
        inner.store(service, account, secret);
    }
    std::optional<QByteArray> lookup(const QString &service, const QString &account) override
    {
        pass();
        return inner.lookup(service, account);
    }
    void remove(const QString &service, const QString &account) override
    {
        pass();
        inner.remove(service, account);
    }

    InMemoryKeychain inner;

private:
    // The arrival is counted before waiting, so arrived() includes calls held here; the loop also
    // absorbs spurious wakeups.
    void pass()
    {
        QMutexLocker lock(&m_mutex);
        ++m_arrived;
        while (!m_open)
            m_opened.wait(&m_mutex);
    }

    mutable QMutex m_mutex;
    QWaitCondition m_opened;
    bool m_open = true;
    int m_arrived = 0;
};

class AIServiceSettingsViewModelTest : public ::testing::Test
{
protected:
    // A keyring call may still be on its way back: it must end before the keyring goes.
    void TearDown() override { Async::processPool()->waitForDone(); }

    // Declaration order matters: defaults and keyring are built before, and destroyed after, the
    // managers that hold references to them.
    TempUserDefaults defaults;
    GatedKeychain keyring;
    KeychainManager keychain{keyring};
    UserDefaultsManager store{defaults.defaults(), keychain};

    std::unique_ptr<AIServiceSettingsViewModel> make()
    {
        return std::make_unique<AIServiceSettingsViewModel>(
            AIServiceSettingsViewModel::Dependencies{&store, &keychain});
    }
    std::optional<QString> secret(const QString &account) const
    {
        const std::optional<QByteArray> bytes = keyring.inner.secret(KeychainManager::service, account);
        return bytes ? std::optional<QString>(QString::fromUtf8(*bytes)) : std::nullopt;
    }
    bool idle(int calls) const { return keyring.arrived() == calls; }
};

} // namespace

TEST_F(AIServiceSettingsViewModelTest, KeyEditsRunInOrderAndThoseWaitingCollapseIntoTheNewest)
{
    keyring.inner.put(KeychainManager::service, openAIAccount, "sk-old");
    auto model = make();
    model->load();
    ASSERT_TRUE(waitUntil([&] { return model->apiKey() == QStringLiteral("sk-old"); }));
    keyring.inner.clearCalls();

    // The first keystroke's store is held; the next ones wait behind it.
    keyring.close();
    model->setAPIKey(QStringLiteral("a"));
    // arrived() counts from construction. The load's lookup is one, so two means the store of "a"
    // is now held at the gate.
    ASSERT_TRUE(waitUntil([&] { return keyring.arrived() == 2; }));
    // These queue behind the held store. The log expects only one more openAI store, the one for
    // "abc", so "ab" is replaced before it runs.
    model->setAPIKey(QStringLiteral("ab"));
    model->setAPIKey(QStringLiteral("abc"));
    // Switching away and back reads the key again: that read must see the edits before it.
    model->setServiceType(AIServiceType::custom);
    model->setAPIKey(QStringLiteral("c-1"));
    model->setServiceType(AIServiceType::openAI);
    EXPECT_EQ(model->apiKey(), QString());
    keyring.open();

    ASSERT_TRUE(waitUntil([&] { return model->apiKey() == QStringLiteral("abc"); }));
    // Five calls: store "a", store "abc", look up custom, store "c-1", then look up openAI after
    // all of them.
    ASSERT_TRUE(waitUntil([&] { return keyring.inner.calls().size() == 5; }));
    EXPECT_EQ(keyring.inner.calls(),
              (QStringList{"store " + openAIAccount, "store " + openAIAccount, "lookup " + customAccount,
                           "store " + customAccount, "lookup " + openAIAccount}));
    EXPECT_EQ(secret(openAIAccount), QStringLiteral("abc"));
    EXPECT_EQ(secret(customAccount), QStringLiteral("c-1"));
    EXPECT_EQ(model->keyError(), std::nullopt);
}

TEST_F(AIServiceSettingsViewModelTest, AReadAnsweredAfterTheUserTypedIsDropped)
{
    keyring.inner.put(KeychainManager::service, openAIAccount, "sk-stored");
    auto model = make();
    keyring.close();
    model->load();
    ASSERT_TRUE(waitUntil([&] { return keyring.arrived() == 1; }));
    model->setAPIKey(QStringLiteral("typed"));
    keyring.open();
    // Edits and reads run in order, so once the secret is "typed" the held lookup has answered;
    // its "sk-stored" must not replace the typed key.
    ASSERT_TRUE(waitUntil([&] { return secret(openAIAccount) == QStringLiteral("typed"); }));
    EXPECT_EQ(model->apiKey(), QStringLiteral("typed"));
}

TEST_F(AIServiceSettingsViewModelTest, EachEditStoresOnlyItsFieldOverWhatIsStoredNow)
{
    auto first = make();
    auto second = make();
    first->setModel(QStringLiteral("gpt-4.1"));
    second->setServiceType(AIServiceType::custom);
    second->setBaseURL(QStringLiteral(" https://llm.example/v1 "));
    // Each setter writes only its own field over the config as stored now, and first's empty URL
    // removes the field that second had set.
    first->setBaseURL(QString());

    const UserConfig stored = store.storedUserConfig();
    EXPECT_EQ(stored.defaultModel, QStringLiteral("gpt-4.1"));
    EXPECT_EQ(stored.aiServiceType, AIServiceType::custom);
    EXPECT_EQ(stored.customAPIBaseURL, std::nullopt);
    const QJsonObject json = QJsonDocument::fromJson(*defaults.defaults().data(SettingsKeys::userConfig)).object();
    EXPECT_FALSE(json.contains(QStringLiteral("customAPIBaseURL")));

    // A blank but non-empty URL is stored as typed, and this write leaves first's model in place.
    second->setBaseURL(QStringLiteral("  "));
    EXPECT_EQ(store.storedUserConfig().customAPIBaseURL, QStringLiteral("  "));
    EXPECT_EQ(store.storedUserConfig().defaultModel, QStringLiteral("gpt-4.1"));
}
