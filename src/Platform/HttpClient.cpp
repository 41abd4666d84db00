#include "Platform/HttpClient.h"

#include "Platform/AppError.h"
#include "Platform/HttpError.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <optional>

namespace {

constexpr int maxRedirects = 5;

// A proxy would see what goes to a loopback host and could not reach it anyway.
class LoopbackDirectProxyFactory final : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        if (HttpClient::isLoopbackHost(query.peerHostName()))
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return QNetworkProxyFactory::proxyForQuery(query);
    }
};

// Network-layer failures (refused, reset, TLS, time-out...) leave no usable answer even
// when a status line came in; the rest of Qt's codes only restate the HTTP status.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return (error > QNetworkReply::NoError && error <= QNetworkReply::UnknownNetworkError)
        || error == QNetworkReply::ProtocolFailure;
}

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

// One request across its redirects.
struct HttpClient::Transfer
{
    HttpRequest request;
    std::shared_ptr<QPromise<HttpResponse>> promise;
    QByteArray body;
    std::optional<HttpError> failure; // set before the client aborts the reply itself
    bool cancelled = false;
    int redirects = 0;

    void fail(const AppError &error)
    {
        promise->setException(error);
        promise->finish();
    }
};

HttpClient::HttpClient(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
    m_network->setProxyFactory(new LoopbackDirectProxyFactory);
    m_network->setAutoDeleteReplies(false);
}

HttpClient::~HttpClient()
{
    // Requests still out end as cancelled rather than never.
    for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>())
        reply->abort();
}

bool HttpClient::isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool HttpClient::isAllowedURL(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

HttpClient &HttpClient::shared()
{
    static QMutex mutex;
    static QPointer<HttpClient> instance;
    QMutexLocker lock(&mutex);
    if (!instance) {
        auto *client = new HttpClient;
        if (QCoreApplication *app = QCoreApplication::instance()) {
            if (client->thread() != app->thread())
                client->moveToThread(app->thread());
            QObject::connect(app, &QObject::destroyed, [client] { delete client; });
        }
        instance = client;
    }
    return *instance;
}

QFuture<HttpResponse> HttpClient::send(HttpRequest request)
{
    auto promise = std::make_shared<QPromise<HttpResponse>>();
    promise->start();
    QFuture<HttpResponse> future = promise->future();
    // The access manager and its replies belong to this object's thread. Should the
    // client go first, the dropped promise leaves the future cancelled, not hanging.
    if (QThread::currentThread() == thread())
        start(std::move(request), promise);
    else
        QMetaObject::invokeMethod(
            this, [this, request, promise] { start(request, promise); }, Qt::QueuedConnection);
    return future;
}

void HttpClient::start(HttpRequest request, std::shared_ptr<QPromise<HttpResponse>> promise)
{
    auto transfer = std::make_shared<Transfer>();
    transfer->request = std::move(request);
    transfer->promise = std::move(promise);
    if (transfer->request.cancellation.isCancelled()) {
        transfer->fail(CancellationError());
        return;
    }
    if (!isAllowedURL(transfer->request.url)) {
        transfer->fail(HttpError::invalidURL());
        return;
    }
    issue(transfer, transfer->request.url, transfer->request.method, transfer->request.body);
}

// Redirects are followed here, not by Qt, so that every hop passes the same checks.
void HttpClient::issue(const std::shared_ptr<Transfer> &transfer, const QUrl &url, HttpRequest::Method method,
                       const QByteArray &body)
{
    const HttpRequest &request = transfer->request;
    QNetworkRequest networkRequest(url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt inflates gzip and deflate bodies as they come; the cap below counts what it hands
    // over, so Qt's own ratio check (which cut a body short mid-way) is not needed.
    networkRequest.setDecompressedSafetyCheckThreshold(-1);
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    QNetworkReply *reply =
        method == HttpRequest::Method::post ? m_network->post(networkRequest, body) : m_network->get(networkRequest);
    transfer->body.clear();

    const qint64 cap = request.maxResponseBytes;
    const int timeout = request.timeoutMilliseconds;
    auto stop = [reply, transfer](HttpError error) {
        if (!transfer->failure)
            transfer->failure = std::move(error);
        if (!reply->isFinished())
            reply->abort();
    };

    // The time-out counts from the last sign of life, as a transfer time-out does.
    auto *idle = new QTimer(reply);
    idle->setSingleShot(true);
    idle->setInterval(timeout);
    connect(idle, &QTimer::timeout, reply, [stop, timeout] { stop(HttpError::timedOut(timeout)); });
    auto alive = [idle] { idle->start(); };
    connect(reply, &QNetworkReply::uploadProgress, idle, alive);
    connect(reply, &QNetworkReply::downloadProgress, idle, alive);
    connect(reply, &QNetworkReply::metaDataChanged, idle, alive);

    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, stop, cap] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!isRedirectStatus(status) && length.isValid() && length.toLongLong() > cap)
            stop(HttpError::tooLarge(cap));
    });
    auto take = [reply, transfer, stop, cap] {
        transfer->body += reply->readAll();
        if (transfer->body.size() > cap) {
            transfer->body.clear();
            stop(HttpError::tooLarge(cap));
        }
    };
    connect(reply, &QNetworkReply::readyRead, reply, take);
    request.cancellation.onCancelled(reply, [reply, transfer] {
        if (reply->isFinished())
            return;
        transfer->cancelled = true;
        reply->abort();
    });

    connect(reply, &QNetworkReply::finished, this, [this, reply, transfer, take, method, body] {
        reply->deleteLater();
        if (!transfer->failure && !transfer->cancelled && reply->isReadable())
            take();
        const QNetworkReply::NetworkError error = reply->error();
        // An abort nobody here asked for is the client going away.
        if (transfer->cancelled || (!transfer->failure && error == QNetworkReply::OperationCanceledError)) {
            transfer->fail(CancellationError());
            return;
        }
        if (transfer->failure) {
            transfer->fail(*transfer->failure);
            return;
        }
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusAttribute.isValid() || isTransportFailure(error)) {
            transfer->fail(HttpError::network(
                error == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError : error, reply->errorString()));
            return;
        }
        const int status = statusAttribute.toInt();
        // Below 400 Qt reports no status of its own: an error there means the body did not
        // arrive whole (a compressed body that would not inflate), and a part is no answer.
        if (status < 400 && error != QNetworkReply::NoError) {
            transfer->fail(reply->hasRawHeader("Content-Encoding") ? HttpError::undecodable()
                                                                   : HttpError::network(error, reply->errorString()));
            return;
        }
        // Read raw: Qt's parsed header drops relative locations.
        const QUrl location = QUrl::fromEncoded(reply->rawHeader("Location").trimmed(), QUrl::StrictMode);
        if (!isRedirectStatus(status) || location.isEmpty() || !location.isValid()) {
            transfer->promise->addResult(HttpResponse{status, transfer->body, reply->url()});
            transfer->promise->finish();
            return;
        }

        const QUrl next = reply->url().resolved(location);
        if (next.host().compare(transfer->request.url.host(), Qt::CaseInsensitive) != 0 || !isAllowedURL(next)) {
            transfer->fail(HttpError::redirectRefused(status, next));
            return;
        }
        if (++transfer->redirects > maxRedirects) {
            transfer->fail(HttpError::network(QNetworkReply::TooManyRedirectsError, QStringLiteral("重定向次数过多")));
            return;
        }
        if (transfer->request.cancellation.isCancelled()) {
            transfer->fail(CancellationError());
            return;
        }
        // As browsers do: 307 and 308 repeat the request; the others fetch the new place.
        if (status == 307 || status == 308)
            issue(transfer, next, method, body);
        else
            issue(transfer, next, HttpRequest::Method::get, {});
    });
    idle->start();
}
