/*
 * Converts an AIResponse to and from a JSON object; usage is optional in both directions.
 */
#include "Services/AI/AIResponse.h"

#include "Models/JsonCoding.h"

QJsonObject AIResponse::toJsonObject() const
{
    QJsonObject object{{QStringLiteral("content"), content}};
    JsonCoding::insertOptional(object, "usage", usage, &UsageInfo::toJsonObject);
    return object;
}

std::optional<AIResponse> AIResponse::fromJsonObject(const QJsonObject &object)
{
    // When reading the object fails inside tryRead, the result is none rather than a partial
    // response.
    return JsonCoding::tryRead([&] {
        const JsonObjectReader in(object);
        return AIResponse{in["content"].string(), in.optional("usage", UsageInfo::read)};
    });
}
