/*
 * Talks to the public OpenAI base URL, or to a given one, through the shared chat-completions
 * client, always passing the key.
 */
#include "Services/AI/OpenAIService.h"

#include "Platform/HttpClient.h"
#include "Services/AI/ChatCompletionsClient.h"

// Delegates, so both constructors share one initialisation.
OpenAIService::OpenAIService(QString apiKey)
    : OpenAIService(std::move(apiKey), publicBaseURL)
{
}

OpenAIService::OpenAIService(QString apiKey, QString baseURL)
    : m_baseURL(std::move(baseURL))
    , m_apiKey(std::move(apiKey))
{
}

QString OpenAIService::endpoint() const
{
    return m_baseURL + QStringLiteral("/chat/completions");
}

QFuture<AIResponse> OpenAIService::sendMessage(const QList<ChatMessage> &messages, const QString &model,
                                               const Async::CancellationToken &cancellation)
{
    // The QString key converts to a present optional, so the bearer header is always added, even
    // for an empty key.
    return ChatCompletionsClient::send(HttpClient::shared(), endpoint(), m_apiKey, messages, model, cancellation);
}

QFuture<bool> OpenAIService::testConnection()
{
    return answersTestMessage(QStringLiteral("gpt-3.5-turbo"));
}
