/*
 * Turns a base address into the update feed address by keeping its scheme and host, replacing the
 * path with feedPath and the query with app_id, platform and channel; feedURLString returns the
 * same address fully percent-encoded, or nothing when the base is unusable.
 */
#include "App/PelnorUpdateConfiguration.h"

#include <QUrlQuery>

std::optional<QUrl> PelnorUpdateConfiguration::feedURL(const QString &baseURLString)
{
    QUrl url(baseURLString, QUrl::StrictMode);
    // A bare "example.com" parses as a path with no scheme or host, so it is rejected here.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    // Any path and query already on the base are replaced, not extended.
    url.setPath(feedPath);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("app_id"), appID);
    query.addQueryItem(QStringLiteral("platform"), platform);
    query.addQueryItem(QStringLiteral("channel"), channel);
    url.setQuery(query);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QString> PelnorUpdateConfiguration::feedURLString(const QString &baseURLString)
{
    const std::optional<QUrl> url = feedURL(baseURLString);
    if (!url)
        return std::nullopt;
    return url->toString(QUrl::FullyEncoded);
}
