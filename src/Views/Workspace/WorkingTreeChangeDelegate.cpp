#include "Views/Workspace/WorkingTreeChangeDelegate.h"

#include "Views/Workspace/WorkingTreeChangeListModel.h"
#include "Views/Workspace/WorkingTreeChangeRow.h"
#include "Views/Workspace/WorkingTreeDirectoryRow.h"

#include <QPainter>

void WorkingTreeChangeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const WorkingTreeChangeListModel *>(index.model());
    if (!model)
        return QStyledItemDelegate::paint(painter, option, index);
    // The tree view indents children itself by 0; rows span the full width of the viewport.
    QRect rect = option.rect;
    if (const QWidget *widget = option.widget) {
        rect.setLeft(0);
        rect.setRight(qMax(rect.right(), widget->width() - 1));
    }
    if (const WorkingTreeChangeDirectoryGroup *group = model->groupAt(index)) {
        WorkingTreeDirectoryRow row{*group, model->isExpanded(group->id()), model->isDisabled()};
        row.paint(painter, rect, option.palette);
        return;
    }
    if (const WorkingTreeChange *change = model->changeAt(index)) {
        const int depth = model->depth(index);
        WorkingTreeChangeRow row{*change,
                                 depth > 0 ? std::optional<QString>(model->displayPathAt(index)) : std::nullopt,
                                 depth,
                                 model->selectedChangeId() == change->id(),
                                 model->isDisabled()};
        row.paint(painter, rect, option.palette);
    }
}

QSize WorkingTreeChangeDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width() > 0 ? option.rect.width() : 200, WorkingTreeChangeRow::height);
}
