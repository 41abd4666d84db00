/*
 * Checks KeychainManager over an in-memory keyring. Saving replaces an item in place, and secrets
 * are stored as UTF-8 bytes, so text that cannot be encoded is refused and stored bytes that fail
 * to decode load as nothing. remove reports success even when no item exists. With the backend
 * unavailable, the bool forms fail quietly, the checked form throws KeychainError, and the async
 * forms carry results or that error through QFuture.
 */
#include "Utilities/KeychainManager.h"

#include "Platform/KeychainError.h"
#include "Support/InMemoryKeychain.h"

#include <QFuture>
#include <gtest/gtest.h>

namespace {

class KeychainManagerTest : public ::testing::Test
{
protected:
    // Declared before keychain, which is constructed from this keyring.
    InMemoryKeychain keyring;
    KeychainManager keychain{keyring};
};

} // namespace

TEST_F(KeychainManagerTest, SaveReplacesInPlaceAndLoadReadsBack)
{
    // The second save overwrites in place: one item remains, and the recorded calls show no remove
    // in between.
    EXPECT_TRUE(keychain.save(QStringLiteral("sk-旧"), "openai_api_key"));
    EXPECT_TRUE(keychain.save(QStringLiteral("sk-新"), "openai_api_key"));
    EXPECT_EQ(keychain.load("openai_api_key"), QStringLiteral("sk-新"));
    EXPECT_EQ(keyring.itemCount(), 1);
    EXPECT_EQ(keyring.secret("com.ravidiv.app", "openai_api_key"), QStringLiteral("sk-新").toUtf8());
    EXPECT_FALSE(keyring.calls().join(',').contains("remove"));
    EXPECT_EQ(keychain.load("custom_api_key"), std::nullopt);
}

TEST_F(KeychainManagerTest, RemoveAnswersTrueAlsoWithoutAnItem)
{
    EXPECT_TRUE(keychain.remove("custom_api_key"));
    keychain.save("k", "custom_api_key");
    EXPECT_TRUE(keychain.remove("custom_api_key"));
    EXPECT_EQ(keychain.load("custom_api_key"), std::nullopt);
}

TEST_F(KeychainManagerTest, BytesThatAreNotUtf8LoadAsNone)
{
    // The stored bytes are not valid UTF-8, so they cannot be decoded into a QString.
    keyring.put("com.ravidiv.app", "openai_api_key", QByteArray("\xff\xfe key", 6));
    EXPECT_EQ(keychain.load("openai_api_key"), std::nullopt);
    // The checked form also answers std::nullopt for undecodable bytes instead of throwing.
    EXPECT_EQ(keychain.loadChecked("openai_api_key"), std::nullopt);
}

TEST_F(KeychainManagerTest, TextThatCannotBeUtf8IsRefused)
{
    // A lone surrogate has no UTF-8 encoding, so save returns false before anything reaches the
    // keyring.
    const QString loneSurrogate(QChar(0xd800));
    EXPECT_FALSE(keychain.save(loneSurrogate, "openai_api_key"));
    EXPECT_EQ(keyring.itemCount(), 0);
}

TEST_F(KeychainManagerTest, MissingSecretServiceIsAClearErrorAndNothingIsKept)
{
    keyring.setUnavailable(true);
    EXPECT_FALSE(keychain.save("sk", "openai_api_key"));
    EXPECT_EQ(keychain.load("openai_api_key"), std::nullopt);
    // remove answers false only when the backend is unavailable, unlike the missing-item case
    // above.
    EXPECT_FALSE(keychain.remove("openai_api_key"));
    // FAIL inside the try makes the test fail if saveChecked returns without throwing.
    try {
        keychain.saveChecked("sk", "openai_api_key");
        FAIL() << "no error";
    } catch (const KeychainError &error) {
        EXPECT_EQ(error.kind(), KeychainError::Kind::unavailable);
        // The error text must open with the unavailable notice and say the secret will not be kept
        // as plain text.
        EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("系统密钥环不可用")));
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("不会以明文保存")));
    }
    EXPECT_EQ(keyring.itemCount(), 0);
}

TEST_F(KeychainManagerTest, AsyncFormsCarryResultsAndErrors)
{
    keychain.saveAsync("sk-async", "custom_api_key").waitForFinished();
    EXPECT_EQ(keychain.loadAsync("custom_api_key").result(), QString("sk-async"));

    keyring.setUnavailable(true);
    QFuture<void> failing = keychain.saveAsync("sk", "custom_api_key");
    // The error raised in the background is kept in the future and thrown again by
    // waitForFinished.
    EXPECT_THROW(failing.waitForFinished(), KeychainError);
}
