#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Where the appcast lives: <base>/api/v1/public/app-updates/appcast.xml with the query
// app_id, platform, channel in that order.
struct PelnorUpdateConfiguration
{
    static inline const QString appID = QStringLiteral("ravidiv");
    static inline const QString platform = QStringLiteral("linux");
    static inline const QString channel = QStringLiteral("stable");
    static inline const QString feedPath = QStringLiteral("/api/v1/public/app-updates/appcast.xml");
    // Scheme and host only: no path, no trailing slash.
    static inline const QString baseURLString = QStringLiteral("https://updates.ravidiv.app");

    static std::optional<QUrl> feedURL(const QString &baseURLString = PelnorUpdateConfiguration::baseURLString);
    static std::optional<QString> feedURLString(
        const QString &baseURLString = PelnorUpdateConfiguration::baseURLString);
};
