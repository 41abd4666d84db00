/*
 * Helpers for the fonts, colours and glyph pixmaps that the history screens paint with, with
 * caching on the paint path. Fonts are built once per system font kind, pixel size and weight and
 * then kept in a static hash. Both colours are the palette's window text with its alpha scaled.
 * Symbol pixmaps are rendered through SymbolIcon and kept in the global QPixmapCache under a
 * string key.
 */
#include "Views/History/HistoryPainting.h"

#include "Platform/Gui/SymbolIcon.h"

#include <QFontDatabase>
#include <QHash>
#include <QPixmapCache>

namespace HistoryPainting {

namespace {

// Asking the platform for its font on every painted cell costs more than the painting.
QFont cachedFont(QFontDatabase::SystemFont kind, qreal pixelSize, QFont::Weight weight)
{
    static QHash<quint64, QFont> fonts;
    // The key packs the kind above bit 40, the size in quarter pixels above bit 16 (11 px becomes
    // 44), and the weight in the low 16 bits.
    const quint64 key = (quint64(kind) << 40) | (quint64(qRound(pixelSize * 4)) << 16) | quint64(weight);
    auto it = fonts.constFind(key);
    if (it == fonts.cend()) {
        QFont f = QFontDatabase::systemFont(kind);
        f.setPixelSize(qRound(pixelSize));
        f.setWeight(weight);
        it = fonts.insert(key, f);
    }
    return *it;
}

} // namespace

QFont font(qreal pixelSize, QFont::Weight weight)
{
    return cachedFont(QFontDatabase::GeneralFont, pixelSize, weight);
}

QFont monospaceFont(qreal pixelSize, QFont::Weight weight)
{
    return cachedFont(QFontDatabase::FixedFont, pixelSize, weight);
}

QColor secondaryColor(const QPalette &palette)
{
    // Secondary text keeps 55% of the window text's alpha; separators keep 16%.
    return withOpacity(palette.color(QPalette::WindowText), 0.55);
}

QColor separatorColor(const QPalette &palette)
{
    return withOpacity(palette.color(QPalette::WindowText), 0.16);
}

QColor withOpacity(QColor color, qreal opacity)
{
    // Multiplies the colour's existing alpha, so an already translucent colour becomes fainter
    // still.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QPixmap symbol(const QString &name, const QSize &size, const QColor &tint, qreal devicePixelRatio)
{
    // The key holds the name, size, tint as hex RGBA and pixel ratio, so each tint or ratio is
    // cached separately.
    const QString key = QStringLiteral("history-symbol:%1:%2x%3:%4:%5")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(tint.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    QPixmap pixmap;
    // On a miss, the glyph is rendered once and stored. QPixmapCache may evict it later, in which
    // case it is rendered again.
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = SymbolIcon::pixmap(name, size, tint, devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace HistoryPainting
