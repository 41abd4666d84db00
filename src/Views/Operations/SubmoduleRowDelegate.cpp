/*
 * Paints a submodule row: an 18 px symbol on the left, two or three text lines, a right-aligned
 * state text, and an "更新" button from RowActionButton at the right end. rowHeight() and paintRow()
 * must lay out the same lines with the same fonts and spacing, or text gets clipped. editorEvent()
 * turns a click on the button into updateRequested with the row's path.
 */
#include "Views/Operations/SubmoduleRowDelegate.h"

#include "Platform/LosslessText.h"
#include "Utilities/ColorPalette.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Operations/RowActionButton.h"

#include <QPainter>

namespace {

// Used both as the row's horizontal content margin and as the button's distance from the right
// edge.
constexpr int kSubmoduleRowInset = 12;
constexpr int kVerticalMargin = 5;
constexpr int kSubmoduleRowSpacing = 12;
constexpr int kSubmoduleRowLineSpacing = 4;
constexpr int kSubmoduleRowIcon = 18;

QFont submoduleRowNameFont()
{
    return Fonts::ui(13, QFont::DemiBold);
}
QFont pathFont()
{
    return Fonts::monospace(10);
}
QFont urlFont()
{
    return Fonts::ui(10);
}
QFont stateFont()
{
    return Fonts::ui(12);
}

} // namespace

QString SubmoduleRowDelegate::symbolName(const SubmoduleRow &row)
{
    return row.submodule.hasMergeConflict ? QStringLiteral("exclamationmark.triangle.fill")
                                          : QStringLiteral("shippingbox");
}

// Name and path always come first. The URL is a third line only when it is not empty, and is added
// as it stands.
QStringList SubmoduleRowDelegate::textLines(const SubmoduleRow &row)
{
    QStringList lines{LosslessText::displayed(row.submodule.name), LosslessText::displayed(row.submodule.path)};
    if (!row.submodule.url.isEmpty())
        lines << row.submodule.url;
    return lines;
}

QColor SubmoduleRowDelegate::stateColor(const SubmoduleRow &row, const QPalette &palette)
{
    return row.stateIsWarning ? ColorPalette::systemOrange().resolve(palette) : ViewPalette::secondaryText(palette);
}

QRect SubmoduleRowDelegate::updateButtonRect(const QStyleOptionViewItem &option) const
{
    return RowActionButton::rect(option, updateText(), kSubmoduleRowInset);
}

int SubmoduleRowDelegate::rowHeight(const QStyleOptionViewItem &, const SubmoduleRow &row) const
{
    // E.g. with font heights 16, 13 and 13: a row with a URL is 16+4+13+4+13 = 50, plus 2×9 = 68.
    // Without a URL it is 33 → 51. Rows never go below 30+18 = 48.
    int height =
        QFontMetrics(submoduleRowNameFont()).height() + kSubmoduleRowLineSpacing + QFontMetrics(pathFont()).height();
    if (!row.submodule.url.isEmpty())
        height += kSubmoduleRowLineSpacing + QFontMetrics(urlFont()).height();
    return qMax(height, 30) + 2 * (kVerticalMargin + 4);
}

void SubmoduleRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                    const SubmoduleRow &row) const
{
    const QPalette &palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The hover fill is inset 4 px at the sides and 1 px top and bottom, with 6 px rounded
    // corners.
    if (option.state & QStyle::State_MouseOver)
        RowGlyphs::paintRowHighlight(painter, QRectF(option.rect).adjusted(4, 1, -4, -1), RowGlyphs::hoverFill(palette),
                                     6);

    const QRect button = updateButtonRect(option);
    // The content box uses the same margins that rowHeight() adds, so centring works on the height
    // it was given.
    const QRect content =
        option.rect.adjusted(kSubmoduleRowInset, kVerticalMargin + 4, -kSubmoduleRowInset, -(kVerticalMargin + 4));
    const QColor iconColor = row.submodule.hasMergeConflict ? ColorPalette::systemOrange().resolve(palette)
                                                            : ColorPalette::systemBlue().resolve(palette);
    RowGlyphs::paintSymbol(
        painter,
        QRectF(content.left(), content.center().y() - kSubmoduleRowIcon / 2.0, kSubmoduleRowIcon, kSubmoduleRowIcon),
        symbolName(row), iconColor);

    // The state text before the button, right-aligned.
    const QFont state = stateFont();
    const QFontMetrics stateMetrics(state);
    const int stateWidth = stateMetrics.horizontalAdvance(row.stateText);
    // The state text ends 12 px before the button and gets exactly its own width.
    const QRect stateRect(button.left() - kSubmoduleRowSpacing - stateWidth, content.top(), stateWidth,
                          content.height());
    painter->setFont(state);
    painter->setPen(stateColor(row, palette));
    painter->drawText(stateRect, Qt::AlignRight | Qt::AlignVCenter, row.stateText);

    const int left = content.left() + kSubmoduleRowIcon + kSubmoduleRowSpacing;
    // The text column runs from after the icon to 12 px before the state text, but never narrower
    // than 20 px.
    const int width = qMax(20, stateRect.left() - kSubmoduleRowSpacing - left);
    const QStringList lines = textLines(row);
    // The fonts and colours are indexed by line: name, path, URL. lines holds two or three
    // entries, so the indices stay in range.
    const QFont fonts[] = {submoduleRowNameFont(), pathFont(), urlFont()};
    const QColor colors[] = {ViewPalette::text(palette), ViewPalette::text(palette),
                             ViewPalette::secondaryText(palette)};
    int textHeight = 0;
    // Adds the same line heights and spacing as rowHeight(), without the margins, so the block can
    // be centred in the content box.
    for (int i = 0; i < lines.size(); ++i)
        textHeight += QFontMetrics(fonts[i]).height() + (i ? kSubmoduleRowLineSpacing : 0);
    int y = content.center().y() - textHeight / 2;
    for (int i = 0; i < lines.size(); ++i) {
        const QFontMetrics metrics(fonts[i]);
        painter->setFont(fonts[i]);
        painter->setPen(colors[i]);
        painter->drawText(QRect(left, y, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(lines[i], i == 0 ? Qt::ElideRight : Qt::ElideMiddle, width));
        y += metrics.height() + kSubmoduleRowLineSpacing;
    }
    // The painter is restored before the button is drawn, so the button gets the painter's
    // original state, not the last font and pen.
    painter->restore();
    RowActionButton::paint(painter, option, button, updateText(), true);
}

bool SubmoduleRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    const SubmoduleRow *row = rowOf(index);
    // An index without a prepared row is left to the view.
    if (!row)
        return false;
    bool consumed = false;
    // Never disabled: the view model drops a request while an operation runs.
    if (RowActionButton::clicked(event, updateButtonRect(option), true, &consumed))
        emit updateRequested(row->submodule.path);
    // Returning consumed keeps presses on the button from selecting the row. Other events go on to
    // the view.
    return consumed;
}
