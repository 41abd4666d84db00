/*
 * Gives each theme its stored text, the Chinese label the picker shows, and reads the older
 * configuration's theme by its English word.
 */
#include "Models/AppTheme.h"

#include <QJsonDocument>
#include <QJsonObject>

QString rawValue(AppTheme theme)
{
    switch (theme) {
    case AppTheme::light: return QStringLiteral("浅色");
    case AppTheme::dark: return QStringLiteral("深色");
    case AppTheme::system: return QStringLiteral("跟随系统");
    }
    return {};
}

std::optional<AppTheme> appThemeFromStoredConfig(const QByteArray &userConfigJson)
{
    // Bytes that are not a JSON object, a missing member or a non-text value all give empty text
    // and so no theme; "Dark" gives none too.
    const QString raw = QJsonDocument::fromJson(userConfigJson).object().value(QStringLiteral("theme")).toString();
    if (raw == QLatin1String("light"))
        return AppTheme::light;
    if (raw == QLatin1String("dark"))
        return AppTheme::dark;
    if (raw == QLatin1String("system"))
        return AppTheme::system;
    return std::nullopt;
}
