/*
 * Paints one cell of a history row from GitHistoryTableModel, choosing the content by column.
 * Every cell follows the same order: save the painter, set the opacity from the row's search
 * match, paint the background, draw the column's content, restore, then paint the divider. The
 * description cell asks GitHistoryTableRow::badgeLayout where the sorted references' badges go and
 * where the message may start. Fonts come from the two static helpers, so other views can measure
 * text the same way.
 */
#include "Views/History/GitHistoryTableRowDelegate.h"

#include "Views/Common/Fonts.h"
#include "Views/Common/ViewPalette.h"
#include "Views/History/GitGraphCanvas.h"
#include "Views/History/GitHistoryColumnLayout.h"
#include "Views/History/GitHistoryTableModel.h"
#include "Views/History/GitHistoryTableRow.h"
#include "Views/History/GitReferenceBadge.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QPainter>

namespace {

void drawLine(QPainter *painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &color)
{
    // Badges can push messageLeft past the right edge, so a zero or negative width draws nothing
    // instead of eliding into no room.
    if (rect.width() <= 0)
        return;
    painter->setFont(font);
    painter->setPen(color);
    const QFontMetricsF metrics(font);
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(text, Qt::ElideRight, rect.width()));
}

} // namespace

QFont GitHistoryTableRowDelegate::captionFont(bool semibold)
{
    return Fonts::ui(11, semibold ? QFont::DemiBold : QFont::Normal);
}

QFont GitHistoryTableRowDelegate::hashFont()
{
    return Fonts::monospace(11);
}

QSize GitHistoryTableRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {0, GitHistoryColumnLayout::rowHeight};
}

void GitHistoryTableRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    // A model of any other type leaves the cell blank, with no background and no divider.
    const auto *model = qobject_cast<const GitHistoryTableModel *>(index.model());
    if (!model)
        return;
    const int row = index.row();
    const QRectF rect = option.rect;
    const QPalette &palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;

    // The save/restore pair scopes both the opacity and the description's clip to the cell's own
    // content.
    painter->save();
    painter->setOpacity(model->matchesSearch(row) ? 1.0 : GitHistoryTableRow::dimmedOpacity);
    // Odd rows get the alternate shading, so row 0 is plain and row 1 is shaded.
    GitHistoryTableRow::paintBackground(painter, rect, selected, row % 2 == 1, palette);

    const QColor primary = palette.color(QPalette::Text);
    const QColor secondary = ViewPalette::secondaryText(palette);
    switch (index.column()) {
    case GitHistoryColumnLayout::graph: {
        // `visible` stays empty when the widget is not an item view; otherwise the graph gets the
        // viewport's rectangle.
        QRectF visible;
        if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
            visible = view->viewport()->rect();
        GitGraphCanvas::paint(painter, rect, model->segments(row), model->node(row), palette, visible);
    } break;
    case GitHistoryColumnLayout::description: {
        // The clip keeps badges and message from spilling into the neighbouring column.
        painter->setClipRect(rect, Qt::IntersectClip);
        const QList<GitReference> references = model->sortedReferences(row);
        const auto layout = GitHistoryTableRow::badgeLayout(references, rect);
        // The layout's badges match the first references in order, so badges[i] pairs with
        // references[i].
        for (int i = 0; i < layout.badges.size(); ++i)
            GitReferenceBadge::paint(painter, layout.badges[i], references[i], palette);
        if (layout.overflow)
            GitReferenceOverflowBadge::paint(painter, layout.overflow->topLeft(), layout.overflowTitle, palette);
        // The message stops descriptionInset short of the cell's edge; a cell at x 100 and 300
        // wide gives 400 + 1 - 7 = 394.
        const double right = rect.right() + 1 - GitHistoryTableRow::descriptionInset;
        drawLine(painter, QRectF(layout.messageLeft, rect.top(), right - layout.messageLeft, rect.height()),
                 model->message(row), captionFont(model->hasCurrentReference(row)), primary);
        break;
    }
    case GitHistoryColumnLayout::author: drawLine(painter, rect, model->author(row), captionFont(), primary); break;
    // Date and short hash use the secondary colour; message and author use the primary one.
    case GitHistoryColumnLayout::date: drawLine(painter, rect, model->dateText(row), captionFont(), secondary); break;
    case GitHistoryColumnLayout::hash: drawLine(painter, rect, model->shortHash(row), hashFont(), secondary); break;
    default: break;
    }
    painter->restore();
    // Painted after restore, so the divider keeps full opacity even on rows dimmed by the search.
    GitHistoryTableRow::paintDivider(painter, rect, palette);
}
