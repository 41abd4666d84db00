#pragma once

#include "Models/RepositoryDashboard.h"

#include <QHash>

#include <optional>

// The heights of the lanes' cards as the columns last reported them, which the board sizes
// its lane columns by. A report that changes nothing asks for no new layout, so a layout
// that leads a column to report again settles instead of going round.
class DashboardLaneContentHeights
{
public:
    // True when the lane's height differs from the one held (the board lays out again).
    bool report(RepositoryDashboardLane lane, double height);
    // The reports of several columns in one pass, merged (the larger height per lane), replace
    // the map whole; true when the result differs from the map held.
    bool replace(const QList<QHash<RepositoryDashboardLane, double>> &reports);

    std::optional<double> height(RepositoryDashboardLane lane) const;
    const QHash<RepositoryDashboardLane, double> &heights() const { return m_heights; }

private:
    QHash<RepositoryDashboardLane, double> m_heights;
};
