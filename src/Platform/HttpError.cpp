/*
 * Builds HttpError values through named factories, each filling only the fields its Kind uses, and
 * turns them into a user-facing message. localizedDescription picks the text by m_kind and fills
 * in the stored redirect target, the limit or Qt's detail. m_limit is shared: it holds bytes for
 * tooLarge and milliseconds for timedOut.
 */
#include "Platform/HttpError.h"

HttpError HttpError::redirectRefused(int statusCode, const QUrl &target)
{
    HttpError error(Kind::redirectRefused);
    error.m_statusCode = statusCode;
    // Only where it pointed: a path or query may carry a token.
    error.m_target =
        target.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    return error;
}

HttpError HttpError::tooLarge(qint64 maxBytes)
{
    HttpError error(Kind::tooLarge);
    error.m_limit = maxBytes;
    return error;
}

HttpError HttpError::timedOut(int milliseconds)
{
    HttpError error(Kind::timedOut);
    // timedOut also records QNetworkReply::TimeoutError, so networkError() reports a time-out code
    // for this kind too.
    error.m_limit = milliseconds;
    error.m_networkError = QNetworkReply::TimeoutError;
    return error;
}

HttpError HttpError::network(QNetworkReply::NetworkError code, QString detail)
{
    HttpError error(Kind::network);
    error.m_networkError = code;
    error.m_detail = std::move(detail);
    return error;
}

QString HttpError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::invalidURL: return QStringLiteral("无效的 URL：只能使用 HTTPS 地址，或本机的 HTTP 地址");
    case Kind::redirectRefused:
        return QStringLiteral("服务器要求转到 %1，已拒绝：只跟随同一主机内的安全地址").arg(m_target.toDisplayString());
    case Kind::tooLarge: return QStringLiteral("服务器的回复超过 %1 字节限制，已停止读取").arg(m_limit);
    case Kind::undecodable: return QStringLiteral("服务器的回复无法解压，已丢弃");
    // Whole seconds, rounded down but never below 1: 2500 ms shows 2, and 400 ms shows 1 rather
    // than 0.
    case Kind::timedOut: return QStringLiteral("服务器在 %1 秒内没有回应").arg(qMax<qint64>(1, m_limit / 1000));
    case Kind::network:
        // Qt's detail is appended only when it is non-empty.
        return m_detail.isEmpty() ? QStringLiteral("无法连接服务器") : QStringLiteral("无法连接服务器：") + m_detail;
    }
    // Reached only for an m_kind outside the enumerators, since every case returns.
    return QStringLiteral("无法连接服务器");
}
