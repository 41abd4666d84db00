#include "Views/Workspace/WorkingTreeChangeDelegate.h"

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
}

int WorkingTreeChangeDelegate::rowHeight(const QStyleOptionViewItem &, const WorkingTreeChangeListRow &) const
{
    return WorkingTreeChangeRow::height;
}
