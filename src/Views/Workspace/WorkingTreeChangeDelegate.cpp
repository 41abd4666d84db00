#include "Views/Workspace/WorkingTreeChangeDelegate.h"

#include <QPainter>

void WorkingTreeChangeDelegate::paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                                         const WorkingTreeChangeListRow &row) const
{
    // The tree view indents children itself by 0; rows span the full width of the viewport.
    QRect rect = option.rect;
    if (const QWidget *widget = option.widget) {
        rect.setLeft(0);
        rect.setRight(qMax(rect.right(), widget->width() - 1));
    }
    std::visit([&](const auto &value) { value.paint(painter, rect, option.palette); }, row);
}

int WorkingTreeChangeDelegate::rowHeight(const QStyleOptionViewItem &, const WorkingTreeChangeListRow &) const
{
    return WorkingTreeChangeRow::height;
}
