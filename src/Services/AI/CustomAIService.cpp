#include "Services/AI/CustomAIService.h"

#include "Services/AI/ChatCompletionsClient.h"

CustomAIService::CustomAIService(QString baseURL, std::optional<QString> apiKey)
    : m_baseURL(std::move(baseURL)), m_apiKey(std::move(apiKey))
{
}

QString CustomAIService::endpoint() const
{
    if (m_baseURL.endsWith(QLatin1Char('/')))
        return m_baseURL + QStringLiteral("chat/completions");
    return m_baseURL + QStringLiteral("/chat/completions");
}

AIResponse CustomAIService::sendMessage(const QList<ChatMessage> &messages, const QString &model)
{
    return ChatCompletionsClient::send(endpoint(), m_apiKey, messages, model);
}

bool CustomAIService::testConnection()
{
    try {
        sendMessage({ChatMessage{QStringLiteral("user"), QStringLiteral("test")}}, QStringLiteral("default"));
        return true;
    } catch (...) {
        return false;
    }
}
