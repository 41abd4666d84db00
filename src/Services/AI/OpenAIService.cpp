#include "Services/AI/OpenAIService.h"

#include "Services/AI/ChatCompletionsClient.h"

OpenAIService::OpenAIService(QString apiKey) : OpenAIService(std::move(apiKey), publicBaseURL) {}

OpenAIService::OpenAIService(QString apiKey, QString baseURL)
    : m_baseURL(std::move(baseURL)), m_apiKey(std::move(apiKey))
{
}

QString OpenAIService::endpoint() const
{
    return m_baseURL + QStringLiteral("/chat/completions");
}

AIResponse OpenAIService::sendMessage(const QList<ChatMessage> &messages, const QString &model)
{
    return ChatCompletionsClient::send(endpoint(), m_apiKey, messages, model);
}

bool OpenAIService::testConnection()
{
    try {
        sendMessage({ChatMessage{QStringLiteral("user"), QStringLiteral("test")}}, QStringLiteral("gpt-3.5-turbo"));
        return true;
    } catch (...) {
        return false;
    }
}
