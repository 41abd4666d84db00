/*
 * Checks how AIServiceFactory picks a service and its key from a UserConfig and a KeychainManager
 * backed by an in-memory keyring. Each test builds configs with the fixture's config helper and
 * stores keys under the "openai_api_key" or "custom_api_key" accounts. It then casts the returned
 * pointer to OpenAIService or CustomAIService and reads the key and base. A null pointer means no
 * service was made.
 */
#include "Services/AI/AIServiceFactory.h"

#include "Services/AI/AIError.h"
#include "Services/AI/CustomAIService.h"
#include "Services/AI/OpenAIService.h"
#include "Support/InMemoryKeychain.h"
#include "Utilities/KeychainManager.h"

#include <gtest/gtest.h>

namespace {

class AIServiceFactoryTest : public ::testing::Test
{
protected:
    // The keyring the keychain wraps; tests reach it directly to make it unavailable.
    InMemoryKeychain keyring;
    KeychainManager keychain{keyring};

    // Every other UserConfig field keeps its default, so only the type, key and base vary between
    // cases.
    static UserConfig config(AIServiceType type, std::optional<QString> key = std::nullopt,
                             std::optional<QString> base = std::nullopt)
    {
        UserConfig result;
        result.aiServiceType = type;
        result.customAPIKey = std::move(key);
        result.customAPIBaseURL = std::move(base);
        return result;
    }
};

} // namespace

TEST_F(AIServiceFactoryTest, OpenAIPrefersTheKeyringThenTheRecord)
{
    // With no key in the record and none in the keyring, no OpenAI service is made.
    EXPECT_EQ(AIServiceFactory::createService(config(AIServiceType::openAI), keychain), nullptr);

    auto fromRecord = std::dynamic_pointer_cast<OpenAIService>(
        AIServiceFactory::createService(config(AIServiceType::openAI, QStringLiteral("sk-record")), keychain));
    ASSERT_TRUE(fromRecord);
    EXPECT_EQ(fromRecord->apiKey(), "sk-record");
    // No base in the config, so the service uses the public OpenAI base.
    EXPECT_EQ(fromRecord->baseURL(), "https://api.openai.com/v1");

    // The keyring is checked before the record: its value replaces "sk-record" even though it is
    // empty.
    keychain.save(QString(), "openai_api_key"); // an empty key still counts
    auto fromKeyring = std::dynamic_pointer_cast<OpenAIService>(
        AIServiceFactory::createService(config(AIServiceType::openAI, QStringLiteral("sk-record")), keychain));
    ASSERT_TRUE(fromKeyring);
    EXPECT_EQ(fromKeyring->apiKey(), "");
}

TEST_F(AIServiceFactoryTest, ClaudeAndQwenGiveNoService)
{
    keychain.save("a", "openai_api_key");
    keychain.save("b", "custom_api_key");
    // Keys sit in both accounts and the config is complete, yet these types still give null, so
    // the null comes from the type alone.
    for (AIServiceType type : {AIServiceType::claude, AIServiceType::qwen}) {
        SCOPED_TRACE(rawValue(type).toStdString());
        EXPECT_EQ(AIServiceFactory::createService(config(type, QStringLiteral("k"), QStringLiteral("https://h/v1")),
                                                  keychain),
                  nullptr);
    }
}

TEST_F(AIServiceFactoryTest, CustomNeedsABaseUrlAndTakesTheKeyWhereItIs)
{
    // A custom config with a key but no base URL yields null.
    EXPECT_EQ(AIServiceFactory::createService(config(AIServiceType::custom, QStringLiteral("k")), keychain), nullptr);

    auto keyless = std::dynamic_pointer_cast<CustomAIService>(AIServiceFactory::createService(
        config(AIServiceType::custom, std::nullopt, QStringLiteral(" https://h/v1/ ")), keychain));
    ASSERT_TRUE(keyless);
    // The base is passed through untrimmed, spaces and trailing slash included.
    EXPECT_EQ(keyless->baseURL(), " https://h/v1/ "); // as stored
    // No key anywhere leaves the custom service's key an empty optional, while the OpenAI type
    // gives no service at all in that case.
    EXPECT_EQ(keyless->apiKey(), std::nullopt);

    keychain.save("sk-openai", "openai_api_key"); // the other account is not used
    auto fromRecord = std::dynamic_pointer_cast<CustomAIService>(AIServiceFactory::createService(
        config(AIServiceType::custom, QStringLiteral("sk-r"), QStringLiteral("https://h")), keychain));
    ASSERT_TRUE(fromRecord);
    EXPECT_EQ(fromRecord->apiKey(), QString("sk-r"));

    keychain.save("sk-custom", "custom_api_key");
    // The async variant, waited on with result(), also prefers the keyring's custom account over
    // the record's "sk-r".
    auto fromKeyring = std::dynamic_pointer_cast<CustomAIService>(
        AIServiceFactory::createServiceAsync(
            config(AIServiceType::custom, QStringLiteral("sk-r"), QStringLiteral("https://h")), keychain)
            .result());
    ASSERT_TRUE(fromKeyring);
    EXPECT_EQ(fromKeyring->apiKey(), QString("sk-custom"));
}

TEST_F(AIServiceFactoryTest, UnreachableKeyringFallsBackToTheRecord)
{
    // With the keyring unavailable, the lookup falls back to the config's key instead of failing.
    keyring.setUnavailable(true);
    auto service = std::dynamic_pointer_cast<OpenAIService>(
        AIServiceFactory::createService(config(AIServiceType::openAI, QStringLiteral("sk-record")), keychain));
    ASSERT_TRUE(service);
    EXPECT_EQ(service->apiKey(), "sk-record");
    // Also pins the localized text of the invalid-credentials error.
    EXPECT_EQ(AIError::invalidCredentials().localizedDescription(), QStringLiteral("请先在设置中配置 AI API Key"));
}
