#pragma once

#include "Platform/AppError.h"

#include <QJsonParseError>

// A 200 reply whose body is not JSON (or a bare JSON value).
class AIJsonError final : public AppErrorBase<AIJsonError>
{
public:
    explicit AIJsonError(QJsonParseError error)
        : m_error(error)
    {
    }

    const QJsonParseError &parseError() const { return m_error; }
    QString localizedDescription() const override;

private:
    QJsonParseError m_error;
};
