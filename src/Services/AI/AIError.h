#pragma once

#include "Platform/AppError.h"

// Errors of the chat-completions client.
class AIError final : public AppError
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
    void raise() const override { throw *this; }
    AIError *clone() const override { return new AIError(*this); }

private:
    explicit AIError(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    int m_statusCode = 0;
    QString m_message;
};
