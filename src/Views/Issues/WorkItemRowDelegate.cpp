/*
 * Paints issues without a widget per issue, in one of two looks fixed at construction: a rounded
 * card for a board column, or a list row with a symbol, a title and a caption. parts() turns an
 * issue into the strings and colours that are shown. Status and priority colours come from
 * WorkItemStyle rules, resolved against the row's palette. rowHeight() measures with the same
 * fonts and constants that paintCard and paintListRow lay out with, so any change to spacing or
 * fonts must be made in both the height and the painting, or text gets clipped or padded.
 */
#include "Views/Issues/WorkItemRowDelegate.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

namespace {

// Cards: 10 from the column's sides and 10 apart; 11 inside; 9 between their three parts.
constexpr int kCardOutside = 10;
constexpr int kCardInside = 11;
constexpr int kCardSpacing = 9;
// The card title wraps to at most this many lines, and both the height and the painting use this
// cap.
constexpr int kCardTitleLines = 3;
// Rows: 6 above and below, 12 between the parts.
constexpr int kRowVertical = 6;
// The row's content is inset by this on the left and the right.
constexpr int kRowHorizontal = 10;
constexpr int kRowSpacing = 12;
// The state symbol is this square, and the title starts this far plus kRowSpacing from the
// content's left edge.
constexpr int kRowSymbol = 16;

QFont numberFont()
{
    return Fonts::monospace(11);
}
QFont cardPriorityFont()
{
    return Fonts::ui(10, QFont::DemiBold);
}
QFont cardTitleFont()
{
    return Fonts::ui(12, QFont::Medium);
}
QFont cardMetaFont()
{
    return Fonts::ui(10);
}
QFont rowTitleFont()
{
    return Fonts::ui(13, QFont::DemiBold);
}
QFont rowCaptionFont()
{
    return Fonts::ui(11);
}

// One line of a font is its full height. For several lines, the code instead steps by lineSpacing,
// which also includes leading.
int itemRowLineHeight(const QFont &font)
{
    return QFontMetrics(font).height();
}

} // namespace

namespace WorkItemStyle {

// Returns a rule rather than a colour so the caller can resolve it against any palette. Cancelled
// and unknown statuses fall through to the secondary text colour.
ViewPalette::ColorRule statusColor(WorkItemStatusCategory status)
{
    switch (status) {
    case WorkItemStatusCategory::triage: return [](const QPalette &p) { return ColorPalette::systemGray().resolve(p); };
    case WorkItemStatusCategory::todo: return [](const QPalette &p) { return ColorPalette::systemBlue().resolve(p); };
    case WorkItemStatusCategory::inProgress:
        return [](const QPalette &p) { return ColorPalette::systemOrange().resolve(p); };
    case WorkItemStatusCategory::done: return [](const QPalette &p) { return ColorPalette::systemGreen().resolve(p); };
    case WorkItemStatusCategory::cancelled:
    case WorkItemStatusCategory::unknown: break;
    }
    return ViewPalette::secondaryText;
}

// P3, none and unknown share the secondary text colour, the same as an issue with no priority.
ViewPalette::ColorRule priorityColor(WorkItemPriorityCategory priority)
{
    switch (priority) {
    case WorkItemPriorityCategory::p0: return [](const QPalette &p) { return ColorPalette::systemRed().resolve(p); };
    case WorkItemPriorityCategory::p1: return [](const QPalette &p) { return ColorPalette::systemOrange().resolve(p); };
    case WorkItemPriorityCategory::p2: return [](const QPalette &p) { return ColorPalette::systemBlue().resolve(p); };
    case WorkItemPriorityCategory::p3:
    case WorkItemPriorityCategory::none:
    case WorkItemPriorityCategory::unknown: break;
    }
    return ViewPalette::secondaryText;
}

} // namespace WorkItemStyle

// m_view is held in a QPointer, so the width and focus checks see null once the view is gone.
WorkItemRowDelegate::WorkItemRowDelegate(const WorkItemListModel *model, Look look, QAbstractItemView *view)
    : RowDelegate<WorkItemListModel>(model, view)
    , m_look(look)
    , m_view(view)
{
}

// The new formatter takes effect the next time parts() runs, which is at the next paint.
void WorkItemRowDelegate::setClock(RelativeTimeFormatter::Clock clock)
{
    m_formatter = RelativeTimeFormatter(std::move(clock));
}

WorkItemRowDelegate::Parts WorkItemRowDelegate::parts(const WorkItem &item, const QPalette &palette) const
{
    Parts parts;
    // The effective status category drives both the symbol colour and the subtitle text.
    const WorkItemStatusCategory status = item.effectiveStatusCategory();
    const bool closed = item.lifecycleState == WorkItemLifecycleState::closed;
    // A closed issue shows a filled checkmark in purple whatever its status; an open one shows a
    // circle in its status colour.
    parts.symbol = closed ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
    parts.symbolColor =
        closed ? ColorPalette::systemPurple().resolve(palette) : WorkItemStyle::statusColor(status)(palette);
    parts.number = QStringLiteral("#") + QString::number(item.id.number);
    parts.subtitle = parts.number + QStringLiteral(" · ") + displayName(status);
    // The priority is optional. When it is absent, the priority text stays empty and both painters
    // skip it.
    if (item.priority) {
        parts.priority = displayName(item.priority->category);
        parts.priorityColor = WorkItemStyle::priorityColor(item.priority->category)(palette);
    }
    // Only the first assignee is shown.
    if (!item.assignees.isEmpty())
        parts.assignee = item.assignees.constFirst().username;
    parts.updated = m_formatter.text(item.updatedAt);
    return parts;
}

int WorkItemRowDelegate::rowWidth(const QStyleOptionViewItem &option) const
{
    // Asked before the view gives rows a width: the viewport's.
    return option.rect.width() > 0 ? option.rect.width() : m_view ? m_view->viewport()->width() : 290;
}

int WorkItemRowDelegate::rowHeight(const QStyleOptionViewItem &option, const WorkItemRow &row) const
{
    if (m_look == Look::row) {
        // The height is the top and bottom padding, one title line, a 4-pixel gap and one caption
        // line. The caption is drawn at that same 4-pixel offset in paintListRow.
        return kRowVertical * 2 + itemRowLineHeight(rowTitleFont()) + 4 + itemRowLineHeight(rowCaptionFont());
    }
    // The text width is the row width less the outer margins and the inner insets on both sides.
    // For example, 290 − 20 − 22 = 248.
    const int textWidth = rowWidth(option) - 2 * kCardOutside - 2 * kCardInside;
    const QFont title = cardTitleFont();
    // At least one line is counted, so an empty title still reserves a line, as paintCard does for
    // an empty title.
    const qsizetype lines =
        qMax<qsizetype>(1, RowGlyphs::wrapText(row.item.title, title, textWidth, kCardTitleLines).size());
    // n lines take (n − 1) line spacings plus one line height. For example, with 3 lines, a
    // spacing of 16 and a height of 15: 32 + 15 = 47.
    const int titleHeight = int(lines - 1) * QFontMetrics(title).lineSpacing() + itemRowLineHeight(title);
    const int top = qMax(itemRowLineHeight(numberFont()), itemRowLineHeight(cardPriorityFont()));
    // Only one kCardOutside is added: the plate begins that far below the row's top and runs to
    // its bottom, so the next row's top offset is the gap between cards.
    return kCardOutside + 2 * kCardInside + top + kCardSpacing + titleHeight + kCardSpacing
        + itemRowLineHeight(cardMetaFont());
}

void WorkItemRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option, const WorkItemRow &row) const
{
    // Saving and restoring the painter keeps antialiasing, fonts and pens from leaking into the
    // rows painted after this one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_look == Look::card)
        paintCard(painter, option, row.item);
    else
        paintListRow(painter, option, row.item);
    painter->restore();
}

void WorkItemRowDelegate::paintCard(QPainter *painter, const QStyleOptionViewItem &option, const WorkItem &item) const
{
    const QPalette &palette = option.palette;
    const Parts shown = parts(item, palette);
    // The card takes the row less the gap below it.
    const QRectF plate = QRectF(option.rect).adjusted(kCardOutside, kCardOutside, -kCardOutside, 0);
    QPainterPath shape;
    shape.addRoundedRect(plate, 8, 8);
    painter->fillPath(shape, ViewPalette::controlBackground(palette));
    // The hover tint is filled over the opaque plate, not in place of it.
    if (option.state & QStyle::State_MouseOver)
        painter->fillPath(shape, RowGlyphs::hoverFill(palette));
    // The keys' place: a ring on the current card while the column has them.
    if ((option.state & QStyle::State_HasFocus) && m_view && m_view->hasFocus())
        painter->strokePath(shape, QPen(ViewPalette::accent(palette), 1.5));

    // The content area is the plate shrunk by kCardInside on every side.
    const QRect content = plate.toRect().adjusted(kCardInside, kCardInside, -kCardInside, -kCardInside);
    // One past right(), because QRect::right() is left + width − 1. Drawing rects end flush with
    // the content's edge.
    const int right = content.right() + 1;
    const QColor secondary = ViewPalette::secondaryText(palette);
    // The top line is as tall as the taller of its two fonts, matching the `top` value in
    // rowHeight.
    const int topHeight = qMax(itemRowLineHeight(numberFont()), itemRowLineHeight(cardPriorityFont()));
    int y = content.top();

    int priorityWidth = 0;
    if (!shown.priority.isEmpty()) {
        painter->setFont(cardPriorityFont());
        painter->setPen(shown.priorityColor);
        // The priority is measured and placed first, and the number gets what is left of the line.
        priorityWidth = Fonts::advance(shown.priority, cardPriorityFont());
        painter->drawText(QRect(right - priorityWidth, y, priorityWidth, topHeight), Qt::AlignRight | Qt::AlignVCenter,
                          shown.priority);
    }
    painter->setFont(numberFont());
    painter->setPen(secondary);
    // The number gets the remaining width less an 8-pixel gap, clamped at zero. For example, 248 −
    // 20 − 8 = 220.
    const int numberWidth = qMax(0, content.width() - priorityWidth - 8);
    painter->drawText(QRect(content.left(), y, numberWidth, topHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      Fonts::fitted(shown.number, numberFont(), numberWidth));
    y += topHeight + kCardSpacing;

    const QFont title = cardTitleFont();
    painter->setFont(title);
    painter->setPen(ViewPalette::text(palette));
    // The title is wrapped with the same three-line cap that rowHeight counted.
    const QStringList lines = RowGlyphs::wrapText(item.title, title, content.width(), kCardTitleLines);
    const int titleLine = itemRowLineHeight(title);
    for (const QString &line : lines) {
        painter->drawText(QRect(content.left(), y, content.width(), titleLine), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += QFontMetrics(title).lineSpacing();
    }
    // After the loop, y sits one line spacing past the last line's top. Replacing that final step
    // with a line height makes the total (n − 1) spacings plus one height, as in rowHeight. An
    // empty title still advances one line.
    if (lines.isEmpty())
        y += titleLine;
    else
        y += titleLine - QFontMetrics(title).lineSpacing();
    y += kCardSpacing;

    const QFont meta = cardMetaFont();
    const int metaHeight = itemRowLineHeight(meta);
    painter->setFont(meta);
    painter->setPen(secondary);
    // The time is placed at the trailing edge first, and the assignee fits into what remains.
    const int updatedWidth = Fonts::advance(shown.updated, meta);
    painter->drawText(QRect(right - updatedWidth, y, updatedWidth, metaHeight), Qt::AlignRight | Qt::AlignVCenter,
                      shown.updated);
    if (!shown.assignee.isEmpty()) {
        // The person symbol is a square as tall as the font's ascent, centred in the meta line.
        const int symbol = QFontMetrics(meta).ascent();
        RowGlyphs::paintSymbol(painter, QRectF(content.left(), y + (metaHeight - symbol) / 2.0, symbol, symbol),
                               QStringLiteral("person.crop.circle"), secondary);
        const int x = content.left() + symbol + 4;
        // The assignee's width stops 8 pixels short of the time and is clamped at zero when space
        // runs out.
        const int width = qMax(0, right - updatedWidth - 8 - x);
        painter->drawText(QRect(x, y, width, metaHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          Fonts::fitted(shown.assignee, meta, width));
    }
}

void WorkItemRowDelegate::paintListRow(QPainter *painter, const QStyleOptionViewItem &option,
                                       const WorkItem &item) const
{
    const QPalette &palette = option.palette;
    const Parts shown = parts(item, palette);
    // The band behind the row is painted first, so the text and symbol land on top of it.
    RowGlyphs::paintRowBand(painter, option);
    const QRect content = option.rect.adjusted(kRowHorizontal, kRowVertical, -kRowHorizontal, -kRowVertical);
    const QColor secondary = ViewPalette::secondaryText(palette);
    const QFont caption = rowCaptionFont();

    // The symbol is centred vertically on the content, with a half-pixel nudge.
    RowGlyphs::paintSymbol(
        painter, QRectF(content.left(), content.center().y() - kRowSymbol / 2.0 + 0.5, kRowSymbol, kRowSymbol),
        shown.symbol, shown.symbolColor);

    // From the trailing edge: the time, then the priority.
    int right = content.right() + 1;
    painter->setFont(caption);
    const int updatedWidth = Fonts::advance(shown.updated, caption);
    painter->setPen(secondary);
    painter->drawText(QRect(right - updatedWidth, content.top(), updatedWidth, content.height()),
                      Qt::AlignRight | Qt::AlignVCenter, shown.updated);
    // After the time, the free edge moves left by its width and the spacing, and the priority,
    // when present, moves it again.
    right -= updatedWidth + kRowSpacing;
    if (!shown.priority.isEmpty()) {
        const int width = Fonts::advance(shown.priority, caption);
        painter->setPen(shown.priorityColor);
        painter->drawText(QRect(right - width, content.top(), width, content.height()),
                          Qt::AlignRight | Qt::AlignVCenter, shown.priority);
        right -= width + kRowSpacing;
    }

    // The title and caption start after the symbol and get whatever width the trailing texts left,
    // clamped at zero.
    const int left = content.left() + kRowSymbol + kRowSpacing;
    const int width = qMax(0, right - left);
    const QFont title = rowTitleFont();
    painter->setFont(title);
    painter->setPen(ViewPalette::text(palette));
    painter->drawText(QRect(left, content.top(), width, itemRowLineHeight(title)), Qt::AlignLeft | Qt::AlignVCenter,
                      Fonts::fitted(item.title, title, width));
    painter->setFont(caption);
    painter->setPen(secondary);
    // The caption sits 4 pixels below the title line, the same gap that rowHeight adds.
    painter->drawText(QRect(left, content.top() + itemRowLineHeight(title) + 4, width, itemRowLineHeight(caption)),
                      Qt::AlignLeft | Qt::AlignVCenter, Fonts::fitted(shown.subtitle, caption, width));
}
