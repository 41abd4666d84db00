/*
 * Builds the application's light and dark palettes and applies the chosen theme to the whole
 * application by switching to the Fusion style and setting the palette. It also converts themes to
 * and from their stored text. The constructor runs loadTheme, so a stored theme is in effect as
 * soon as the manager exists. setTheme announces the new theme, applies it, then saves it, and
 * stops at once when publish reports no change. setAccentColor announces the colour, then calls
 * saveTheme, which rewrites only the theme text.
 */
#include "Views/Shell/ThemeManager.h"

#include "Utilities/ColorPalette.h"
#include "Utilities/SettingsKeys.h"

#include "Platform/Published.h"
#include "Platform/UserDefaults.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace {

// Light, Midlight, Mid, Dark and Shadow are not set here, so they keep whatever a
// default-constructed QPalette holds; the dark palette sets all five.
QPalette lightPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0xEC, 0xEC, 0xEC));
    p.setColor(QPalette::WindowText, QColor(0x1D, 0x1D, 0x1F));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xF5, 0xF5, 0xF5));
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(QPalette::ToolTipText, QColor(0x1D, 0x1D, 0x1F));
    p.setColor(QPalette::PlaceholderText, QColor(0x86, 0x86, 0x8B));
    p.setColor(QPalette::Text, QColor(0x1D, 0x1D, 0x1F));
    p.setColor(QPalette::Button, QColor(0xF6, 0xF6, 0xF6));
    p.setColor(QPalette::ButtonText, QColor(0x1D, 0x1D, 0x1F));
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, QColor(0x00, 0x7A, 0xFF));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x00, 0x66, 0xCC));
    // These group-specific calls must follow the all-group calls above: setColor without a group
    // writes every group, so running it later would overwrite these Disabled entries.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xA0, 0xA0, 0xA0));
    return p;
}

// Also sets the bevel roles, from Light down to Shadow, so that no light-looking defaults remain
// in the frames Fusion draws.
QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x2B, 0x2B, 0x2D));
    p.setColor(QPalette::WindowText, QColor(0xEB, 0xEB, 0xF0));
    p.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x20));
    p.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x28));
    p.setColor(QPalette::ToolTipBase, QColor(0x3A, 0x3A, 0x3C));
    p.setColor(QPalette::ToolTipText, QColor(0xEB, 0xEB, 0xF0));
    p.setColor(QPalette::PlaceholderText, QColor(0x98, 0x98, 0x9D));
    p.setColor(QPalette::Text, QColor(0xEB, 0xEB, 0xF0));
    p.setColor(QPalette::Button, QColor(0x3A, 0x3A, 0x3C));
    p.setColor(QPalette::ButtonText, QColor(0xEB, 0xEB, 0xF0));
    p.setColor(QPalette::BrightText, QColor(0xFF, 0x45, 0x3A));
    p.setColor(QPalette::Highlight, QColor(0x0A, 0x84, 0xFF));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x41, 0x9C, 0xFF));
    p.setColor(QPalette::Light, QColor(0x4A, 0x4A, 0x4C));
    p.setColor(QPalette::Midlight, QColor(0x3F, 0x3F, 0x41));
    p.setColor(QPalette::Mid, QColor(0x2F, 0x2F, 0x31));
    p.setColor(QPalette::Dark, QColor(0x1A, 0x1A, 0x1B));
    p.setColor(QPalette::Shadow, Qt::black);
    // As in the light palette, the Disabled overrides come after the all-group setColor calls,
    // which would otherwise replace them.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x6E, 0x6E, 0x73));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6E, 0x6E, 0x73));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6E, 0x6E, 0x73));
    return p;
}

} // namespace

// The leading :: calls the free function from AppTheme.h; without it, the call would resolve to
// this static member and recurse.
QString ThemeManager::rawValue(AppTheme theme)
{
    return ::rawValue(theme);
}

std::optional<ThemeManager::AppTheme> ThemeManager::fromRawValue(const QString &rawValue)
{
    return appThemeFromRawValue(rawValue);
}

QList<ThemeManager::AppTheme> ThemeManager::allCases()
{
    // Same :: qualification as in rawValue: it reaches the free template rather than this member.
    return ::allCases<AppTheme>();
}

std::optional<QPalette> ThemeManager::appearance(AppTheme theme)
{
    switch (theme) {
    case AppTheme::light: return lightPalette();
    case AppTheme::dark: return darkPalette();
    case AppTheme::system: return std::nullopt;
    }
    // Reached only for a value outside the three enumerators, for example an integer cast to
    // AppTheme; it is treated like system.
    return std::nullopt;
}

// The accent starts at the light tint of systemBlue, which is also the first swatch in
// ThemeSettingsView, so that swatch shows as selected. Nothing in the defaults is read back for
// the accent.
ThemeManager::ThemeManager(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_accentColor(ColorPalette::systemBlue().light())
{
    loadTheme();
}

void ThemeManager::applyAppearance(AppTheme theme)
{
    // The case-insensitive name check avoids creating and installing a new Fusion style on every
    // call when Fusion is already active.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (const std::optional<QPalette> palette = appearance(theme)) {
        QApplication::setPalette(*palette);
    } else {
        // A palette with nothing set resolves every role from the platform again.
        QPalette followSystem;
        followSystem.setResolveMask(0);
        QApplication::setPalette(followSystem);
    }
}

// The "appTheme" text wins whenever it is present. An unreadable text, such as "foo", gives no
// theme: the function returns without falling back to the user configuration, and the current
// theme stays system.
void ThemeManager::loadTheme()
{
    std::optional<AppTheme> theme;
    if (const std::optional<QString> stored = m_defaults.string(SettingsKeys::appTheme)) {
        theme = fromRawValue(*stored);
    } else {
        // Only the old place holds one: it moves to "appTheme" once.
        theme = appThemeFromStoredConfig(m_defaults.data(SettingsKeys::userConfig).value_or(QByteArray()));
        // The migrated value is written only when the old configuration yields a theme, so a
        // missing or unreadable configuration is simply read again on the next launch.
        if (theme)
            m_defaults.setString(SettingsKeys::appTheme, rawValue(*theme));
    }
    // When no theme is found, neither the style nor the palette is touched, and the application
    // keeps the look it started with.
    if (!theme)
        return;
    publish(this, m_currentTheme, *theme, &ThemeManager::currentThemeChanged);
    // This runs even when publish reports no change (a stored "system" equals the default), so a
    // stored theme always switches the application to Fusion.
    applyAppearance(*theme);
}

void ThemeManager::setTheme(AppTheme theme)
{
    // When the theme is unchanged, this returns before any style, palette or storage work.
    if (!publish(this, m_currentTheme, theme, &ThemeManager::currentThemeChanged))
        return;
    applyAppearance(theme);
    saveTheme();
}

void ThemeManager::setAccentColor(const QColor &color)
{
    // No key holds the colour itself; saveTheme only rewrites the current theme's text.
    if (publish(this, m_accentColor, color, &ThemeManager::accentColorChanged))
        saveTheme();
}

void ThemeManager::saveTheme()
{
    // The same rawValue text that the picker in ThemeSettingsView shows for each theme.
    m_defaults.setString(SettingsKeys::appTheme, rawValue(m_currentTheme));
}
