#pragma once

#include "Services/AI/AIServiceProtocol.h"

// The public OpenAI API. The key is always sent as a bearer token.
class OpenAIService final : public AIServiceProtocol
{
public:
    static inline const QString publicBaseURL = QStringLiteral("https://api.openai.com/v1");

    explicit OpenAIService(QString apiKey);
    // Another base URL, for tests against a loopback server.
    OpenAIService(QString apiKey, QString baseURL);

    const QString &baseURL() const { return m_baseURL; }
    const QString &apiKey() const { return m_apiKey; }
    QString endpoint() const;

    QFuture<AIResponse> sendMessage(const QList<ChatMessage> &messages, const QString &model,
                                    const Async::CancellationToken &cancellation = {}) override;
    QFuture<bool> testConnection() override;

private:
    QString m_baseURL;
    QString m_apiKey;
};
