#include "Services/AI/ChatMessage.h"

QJsonObject ChatMessage::toJsonObject() const
{
    return QJsonObject{{QStringLiteral("role"), role}, {QStringLiteral("content"), content}};
}

std::optional<ChatMessage> ChatMessage::fromJsonObject(const QJsonObject &object)
{
    const QJsonValue role = object.value(QStringLiteral("role"));
    const QJsonValue content = object.value(QStringLiteral("content"));
    if (!role.isString() || !content.isString())
        return std::nullopt;
    return ChatMessage{role.toString(), content.toString()};
}
