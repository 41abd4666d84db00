/*
 * Encodes and decodes the user configuration as JSON and names each chat service. toJson compacts
 * the object that toJsonObject builds. fromJson decodes the bytes through read and rethrows any
 * JsonDecodingError as a UserConfigDecodingError. rawValue gives the service names that both
 * directions use.
 */
#include "Models/UserConfig.h"

#include "Models/JsonCoding.h"

#include <QJsonObject>

QString rawValue(AIServiceType type)
{
    switch (type) {
    case AIServiceType::openAI: return QStringLiteral("openai");
    case AIServiceType::claude: return QStringLiteral("claude");
    case AIServiceType::qwen: return QStringLiteral("qwen");
    case AIServiceType::custom: return QStringLiteral("custom");
    }
    // Reached only for a value outside the four declared cases; it then answers the OpenAI raw
    // value.
    return QStringLiteral("openai");
}

QString keychainAccount(AIServiceType type)
{
    // Only the custom type has its own account; openAI, claude and qwen all map to the OpenAI key
    // account.
    return type == AIServiceType::custom ? Constants::Keychain::customAPIKey : Constants::Keychain::openAIAPIKey;
}

QString UserConfigDecodingError::localizedDescription() const
{
    return QStringLiteral("无法读取设置：%1").arg(m_debugDescription);
}

QByteArray UserConfig::toJson() const
{
    return JsonCoding::compact(toJsonObject());
}

QJsonObject UserConfig::toJsonObject() const
{
    QJsonObject object;
    object.insert(QStringLiteral("aiServiceType"), rawValue(aiServiceType));
    JsonCoding::insertOptional(object, "customAPIKey", customAPIKey);
    JsonCoding::insertOptional(object, "customAPIBaseURL", customAPIBaseURL);
    object.insert(QStringLiteral("defaultModel"), defaultModel);
    return object;
}

UserConfig UserConfig::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    UserConfig config;
    const JsonValueReader serviceValue = in["aiServiceType"];
    const QString service = serviceValue.string();
    // Older builds wrote "official" for the OpenAI service.
    if (service == QLatin1String("official")) {
        config.aiServiceType = AIServiceType::openAI;
    } else if (const auto type = aiServiceTypeFromRawValue(service)) {
        config.aiServiceType = *type;
    } else {
        // Reports the unread service text as an invalid value at this member, so a stored name
        // outside the four raw values and the alias is never quietly mapped to a default.
        serviceValue.fail(JsonDecodingError::Kind::invalidValue, QStringLiteral("未知 AI 服务类型：") + service);
    }
    // An absent key or base address leaves the member as nullopt.
    config.customAPIKey = in.optional("customAPIKey", &JsonValueReader::string);
    config.customAPIBaseURL = in.optional("customAPIBaseURL", &JsonValueReader::string);
    config.defaultModel = in["defaultModel"].string();
    return config;
}

UserConfig UserConfig::fromJson(const QByteArray &json)
{
    try {
        return JsonCoding::decode(json, read);
    } catch (const JsonDecodingError &error) {
        // The JSON error's localized description becomes this error's debug description, which
        // localizedDescription then wraps in the settings message.
        throw UserConfigDecodingError(error.localizedDescription());
    }
}
