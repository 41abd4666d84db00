#pragma once

#include "Models/EnumCoding.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The appearance the user chose: the one enum of it. Stored under "appTheme" by its raw
// value, the text the settings picker shows ("浅色", "深色", "跟随系统").
enum class AppTheme { light, dark, system };

QString rawValue(AppTheme theme);
template<> inline QList<AppTheme> allCases<AppTheme>()
{
    return {AppTheme::light, AppTheme::dark, AppTheme::system};
}
inline std::optional<AppTheme> appThemeFromRawValue(const QString &raw)
{
    return fromRawValue<AppTheme>(raw);
}
// The theme older builds kept in the stored user configuration (its member "theme":
// "light", "dark" or "system"); none when the bytes hold no such value.
std::optional<AppTheme> appThemeFromStoredConfig(const QByteArray &userConfigJson);
