/*
 * Sizes and paints each prepared SidebarRow according to its style. rowHeight picks one of the
 * delegate's fixed heights. paintRow draws either a header's small demi-bold title, or, for every
 * other style: a rounded hover or selection fill, the symbol pixmap, a trailing decoration, the
 * title and, for two-line rows, a caption line. The trailing decoration is drawn before the title,
 * so the title's width ends where the decoration begins. The painter state is saved on entry and
 * restored on both return paths.
 */
#include "Views/Shell/SidebarDelegate.h"

#include "Platform/Gui/SymbolIcon.h"
#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

using Style = SidebarRow::Style;

constexpr int sidebarSideInset = 8; // highlight inset from the list's edges
constexpr int leading = 14; // symbol's leading edge
constexpr int sidebarSymbolSize = 16;
constexpr int textGap = 8; // symbol to title
// Puts the caption under the title: the title starts at 14 + 16 + 8 = 38 px from the row's left
// edge, and so does the caption at 14 + 24.
constexpr int captionIndent = 24;

// Blends the channels linearly and drops alpha: t = 0 gives a and t = 1 gives b. For example,
// black text over a white window at t = 0.45 gives a grey of 0.45 in each channel.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(a.redF() * (1 - t) + b.redF() * t, a.greenF() * (1 - t) + b.greenF() * t,
                            a.blueF() * (1 - t) + b.blueF() * t);
}

QFont sidebarCaptionFont(const QFont &base)
{
    QFont font = base;
    // The caption size is 82% of the base size, so a 13 pt font gives about 10.7 pt.
    font.setPointSizeF(base.pointSizeF() * 0.82);
    return font;
}

} // namespace

// A header with an empty title is the spacer before the last section (12 px). A titled header is
// 28 px, a two-line row 42 px, and every other style 28 px.
int SidebarDelegate::rowHeight(const QStyleOptionViewItem &, const SidebarRow &row) const
{
    if (row.style == Style::header)
        return row.title.isEmpty() ? gapHeight : headerHeight;
    if (row.style == Style::twoLine)
        return twoLineHeight;
    return SidebarDelegate::rowHeightPlain;
}

void SidebarDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option, const SidebarRow &row) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette &palette = option.palette;
    const Style style = row.style;
    const QString &title = row.title;
    const QRect rect = option.rect;
    const QColor text = palette.color(QPalette::WindowText);
    // Secondary and tertiary are the text colour pulled 45% and 60% toward the window colour, so
    // tertiary is the fainter of the two.
    const QColor secondary = mix(text, palette.color(QPalette::Window), 0.45);
    const QColor tertiary = mix(text, palette.color(QPalette::Window), 0.6);

    if (style == Style::header) {
        if (!title.isEmpty()) {
            QFont font = option.font;
            font.setPointSizeF(option.font.pointSizeF() * 0.85);
            font.setWeight(QFont::DemiBold);
            painter->setFont(font);
            painter->setPen(secondary);
            // The 8 px top offset moves the title's vertical centre 4 px down, so it sits nearer
            // the rows it heads.
            const QRect textRect = rect.adjusted(leading, 8, -sidebarSideInset, 0);
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, title);
        }
        painter->restore();
        return;
    }

    const bool selected = option.state & QStyle::State_Selected;
    // Only rows that lead somewhere react to hover, so item-less empty or loading rows stay flat.
    const bool hovered = (option.state & QStyle::State_MouseOver) && row.item.has_value();
    // Inset 8 px from each side and 1 px top and bottom, so highlights of adjacent rows do not
    // touch.
    const QRectF box = QRectF(rect).adjusted(sidebarSideInset, 1, -sidebarSideInset, -1);
    if (selected || hovered) {
        QColor fill = palette.color(QPalette::Highlight);
        fill.setAlphaF(selected ? (option.state & QStyle::State_Active ? 0.20 : 0.14) : 0.07);
        // Hover uses the text colour at 6% alpha instead of the highlight colour. A selected row
        // uses the highlight at 20%, or at 14% while the window is inactive.
        if (!selected)
            fill = QColor::fromRgbF(text.redF(), text.greenF(), text.blueF(), 0.06);
        QPainterPath path;
        path.addRoundedRect(box, 6, 6);
        painter->fillPath(path, fill);
    }

    const bool twoLine = style == Style::twoLine;
    // In a 42 px two-line row, the first line is 22 px tall and starts 3 px down, so the symbol's
    // top lands at rect.top() + 3 + (22 − 16) / 2 = top + 6. In a 28 px plain row it is also (28 −
    // 16) / 2 = 6.
    const int firstLineHeight = twoLine ? 22 : rect.height();
    const int top = rect.top() + (twoLine ? 3 : 0);
    const QRect symbolRect(rect.left() + leading, top + (firstLineHeight - sidebarSymbolSize) / 2, sidebarSymbolSize,
                           sidebarSymbolSize);

    // Symbols use the highlight colour, except tertiary for empty rows, purple for the AI
    // assistant and secondary for footers.
    QColor symbolColor = style == Style::empty ? tertiary : palette.color(QPalette::Highlight);
    if (style == Style::aiAssistant)
        symbolColor = ColorPalette::systemPurple().resolve(palette);
    else if (style == Style::footer)
        symbolColor = secondary;
    const QString &symbol = row.symbol;
    // The pixmap is rendered at the device's pixel ratio so it stays sharp on high-density
    // screens; 1.0 is used when the painter has no device.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(symbolRect, SymbolIcon::pixmap(symbol, symbolRect.size(), symbolColor, dpr));

    // Trailing decoration first: the title gives way to it.
    int right = rect.right() - sidebarSideInset - 8;
    const QString &trailing = row.trailing;
    if (style == Style::fileStatus && !trailing.isEmpty()) {
        QFont font = sidebarCaptionFont(option.font);
        font.setWeight(QFont::DemiBold);
        painter->setFont(font);
        const QFontMetrics metrics(font);
        // Adds 6 px of padding on each side of the count. A radius of half the height turns the
        // rectangle into a pill.
        const int width = metrics.horizontalAdvance(trailing) + 12;
        const int height = metrics.height() + 4;
        const QRectF capsule(right - width, rect.top() + (rect.height() - height) / 2.0, width, height);
        QColor fill = secondary;
        fill.setAlphaF(0.12);
        QPainterPath path;
        path.addRoundedRect(capsule, height / 2.0, height / 2.0);
        painter->fillPath(path, fill);
        painter->setPen(secondary);
        painter->drawText(capsule, Qt::AlignCenter, trailing);
        // The title must stop 6 px before the capsule.
        right = int(capsule.left()) - 6;
    } else if (style == Style::detail && !trailing.isEmpty()) {
        const QFont font = sidebarCaptionFont(option.font);
        painter->setFont(font);
        painter->setPen(secondary);
        const int width = QFontMetrics(font).horizontalAdvance(trailing);
        // The caption is right-aligned so it ends at the same right bound the capsule would.
        painter->drawText(QRect(right - width, rect.top(), width, rect.height()), Qt::AlignRight | Qt::AlignVCenter,
                          trailing);
        right -= width + 6;
    } else if (style == Style::branch && row.isCurrent) {
        // A 14 px check mark, vertically centred, marks the checked-out branch.
        const QRect check(right - 14, rect.top() + (rect.height() - 14) / 2, 14, 14);
        painter->drawPixmap(check,
                            SymbolIcon::pixmap(QStringLiteral("checkmark.circle.fill"), check.size(),
                                               ColorPalette::systemGreen().resolve(palette), dpr));
        right = check.left() - 6;
    }

    QFont titleFont = option.font;
    if (style == Style::aiAssistant)
        titleFont.setWeight(QFont::Medium);
    painter->setFont(titleFont);
    painter->setPen(style == Style::empty ? tertiary : text);
    // QRect::right() is left + width − 1, so +1 is the first pixel past the symbol. With
    // rect.left() = 0 the symbol spans 14–29 and the title starts at 38.
    const int textLeft = symbolRect.right() + 1 + textGap;
    // qMax keeps the width at zero rather than negative when a wide decoration leaves no room.
    const QRect titleRect(textLeft, top, qMax(0, right - textLeft), firstLineHeight);
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, Fonts::fitted(title, titleFont, titleRect.width()));

    if (twoLine) {
        const QFont font = sidebarCaptionFont(option.font);
        painter->setFont(font);
        painter->setPen(secondary);
        const QFontMetrics metrics(font);
        const int captionLeft = rect.left() + leading + captionIndent;
        // This evaluates to rect.top() + 24: the first line's 3 px offset plus 22 px, then 2 − 3.
        const int captionTop = top + firstLineHeight + 2 - 3;
        // Uses the same right bound as the trailing decoration, since two-line rows have none.
        const int available = rect.right() - sidebarSideInset - 8 - captionLeft;
        const QString &caption = row.caption;
        const QString &extra = row.captionExtra;
        // A short caption takes only its own advance, so the extra text can follow it 6 px later.
        const int captionWidth = qMin(available, Fonts::advance(caption, font));
        painter->drawText(QRect(captionLeft, captionTop, captionWidth, metrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, Fonts::fitted(caption, font, captionWidth));
        // The extra text is drawn only when more than the 6 px gap remains after the caption, and
        // it takes all the width left.
        if (!extra.isEmpty() && captionWidth + 6 < available) {
            const int extraLeft = captionLeft + captionWidth + 6;
            const int extraWidth = available - captionWidth - 6;
            painter->drawText(QRect(extraLeft, captionTop, extraWidth, metrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, Fonts::fitted(extra, font, extraWidth));
        }
    }
    painter->restore();
}
