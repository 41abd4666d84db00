/*
 * Declares the chat client's error: a kind, plus an HTTP status and server message for apiError
 * only. The constructor is private, so instances come only from the four named factories. The
 * other kinds keep status 0 and an empty message.
 */
#pragma once

#include "Platform/AppError.h"

// Errors of the chat-completions client.
class AIError final : public AppErrorBase<AIError>
{
public:
    enum class Kind { apiError, invalidURL, invalidResponse, invalidCredentials };

    static AIError apiError(int statusCode, QString message);
    static AIError invalidURL() { return AIError(Kind::invalidURL); }
    static AIError invalidResponse() { return AIError(Kind::invalidResponse); }
    static AIError invalidCredentials() { return AIError(Kind::invalidCredentials); }

    Kind kind() const { return m_kind; }
    int statusCode() const { return m_statusCode; }
    const QString &message() const { return m_message; }

    QString localizedDescription() const override;

private:
    explicit AIError(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    int m_statusCode = 0;
    QString m_message;
};
