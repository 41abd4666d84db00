/*
 * A service at a user-entered base URL that hands every request to ChatCompletionsClient::send
 * through the shared HTTP client, with the key only when one is set.
 */
#include "Services/AI/CustomAIService.h"

#include "Platform/HttpClient.h"
#include "Services/AI/ChatCompletionsClient.h"

CustomAIService::CustomAIService(QString baseURL, std::optional<QString> apiKey)
    : m_baseURL(std::move(baseURL))
    , m_apiKey(std::move(apiKey))
{
}

QString CustomAIService::endpoint() const
{
    if (m_baseURL.endsWith(QLatin1Char('/')))
        return m_baseURL + QStringLiteral("chat/completions");
    return m_baseURL + QStringLiteral("/chat/completions");
}

QFuture<AIResponse> CustomAIService::sendMessage(const QList<ChatMessage> &messages, const QString &model,
                                                 const Async::CancellationToken &cancellation)
{
    return ChatCompletionsClient::send(HttpClient::shared(), endpoint(), m_apiKey, messages, model, cancellation);
}

QFuture<bool> CustomAIService::testConnection()
{
    // No model is configured on this service, so the connection test asks for one named "default".
    return answersTestMessage(QStringLiteral("default"));
}
