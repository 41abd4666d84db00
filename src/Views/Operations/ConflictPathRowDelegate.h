#pragma once

#include "Views/Common/RowDelegate.h"
#include "Views/Operations/ConflictPathListModel.h"

// A conflicted path: the warning triangle and the path, elided in the middle.
class ConflictPathRowDelegate : public RowDelegate<ConflictPathListModel>
{
    Q_OBJECT

public:
    using RowDelegate::RowDelegate;

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const ConflictPathRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const ConflictPathRow &row) const override;
};
