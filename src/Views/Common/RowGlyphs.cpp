/*
 * Paints the small pieces that row delegates draw. Each glyph first asks paintSymbol for a bundled
 * symbol, and only when none exists draws its own path. Those drawn versions wrap their pen,
 * brush, font and opacity changes in save and restore, so the caller's painter comes back
 * unchanged. Sizes are fixed point values centred in the rect given. lineCountsWidth measures with
 * the same font and 5-point gap that paintLineCounts draws with, so the width a delegate reserves
 * matches what is painted.
 */
#include "Views/Common/RowGlyphs.h"

#include "Platform/Gui/SymbolIcon.h"
#include "Views/Common/FileStatusStyle.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionViewItem>
#include <QTextLayout>

namespace RowGlyphs {

bool paintSymbol(QPainter *painter, const QRectF &rect, const QString &name, const QColor &tint)
{
    if (!SymbolIcon::has(name))
        return false;
    // The rect's size is rounded to whole units for the pixmap, and the painter device's pixel
    // ratio is passed with it.
    const QSize size = rect.size().toSize();
    painter->drawPixmap(rect.topLeft(), SymbolIcon::pixmap(name, size, tint, painter->device()->devicePixelRatioF()));
    return true;
}

void paintStatusIcon(QPainter *painter, const QRectF &rect, FileStatus status, const QPalette &palette)
{
    const QColor tint = FileStatusStyle::tint(status, palette);
    // The side is 14 at most and shrinks to fit the rect. A 20 by 10 rect gets a 10 by 10 box
    // centred in it.
    const qreal side = qMin<qreal>(14, qMin(rect.width(), rect.height()));
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    if (paintSymbol(painter, box, FileStatusStyle::symbol(status), tint))
        return;
    // Stand-in until the status glyphs are bundled: the status letter in a tinted disc
    // (a rounded box for untracked files, whose symbol is a document).
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tint);
    // Untracked files get a rounded box with corner radius 3; every other status gets a disc.
    if (status == FileStatus::untracked)
        painter->drawRoundedRect(box, 3, 3);
    else
        painter->drawEllipse(box);
    // The status letter is drawn in the highlighted-text colour, over the status tint.
    painter->setPen(palette.color(QPalette::HighlightedText));
    painter->setFont(Fonts::ui(9, QFont::Bold));
    painter->drawText(box, Qt::AlignCenter, FileStatusStyle::letter(status));
    painter->restore();
}

void paintStagingBox(QPainter *painter, const QRectF &rect, bool staged, bool enabled, const QPalette &palette)
{
    const QColor accent = palette.color(QPalette::Highlight);
    // A staged box takes the palette's highlight accent, and an unstaged one takes secondary text.
    const QColor tint = staged ? accent : ViewPalette::secondaryText(palette);
    const qreal side = 14;
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter->save();
    // The opacity is set before paintSymbol, so it dims the bundled symbol as well as the drawn
    // box; restore clears it.
    if (!enabled)
        painter->setOpacity(0.4);
    if (!paintSymbol(painter, box, staged ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), tint)) {
        painter->setRenderHint(QPainter::Antialiasing);
        if (staged) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(accent);
            painter->drawRoundedRect(box, 3, 3);
            QPen pen(palette.color(QPalette::HighlightedText), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            QPainterPath check;
            // In the 14-point box the tick runs from (3.5, 7.2) down to (6, 10.2) and up to (10.8,
            // 4), relative to the box's top-left corner.
            check.moveTo(box.left() + 3.5, box.center().y() + 0.2);
            check.lineTo(box.left() + 6, box.bottom() - 3.8);
            check.lineTo(box.right() - 3.2, box.top() + 4);
            painter->drawPath(check);
        } else {
            painter->setPen(QPen(tint, 1.2));
            painter->setBrush(Qt::NoBrush);
            // The outline is inset by 0.6, half the 1.2 pen, so the stroke stays inside the
            // 14-point box.
            painter->drawRoundedRect(box.adjusted(0.6, 0.6, -0.6, -0.6), 3, 3);
        }
    }
    painter->restore();
}

void paintChevron(QPainter *painter, const QRectF &rect, bool expanded, const QColor &color)
{
    // An 8 by 8 box centred in the rect, used both for the symbol and for the drawn chevron.
    const QRectF box(rect.center().x() - 4, rect.center().y() - 4, 8, 8);
    if (paintSymbol(painter, box, expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), color))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    // Expanded draws a downward V across the box. Collapsed draws a rightward arrowhead down its
    // height.
    if (expanded) {
        path.moveTo(box.left() + 0.5, box.top() + 2.5);
        path.lineTo(box.center().x(), box.bottom() - 1.5);
        path.lineTo(box.right() - 0.5, box.top() + 2.5);
    } else {
        path.moveTo(box.left() + 2.5, box.top() + 0.5);
        path.lineTo(box.right() - 1.5, box.center().y());
        path.lineTo(box.left() + 2.5, box.bottom() - 0.5);
    }
    painter->drawPath(path);
    painter->restore();
}

void paintFolder(QPainter *painter, const QRectF &rect, const QColor &color)
{
    // The drawn folder fits a 15 by 12 box. The symbol is asked for in a 15 by 15 square at the
    // same left edge, centred vertically, so it keeps a square shape.
    const QRectF box(rect.center().x() - 7.5, rect.center().y() - 6, 15, 12);
    if (paintSymbol(painter, QRectF(box.left(), rect.center().y() - 7.5, 15, 15), QStringLiteral("folder"), color))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    QPainterPath path;
    // The outline starts at the lower left and goes up the side to a tab that ends at x+5.5. It
    // then slants to x+7 at top+2.5, runs across to the right edge, goes down, and returns along
    // the bottom with rounded corners.
    path.moveTo(box.left() + 0.6, box.bottom() - 1);
    path.lineTo(box.left() + 0.6, box.top() + 1.5);
    path.quadTo(box.left() + 0.6, box.top() + 0.6, box.left() + 1.5, box.top() + 0.6);
    path.lineTo(box.left() + 5.5, box.top() + 0.6);
    path.lineTo(box.left() + 7, box.top() + 2.5);
    path.lineTo(box.right() - 1.5, box.top() + 2.5);
    path.quadTo(box.right() - 0.6, box.top() + 2.5, box.right() - 0.6, box.top() + 3.5);
    path.lineTo(box.right() - 0.6, box.bottom() - 1);
    path.quadTo(box.right() - 0.6, box.bottom() - 0.4, box.right() - 1.5, box.bottom() - 0.4);
    path.lineTo(box.left() + 1.5, box.bottom() - 0.4);
    path.quadTo(box.left() + 0.6, box.bottom() - 0.4, box.left() + 0.6, box.bottom() - 1);
    painter->drawPath(path);
    // The line at top+4.5 marks the front flap of the folder.
    painter->drawLine(QPointF(box.left() + 0.6, box.top() + 4.5), QPointF(box.right() - 0.6, box.top() + 4.5));
    painter->restore();
}

qreal lineCountsWidth(qint64 additions, qint64 deletions)
{
    // The same pair, font and 5-point gap as paintLineCounts, so the width measured here is the
    // width painted.
    const auto pair = FileStatusStyle::lineCountPair(additions, deletions);
    const QFontMetricsF metrics(Fonts::monospace(10));
    return metrics.horizontalAdvance(pair.additions) + 5 + metrics.horizontalAdvance(pair.deletions);
}

void paintLineCounts(QPainter *painter, const QRectF &rect, qint64 additions, qint64 deletions, const QPalette &palette)
{
    const auto pair = FileStatusStyle::lineCountPair(additions, deletions);
    const QFont font = Fonts::monospace(10);
    const QFontMetricsF metrics(font);
    // Laid out from the right edge. With rect.right() at 200, deletions 20 wide and additions 16
    // wide, deletions fill 180 to 200 and additions fill 159 to 175.
    const qreal deletionsWidth = metrics.horizontalAdvance(pair.deletions);
    const QRectF deletionsRect(rect.right() - deletionsWidth, rect.top(), deletionsWidth, rect.height());
    const qreal additionsWidth = metrics.horizontalAdvance(pair.additions);
    const QRectF additionsRect(deletionsRect.left() - 5 - additionsWidth, rect.top(), additionsWidth, rect.height());
    painter->save();
    painter->setFont(font);
    painter->setPen(FileStatusStyle::additionsTint(palette));
    painter->drawText(additionsRect, Qt::AlignVCenter | Qt::AlignLeft, pair.additions);
    painter->setPen(FileStatusStyle::deletionsTint(palette));
    painter->drawText(deletionsRect, Qt::AlignVCenter | Qt::AlignLeft, pair.deletions);
    painter->restore();
}

void paintRowHighlight(QPainter *painter, const QRectF &rect, const QColor &fill, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter->fillPath(path, fill);
}

// These are translucent fills so the view's background shows through: the accent at alpha 0.18 for
// a selected row and the text colour at 0.05 for a hovered one.
QColor selectionFill(const QPalette &palette)
{
    return ViewPalette::withAlpha(ViewPalette::accent(palette), 0.18);
}

QColor hoverFill(const QPalette &palette)
{
    return ViewPalette::withAlpha(ViewPalette::text(palette), 0.05);
}

// Each line is laid out at `width`. When the next line would be the last one allowed, the whole
// remaining text from that point is elided into it. With maxLines 2, the first line is laid out
// normally and the second takes the rest, elided. A maxLines of 0 or less never matches, so every
// line comes back.
QStringList wrapText(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            lines << QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        // textLength includes the spaces at a break, and trimming drops them from the shown line.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace RowGlyphs

// Selection wins over hover, and hover wins over the alternate band; a row with none of these gets
// nothing painted. A 300 by 28 row at the origin gets a band at (4, 1) that is 292 by 26.
void RowGlyphs::paintRowBand(QPainter *painter, const QStyleOptionViewItem &option)
{
    const QPalette &palette = option.palette;
    const QRectF band = QRectF(option.rect).adjusted(4, 1, -4, -1);
    if (option.state & QStyle::State_Selected)
        paintRowHighlight(painter, band, selectionFill(palette), 6);
    else if (option.state & QStyle::State_MouseOver)
        paintRowHighlight(painter, band, hoverFill(palette), 6);
    else if (option.features & QStyleOptionViewItem::Alternate)
        paintRowHighlight(painter, band, ViewPalette::withAlpha(ViewPalette::text(palette), 0.035), 6);
}
