/*
 * Picks the message prefix from the network code: time-outs and cancelled replies share one text,
 * and every other code gets the connection-failure text.
 */
#include "Services/AI/AITransportError.h"

QString AITransportError::localizedDescription() const
{
    if (m_code == QNetworkReply::TimeoutError || m_code == QNetworkReply::OperationCanceledError)
        return QStringLiteral("AI 服务请求超时：") + m_detail;
    return QStringLiteral("无法连接 AI 服务：") + m_detail;
}
