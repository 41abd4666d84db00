#pragma once

#include <QStyledItemDelegate>

// A stash file row: status symbol, the path (the old path below when it moved), and the
// line-count pair when both counts are known.
class StashFileRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit StashFileRowDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
