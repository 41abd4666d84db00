#pragma once

#include "Services/AI/AIServiceProtocol.h"

#include <optional>

// Any OpenAI-compatible service at a base URL the user entered. Without a key no
// Authorization header is sent.
class CustomAIService final : public AIServiceProtocol
{
public:
    CustomAIService(QString baseURL, std::optional<QString> apiKey);

    const QString &baseURL() const { return m_baseURL; }
    const std::optional<QString> &apiKey() const { return m_apiKey; }
    // The base URL and "chat/completions" joined by exactly one added "/".
    QString endpoint() const;

    QFuture<AIResponse> sendMessage(const QList<ChatMessage> &messages, const QString &model,
                                    const Async::CancellationToken &cancellation = {}) override;
    QFuture<bool> testConnection() override;

private:
    QString m_baseURL;
    std::optional<QString> m_apiKey;
};
