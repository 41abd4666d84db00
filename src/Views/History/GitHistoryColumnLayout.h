#pragma once

#include <QString>

#include <array>

class UserDefaults;

// The five column widths of the history table, worked out afresh on every layout pass from
// the width on offer, the layout's widest row and the widths the user dragged to. Stored
// widths of 0 or less count as unset; stored widths out of range are shown clamped and kept
// as stored until the next drag of that column.
struct GitHistoryColumnLayout
{
    enum Column { graph, description, author, date, hash };
    static constexpr int columnCount = 5;

    struct Range
    {
        double lower = 0;
        double upper = 0;
        double clamp(double value) const { return value < lower ? lower : (value > upper ? upper : value); }
        bool operator==(const Range &) const = default;
    };

    static constexpr double laneWidth = 15;
    static constexpr double graphExtraWidth = 22;
    static constexpr double graphMinimumFloor = 64;
    static constexpr double graphMaximumFloor = 360;
    static constexpr Range descriptionRange{220, 1200};
    static constexpr double authorDefault = 148;
    static constexpr Range authorRange{90, 420};
    static constexpr double dateDefault = 142;
    static constexpr Range dateRange{116, 300};
    static constexpr double hashDefault = 86;
    static constexpr Range hashRange{72, 240};
    static constexpr int headerHeight = 24;
    static constexpr int rowHeight = 29;

    std::array<double, columnCount> widths{};
    std::array<Range, columnCount> ranges{};

    double width(Column column) const { return widths[column]; }
    Range range(Column column) const { return ranges[column]; }
    double contentWidth() const;

    static GitHistoryColumnLayout compute(double availableWidth, int laneCount,
                                          const std::array<double, columnCount> &stored);

    // "图表", "描述", "作者", "日期", "提交".
    static QString title(Column column);
    // "history.column.graphWidth" and its four siblings.
    static QString settingsKey(Column column);

    // The stored widths (0 where nothing usable is stored), and one written back.
    static std::array<double, columnCount> storedWidths(const UserDefaults &defaults);
    static void storeWidth(UserDefaults &defaults, Column column, double width);
};
