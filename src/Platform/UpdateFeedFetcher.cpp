/*
 * Checks an appcast address, then sends one GET through the owned HTTP client with the configured
 * time-out and size cap. It hands back the body of a 2xx reply. Failures the HTTP client reports
 * are translated into UpdateFeedError kinds inside the continuation. A status outside 2xx becomes
 * httpStatus.
 */
#include "Platform/UpdateFeedFetcher.h"

#include "Platform/HttpClient.h"
#include "Platform/HttpError.h"
#include "Platform/UpdateFeed.h"
#include "Platform/UpdateFeedError.h"

UpdateFeedFetcher::UpdateFeedFetcher(QObject *parent)
    : QObject(parent)
    , m_http(new HttpClient(this))
    , m_maxBytes(UpdateFeed::maxFeedBytes)
{
}

UpdateFeedFetcher::~UpdateFeedFetcher() = default;

bool UpdateFeedFetcher::isAllowedURL(const QUrl &url)
{
    return url.userInfo().isEmpty() && HttpClient::isAllowedURL(url);
}

QFuture<QByteArray> UpdateFeedFetcher::fetch(const QUrl &url)
{
    // Validity is checked before the scheme, so a malformed address reports invalidURL rather than
    // insecureURL.
    if (!url.isValid() || url.isEmpty())
        return QtFuture::makeExceptionalFuture<QByteArray>(UpdateFeedError(UpdateFeedError::Kind::invalidURL));
    if (!isAllowedURL(url))
        return QtFuture::makeExceptionalFuture<QByteArray>(UpdateFeedError(UpdateFeedError::Kind::insecureURL));

    HttpRequest request;
    request.url = url;
    request.addHeader("Accept", "application/rss+xml, application/xml, text/xml");
    request.timeoutMilliseconds = m_timeoutMs;
    request.maxResponseBytes = m_maxBytes;
    return m_http->send(std::move(request)).then([](QFuture<HttpResponse> reply) {
        try {
            const HttpResponse response = reply.result();
            // Replies such as 304 or 404 arrive here as responses, not errors. Only 200 through
            // 299 yield bytes; any other status goes into the message.
            if (response.statusCode < 200 || response.statusCode >= 300)
                throw UpdateFeedError(UpdateFeedError::Kind::httpStatus, {}, response.statusCode);
            return response.body;
        } catch (const HttpError &error) {
            switch (error.kind()) {
            case HttpError::Kind::invalidURL: throw UpdateFeedError(UpdateFeedError::Kind::insecureURL);
            case HttpError::Kind::redirectRefused:
                // A refused redirect whose target the client would not allow counts as insecure.
                // One refused for another reason, such as a different host, is reported as a
                // network failure with the client's text.
                if (!HttpClient::isAllowedURL(error.redirectTarget()))
                    throw UpdateFeedError(UpdateFeedError::Kind::insecureURL);
                throw UpdateFeedError(UpdateFeedError::Kind::network, error.localizedDescription());
            case HttpError::Kind::tooLarge: throw UpdateFeedError(UpdateFeedError::Kind::tooLarge);
            case HttpError::Kind::timedOut: throw UpdateFeedError(UpdateFeedError::Kind::timedOut);
            case HttpError::Kind::undecodable:
                throw UpdateFeedError(UpdateFeedError::Kind::network, error.localizedDescription());
            case HttpError::Kind::network: throw UpdateFeedError(UpdateFeedError::Kind::network, error.detail());
            }
            // Rethrows the HttpError unchanged for a kind not handled above.
            throw;
        }
    });
}
