/*
 * Paints a stash row from top to bottom. First comes a selection or hover highlight. The archive
 * symbol sits at the left of the first line and the index badge at the right, with up to two
 * wrapped summary lines between them, followed by a meta line of reference, branch and relative
 * date. rowHeight redoes the same vertical sums with a fixed 50-point allowance for the badge, and
 * m_clock supplies the "now" the dates are measured against.
 */
#include "Views/Workspace/StashRowDelegate.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RelativeDate.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"

#include <QPainter>

namespace {

constexpr int kStashRowVerticalInset = 7;
constexpr int kStashRowHorizontalInset = 8;
constexpr int kStashRowSymbolWidth = 18;
constexpr int kStashRowSpacing = 9;

} // namespace

StashRowDelegate::StashRowDelegate(const StashListModel *model, QObject *parent)
    : RowDelegate<StashListModel>(model, parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
}

QStringList StashRowDelegate::metaTexts(const GitStashInfo &stash) const
{
    // The reference always comes first; the branch and the date are appended only when known.
    QStringList texts{stash.reference};
    if (stash.originalBranch)
        texts << *stash.originalBranch;
    if (stash.date)
        texts << RelativeDate::text(*stash.date, m_clock());
    return texts;
}

int StashRowDelegate::rowHeight(const QStyleOptionViewItem &option, const StashRow &row) const
{
    const QFont summaryFont = Fonts::ui(13, QFont::Medium);
    // The summary width mirrors paintRow, with 50 points reserved for the badge and a floor of 80.
    // For example, a 400-wide row gives 400 - 16 - 18 - 9 - 50 = 307.
    const qreal width =
        qMax(80, option.rect.width() - 2 * kStashRowHorizontalInset - kStashRowSymbolWidth - kStashRowSpacing - 50);
    // An empty summary still counts as one line, so the height never drops below one line of text.
    const int lines = qMax<int>(1, int(RowGlyphs::wrapText(row.summary, summaryFont, width, 2).size()));
    // The height is the vertical insets, plus the summary lines, plus a 3-point gap, plus one meta
    // line. For example, two lines of spacing 17 and a meta spacing of 13 give 14 + 34 + 3 + 13 =
    // 64.
    const int height = kStashRowVerticalInset * 2 + lines * QFontMetrics(summaryFont).lineSpacing() + 3
        + QFontMetrics(Fonts::ui(10)).lineSpacing();
    // Short rows are raised to 44.
    return qMax(44, height);
}

void StashRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option, const StashRow &row) const
{
    const QPalette &palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    const bool selected = option.state & QStyle::State_Selected;
    // The highlight is inset 4 horizontally and 1 vertically, with 6-point corners. Selection
    // takes precedence over hover.
    const QRectF highlight = QRectF(option.rect).adjusted(4, 1, -4, -1);
    if (selected)
        RowGlyphs::paintRowHighlight(painter, highlight, RowGlyphs::selectionFill(palette), 6);
    else if (option.state & QStyle::State_MouseOver)
        RowGlyphs::paintRowHighlight(painter, highlight, RowGlyphs::hoverFill(palette), 6);

    const QRect content = option.rect.adjusted(kStashRowHorizontalInset, kStashRowVerticalInset,
                                               -kStashRowHorizontalInset, -kStashRowVerticalInset);
    const QFont summaryFont = Fonts::ui(13, QFont::Medium);
    const QFontMetrics summaryMetrics(summaryFont);
    const QColor purple = ColorPalette::systemPurple().resolve(palette);

    // Symbol at the top, beside the first line.
    const QRectF symbol(content.left(), content.top() + (summaryMetrics.height() - 14) / 2.0, kStashRowSymbolWidth, 14);
    // When the named symbol can't be painted, a small purple rounded square is drawn in its place.
    if (!RowGlyphs::paintSymbol(painter, symbol.adjusted(2, 0, -2, 0), QStringLiteral("archivebox.fill"), purple)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(purple);
        painter->drawRoundedRect(symbol.adjusted(3, 2, -3, -1), 2, 2);
    }

    // Index badge on the right, at the top.
    const QFont badgeFont = Fonts::monospace(10, QFont::Medium);
    const QString &badge = row.badge;
    const QFontMetrics badgeMetrics(badgeFont);
    // The pill is padded by 10 horizontally and 4 vertically and is right-aligned to the content.
    // Its radius is half its height, which gives fully rounded ends.
    const int badgeWidth = badgeMetrics.horizontalAdvance(badge) + 10;
    const int badgeHeight = badgeMetrics.height() + 4;
    const QRect badgeRect(content.right() - badgeWidth, content.top() + 1, badgeWidth, badgeHeight);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ViewPalette::withAlpha(ViewPalette::text(palette), 0.09));
    painter->drawRoundedRect(badgeRect, badgeHeight / 2.0, badgeHeight / 2.0);
    painter->setFont(badgeFont);
    painter->setPen(ViewPalette::secondaryText(palette));
    painter->drawText(badgeRect, Qt::AlignCenter, badge);

    const int textLeft = content.left() + kStashRowSymbolWidth + kStashRowSpacing;
    // The summary spans from past the symbol to 4 points before the badge, and is never narrower
    // than 20.
    const int textWidth = qMax(20, badgeRect.left() - 4 - textLeft);
    painter->setFont(summaryFont);
    painter->setPen(palette.color(QPalette::WindowText));
    int y = content.top();
    for (const QString &line : RowGlyphs::wrapText(row.summary, summaryFont, textWidth, 2)) {
        painter->drawText(QRect(textLeft, y, textWidth, summaryMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          line);
        // Each line is drawn in a box of the font height, but lines advance by line spacing,
        // matching rowHeight's sum.
        y += summaryMetrics.lineSpacing();
    }
    // This is the same 3-point gap that rowHeight counts.
    y += 3;

    const QFont metaFont = Fonts::ui(10);
    const QFontMetrics metaMetrics(metaFont);
    painter->setFont(metaFont);
    painter->setPen(ViewPalette::secondaryText(palette));
    int x = textLeft;
    const int right = content.right();
    for (const QString &text : metaTexts(row.stash)) {
        // Each meta text gets all the width left and is elided in the middle, then 8 points
        // separate it from the next. Once x reaches the right edge, the remaining texts are
        // dropped.
        if (x >= right)
            break;
        const QString shown = metaMetrics.elidedText(text, Qt::ElideMiddle, right - x);
        painter->drawText(QRect(x, y, right - x, metaMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
        x += metaMetrics.horizontalAdvance(shown) + 8;
    }
    painter->restore();
}
