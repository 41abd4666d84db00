#pragma once

#include "Platform/AppError.h"

#include <QNetworkReply>

// The request never got an HTTP answer (no network, time-out, TLS failure).
class AITransportError final : public AppErrorBase<AITransportError>
{
public:
    AITransportError(QNetworkReply::NetworkError code, QString detail)
        : m_code(code)
        , m_detail(std::move(detail))
    {
    }

    QNetworkReply::NetworkError code() const { return m_code; }
    QString localizedDescription() const override;

private:
    QNetworkReply::NetworkError m_code;
    QString m_detail;
};
