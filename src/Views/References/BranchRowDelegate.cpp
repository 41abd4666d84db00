/*
 * Sizes and paints the rows of the branch list for the shared row delegate. Section rows get one
 * secondary line of text near their bottom. Branch rows get a tinted circle with a symbol, then a
 * text column: the name (with a "当前" badge on the current branch), the tip's subject when there is
 * one, and the kind line. An ellipsis button sits at the trailing edge. rowHeight and paintRow add
 * up the same line heights, spacings and insets, so a change to one must be matched in the other.
 * Every glyph goes through symbolOrDot, which falls back to a filled dot when the named symbol
 * cannot be painted.
 */
#include "Views/References/BranchRowDelegate.h"

#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The vertical space around a branch row's content is kBranchRowVerticalInset plus kRowPadding, 10
// above and 10 below, which both rowHeight and paintRow use.
constexpr int kBranchRowHorizontalInset = 12;
constexpr int kBranchRowVerticalInset = 4;
constexpr int kRowPadding = 6; // the list's own space around a row's content
constexpr int kBranchRowSpacing = 12;
constexpr int kBranchRowIcon = 32;
constexpr int kBranchRowLineSpacing = 6;
constexpr int kMenuButton = 24;

QFont branchRowNameFont()
{
    return Fonts::ui(13, QFont::DemiBold);
}
QFont branchRowCaptionFont()
{
    return Fonts::ui(11);
}
QFont branchRowCaption2Font(QFont::Weight weight = QFont::Normal)
{
    return Fonts::ui(10, weight);
}
QFont sectionFont()
{
    return Fonts::ui(11, QFont::DemiBold);
}

int branchRowLineHeight(const QFont &font)
{
    return QFontMetrics(font).height();
}

// When RowGlyphs::paintSymbol reports that it drew nothing, a dot fills the middle half of rect
// instead; a 10×10 rect gets a 5×5 dot at its centre.
void symbolOrDot(QPainter *painter, const QRectF &rect, const QString &name, const QColor &tint)
{
    if (RowGlyphs::paintSymbol(painter, rect, name, tint))
        return;
    painter->setPen(Qt::NoPen);
    painter->setBrush(tint);
    painter->drawEllipse(rect.adjusted(rect.width() / 4, rect.height() / 4, -rect.width() / 4, -rect.height() / 4));
}

} // namespace

BranchRowDelegate::BranchRowDelegate(const BranchListModel *model, QObject *parent)
    : RowDelegate<BranchListModel>(model, parent)
{
}

// Depends only on the row rectangle, so the button can be hit-tested without painting. For a row
// with left 0, right 299, top 0 and height 77, x = 299 - 12 - 24 + 1 = 264 and y = 38 - 12 + 1 =
// 27. That gives a 24×24 square ending 12 short of the right edge.
QRect BranchRowDelegate::menuButtonRect(const QRect &rowRect)
{
    return QRect(rowRect.right() - kBranchRowHorizontalInset - kMenuButton + 1,
                 rowRect.center().y() - kMenuButton / 2 + 1, kMenuButton, kMenuButton);
}

// With name and caption line heights of 17 and 14, the text column is 17 + 6 + 14 = 37, or 57 with
// a subject. The row is then 2 × (4 + 6) + max(32, 57) = 77. Section rows are 14 above the line,
// the line itself, and 4 below.
int BranchRowDelegate::rowHeight(const QStyleOptionViewItem &, const BranchListRow &row) const
{
    if (row.kind == BranchListRow::Kind::section)
        return 14 + branchRowLineHeight(sectionFont()) + 4;
    int text =
        branchRowLineHeight(branchRowNameFont()) + kBranchRowLineSpacing + branchRowLineHeight(branchRowCaptionFont());
    if (!row.commitMessage.isEmpty())
        text += kBranchRowLineSpacing + branchRowLineHeight(branchRowCaptionFont());
    return 2 * (kBranchRowVerticalInset + kRowPadding) + qMax(kBranchRowIcon, text);
}

void BranchRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option, const BranchListRow &row) const
{
    const QPalette &palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The section title is anchored 3 above the row's bottom edge, inside the 4 that rowHeight
    // leaves below it.
    if (row.kind == BranchListRow::Kind::section) {
        const QFont font = sectionFont();
        painter->setFont(font);
        painter->setPen(ViewPalette::secondaryText(palette));
        const QRect text(option.rect.left() + kBranchRowHorizontalInset,
                         option.rect.bottom() - 3 - branchRowLineHeight(font),
                         option.rect.width() - 2 * kBranchRowHorizontalInset, branchRowLineHeight(font));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, row.title);
        painter->restore();
        return;
    }

    // Alternate rows on a faint band; the hovered or selected row on the highlight.
    RowGlyphs::paintRowBand(painter, option);

    // Only this colour turns green for the current branch; the kind line below uses lineColor,
    // which stays blue or orange.
    const QColor kindColor = row.isCurrentRow ? ViewPalette::green(palette)
        : row.isLocal                         ? ViewPalette::blue(palette)
                                              : ViewPalette::orange(palette);
    const QColor lineColor = row.isLocal ? ViewPalette::blue(palette) : ViewPalette::orange(palette);
    // The same 12 horizontal and 10 vertical insets that rowHeight adds, taken off the row
    // rectangle.
    const QRect content = option.rect.adjusted(kBranchRowHorizontalInset, kBranchRowVerticalInset + kRowPadding,
                                               -kBranchRowHorizontalInset, -(kBranchRowVerticalInset + kRowPadding));

    // The kind's symbol on its faint circle.
    const QRectF icon(content.left(), content.center().y() - kBranchRowIcon / 2.0 + 0.5, kBranchRowIcon,
                      kBranchRowIcon);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ViewPalette::withAlpha(kindColor, 0.1));
    painter->drawEllipse(icon);
    // A 7 inset on each side leaves an 18×18 glyph inside the 32 circle.
    symbolOrDot(painter, icon.adjusted(7, 7, -7, -7),
                row.isLocal ? QStringLiteral("arrow.triangle.branch") : QStringLiteral("cloud"), kindColor);

    // The text column, centred beside the symbol.
    const QRect menu = menuButtonRect(option.rect);
    const int left = int(icon.right()) + kBranchRowSpacing;
    // The text column runs from after the icon to before the menu button, and is never narrower
    // than 20 even in a very narrow list.
    const int width = qMax(20, menu.left() - kBranchRowSpacing - left);
    int textHeight =
        branchRowLineHeight(branchRowNameFont()) + kBranchRowLineSpacing + branchRowLineHeight(branchRowCaptionFont());
    if (!row.commitMessage.isEmpty())
        textHeight += kBranchRowLineSpacing + branchRowLineHeight(branchRowCaptionFont());
    // The same sum as rowHeight, so the lines sit centred in the content whether or not there is a
    // subject.
    int y = content.center().y() - textHeight / 2 + 1;

    // Name and badge.
    const QFont name = branchRowNameFont();
    const QFontMetrics nameMetrics(name);
    const QFont badgeFont = branchRowCaption2Font(QFont::Medium);
    const QFontMetrics badgeMetrics(badgeFont);
    const QString badgeText = QStringLiteral("当前");
    // Left pad 6, check glyph 10, gap 4, the text's advance, then right pad 6. This matches the
    // glyph drawn at +6 and the text at +20 with 26 taken from the width.
    const int badgeWidth = row.isCurrentRow ? 6 + 10 + 4 + badgeMetrics.horizontalAdvance(badgeText) + 6 : 0;
    // The name gives up the badge's width plus an 8 gap, so the badge never covers an elided name.
    const int nameRoom = qMax(20, width - (row.isCurrentRow ? badgeWidth + 8 : 0));
    const QString shownName = nameMetrics.elidedText(row.name, Qt::ElideMiddle, nameRoom);
    painter->setFont(name);
    painter->setPen(ViewPalette::text(palette));
    painter->drawText(QRect(left, y, nameRoom, branchRowLineHeight(name)), Qt::AlignLeft | Qt::AlignVCenter, shownName);
    if (row.isCurrentRow) {
        const int badgeHeight = badgeMetrics.height() + 4;
        // The badge follows the elided name's actual advance rather than nameRoom, so a short name
        // keeps its badge next to it.
        const QRectF badge(left + nameMetrics.horizontalAdvance(shownName) + 8,
                           y + (branchRowLineHeight(name) - badgeHeight) / 2.0, badgeWidth, badgeHeight);
        QPainterPath capsule;
        capsule.addRoundedRect(badge, badgeHeight / 2.0, badgeHeight / 2.0);
        painter->fillPath(capsule, ViewPalette::withAlpha(ViewPalette::green(palette), 0.1));
        symbolOrDot(painter, QRectF(badge.left() + 6, badge.center().y() - 5, 10, 10),
                    QStringLiteral("checkmark.circle.fill"), ViewPalette::green(palette));
        painter->setFont(badgeFont);
        painter->setPen(ViewPalette::green(palette));
        painter->drawText(QRectF(badge.left() + 20, badge.top(), badge.width() - 26, badge.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, badgeText);
    }
    y += branchRowLineHeight(name) + kBranchRowLineSpacing;

    // The tip's subject, one line.
    const QFont caption = branchRowCaptionFont();
    const QFontMetrics captionMetrics(caption);
    painter->setFont(caption);
    // simplified() folds a multi-line subject into one line before eliding at the right.
    if (!row.commitMessage.isEmpty()) {
        painter->setPen(ViewPalette::secondaryText(palette));
        painter->drawText(QRect(left, y, width, branchRowLineHeight(caption)), Qt::AlignLeft | Qt::AlignVCenter,
                          captionMetrics.elidedText(row.commitMessage.simplified(), Qt::ElideRight, width));
        y += branchRowLineHeight(caption) + kBranchRowLineSpacing;
    }

    // The kind line, blue or orange (never green).
    symbolOrDot(painter, QRectF(left, y + (branchRowLineHeight(caption) - 10) / 2.0, 10, 10),
                row.isLocal ? QStringLiteral("laptopcomputer") : QStringLiteral("cloud"), lineColor);
    // The label starts 14 to the right: the 10 glyph plus a 4 gap.
    painter->setPen(lineColor);
    painter->drawText(QRect(left + 14, y, width - 14, branchRowLineHeight(caption)), Qt::AlignLeft | Qt::AlignVCenter,
                      row.isLocal ? QStringLiteral("本地分支") : QStringLiteral("远程分支"));

    // The actions button.
    symbolOrDot(painter, QRectF(menu).adjusted(4, 4, -4, -4), QStringLiteral("ellipsis.circle"),
                ViewPalette::secondaryText(palette));
    // Undoes the font, pen, brush and antialiasing set above, so the view's next paint starts
    // clean.
    painter->restore();
}
