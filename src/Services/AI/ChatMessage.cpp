/*
 * Converts a chat message to and from its role/content JSON object; reading goes through the JSON
 * reader inside tryRead.
 */
#include "Services/AI/ChatMessage.h"

#include "Models/JsonCoding.h"

QJsonObject ChatMessage::toJsonObject() const
{
    return QJsonObject{{QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
}

std::optional<ChatMessage> ChatMessage::fromJsonObject(const QJsonObject &object)
{
    return JsonCoding::tryRead([&] {
        const JsonObjectReader in(object);
        return ChatMessage{in["role"].string(), in["content"].string()};
    });
}
