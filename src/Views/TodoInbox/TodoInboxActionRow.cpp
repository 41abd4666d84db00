/*
 * Turns to-do actions into lane rows and paints each row as an avatar beside four text lines:
 * repository name with platform symbol and urgency dot, a title of up to two lines, reference and
 * reason, then author and date. setActions formats every date against one shared now and marks the
 * final row so it gets no divider. rowHeight and paintRow must agree: both use the same paddings,
 * line spacings, fonts and wrapped title line count, so a change to one needs the same change in
 * the other.
 */
#include "Views/TodoInbox/TodoInboxActionRow.h"

#include "Platform/Gui/PlainToolTip.h"
#include "Utilities/RelativeTimeFormatter.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Dashboard/RepositoryAvatar.h"
#include "Views/TodoInbox/TodoInboxStyle.h"

#include <QAbstractItemView>
#include <QPainter>

namespace {

// These paddings and spacings are shared by rowHeight and paintRow; changing one shifts both the
// measured height and the drawing.
constexpr int kActionRowHorizontalPadding = 12;
constexpr int kActionRowVerticalPadding = 11;
constexpr int kActionRowColumnSpacing = 10;
constexpr int kActionRowLineSpacing = 6;
constexpr int kActionRowInlineSpacing = 5;
constexpr int kActionRowDotSize = 6;
constexpr int kPlatformSymbolSize = 10;

// Text starts to the right of the avatar column; for a row at x 0 that is 12 + kAvatarSize + 10.
int textLeft(const QRect &rect)
{
    return rect.left() + kActionRowHorizontalPadding + TodoInboxActionRowDelegate::kAvatarSize
        + kActionRowColumnSpacing;
}

int actionRowTextWidth(const QRect &rect)
{
    // Gives the width from the text start to the right padding, never below 40. For a 300-pixel
    // row at x 0 that is 300 − 12 − (22 + kAvatarSize), so 266 − kAvatarSize.
    return qMax(40, rect.right() + 1 - kActionRowHorizontalPadding - textLeft(rect));
}

int actionRowLineHeight(const QFont &font)
{
    return QFontMetrics(font).height();
}

} // namespace

void TodoInboxLaneModel::setActions(const QList<TodoInboxAction> &actions, const QDateTime &now)
{
    // One formatter and one now serve all rows, so every date is relative to the same moment.
    const RelativeTimeFormatter formatter;
    QList<TodoInboxActionRow> rows;
    rows.reserve(actions.size());
    for (const TodoInboxAction &action : actions)
        rows.append({action, formatter.text(action.updatedAt, now), false});
    // Only the final row is marked last, so paintRow draws dividers between rows but not under the
    // end; an empty list marks nothing.
    if (!rows.isEmpty())
        rows.last().isLast = true;
    setRows(std::move(rows));
}

QVariant TodoInboxLaneModel::rowData(const TodoInboxActionRow &row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    // The display role and the accessible text share one name, so what the row says and what it
    // announces stay the same.
    case Qt::AccessibleTextRole: return TodoInboxStyle::accessibleName(row.action);
    case Qt::AccessibleDescriptionRole: return QStringLiteral("在下方检查器中查看和处理");
    case Qt::ToolTipRole: return PlainToolTip::text(row.action.title);
    default: return {};
    }
}

int TodoInboxActionRowDelegate::rowHeight(const QStyleOptionViewItem &option, const TodoInboxActionRow &row) const
{
    // Measured at the width the row is painted at: the list's viewport.
    QRect rect = option.rect;
    // When the option comes from an item view, the viewport width replaces the option's width;
    // otherwise the option's own width stands.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        rect.setWidth(view->viewport()->width());
    const QFont title = TodoInboxStyle::callout(QFont::Medium);
    // Sums the four lines in the order paintRow advances y: name height, spacing, title lines at
    // line spacing, spacing, caption height, spacing, then small caption height.
    const int text = actionRowLineHeight(TodoInboxStyle::caption(QFont::DemiBold)) + kActionRowLineSpacing
        + titleLines(row.action.title, title, actionRowTextWidth(rect)) * QFontMetrics(title).lineSpacing()
        + kActionRowLineSpacing + actionRowLineHeight(TodoInboxStyle::caption()) + kActionRowLineSpacing
        + actionRowLineHeight(TodoInboxStyle::caption2());
    // Adds 11 pixels of padding above and below whichever is taller, the avatar or the text block.
    return 2 * kActionRowVerticalPadding + qMax(kAvatarSize, text);
}

int TodoInboxActionRowDelegate::titleLines(const QString &title, const QFont &font, int width) const
{
    // The list asks for every row's height on each change of its rows; a title is laid out
    // once per width.
    if (width != m_measuredWidth) {
        // A width change invalidates every stored count, since wrapping depends on width. The font
        // is not part of the key; rowHeight, the one caller, passes the same title font each time.
        m_titleLines.clear();
        m_measuredWidth = width;
    }
    const auto known = m_titleLines.constFind(title);
    if (known != m_titleLines.constEnd())
        return *known;
    // Wrapping stops at two lines, and an empty title still counts as one line. This matches
    // paintRow, which draws one blank line when wrapText returns nothing.
    const int lines = qMax<int>(1, int(RowGlyphs::wrapText(title, font, width, 2).size()));
    m_titleLines.insert(title, lines);
    return lines;
}

void TodoInboxActionRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                          const TodoInboxActionRow &row) const
{
    const QPalette &palette = option.palette;
    const TodoInboxAction &action = row.action;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // Selection takes precedence over hover; a row that is neither selected nor hovered gets no
    // fill.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, ViewPalette::withAlpha(ViewPalette::accent(palette), 0.10));
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, RowGlyphs::hoverFill(palette));

    const QColor secondary = ViewPalette::secondaryText(palette);
    const QColor tertiary = ViewPalette::tertiaryText(palette);
    const int top = option.rect.top() + kActionRowVerticalPadding;
    RepositoryAvatarStyle::paint(
        *painter, QRectF(option.rect.left() + kActionRowHorizontalPadding, top, kAvatarSize, kAvatarSize),
        action.repositoryName, palette);

    const int left = textLeft(option.rect);
    const int width = actionRowTextWidth(option.rect);
    const int right = left + width;
    int y = top;

    // Repository name …… platform, urgency dot.
    const QFont name = TodoInboxStyle::caption(QFont::DemiBold);
    const int first = actionRowLineHeight(name);
    painter->setPen(Qt::NoPen);
    painter->setBrush(TodoInboxStyle::urgencyColor(action.urgency, palette));
    // The first line is laid out right to left: the dot sits at the far right, the platform symbol
    // ends 12 pixels in (6 for the dot, 5 of spacing, 1 gap), and the name gets what is left.
    painter->drawEllipse(
        QRectF(right - kActionRowDotSize, y + (first - kActionRowDotSize) / 2.0, kActionRowDotSize, kActionRowDotSize));
    const int symbolRight = right - kActionRowDotSize - kActionRowInlineSpacing - 1;
    RowGlyphs::paintSymbol(painter,
                           QRectF(symbolRight - kPlatformSymbolSize, y + (first - kPlatformSymbolSize) / 2.0,
                                  kPlatformSymbolSize, kPlatformSymbolSize),
                           TodoInboxStyle::platformSymbol(action.platform), tertiary);
    // With a text width of 200, the symbol spans right−22 to right−12 and the name gets 200 − 26 =
    // 174 pixels; in narrow rows the width clamps at zero.
    const int nameWidth = qMax(0, symbolRight - kPlatformSymbolSize - 4 - left);
    painter->setFont(name);
    painter->setPen(secondary);
    painter->drawText(QRect(left, y, nameWidth, first), Qt::AlignLeft | Qt::AlignVCenter,
                      Fonts::fitted(action.repositoryName, name, nameWidth));
    y += first + kActionRowLineSpacing;

    // Title, two lines at most.
    const QFont title = TodoInboxStyle::callout(QFont::Medium);
    const QFontMetrics titleMetrics(title);
    painter->setFont(title);
    painter->setPen(ViewPalette::text(palette));
    const QStringList titleLines = RowGlyphs::wrapText(action.title, title, width, 2);
    // Looping over one empty string when wrapText returns no lines keeps the drawn height equal to
    // the single line rowHeight counts.
    for (const QString &line : titleLines.isEmpty() ? QStringList{QString()} : titleLines) {
        painter->drawText(QRect(left, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleMetrics.lineSpacing();
    }
    y += kActionRowLineSpacing;

    // Reference · reason, the reason in the lane colour; the reference keeps its room first.
    const QFont caption = TodoInboxStyle::caption();
    const int captionHeight = actionRowLineHeight(caption);
    const QString reference = action.referenceLabel();
    const QString dot = QStringLiteral("·");
    // The reference is capped at the full text width and drawn first; the dot and reason follow
    // only if room remains. For width 200, a 60-pixel reference and a 4-pixel dot, the dot starts
    // at left + 65 and the reason gets 200 − 74 = 126 pixels.
    const int referenceWidth = qMin(Fonts::advance(reference, caption), width);
    const int dotWidth = Fonts::advance(dot, caption);
    painter->setFont(caption);
    painter->setPen(tertiary);
    painter->drawText(QRect(left, y, referenceWidth, captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      Fonts::fitted(reference, caption, referenceWidth));
    int x = left + referenceWidth + kActionRowInlineSpacing;
    // If the reference leaves no room for the dot, both the dot and the reason are skipped.
    if (x + dotWidth <= right) {
        painter->drawText(QRect(x, y, dotWidth, captionHeight), Qt::AlignLeft | Qt::AlignVCenter, dot);
        x += dotWidth + kActionRowInlineSpacing;
        const int reasonWidth = qMax(0, right - x);
        painter->setPen(TodoInboxStyle::laneColor(action.lane, palette));
        painter->drawText(QRect(x, y, reasonWidth, captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          Fonts::fitted(action.reason, caption, reasonWidth));
    }
    y += captionHeight + kActionRowLineSpacing;

    // @author …… date.
    const QFont small = TodoInboxStyle::caption2();
    const int smallHeight = actionRowLineHeight(small);
    // The date is right-aligned and keeps its width first. The author takes the rest minus a
    // 5-pixel gap, and that width shrinks to zero when the date fills the line.
    const int dateWidth = qMin(Fonts::advance(row.dateText, small), width);
    painter->setFont(small);
    painter->setPen(tertiary);
    painter->drawText(QRect(right - dateWidth, y, dateWidth, smallHeight), Qt::AlignRight | Qt::AlignVCenter,
                      row.dateText);
    // Rows without an author show only the date.
    if (action.author) {
        const int authorWidth = qMax(0, width - dateWidth - kActionRowInlineSpacing);
        painter->drawText(QRect(left, y, authorWidth, smallHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          Fonts::fitted(QStringLiteral("@") + action.author->username, small, authorWidth));
    }

    if (!row.isLast) {
        // Antialiasing is turned off so the one-pixel divider stays sharp on the row's bottom
        // edge.
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(ViewPalette::separator(palette));
        const int bottom = option.rect.bottom();
        painter->drawLine(option.rect.left() + kDividerInset, bottom, option.rect.right(), bottom);
    }
    // restore undoes the render hints, pen, brush and font set above, so the next row starts from
    // the painter's earlier state.
    painter->restore();
}
