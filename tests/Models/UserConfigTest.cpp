/*
 * Tests reading and writing the user's AI service settings as JSON: accepted and rejected inputs,
 * the compact written form, raw-value lookup for service type and theme, and which keychain
 * account holds the key. fromJson throws UserConfigDecodingError for any invalid record, while the
 * raw-value helpers return an empty optional.
 */
#include "Models/UserConfig.h"

#include "Models/AppTheme.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

QJsonObject parse(const QByteArray &json)
{
    // Malformed text gives an empty object here rather than a failure.
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(UserConfigTest, OfficialReadsAsOpenAIAndIsWrittenBackAsOpenai)
{
    // "official" is accepted when reading a stored record and maps to openAI, but the raw-value
    // lookup below rejects it; only the decoder accepts this spelling.
    const UserConfig config =
        UserConfig::fromJson(R"({"aiServiceType":"official","defaultModel":"m1","theme":"dark"})");
    EXPECT_EQ(config.aiServiceType, AIServiceType::openAI);
    EXPECT_FALSE(config.customAPIKey);
    EXPECT_FALSE(config.customAPIBaseURL);
    EXPECT_EQ(config.defaultModel, "m1");
    // The appearance an older build kept here is ThemeManager's now: read past, not written.
    EXPECT_EQ(parse(config.toJson()).value("aiServiceType").toString(), "openai");
    EXPECT_FALSE(parse(config.toJson()).contains("theme"));
}

TEST(UserConfigTest, DefaultRecordIsWrittenCompactWithoutOptionalMembers)
{
    const QJsonObject written = parse(UserConfig().toJson());
    EXPECT_EQ(written, parse(R"({"aiServiceType":"openai","defaultModel":"gpt-4o-mini"})"));
    // No spaces at all, so the writer emits compact JSON.
    EXPECT_FALSE(UserConfig().toJson().contains(' '));
}

TEST(UserConfigTest, RoundTripKeepsEveryField)
{
    // Sets all four members, including both optionals, so the round trip covers every field.
    const UserConfig config{AIServiceType::custom, QStringLiteral("sk-1"), QStringLiteral("https://h/v1"),
                            QStringLiteral("qwen-max")};
    EXPECT_EQ(UserConfig::fromJson(config.toJson()), config);
}

TEST(UserConfigTest, NullOptionalReadsAsAbsentAndUnknownMembersAreIgnored)
{
    const UserConfig config = UserConfig::fromJson(
        R"({"aiServiceType":"qwen","customAPIKey":null,"customAPIBaseURL":null,"defaultModel":"x","theme":"light","extra":[1]})");
    EXPECT_EQ(config.aiServiceType, AIServiceType::qwen);
    EXPECT_FALSE(config.customAPIKey);
    // A null read as absent is not written back as null; the key is left out.
    EXPECT_FALSE(config.toJson().contains("customAPIKey"));
}

TEST(UserConfigTest, UnknownServiceTypeNamesTheStoredText)
{
    try {
        UserConfig::fromJson(R"({"aiServiceType":"gemini","defaultModel":"x","theme":"light"})");
        FAIL() << "no error";
    } catch (const UserConfigDecodingError &error) {
        // The message carries the unknown stored text as it is, after a fixed prefix.
        EXPECT_EQ(error.debugDescription(), QStringLiteral("未知 AI 服务类型：gemini"));
    }
}

TEST(UserConfigTest, InvalidRecordsFailAsAWhole)
{
    // Covers wrong case, missing or mistyped required members, a mistyped optional, a non-object
    // top level and unparsable text.
    const char *cases[] = {
        R"({"aiServiceType":"OpenAI","defaultModel":"x","theme":"light"})", // case differs
        R"({"aiServiceType":"openai","theme":"light"})", // no model
        R"({"aiServiceType":"openai","defaultModel":7,"theme":"light"})",
        R"({"aiServiceType":"openai","defaultModel":"x","theme":"light","customAPIKey":5})",
        R"({"aiServiceType":["openai"],"defaultModel":"x","theme":"light"})",
        R"({"defaultModel":"x","theme":"light"})",
        R"(["openai"])",
        "not json",
    };
    for (const char *json : cases) {
        SCOPED_TRACE(json);
        EXPECT_THROW(UserConfig::fromJson(json), UserConfigDecodingError);
    }
}

TEST(UserConfigTest, RawValueInitializerAcceptsOnlyTheFourRawValues)
{
    EXPECT_EQ(aiServiceTypeFromRawValue("official"), std::nullopt);
    EXPECT_EQ(aiServiceTypeFromRawValue("claude"), AIServiceType::claude);
    EXPECT_EQ(aiServiceTypeFromRawValue("custom"), AIServiceType::custom);
    EXPECT_EQ(appThemeFromRawValue("System"), std::nullopt);
    // Theme lookup is exact: "深色" maps to dark, while "System" gives none.
    EXPECT_EQ(appThemeFromRawValue("深色"), AppTheme::dark);
}

TEST(UserConfigTest, KeychainAccountFollowsTheServiceType)
{
    EXPECT_EQ(keychainAccount(AIServiceType::custom), "custom_api_key");
    // Only custom has its own account. The other three types share one, so switching among them
    // reuses the same stored key.
    for (AIServiceType type : {AIServiceType::openAI, AIServiceType::claude, AIServiceType::qwen})
        EXPECT_EQ(keychainAccount(type), "openai_api_key");
}
