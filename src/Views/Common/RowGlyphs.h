#pragma once

#include "Models/GitRecords.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRectF>
#include <QStringList>

class QPainter;
class QStyleOptionViewItem;

// Small pieces row delegates paint: symbols, the file-status symbol, the staging box, the
// chevron and folder glyphs, the line-count pair, the rounded fill of a selected or
// hovered row, and wrapped text.
namespace RowGlyphs {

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

// The rounded fill behind a row: the accent for a selected row, faint text for a hovered one.
void paintRowHighlight(QPainter *painter, const QRectF &rect, const QColor &fill, qreal radius);
QColor selectionFill(const QPalette &palette);
QColor hoverFill(const QPalette &palette);
// The band behind a list row: the selection, else the hover, else a faint band on the
// alternate rows; inset 4 by 1 from the row, corners 6 round.
void paintRowBand(QPainter *painter, const QStyleOptionViewItem &option);

// The text in at most `maxLines` lines of `width`, the last one elided.
QStringList wrapText(const QString &text, const QFont &font, qreal width, int maxLines);

} // namespace RowGlyphs
