#pragma once

#include "Platform/Async.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPromise>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

struct HttpRequest
{
    enum class Method { get, post };

    Method method = Method::get;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body; // sent with post
    qint64 maxResponseBytes = 1024 * 1024;
    int timeoutMilliseconds = 30000; // the longest wait for the next bytes
    Async::CancellationToken cancellation;

    void addHeader(const QByteArray &name, const QByteArray &value) { headers.append({name, value}); }
};

struct HttpResponse
{
    int statusCode = 0;
    QByteArray body;
    QUrl url; // where the answer came from, after redirects
};

// The one way to talk HTTP. Only https, or http to a loopback host, is sent; anything
// else fails with HttpError::invalidURL and sends nothing. Redirects are followed only
// within the same host and under the same rule (at most five). The body is capped, a
// request that gets no bytes for its time-out fails, and a cancelled request aborts its
// reply and fails with CancellationError. The future answers on the client's thread
// with an HttpResponse for any status code, or fails with HttpError.
//
// The client lives on the thread that made it (the GUI thread); send() may be called
// from any thread. Nothing here blocks or runs a nested event loop.
class HttpClient : public QObject
{
    Q_OBJECT
public:
    explicit HttpClient(QObject *parent = nullptr);
    ~HttpClient() override;

    QFuture<HttpResponse> send(HttpRequest request);

    // https with a host, or http to localhost, 127.0.0.0/8 or ::1.
    static bool isAllowedURL(const QUrl &url);
    static bool isLoopbackHost(const QString &host);

    // The program's client, on the GUI thread; it goes with the application object.
    static HttpClient &shared();

private:
    struct Transfer;
    void start(HttpRequest request, std::shared_ptr<QPromise<HttpResponse>> promise);
    void issue(const std::shared_ptr<Transfer> &transfer, const QUrl &url, HttpRequest::Method method,
               const QByteArray &body);

    QNetworkAccessManager *m_network;
};
