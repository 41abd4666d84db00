/*
 * Encodes token counts under camelCase keys, not the snake_case names read from service replies.
 * read needs all three counts from the JSON reader, and fromJsonObject wraps read in
 * JsonCoding::tryRead to return an optional.
 */
#include "Services/AI/UsageInfo.h"

#include "Models/JsonCoding.h"

QJsonObject UsageInfo::toJsonObject() const
{
    return QJsonObject{{QStringLiteral("promptTokens"), promptTokens},
                       {QStringLiteral("completionTokens"), completionTokens},
                       {QStringLiteral("totalTokens"), totalTokens}};
}

UsageInfo UsageInfo::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    return UsageInfo{in["promptTokens"].integer(), in["completionTokens"].integer(), in["totalTokens"].integer()};
}

std::optional<UsageInfo> UsageInfo::fromJsonObject(const QJsonObject &object)
{
    return JsonCoding::tryRead([&] { return read(JsonValueReader(object)); });
}
