/*
 * Builds the chat client's errors and their user texts. Only apiError carries a status and a
 * server message, and its text appends the message after the status.
 */
#include "Services/AI/AIError.h"

AIError AIError::apiError(int statusCode, QString message)
{
    AIError error(Kind::apiError);
    error.m_statusCode = statusCode;
    error.m_message = std::move(message);
    return error;
}

QString AIError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::apiError: return QStringLiteral("AI API 错误（%1）：").arg(m_statusCode) + m_message;
    case Kind::invalidURL: return QStringLiteral("无效的 URL");
    case Kind::invalidResponse: return QStringLiteral("AI 服务返回了无效响应");
    case Kind::invalidCredentials: return QStringLiteral("请先在设置中配置 AI API Key");
    }
    // Falls back to the invalid-response text for a kind outside the enumerators.
    return QStringLiteral("AI 服务返回了无效响应");
}
