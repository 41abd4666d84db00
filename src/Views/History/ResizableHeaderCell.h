#pragma once

#include "Views/History/GitHistoryColumnLayout.h"

#include <QString>

#include <optional>

// One column header's drag state: the width reported during a drag is always the width at
// its start plus the whole translation, clamped, so a drag that overshoots a bound and
// comes back resumes exactly under the pointer.
struct ResizableHeaderCell
{
    static constexpr int titleInset = 7;
    static constexpr int handleWidth = 9;
    static constexpr double handleOpacity = 0.55;
    static constexpr double hoveredHandleOpacity = 0.9;

    QString title;
    double width = 0;
    GitHistoryColumnLayout::Range widthRange;
    std::optional<double> dragStartWidth;

    // Every change of a drag, the press included (translation 0): the width to report.
    double drag(double translation)
    {
        if (!dragStartWidth)
            dragStartWidth = width;
        return widthRange.clamp(*dragStartWidth + translation);
    }
    void endDrag() { dragStartWidth.reset(); }

    // 拖动调整“描述”列宽
    QString toolTip() const { return QStringLiteral("拖动调整“") + title + QStringLiteral("”列宽"); }
};
