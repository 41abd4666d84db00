#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One chat message; the role ("system", "user", "assistant") is sent unchanged.
struct ChatMessage
{
    QString role;
    QString content;

    QJsonObject toJsonObject() const;
    // None when "role" or "content" is missing or not text.
    static std::optional<ChatMessage> fromJsonObject(const QJsonObject &object);

    friend bool operator==(const ChatMessage &, const ChatMessage &) = default;
};
