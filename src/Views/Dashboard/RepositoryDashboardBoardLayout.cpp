/*
 * Works out the home board's grid from each lane's item count and the board's size, and limits how
 * tall a lane column can be. The constructor splits the lanes, in display order, into populated
 * and empty groups and sizes a balanced grid for each. It then shares the height left after the
 * empty block equally among the populated rows. laneHeight clamps a column's content to that
 * share, and mergedContentHeights combines height reports.
 */
#include "Views/Dashboard/RepositoryDashboardBoardLayout.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

// Columns and rows of one block of `count` cells at least `minimumWidth` wide, balanced so
// that four lanes where three fit become two rows of two, not three and one.
std::pair<int, int> grid(int count, double usableWidth, double minimumWidth, double spacing)
{
    if (count == 0)
        return {0, 0};
    // Counts how many minimum-width cells fit with spacing between them. For example, usable 776,
    // minimum 250 and spacing 8 give (776 + 8) / (250 + 8) = 3.
    const int fit = int((usableWidth + spacing) / (minimumWidth + spacing));
    const int first = fit >= 1 ? std::min(fit, count) : 1;
    // Rows first, then columns spread evenly over those rows. For example, 4 cells with 3 fitting
    // give 2 rows, then 2 columns, then 2 rows. When not even one cell fits, it falls back to a
    // single column.
    const int rows = RepositoryDashboardBoardLayout::ceilingDivision(count, first);
    const int columns = RepositoryDashboardBoardLayout::ceilingDivision(count, rows);
    return {columns, RepositoryDashboardBoardLayout::ceilingDivision(count, columns)};
}

} // namespace

RepositoryDashboardBoardLayout::RepositoryDashboardBoardLayout(const QHash<RepositoryDashboardLane, int> &itemCounts,
                                                               double width, double height)
{
    for (RepositoryDashboardLane lane : laneDisplayOrder()) {
        if (itemCounts.value(lane) > 0)
            populatedLanes.append(lane);
        else
            emptyLanes.append(lane);
    }
    // A board narrower than 720 gets the wider spacing of 10.
    spacing = width < 720 ? 10 : 8;
    contentPadding = 12;
    const double usableWidth = std::max(width - 2 * contentPadding, 0.0);
    std::tie(populatedColumnCount, populatedRowCount) =
        grid(int(populatedLanes.size()), usableWidth, minimumPopulatedLaneWidth, spacing);
    std::tie(emptyColumnCount, emptyRowCount) =
        grid(int(emptyLanes.size()), usableWidth, minimumEmptyLaneWidth, spacing);

    // With no populated lanes there is no lane column to size, so the share is 0.
    if (populatedRowCount < 1) {
        availableLaneHeight = 0;
        return;
    }
    const double emptyBlockHeight = emptyRowCount * emptyLaneHeight + spacing * std::max(emptyRowCount - 1, 0);
    const double gap = !populatedLanes.isEmpty() && !emptyLanes.isEmpty() ? spacing : 0;
    // Subtracts both paddings, the empty block, the gap between the blocks and the spacing between
    // populated rows. The result is clamped at 0 before being split per row.
    const double remaining = height - 2 * contentPadding - emptyBlockHeight - gap - spacing * (populatedRowCount - 1);
    availableLaneHeight = std::max(remaining, 0.0) / populatedRowCount;
}

double RepositoryDashboardBoardLayout::laneHeight(int itemCount, std::optional<double> measuredHeight) const
{
    const double content = measuredHeight && *measuredHeight > 0 ? *measuredHeight : itemCount * estimatedRowHeight;
    // The cap is applied after the floor, so availableLaneHeight wins even when it is below
    // minimumLaneHeight.
    return std::min(std::max(content + laneHeaderHeight, minimumLaneHeight), availableLaneHeight);
}

int RepositoryDashboardBoardLayout::ceilingDivision(int n, int d)
{
    if (n == 0 || d < 1)
        return 0;
    return n / d + (n % d > 0 ? 1 : 0);
}

QHash<RepositoryDashboardLane, double> RepositoryDashboardBoardLayout::mergedContentHeights(
    QHash<RepositoryDashboardLane, double> heights, const QHash<RepositoryDashboardLane, double> &next)
{
    for (auto it = next.constBegin(); it != next.constEnd(); ++it)
        heights[it.key()] = std::max(heights.value(it.key(), it.value()), it.value());
    return heights;
}
