#pragma once

#include <QStyledItemDelegate>

// Paints the cells of a history row from the table model: the graph, the description with
// its badges, author, date and short hash, over the row's background, dimmed when the row
// does not match the search, with the divider on top.
class GitHistoryTableRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static QFont captionFont(bool semibold = false);
    static QFont hashFont();
};
