#pragma once

#include "Models/RepositoryDashboard.h"

#include <QHash>
#include <QList>

#include <optional>

// Where the home board's lanes go for a board of a given size: lanes with items as tall
// columns in a grid at the top, lanes without items as one-line cells in a grid below, and
// how high a lane column may be. Pure; recomputed on every size or item change.
struct RepositoryDashboardBoardLayout
{
    static constexpr double minimumPopulatedLaneWidth = 250;
    static constexpr double minimumEmptyLaneWidth = 180;
    static constexpr double emptyLaneHeight = 62;
    static constexpr double minimumLaneHeight = 180;
    // The lane column's 44-high header and the divider under it.
    static constexpr double laneHeaderHeight = 45;
    // Per item of a lane whose rows have not been measured yet.
    static constexpr double estimatedRowHeight = 98;

    // In laneDisplayOrder().
    QList<RepositoryDashboardLane> populatedLanes{};
    QList<RepositoryDashboardLane> emptyLanes{};
    int populatedColumnCount = 0;
    int populatedRowCount = 0;
    int emptyColumnCount = 0;
    int emptyRowCount = 0;
    double spacing = 8;
    double contentPadding = 12;
    // The most one lane column may take; never negative.
    double availableLaneHeight = 0;

    // A lane absent from `itemCounts` counts 0.
    RepositoryDashboardBoardLayout(const QHash<RepositoryDashboardLane, int> &itemCounts, double width, double height);

    // The measured height of the lane's rows when above 0, else the estimate, plus the
    // header, at least minimumLaneHeight, at most availableLaneHeight.
    double laneHeight(int itemCount, std::optional<double> measuredHeight) const;

    // The smallest integer not below n / d; 0 when n is 0 or d is below 1.
    static int ceilingDivision(int n, int d);

    // Two lane columns' reports of their rows' heights merged: the larger height per lane.
    static QHash<RepositoryDashboardLane, double> mergedContentHeights(
        QHash<RepositoryDashboardLane, double> heights, const QHash<RepositoryDashboardLane, double> &next);
};
