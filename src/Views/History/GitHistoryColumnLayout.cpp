/*
 * Computes the history table's column widths and bounds, and reads and writes the user's dragged
 * widths through UserDefaults under one settings key per column. compute builds each column's
 * range, then takes each stored width above zero, or a default, clamped into that range; the
 * description is chosen last because its default depends on the other four.
 */
#include "Views/History/GitHistoryColumnLayout.h"

#include "Platform/UserDefaults.h"
#include "Utilities/SettingsKeys.h"

#include <algorithm>

double GitHistoryColumnLayout::contentWidth() const
{
    double sum = 0;
    for (double w : widths)
        sum += w;
    return sum;
}

GitHistoryColumnLayout GitHistoryColumnLayout::compute(double availableWidth, int laneCount,
                                                       const std::array<double, columnCount> &stored)
{
    GitHistoryColumnLayout layout;
    // The graph's lower bound grows with the lane count: 10 lanes give 10*15+22 = 172, while 2
    // lanes give 52 and fall back to the floor of 64; the upper bound is at least 360 and never
    // below the lower.
    const double graphMin = std::max(graphMinimumFloor, laneCount * laneWidth + graphExtraWidth);
    const double graphMax = std::max(graphMaximumFloor, graphMin);
    layout.ranges = {Range{graphMin, graphMax}, descriptionRange, authorRange, dateRange, hashRange};

    const auto pick = [&](Column column, double fallback) {
        const double value = stored[column] > 0 ? stored[column] : fallback;
        return layout.ranges[column].clamp(value);
    };
    layout.widths[graph] = pick(graph, graphMin);
    layout.widths[author] = pick(author, authorDefault);
    layout.widths[date] = pick(date, dateDefault);
    layout.widths[hash] = pick(hash, hashDefault);
    const double fixed = layout.widths[graph] + layout.widths[author] + layout.widths[date] + layout.widths[hash];
    // An unset description takes the room left over, never less than its lower bound.
    layout.widths[description] = pick(description, std::max(descriptionRange.lower, availableWidth - fixed));
    return layout;
}

QString GitHistoryColumnLayout::title(Column column)
{
    switch (column) {
    case graph: return QStringLiteral("图表");
    case description: return QStringLiteral("描述");
    case author: return QStringLiteral("作者");
    case date: return QStringLiteral("日期");
    case hash: return QStringLiteral("提交");
    }
    return {};
}

QString GitHistoryColumnLayout::settingsKey(Column column)
{
    switch (column) {
    case graph: return SettingsKeys::historyGraphWidth;
    case description: return SettingsKeys::historyDescriptionWidth;
    case author: return SettingsKeys::historyAuthorWidth;
    case date: return SettingsKeys::historyDateWidth;
    case hash: return SettingsKeys::historyHashWidth;
    }
    return {};
}

std::array<double, GitHistoryColumnLayout::columnCount> GitHistoryColumnLayout::storedWidths(
    const UserDefaults &defaults)
{
    std::array<double, columnCount> out{};
    for (int c = 0; c < columnCount; ++c) {
        bool ok = false;
        const double value = defaults.value(settingsKey(Column(c))).toDouble(&ok);
        // A value that does not convert to a number counts as 0, which compute treats as unset.
        out[size_t(c)] = ok ? value : 0;
    }
    return out;
}

void GitHistoryColumnLayout::storeWidth(UserDefaults &defaults, Column column, double width)
{
    defaults.setValue(settingsKey(column), width);
}
