#pragma once

#include "Models/GitRecords.h"

#include <QFont>
#include <QPalette>
#include <QRectF>

#include <optional>

class QPainter;

// Small painted pieces the workspace rows share: status symbols, the staging box, the
// chevron and folder glyphs and the line-count pair.
namespace WorkspaceGlyphs {

QFont monospaceFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);
QFont uiFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);
// Secondary text: the palette's text at reduced strength.
QColor secondaryColor(const QPalette &palette);
QColor separatorColor(const QPalette &palette);

// Draws the symbol by name when a glyph is bundled; false when the caller must draw a stand-in.
bool paintSymbol(QPainter *painter, const QRectF &rect, const QString &name, const QColor &tint);

void paintStatusIcon(QPainter *painter, const QRectF &rect, FileStatus status, const QPalette &palette);
void paintStagingBox(QPainter *painter, const QRectF &rect, bool staged, bool enabled, const QPalette &palette);
void paintChevron(QPainter *painter, const QRectF &rect, bool expanded, const QColor &color);
void paintFolder(QPainter *painter, const QRectF &rect, const QColor &color);

// "+N" and "−M" laid out 5 points apart in a 10-point monospaced font, right-aligned in rect.
qreal lineCountsWidth(qint64 additions, qint64 deletions);
void paintLineCounts(QPainter *painter, const QRectF &rect, qint64 additions, qint64 deletions,
                     const QPalette &palette);

} // namespace WorkspaceGlyphs
