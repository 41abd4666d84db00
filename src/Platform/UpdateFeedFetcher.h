#pragma once

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QUrl>

class HttpClient;

// Fetches the appcast bytes through the HTTP client: GET only, https only (plain http is
// accepted for a loopback host, which is what tests serve), no user-info in the address,
// redirects held to the same host, a size cap and a transfer time-out. The future fails
// with UpdateFeedError. Must be used on the thread that owns it (the GUI thread).
class UpdateFeedFetcher : public QObject
{
    Q_OBJECT
public:
    explicit UpdateFeedFetcher(QObject *parent = nullptr);
    ~UpdateFeedFetcher() override;

    QFuture<QByteArray> fetch(const QUrl &url);

    static bool isAllowedURL(const QUrl &url);

    void setTransferTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }

private:
    HttpClient *m_http;
    int m_timeoutMs = 30000;
    qint64 m_maxBytes;
};
