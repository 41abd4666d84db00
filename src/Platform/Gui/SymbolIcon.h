#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// Icons by symbol name ("arrow.triangle.branch"), drawn from the SVG glyphs bundled in
// the program's resources. Glyphs are monochrome and tinted when drawn: without a tint
// they follow the palette's text colour, so they stay legible in dark mode.
// A name without a bundled glyph gives a neutral dashed-square icon, never an empty one.
class SymbolIcon
{
public:
    static QIcon icon(const QString &name);
    static QIcon icon(const QString &name, const QColor &tint);
    static QPixmap pixmap(const QString &name, const QSize &size, const QColor &tint, qreal devicePixelRatio = 1.0);

    // True when a glyph for this name is bundled.
    static bool has(const QString &name);
    // The resource path of the glyph drawn for this name (the fallback when unknown).
    static QString resourcePath(const QString &name);

    static QString fallbackName();

    // The program's logo (a full-colour SVG, not a glyph), drawn at this size.
    static QPixmap logo(const QSize &size, qreal devicePixelRatio = 1.0);
    // The logo at the sizes a window manager and a task bar ask for, as the windows' icon.
    static QIcon applicationIcon();

    // Registers the bundled resource (it lives in a static library).
    static void ensureResources();
};
