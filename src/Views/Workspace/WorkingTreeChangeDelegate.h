#pragma once

#include <QStyledItemDelegate>

// Paints the rows of a WorkingTreeChangeListModel: folder rows and change rows, 34 points high.
class WorkingTreeChangeDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
