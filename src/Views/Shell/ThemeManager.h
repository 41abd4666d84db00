#pragma once

#include "Models/AppTheme.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QString>

#include <optional>

class UserDefaults;

// The chosen appearance (light, dark, following the system), applied to the whole
// application through the Fusion style and its palette, and kept under "appTheme" by the
// picker's text. A build that kept it only as the user configuration's "theme" is read once
// into "appTheme". The accent colour lives in memory only. Setting a value the manager
// already holds announces, applies and stores nothing.
class ThemeManager : public QObject
{
    Q_OBJECT
public:
    using AppTheme = ::AppTheme;

    static QString rawValue(AppTheme theme);
    static std::optional<AppTheme> fromRawValue(const QString &rawValue);
    static QList<AppTheme> allCases();
    // The palette for a theme; none for `system` (follow the platform).
    static std::optional<QPalette> appearance(AppTheme theme);

    explicit ThemeManager(UserDefaults &defaults, QObject *parent = nullptr);

    AppTheme currentTheme() const { return m_currentTheme; }
    QColor accentColor() const { return m_accentColor; }

    void setTheme(AppTheme theme);
    void setAccentColor(const QColor &color);
    void loadTheme();
    void saveTheme();

signals:
    void currentThemeChanged(ThemeManager::AppTheme theme);
    void accentColorChanged(const QColor &color);

private:
    static void applyAppearance(AppTheme theme);

    UserDefaults &m_defaults;
    AppTheme m_currentTheme = AppTheme::system;
    QColor m_accentColor;
};
