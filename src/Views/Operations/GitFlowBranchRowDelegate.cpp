/*
 * Paints one active Git Flow branch row (hover highlight, branch symbol, middle-elided name) with
 * the finish button at its right end, and turns a click on that button into finishRequested.
 * Painting and hit testing both take the button's rectangle from finishButtonRect, so what is
 * drawn and what reacts to the mouse stay in the same place.
 */
#include "Views/Operations/GitFlowBranchRowDelegate.h"

#include "Views/Common/Fonts.h"
#include "Views/Common/RowGlyphs.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Operations/RowActionButton.h"

#include <QPainter>

namespace {
constexpr int kFlowBranchRowInset = 10;
}

QRect GitFlowBranchRowDelegate::finishButtonRect(const QStyleOptionViewItem &option) const
{
    return RowActionButton::rect(option, finishText(), kFlowBranchRowInset);
}

int GitFlowBranchRowDelegate::rowHeight(const QStyleOptionViewItem &, const GitFlowBranchRow &) const
{
    return 40;
}

void GitFlowBranchRowDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                        const GitFlowBranchRow &row) const
{
    const QPalette &palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state & QStyle::State_MouseOver)
        RowGlyphs::paintRowHighlight(painter, QRectF(option.rect).adjusted(4, 1, -4, -1), RowGlyphs::hoverFill(palette),
                                     6);

    // The button is placed first because the name's width is measured back from the button's left
    // edge.
    const QRect button = finishButtonRect(option);
    const QRect content = option.rect.adjusted(kFlowBranchRowInset, 0, 0, 0);
    RowGlyphs::paintSymbol(painter, QRectF(content.left(), content.center().y() - 7, 14, 14),
                           QStringLiteral("arrow.triangle.branch"), ViewPalette::accent(palette));
    const QFont font = Fonts::ui(13);
    painter->setFont(font);
    painter->setPen(ViewPalette::text(palette));
    // The text starts 22 px past the inset (the 14 px symbol plus an 8 px gap) and stops 12 px
    // short of the button.
    const QRect text(content.left() + 22, content.top(), button.left() - 12 - content.left() - 22, content.height());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(row.name, Qt::ElideMiddle, text.width()));
    // The painter is restored before the button paints, so the button does not inherit the
    // antialiasing hint, font and pen set above.
    painter->restore();
    RowActionButton::paint(painter, option, button, finishText(), row.canFinish);
}

bool GitFlowBranchRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                           const QModelIndex &index)
{
    const GitFlowBranchRow *row = rowOf(index);
    if (!row)
        return false;
    // An index without a row is left alone. Whether the event is consumed is up to
    // RowActionButton, which is given whether finishing is allowed. The signal fires only when it
    // reports a click.
    bool consumed = false;
    if (RowActionButton::clicked(event, finishButtonRect(option), row->canFinish, &consumed))
        emit finishRequested(row->name);
    return consumed;
}
