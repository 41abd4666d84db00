#pragma once

#include "Services/AI/UsageInfo.h"

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// The answer of one chat request: the first choice's content, exactly as received.
struct AIResponse
{
    QString content;
    std::optional<UsageInfo> usage;

    // "usage" is left out when absent.
    QJsonObject toJsonObject() const;
    static std::optional<AIResponse> fromJsonObject(const QJsonObject &object);

    friend bool operator==(const AIResponse &, const AIResponse &) = default;
};
