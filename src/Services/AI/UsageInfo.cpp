#include "Services/AI/UsageInfo.h"

QJsonObject UsageInfo::toJsonObject() const
{
    return QJsonObject{{QStringLiteral("promptTokens"), promptTokens},
                       {QStringLiteral("completionTokens"), completionTokens},
                       {QStringLiteral("totalTokens"), totalTokens}};
}

std::optional<UsageInfo> UsageInfo::fromJsonObject(const QJsonObject &object)
{
    UsageInfo usage;
    const QJsonValue prompt = object.value(QStringLiteral("promptTokens"));
    const QJsonValue completion = object.value(QStringLiteral("completionTokens"));
    const QJsonValue total = object.value(QStringLiteral("totalTokens"));
    if (!prompt.isDouble() || !completion.isDouble() || !total.isDouble())
        return std::nullopt;
    usage.promptTokens = prompt.toInteger();
    usage.completionTokens = completion.toInteger();
    usage.totalTokens = total.toInteger();
    return usage;
}
