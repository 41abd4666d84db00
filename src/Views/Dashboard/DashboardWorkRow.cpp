/*
 * Builds a dashboard lane's list model from dashboard items and paints each item as a card whose
 * height depends on its title. setItems wraps each item in a row and hands the list to the keyed
 * model. The delegate's rowHeight adds the title's wrapped line count to a fixed height measured
 * once from font metrics. paintRow lays the card out top to bottom with the same constants, fonts
 * and wrap width, so the two must change together. Title line counts are memoised per width and
 * title in the delegate's mutable members, and the least recently used widths are dropped once
 * size limits are passed.
 */
#include "Views/Dashboard/DashboardWorkRow.h"

#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Dashboard/DashboardStatusChip.h"
#include "Views/Dashboard/RepositoryAvatar.h"

#include <QPainter>

namespace {

// rowHeight and paintRow both use these spacings, so changing one changes the measured height and
// the drawn layout together.
constexpr int kWorkRowHorizontalPadding = 14;
constexpr int kWorkRowVerticalPadding = 12;
constexpr int kWorkRowSymbolFrame = 22;
constexpr int kWorkRowSymbolSize = 14;
constexpr int kWorkRowColumnSpacing = 10;
constexpr int kWorkRowLineSpacing = 5;
constexpr int kWorkRowAvatarSize = 18;
constexpr int kWorkRowDotSize = 6;
constexpr int kWorkRowInlineSpacing = 6;

QFont workRowCaptionFont(QFont::Weight weight = QFont::Normal)
{
    return Fonts::ui(11, weight);
}

QFont workRowTitleFont()
{
    return Fonts::ui(12, QFont::Medium);
}

int workRowTextWidth(const QRect &rect)
{
    // The title column starts after both paddings, the symbol frame and the column gap. For
    // example, a 300-wide rect gives 300 - 28 - 22 - 10 = 240. The floor of 40 keeps wrapping from
    // getting a zero or negative width in a very narrow lane.
    return qMax(40, rect.width() - 2 * kWorkRowHorizontalPadding - kWorkRowSymbolFrame - kWorkRowColumnSpacing);
}

int firstLineHeight()
{
    // The first line is as tall as the larger of the 18-pixel avatar and the demi-bold caption
    // font. paintRow centres the avatar, the dot and the name inside this height.
    return qMax(kWorkRowAvatarSize, QFontMetrics(workRowCaptionFont(QFont::DemiBold)).height());
}

} // namespace

void DashboardLaneModel::setItems(const QList<RepositoryDashboardItem> &items)
{
    QList<DashboardWorkRow> rows;
    rows.reserve(items.size());
    for (const RepositoryDashboardItem &item : items)
        rows.append({item});
    // An empty lane has no chosen card or scroll position to keep: its first cards come in one go.
    if (rowCount() == 0)
        resetRows(std::move(rows));
    else
        setRows(std::move(rows));
}

// Only the display and accessibility roles carry data; every other role gets an invalid QVariant.
// The description is the same fixed text for every card.
QVariant DashboardLaneModel::rowData(const DashboardWorkRow &row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return row.item.title;
    case Qt::AccessibleDescriptionRole: return QStringLiteral("打开此事项对应的处理页面");
    default: return {};
    }
}

// Returns 1 or 2, the lines the title wraps to at this width. m_titleWidths is ordered from least
// to most recently used, and m_titleLineCount is the number of titles cached over all widths.
int DashboardWorkRowDelegate::titleLineCount(const QString &title, int width) const
{
    // The widths last used are kept: a search that empties lanes widens the others, and
    // clearing it brings the earlier widths back. The one used longest ago goes first.
    if (m_titleWidths.isEmpty() || m_titleWidths.constLast() != width) {
        // An existing width is moved to the end, and a new one is simply appended.
        m_titleWidths.removeOne(width);
        m_titleWidths.append(width);
    }
    // Oldest widths are dropped, and their titles subtracted from the total, while there are more
    // than 16 widths or 40,000 titles. The size > 1 test keeps the width being asked for, which is
    // now last. A width with no titles yet subtracts 0.
    while (m_titleWidths.size() > 1
           && (m_titleWidths.size() > kTitleWidthsKept || m_titleLineCount >= kTitleLinesKept))
        m_titleLineCount -= m_titleLines.take(m_titleWidths.takeFirst()).size();
    // operator[] creates an empty inner hash for a width seen for the first time.
    QHash<QString, int> &lines = m_titleLines[width];
    // When the current width alone has reached the limit, its titles are cleared all at once and
    // the total is lowered to match.
    if (lines.size() >= kTitleLinesKept) {
        m_titleLineCount -= lines.size();
        lines.clear();
    }
    const auto known = lines.constFind(title);
    if (known != lines.constEnd())
        return *known;
    // The wrap is capped at 2 lines, so a title that would need three still counts 2. A title that
    // wraps to no lines counts 1, which matches paintRow drawing one empty line.
    const int count = qMax<int>(1, int(RowGlyphs::wrapText(title, workRowTitleFont(), width, 2).size()));
    lines.insert(title, count);
    ++m_titleLineCount;
    return count;
}

int DashboardWorkRowDelegate::rowHeight(const QStyleOptionViewItem &option, const DashboardWorkRow &row) const
{
    // m_fixedHeight starts at -1, so the fixed part and the title line spacing are measured on the
    // first call and reused afterwards.
    if (m_fixedHeight < 0) {
        const int caption = QFontMetrics(workRowCaptionFont()).height();
        // Two paddings, the first line, three line gaps (after the first line, after the title and
        // after the subtitle), then the subtitle and detail captions. With a caption shorter than
        // 18, this is 24 + 18 + 15 + 2 × caption.
        m_fixedHeight = 2 * kWorkRowVerticalPadding + firstLineHeight() + kWorkRowLineSpacing + kWorkRowLineSpacing
            + caption + kWorkRowLineSpacing + caption;
        m_titleLineSpacing = QFontMetrics(workRowTitleFont()).lineSpacing();
    }
    // Each title line adds one line spacing, the same amount paintRow advances y per drawn line.
    return m_fixedHeight + titleLineCount(row.item.title, workRowTextWidth(option.rect)) * m_titleLineSpacing;
}

void DashboardWorkRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                        const DashboardWorkRow &row) const
{
    const QPalette &palette = option.palette;
    const RepositoryDashboardItem &item = row.item;
    // The matching restore at the end keeps this row's pen, brush, font and hints from carrying
    // into the next row painted with the same painter.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // A selected card gets a 10% accent tint, and the hover fill is used only when the card is not
    // selected.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, ViewPalette::withAlpha(ViewPalette::accent(palette), 0.1));
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, RowGlyphs::hoverFill(palette));
    // The card Return opens while the lane has the keyboard focus, chosen or not.
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(ViewPalette::withAlpha(ViewPalette::accent(palette), 0.5), 1));
        painter->setBrush(Qt::NoBrush);
        // The ring is inset by 1.5 so the 1-pixel stroke and its rounded corners stay inside the
        // card.
        painter->drawRoundedRect(QRectF(option.rect).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    }

    const QColor tone = toneColor(item.tone, palette);
    const QColor secondary = ViewPalette::secondaryText(palette);
    const QColor tertiary = ViewPalette::tertiaryText(palette);
    const QRect content = option.rect.adjusted(kWorkRowHorizontalPadding, kWorkRowVerticalPadding,
                                               -kWorkRowHorizontalPadding, -kWorkRowVerticalPadding);
    // The 14-pixel symbol sits centred in the 22-pixel frame, (22 - 14) / 2 = 4 in from the
    // content's top and left.
    RowGlyphs::paintSymbol(painter,
                           QRectF(content.left() + (kWorkRowSymbolFrame - kWorkRowSymbolSize) / 2.0,
                                  content.top() + (kWorkRowSymbolFrame - kWorkRowSymbolSize) / 2.0, kWorkRowSymbolSize,
                                  kWorkRowSymbolSize),
                           item.systemImage, tone);

    const int left = content.left() + kWorkRowSymbolFrame + kWorkRowColumnSpacing;
    // QRect::right() is left + width - 1, so the +1 makes width the full column. That equals
    // workRowTextWidth apart from its floor of 40.
    const int right = content.right() + 1;
    const int width = right - left;
    int y = content.top();

    // Avatar, repository name, and a dot at the far end.
    const int first = firstLineHeight();
    RepositoryAvatarStyle::paint(
        *painter, QRectF(left, y + (first - kWorkRowAvatarSize) / 2.0, kWorkRowAvatarSize, kWorkRowAvatarSize),
        item.repositoryName, palette);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ViewPalette::withAlpha(secondary, 0.58));
    painter->drawEllipse(
        QRectF(right - kWorkRowDotSize, y + (first - kWorkRowDotSize) / 2.0, kWorkRowDotSize, kWorkRowDotSize));
    const QFont repository = workRowCaptionFont(QFont::DemiBold);
    const int nameLeft = left + kWorkRowAvatarSize + kWorkRowInlineSpacing;
    // The name gets the space between the avatar and the dot, less one inline gap on each side,
    // clamped at 0.
    const int nameWidth = qMax(0, right - kWorkRowDotSize - kWorkRowInlineSpacing - nameLeft);
    painter->setFont(repository);
    painter->setPen(secondary);
    painter->drawText(QRect(nameLeft, y, nameWidth, first), Qt::AlignLeft | Qt::AlignVCenter,
                      Fonts::fitted(item.repositoryName, repository, nameWidth));
    y += first + kWorkRowLineSpacing;

    // Title, two lines at most.
    const QFont title = workRowTitleFont();
    const QFontMetrics titleMetrics(title);
    painter->setFont(title);
    painter->setPen(ViewPalette::text(palette));
    // The font, width and 2-line cap match titleLineCount, so the drawn lines match the height
    // rowHeight reserved.
    const QStringList titleLines = RowGlyphs::wrapText(item.title, title, width, 2);
    // An empty wrap still draws one empty line, so y advances by the one line rowHeight counted.
    for (const QString &line : titleLines.isEmpty() ? QStringList{QString()} : titleLines) {
        painter->drawText(QRect(left, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleMetrics.lineSpacing();
    }
    y += kWorkRowLineSpacing;

    const QFont caption = workRowCaptionFont();
    const int captionHeight = QFontMetrics(caption).height();
    painter->setFont(caption);
    painter->setPen(secondary);
    painter->drawText(QRect(left, y, width, captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      Fonts::fitted(item.subtitle, caption, width));
    y += captionHeight + kWorkRowLineSpacing;

    // Detail · status …… 打开: "打开" keeps its room, the status comes next, the detail gets the rest.
    const QString open = QStringLiteral("打开");
    const QString dot = QStringLiteral("·");
    const int openWidth = Fonts::advance(open, caption);
    const int dotWidth = Fonts::advance(dot, caption);
    // The open label and its gap are taken off first. The detail is offered up to half of the
    // remaining room, the status gets what is left after that, and then the detail is widened into
    // whatever the status did not use. Example: room 212, dot 4, detail 150, status 60 gives
    // detail 106, status min(60, 90) = 60, and shown detail min(150, 136) = 136.
    const int room = qMax(0, width - openWidth - kWorkRowInlineSpacing);
    const int detailWidth = qMin(Fonts::advance(item.detail, caption), qMax(0, room / 2));
    const int statusWidth =
        qMin(Fonts::advance(item.status, caption), qMax(0, room - detailWidth - dotWidth - 2 * kWorkRowInlineSpacing));
    const int shownDetailWidth =
        qMin(Fonts::advance(item.detail, caption), qMax(0, room - statusWidth - dotWidth - 2 * kWorkRowInlineSpacing));
    int x = left;
    painter->setPen(tertiary);
    painter->drawText(QRect(x, y, shownDetailWidth, captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      Fonts::fitted(item.detail, caption, shownDetailWidth));
    x += shownDetailWidth + kWorkRowInlineSpacing;
    painter->drawText(QRect(x, y, dotWidth, captionHeight), Qt::AlignLeft | Qt::AlignVCenter, dot);
    x += dotWidth + kWorkRowInlineSpacing;
    painter->setPen(tone);
    painter->drawText(QRect(x, y, statusWidth, captionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      Fonts::fitted(item.status, caption, statusWidth));
    painter->setPen(tertiary);
    // The open label is right-aligned against the card's right edge, whatever space the detail and
    // status took.
    painter->drawText(QRect(right - openWidth, y, openWidth, captionHeight), Qt::AlignRight | Qt::AlignVCenter, open);
    painter->restore();
}
