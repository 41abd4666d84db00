#include "Services/AI/AIResponse.h"

QJsonObject AIResponse::toJsonObject() const
{
    QJsonObject object{{QStringLiteral("content"), content}};
    if (usage)
        object.insert(QStringLiteral("usage"), usage->toJsonObject());
    return object;
}

std::optional<AIResponse> AIResponse::fromJsonObject(const QJsonObject &object)
{
    const QJsonValue content = object.value(QStringLiteral("content"));
    if (!content.isString())
        return std::nullopt;
    AIResponse response{content.toString(), std::nullopt};
    const QJsonValue usage = object.value(QStringLiteral("usage"));
    if (usage.isObject()) {
        response.usage = UsageInfo::fromJsonObject(usage.toObject());
        if (!response.usage)
            return std::nullopt;
    } else if (!usage.isUndefined() && !usage.isNull()) {
        return std::nullopt;
    }
    return response;
}
