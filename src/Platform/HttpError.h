#pragma once

#include "Platform/AppError.h"

#include <QNetworkReply>
#include <QUrl>

// Why an HTTP request got no answer to hand over. An answer with any status code is not
// an error here: callers read the status themselves.
class HttpError final : public AppErrorBase<HttpError>
{
public:
    enum class Kind {
        invalidURL, // not https, nor http to a loopback host: nothing was sent
        redirectRefused, // the server sent the request to another host or an insecure URL
        tooLarge, // the body went past the request's cap (counted after decompression)
        undecodable, // a compressed body that did not inflate: nothing of it is handed over
        timedOut, // nothing arrived for the request's time-out
        network, // connection, TLS or transfer failure; detail holds Qt's text
    };

    static HttpError invalidURL() { return HttpError(Kind::invalidURL); }
    static HttpError redirectRefused(int statusCode, const QUrl &target);
    static HttpError tooLarge(qint64 maxBytes);
    static HttpError undecodable() { return HttpError(Kind::undecodable); }
    static HttpError timedOut(int milliseconds);
    static HttpError network(QNetworkReply::NetworkError code, QString detail);

    Kind kind() const { return m_kind; }
    // The redirect's status code (redirectRefused).
    int statusCode() const { return m_statusCode; }
    // Where the refused redirect pointed (redirectRefused).
    const QUrl &redirectTarget() const { return m_target; }
    QNetworkReply::NetworkError networkError() const { return m_networkError; }
    const QString &detail() const { return m_detail; }

    QString localizedDescription() const override;

private:
    explicit HttpError(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
    int m_statusCode = 0;
    QUrl m_target;
    qint64 m_limit = 0; // bytes (tooLarge) or milliseconds (timedOut)
    QNetworkReply::NetworkError m_networkError = QNetworkReply::NoError;
    QString m_detail;
};
