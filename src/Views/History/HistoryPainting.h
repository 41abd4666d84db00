#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QString>

// Fonts and colours the history screens paint with, and glyph pixmaps cached for painting
// (rendering an SVG per row and per paint would dominate a scroll).
namespace HistoryPainting {

// Sizes in pixels: caption 11, caption2 10, callout/body 13.
QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);
QFont monospaceFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);

// The palette's text at the secondary strength.
QColor secondaryColor(const QPalette &palette);
QColor separatorColor(const QPalette &palette);
QColor withOpacity(QColor color, qreal opacity);

// The glyph of a bundled symbol tinted, cached by name, size, tint and pixel ratio.
QPixmap symbol(const QString &name, const QSize &size, const QColor &tint, qreal devicePixelRatio);

} // namespace HistoryPainting
