/*
 * Paints one reference row and reports its height. The symbol sits at the left, and up to three
 * trailing items (date, hash, badge) are laid out from the right edge. The title and detail then
 * fill whatever width is left. The anonymous helpers share one badge geometry, so the width that
 * is measured always equals the width that is painted. rowHeight and paintRow use the same fonts,
 * insets and style spacing, so the two text lines always fit the height the view was given.
 */
#include "Views/References/ReferenceRowDelegate.h"

#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The left and right inset of the row's content. kSymbolColumn is the fixed width before the text,
// and the symbol is drawn at kReferenceRowSymbolSize inside it.
constexpr int kReferenceRowHorizontalInset = 10;
constexpr int kSymbolColumn = 18;
constexpr int kReferenceRowSymbolSize = 14;
// The list's own gap between rows, on top of the row's padding.
constexpr int kBaseVerticalInset = 4;
// The width a name keeps before trailing texts give way.
constexpr int kTitleRoom = 150;

// One font for badges, shared by paintBadge and badgeWidth so their widths agree.
QFont badgeFont()
{
    return Fonts::ui(10, QFont::Medium);
}

QFont hashFont()
{
    return Fonts::monospace(10);
}

// Draws the badge capsule with its left edge at `left`; returns its width.
int paintBadge(QPainter *painter, const QString &text, int left, int centerY, const QPalette &palette)
{
    // The capsule is the text's advance plus 10 wide and the line height plus 2 tall. Its corner
    // radius is half the height, which makes both ends fully round.
    const QFont font = badgeFont();
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text) + 10;
    const int height = metrics.height() + 2;
    const QRectF box(left, centerY - height / 2.0, width, height);
    const QColor green = referenceTintColor(ReferenceTint::green, palette);
    QPainterPath capsule;
    capsule.addRoundedRect(box, height / 2.0, height / 2.0);
    // The fill is the green tint at 10% alpha, while the text is drawn in the full green.
    painter->fillPath(capsule, ViewPalette::withAlpha(green, 0.1));
    painter->setFont(font);
    painter->setPen(green);
    painter->drawText(box, Qt::AlignCenter, text);
    return width;
}

// Empty text takes no width, so callers can use 0 to mean "no badge". Otherwise this returns the
// same width that paintBadge draws.
int badgeWidth(const QString &text)
{
    return text.isEmpty() ? 0 : QFontMetrics(badgeFont()).horizontalAdvance(text) + 10;
}

} // namespace

ReferenceRowDelegate::ReferenceRowDelegate(const ReferenceListModel *model, Style style, QObject *parent)
    : RowDelegate<ReferenceListModel>(model, parent)
    , m_style(style)
{
}

QFont ReferenceRowDelegate::titleFont(QFont::Weight weight)
{
    return Fonts::ui(12, weight);
}

QFont ReferenceRowDelegate::detailFont()
{
    return Fonts::ui(10);
}

// The height depends only on the title weight and the style. Take the defaults (padding 3, line
// spacing 3) with a title 16 high and a detail 13 high: 2*(4+3)+16+3+13 = 46.
int ReferenceRowDelegate::rowHeight(const QStyleOptionViewItem &, const ReferenceRow &row) const
{
    const int title = QFontMetrics(titleFont(row.titleWeight)).height();
    const int detail = QFontMetrics(detailFont()).height();
    return 2 * (kBaseVerticalInset + m_style.verticalPadding) + title + m_style.lineSpacing + detail;
}

void ReferenceRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                    const ReferenceRow &row) const
{
    const QPalette &palette = option.palette;
    // Saved state is restored at the end, so the font, pen, brush and antialiasing set here do not
    // leak into the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    RowGlyphs::paintRowBand(painter, option);

    // Insets are applied only horizontally. Vertical centring uses the full row rect, so padding
    // is split evenly above and below.
    const QRect content = option.rect.adjusted(kReferenceRowHorizontalInset, 0, -kReferenceRowHorizontalInset, 0);
    const int centerY = content.center().y();

    // Symbol, centred in its column.
    const QRectF symbol(content.left() + (kSymbolColumn - kReferenceRowSymbolSize) / 2.0,
                        centerY - kReferenceRowSymbolSize / 2.0, kReferenceRowSymbolSize, kReferenceRowSymbolSize);
    const QColor tint = referenceTintColor(row.symbolTint, palette);
    // When the symbol name cannot be drawn, a tinted dot 3 smaller on each side stands in for it.
    if (!RowGlyphs::paintSymbol(painter, symbol, row.symbol, tint)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(tint);
        painter->drawEllipse(symbol.adjusted(3, 3, -3, -3));
    }

    // Trailing items from the right edge: the date, the hash, a trailing badge. In a narrow
    // list the name keeps room first: the date goes, then the hash.
    const QFont dateFont = detailFont();
    // Text starts after the symbol column plus one style spacing. An empty date or hash measures
    // 0, so it is never shown.
    const int textLeft = content.left() + kSymbolColumn + m_style.spacing;
    const int dateWidth = row.trailingDate.isEmpty() ? 0 : QFontMetrics(dateFont).horizontalAdvance(row.trailingDate);
    const int hashWidth = row.trailing.isEmpty() ? 0 : QFontMetrics(hashFont()).horizontalAdvance(row.trailing);
    const int trailingBadge = m_style.badgeTrailing ? badgeWidth(row.badge) : 0;
    // Returns the width left for the text if the chosen trailing items were drawn. Each present
    // item costs its width plus one spacing. A trailing badge always counts, because it is never
    // dropped.
    const auto room = [&](bool date, bool hash) {
        int right = content.right();
        for (int width : {date ? dateWidth : 0, hash ? hashWidth : 0, trailingBadge}) {
            if (width)
                right -= width + m_style.spacing;
        }
        return right - textLeft;
    };
    // Say there are 250 pixels from textLeft to the right edge, with date 80, hash 50, spacing 9
    // and no badge. room(true, true) = 250-89-59 = 102, below 150, so the date goes. room(false,
    // true) = 191, so the hash stays.
    bool showDate = dateWidth > 0, showHash = hashWidth > 0;
    if (showDate && room(true, showHash) < kTitleRoom)
        showDate = false;
    if (showHash && room(false, true) < kTitleRoom)
        showHash = false;

    // Items are drawn right to left, and `right` moves past each drawn one. The title's width is
    // whatever remains.
    int right = content.right();
    if (showDate) {
        painter->setFont(dateFont);
        painter->setPen(ViewPalette::secondaryText(palette));
        painter->drawText(QRect(right - dateWidth, content.top(), dateWidth, content.height()),
                          Qt::AlignRight | Qt::AlignVCenter, row.trailingDate);
        right -= dateWidth + m_style.spacing;
    }
    if (showHash) {
        painter->setFont(hashFont());
        // The hash is drawn dimmer (tertiary) only when the row has no date at all. A date that
        // was hidden for lack of room still keeps the hash secondary.
        painter->setPen(row.trailingDate.isEmpty() ? ViewPalette::tertiaryText(palette)
                                                   : ViewPalette::secondaryText(palette));
        painter->drawText(QRect(right - hashWidth, content.top(), hashWidth, content.height()),
                          Qt::AlignRight | Qt::AlignVCenter, row.trailing);
        right -= hashWidth + m_style.spacing;
    }
    if (m_style.badgeTrailing && !row.badge.isEmpty()) {
        const int width = badgeWidth(row.badge);
        paintBadge(painter, row.badge, right - width, centerY, palette);
        right -= width + m_style.spacing;
    }

    // Title and detail.
    const int textWidth = qMax(20, right - textLeft);
    const QFont title = titleFont(row.titleWeight);
    const QFontMetrics titleMetrics(title);
    const QFontMetrics detailMetrics(detailFont());
    const int blockHeight = titleMetrics.height() + m_style.lineSpacing + detailMetrics.height();
    // The title and detail block is centred on the row as one unit.
    const int top = centerY - blockHeight / 2;

    // An inline badge sits 6 pixels after the title, so the title gets that much less room before
    // it elides.
    const int inlineBadge = m_style.badgeTrailing ? 0 : badgeWidth(row.badge);
    const int titleRoom = qMax(10, textWidth - (inlineBadge ? inlineBadge + 6 : 0));
    const QString shownTitle = titleMetrics.elidedText(row.title, Qt::ElideRight, titleRoom);
    painter->setFont(title);
    painter->setPen(ViewPalette::text(palette));
    painter->drawText(QRect(textLeft, top, titleRoom, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      shownTitle);
    // The badge is placed after the elided title's actual advance, not at the end of titleRoom, so
    // it follows short titles closely.
    if (inlineBadge)
        paintBadge(painter, row.badge, textLeft + titleMetrics.horizontalAdvance(shownTitle) + 6,
                   top + titleMetrics.height() / 2, palette);

    const QString shownDetail =
        detailMetrics.elidedText(row.detail, row.elideDetailInMiddle ? Qt::ElideMiddle : Qt::ElideRight, textWidth);
    painter->setFont(detailFont());
    painter->setPen(ViewPalette::secondaryText(palette));
    painter->drawText(
        QRect(textLeft, top + titleMetrics.height() + m_style.lineSpacing, textWidth, detailMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, shownDetail);
    painter->restore();
}
