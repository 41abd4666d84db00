#pragma once

// The pull-to-refresh trigger of the history table: one refresh per pull past the
// threshold; the next needs the list back at rest first. A pull made while a refresh runs
// does not arm, so one that goes on after the refresh ends starts the next.
struct HistoryPullToRefreshLogic
{
    static constexpr double triggerDistance = 60;
    static constexpr double rearmDistance = 1;
    static constexpr double indicatorDistance = 6;

    bool isArmed = false;

    // Given how far the list is pulled past its top; true when a refresh should start.
    bool update(double distance, bool isRefreshing)
    {
        if (distance >= triggerDistance) {
            if (isArmed || isRefreshing)
                return false;
            isArmed = true;
            return true;
        }
        if (distance <= rearmDistance)
            isArmed = false;
        return false;
    }
};
