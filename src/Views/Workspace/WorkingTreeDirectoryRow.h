#pragma once

#include "Views/Workspace/WorkingTreeChangeListItem.h"

#include <QPalette>
#include <QRect>

class QPainter;

// The row of one folder item: chevron, folder symbol, name, count badge and totals.
struct WorkingTreeDirectoryRow
{
    static constexpr int height = 34;

    WorkingTreeChangeDirectoryGroup group;
    bool isExpanded = false;
    bool isDisabled = false;

    // "收起 src" or "展开 src".
    QString helpText() const;
    void paint(QPainter *painter, const QRect &rowRect, const QPalette &palette) const;

    bool operator==(const WorkingTreeDirectoryRow &) const = default;
};
