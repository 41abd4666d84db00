#pragma once

#include "Models/WorkingTreeChange.h"

#include <QPalette>
#include <QRect>

#include <optional>

class QPainter;

// The row of one change: staging box, status symbol, path (with "原路径：" under a rename)
// and line counts. A painted value; the list view calls back on clicks.
struct WorkingTreeChangeRow
{
    static constexpr int height = 34;
    static constexpr int indentStep = 18;

    WorkingTreeChange change;
    std::optional<QString> displayPath; // absent: the full path
    int depth = 0;
    bool isSelected = false;
    bool isDisabled = false;

    // Where the staging box reacts, for a row painted in rowRect.
    QRect stagingBoxRect(const QRect &rowRect) const;
    void paint(QPainter *painter, const QRect &rowRect, const QPalette &palette) const;

    bool operator==(const WorkingTreeChangeRow &) const = default;
};
