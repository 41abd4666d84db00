/*
 * Holds the three token counts of one reply, all zero by default, with a JSON form and a decoder
 * based on the JSON reader.
 */
#pragma once

#include <QJsonObject>
#include <QtGlobal>

#include <optional>

class JsonValueReader;

// Token counts reported by the service.
struct UsageInfo
{
    qint64 promptTokens = 0;
    qint64 completionTokens = 0;
    qint64 totalTokens = 0;

    QJsonObject toJsonObject() const;
    static std::optional<UsageInfo> fromJsonObject(const QJsonObject &object);
    static UsageInfo read(const JsonValueReader &value);

    friend bool operator==(const UsageInfo &, const UsageInfo &) = default;
};
