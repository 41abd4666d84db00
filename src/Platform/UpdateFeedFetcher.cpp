#include "Platform/UpdateFeedFetcher.h"

#include "Platform/UpdateFeed.h"
#include "Platform/UpdateFeedError.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>

#include <memory>

UpdateFeedFetcher::UpdateFeedFetcher(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_maxBytes(UpdateFeed::maxFeedBytes)
{
}

UpdateFeedFetcher::~UpdateFeedFetcher() = default;

bool UpdateFeedFetcher::isAllowedURL(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QFuture<QByteArray> UpdateFeedFetcher::fetch(const QUrl &url)
{
    auto promise = std::make_shared<QPromise<QByteArray>>();
    QFuture<QByteArray> future = promise->future();
    promise->start();

    auto fail = [promise](const UpdateFeedError &error) {
        promise->setException(error);
        promise->finish();
    };

    if (!url.isValid() || url.isEmpty()) {
        fail(UpdateFeedError(UpdateFeedError::Kind::invalidURL));
        return future;
    }
    if (!isAllowedURL(url)) {
        fail(UpdateFeedError(UpdateFeedError::Kind::insecureURL));
        return future;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(m_timeoutMs);
    request.setRawHeader("Accept", "application/rss+xml, application/xml, text/xml");
    QNetworkReply *reply = m_network->get(request);

    auto tooLarge = std::make_shared<bool>(false);
    auto refusedRedirect = std::make_shared<bool>(false);
    const qint64 cap = m_maxBytes;

    connect(reply, &QNetworkReply::redirected, reply, [reply, refusedRedirect](const QUrl &target) {
        // A redirect may not leave https (or loopback http).
        if (isAllowedURL(target)) {
            emit reply->redirectAllowed();
        } else {
            *refusedRedirect = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge, cap] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap) {
            *tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge, cap](qint64 received, qint64) {
        if (received > cap) {
            *tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [reply, promise, fail, tooLarge, refusedRedirect, cap] {
        reply->deleteLater();
        if (*refusedRedirect) {
            fail(UpdateFeedError(UpdateFeedError::Kind::insecureURL));
            return;
        }
        if (*tooLarge) {
            fail(UpdateFeedError(UpdateFeedError::Kind::tooLarge));
            return;
        }
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
        if (status != 0 && (status < 200 || status >= 300)) {
            fail(UpdateFeedError(UpdateFeedError::Kind::httpStatus, {}, status));
            return;
        }
        switch (reply->error()) {
        case QNetworkReply::NoError:
            break;
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
            fail(UpdateFeedError(UpdateFeedError::Kind::timedOut));
            return;
        case QNetworkReply::InsecureRedirectError:
            fail(UpdateFeedError(UpdateFeedError::Kind::insecureURL));
            return;
        default:
            fail(UpdateFeedError(UpdateFeedError::Kind::network, reply->errorString()));
            return;
        }
        const QByteArray body = reply->read(cap + 1);
        if (body.size() > cap) {
            fail(UpdateFeedError(UpdateFeedError::Kind::tooLarge));
            return;
        }
        promise->addResult(body);
        promise->finish();
    });
    return future;
}
