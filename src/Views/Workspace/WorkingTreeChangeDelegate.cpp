#include "Views/Workspace/WorkingTreeChangeDelegate.h"

#include "Views/Common/ViewPalette.h"

#include <QAbstractScrollArea>
#include <QPainter>

void WorkingTreeChangeDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                         const WorkingTreeChangeListRow &row) const
{
    // The tree view indents children itself by 0; rows span the viewport, so they end
    // where the vertical scroll bar begins and the line counts stay in view.
    QRect rect = option.rect;
    if (const auto *view = qobject_cast<const QAbstractScrollArea *>(option.widget)) {
        rect.setLeft(0);
        rect.setRight(view->viewport()->width() - 1);
    }
    std::visit([&](const auto &value) { value.paint(painter, rect, option.palette); }, row);
    // The selected change of the list with the focus is the one the keys act on.
    const auto *change = std::get_if<WorkingTreeChangeRow>(&row);
    if (change && change->isSelected && option.widget && option.widget->hasFocus()) {
        painter->save();
        painter->setPen(QPen(ViewPalette::accent(option.palette), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(rect).adjusted(3.5, 1.5, -3.5, -1.5));
        painter->restore();
    }
}

int WorkingTreeChangeDelegate::rowHeight(const QStyleOptionViewItem &, const WorkingTreeChangeListRow &) const
{
    return WorkingTreeChangeRow::height;
}
