#include "Models/UserConfig.h"

#include <QJsonDocument>
#include <QJsonObject>

std::optional<AIServiceType> aiServiceTypeFromRawValue(const QString &raw)
{
    if (raw == QLatin1String("openai"))
        return AIServiceType::openAI;
    if (raw == QLatin1String("claude"))
        return AIServiceType::claude;
    if (raw == QLatin1String("qwen"))
        return AIServiceType::qwen;
    if (raw == QLatin1String("custom"))
        return AIServiceType::custom;
    return std::nullopt;
}

QString rawValue(AIServiceType type)
{
    switch (type) {
    case AIServiceType::openAI: return QStringLiteral("openai");
    case AIServiceType::claude: return QStringLiteral("claude");
    case AIServiceType::qwen: return QStringLiteral("qwen");
    case AIServiceType::custom: return QStringLiteral("custom");
    }
    return QStringLiteral("openai");
}

std::optional<AppTheme> appThemeFromRawValue(const QString &raw)
{
    if (raw == QLatin1String("light"))
        return AppTheme::light;
    if (raw == QLatin1String("dark"))
        return AppTheme::dark;
    if (raw == QLatin1String("system"))
        return AppTheme::system;
    return std::nullopt;
}

QString rawValue(AppTheme theme)
{
    switch (theme) {
    case AppTheme::light: return QStringLiteral("light");
    case AppTheme::dark: return QStringLiteral("dark");
    case AppTheme::system: return QStringLiteral("system");
    }
    return QStringLiteral("system");
}

QString keychainAccount(AIServiceType type)
{
    return type == AIServiceType::custom ? Constants::Keychain::customAPIKey : Constants::Keychain::openAIAPIKey;
}

QString UserConfigDecodingError::localizedDescription() const
{
    return QStringLiteral("无法读取设置：%1").arg(m_debugDescription);
}

QByteArray UserConfig::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("aiServiceType"), rawValue(aiServiceType));
    if (customAPIKey)
        object.insert(QStringLiteral("customAPIKey"), *customAPIKey);
    if (customAPIBaseURL)
        object.insert(QStringLiteral("customAPIBaseURL"), *customAPIBaseURL);
    object.insert(QStringLiteral("defaultModel"), defaultModel);
    object.insert(QStringLiteral("theme"), rawValue(theme));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

namespace {

QString requiredString(const QJsonObject &object, const QString &name)
{
    const QJsonValue value = object.value(name);
    if (value.isUndefined())
        throw UserConfigDecodingError(QStringLiteral("缺少字段 %1").arg(name));
    if (!value.isString())
        throw UserConfigDecodingError(QStringLiteral("字段 %1 不是文本").arg(name));
    return value.toString();
}

std::optional<QString> optionalString(const QJsonObject &object, const QString &name)
{
    const QJsonValue value = object.value(name);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw UserConfigDecodingError(QStringLiteral("字段 %1 不是文本").arg(name));
    return value.toString();
}

} // namespace

UserConfig UserConfig::fromJson(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw UserConfigDecodingError(parseError.errorString());
    if (!document.isObject())
        throw UserConfigDecodingError(QStringLiteral("设置不是 JSON 对象"));
    const QJsonObject object = document.object();

    UserConfig config;
    const QString service = requiredString(object, QStringLiteral("aiServiceType"));
    // Older builds wrote "official" for the OpenAI service.
    if (service == QLatin1String("official")) {
        config.aiServiceType = AIServiceType::openAI;
    } else if (const auto type = aiServiceTypeFromRawValue(service)) {
        config.aiServiceType = *type;
    } else {
        throw UserConfigDecodingError(QStringLiteral("未知 AI 服务类型：") + service);
    }
    config.customAPIKey = optionalString(object, QStringLiteral("customAPIKey"));
    config.customAPIBaseURL = optionalString(object, QStringLiteral("customAPIBaseURL"));
    config.defaultModel = requiredString(object, QStringLiteral("defaultModel"));
    const QString theme = requiredString(object, QStringLiteral("theme"));
    const auto parsedTheme = appThemeFromRawValue(theme);
    if (!parsedTheme)
        throw UserConfigDecodingError(QStringLiteral("未知主题：") + theme);
    config.theme = *parsedTheme;
    return config;
}
