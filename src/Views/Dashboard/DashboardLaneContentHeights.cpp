/*
 * Holds the card height each lane last reported and tells the caller whether a report or a merged
 * pass changed anything, so the board lays out again only when a height really moved.
 */
#include "Views/Dashboard/DashboardLaneContentHeights.h"

#include "Views/Dashboard/RepositoryDashboardBoardLayout.h"

bool DashboardLaneContentHeights::report(RepositoryDashboardLane lane, double height)
{
    const auto held = m_heights.constFind(lane);
    // Compares with exact equality on doubles, so reporting the same height again returns false
    // and leaves the map untouched.
    if (held != m_heights.constEnd() && *held == height)
        return false;
    m_heights.insert(lane, height);
    return true;
}

bool DashboardLaneContentHeights::replace(const QList<QHash<RepositoryDashboardLane, double>> &reports)
{
    QHash<RepositoryDashboardLane, double> merged;
    for (const auto &report : reports)
        merged = RepositoryDashboardBoardLayout::mergedContentHeights(std::move(merged), report);
    if (merged == m_heights)
        return false;
    m_heights = std::move(merged);
    return true;
}

std::optional<double> DashboardLaneContentHeights::height(RepositoryDashboardLane lane) const
{
    const auto held = m_heights.constFind(lane);
    return held == m_heights.constEnd() ? std::nullopt : std::optional<double>(*held);
}
