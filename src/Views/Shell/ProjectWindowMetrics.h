#pragma once

#include <QSize>

// Sizes of a project window, in logical pixels.
struct ProjectWindowMetrics
{
    static constexpr QSize defaultSize{1100, 720};
    static constexpr QSize minimumSize{720, 480};
};
