/*
 * Paints one conflicted path: a rounded highlight for selection or hover, an orange warning
 * triangle, and the path elided in the middle. The row height is the 13-point UI font plus 12
 * pixels, but never less than 28.
 */
#include "Views/Operations/ConflictPathRowDelegate.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"

#include <QPainter>

int ConflictPathRowDelegate::rowHeight(const QStyleOptionViewItem &, const ConflictPathRow &) const
{
    // For example, a font height of 16 gives max(28, 28) = 28, and a height of 20 gives 32.
    return qMax(28, QFontMetrics(Fonts::ui(13)).height() + 12);
}

void ConflictPathRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                       const ConflictPathRow &row) const
{
    const QPalette &palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The highlight is inset 4 pixels at the sides and 1 at the top and bottom, with 6-pixel
    // corners. Selection takes precedence over hover.
    const QRectF highlight = QRectF(option.rect).adjusted(4, 1, -4, -1);
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        RowGlyphs::paintRowHighlight(painter, highlight, RowGlyphs::selectionFill(palette), 6);
    else if (option.state & QStyle::State_MouseOver)
        RowGlyphs::paintRowHighlight(painter, highlight, RowGlyphs::hoverFill(palette), 6);

    const QRect content = option.rect.adjusted(12, 0, -10, 0);
    // The 14-pixel triangle is centred vertically on the content.
    const QRectF symbol(content.left(), content.center().y() - 7, 14, 14);
    RowGlyphs::paintSymbol(painter, symbol, QStringLiteral("exclamationmark.triangle"),
                           ColorPalette::systemOrange().resolve(palette));
    const QFont font = Fonts::ui(13);
    painter->setFont(font);
    painter->setPen(ViewPalette::text(palette));
    // The text starts 22 pixels in: the 14-pixel symbol plus an 8-pixel gap.
    const QRect text(content.left() + 22, content.top(), content.width() - 22, content.height());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(row.shown, Qt::ElideMiddle, text.width()));
    painter->restore();
}
