/*
 * Checks the board layout that puts populated lanes in a grid with fixed-height empty-lane cells
 * below it, computing spacing, grid shape and the height left for each populated row, then how one
 * lane's height is taken from a measurement or an estimate and bounded by that share. A layout is
 * built from per-lane item counts and the board's width and height.
 */
#include "Views/Dashboard/RepositoryDashboardBoardLayout.h"

#include <gtest/gtest.h>

namespace {

using L = RepositoryDashboardLane;
using Layout = RepositoryDashboardBoardLayout;

} // namespace

TEST(RepositoryDashboardBoardLayoutTest, BlocksColumnsRowsSpacingAndLaneHeight)
{
    const QList<L> all{L::localRisk, L::sync, L::pending, L::review};
    const QHash<L, int> fourOfOne{{L::localRisk, 1}, {L::sync, 1}, {L::pending, 1}, {L::review, 1}};
    struct Case
    {
        const char *name;
        QHash<L, int> counts;
        double width, height;
        QList<L> populated, empty;
        int populatedColumns, populatedRows, emptyColumns, emptyRows;
        double spacing, available;
    };
    // The expected heights agree with: height − 2 × 12 padding − empty rows × (62 + spacing) −
    // (populated rows − 1) × spacing, shared among the populated rows. Three lanes wide: 700 − 24
    // − 70 = 606; two rows of two: (576 − 8) / 2 = 284; one lane over two empty rows: 376 − 2 × 72
    // = 232; too low: 126 − 144 is below zero and gives 0.
    const QList<Case> cases{
        {"three lanes wide",
         {{L::localRisk, 3}, {L::sync, 0}, {L::pending, 5}, {L::review, 2}},
         1000,
         700,
         {L::localRisk, L::pending, L::review},
         {L::sync},
         3,
         1,
         1,
         1,
         8,
         606},
        {"four in a row", fourOfOne, 1100, 600, all, {}, 4, 1, 0, 0, 8, 576},
        {"three fit: two rows of two", fourOfOne, 900, 600, all, {}, 2, 2, 0, 0, 8, 284},
        {"narrow spacing", fourOfOne, 700, 600, all, {}, 2, 2, 0, 0, 10, 283},
        {"one lane over three empty cells",
         {{L::pending, 2}},
         500,
         400,
         {L::pending},
         {L::localRisk, L::sync, L::review},
         1,
         1,
         2,
         2,
         10,
         232},
        {"nothing to show", {}, 1000, 700, {}, all, 0, 0, 4, 1, 8, 0},
        {"exactly 720 wide", fourOfOne, 720, 600, all, {}, 2, 2, 0, 0, 8, 284},
        {"just under 720", fourOfOne, 719.9, 600, all, {}, 2, 2, 0, 0, 10, 283},
        {"not one column fits", fourOfOne, 273, 2000, all, {}, 1, 4, 0, 0, 10, (2000 - 24 - 30) / 4.0},
        {"too low for its lanes",
         {{L::pending, 2}},
         500,
         150,
         {L::pending},
         {L::localRisk, L::sync, L::review},
         1,
         1,
         2,
         2,
         10,
         0},
    };
    // Spacing is 8 at 720 wide and above and 10 below, so 719.9 gives 10; at 900 wide, four lanes
    // take two columns of two although three would fit; at 273, one column remains even though
    // none fits.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Layout layout(c.counts, c.width, c.height);
        EXPECT_EQ(layout.populatedLanes, c.populated);
        EXPECT_EQ(layout.emptyLanes, c.empty);
        EXPECT_EQ(layout.populatedColumnCount, c.populatedColumns);
        EXPECT_EQ(layout.populatedRowCount, c.populatedRows);
        EXPECT_EQ(layout.emptyColumnCount, c.emptyColumns);
        EXPECT_EQ(layout.emptyRowCount, c.emptyRows);
        EXPECT_DOUBLE_EQ(layout.spacing, c.spacing);
        EXPECT_DOUBLE_EQ(layout.contentPadding, 12);
        EXPECT_DOUBLE_EQ(layout.availableLaneHeight, c.available);
        // A board too low for its lanes leaves 0 per lane, and laneHeight then also gives 0 rather
        // than its minimum.
        if (c.available == 0 && !c.populated.isEmpty())
            EXPECT_DOUBLE_EQ(layout.laneHeight(3, std::nullopt), 0);
    }
}

TEST(RepositoryDashboardBoardLayoutTest, LaneHeightFromMeasureOrEstimate)
{
    // Three populated lanes in one row over one empty row: 606 per lane, as in the first test.
    const Layout tall({{L::localRisk, 3}, {L::pending, 5}, {L::review, 2}}, 1000, 700);
    ASSERT_DOUBLE_EQ(tall.availableLaneHeight, 606);
    struct Case
    {
        const char *name;
        int items;
        std::optional<double> measured;
        double height;
    };
    // The expected values agree with 45 plus the content, estimated at 98 per item when no
    // measurement is given or it is 0, then at least 180 and at most the 606 available: 3 items
    // give 45 + 294 = 339, a measured 150 gives 195, 0 items are raised to 180 and 10 items are
    // capped.
    const QList<Case> cases{
        {"three items, not measured", 3, std::nullopt, 339},
        {"no items", 0, std::nullopt, 180},
        {"ten items: the board's share", 10, std::nullopt, 606},
        {"measured small, used as is", 2, 150, 195},
        {"measured 0: the estimate", 2, 0, 241},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(tall.laneHeight(c.items, c.measured), c.height);
    }
    // Four lanes in one row at 174 high leave 174 − 24 = 150, below the 180 floor; the cap wins,
    // so every case gives 150.
    const Layout low({{L::localRisk, 1}, {L::sync, 1}, {L::pending, 1}, {L::review, 1}}, 1100, 174);
    ASSERT_DOUBLE_EQ(low.availableLaneHeight, 150);
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(low.laneHeight(c.items, c.measured), 150) << c.name;
}

TEST(RepositoryDashboardBoardLayoutTest, CeilingDivisionAndMergedHeights)
{
    struct Case
    {
        int n, d, result;
    };
    // Rounds up for positive divisors and gives 0 for a zero or negative divisor.
    for (const Case &c : QList<Case>{{7, 2, 4}, {8, 2, 4}, {1, 4, 1}, {0, 3, 0}, {5, 0, 0}, {5, -1, 0}})
        EXPECT_EQ(Layout::ceilingDivision(c.n, c.d), c.result) << c.n << " / " << c.d;

    // Merges two height maps lane by lane, keeping the larger value and any lane found in only one
    // map.
    const QHash<L, double> merged = Layout::mergedContentHeights({{L::review, 120}, {L::pending, 300}},
                                                                 {{L::review, 200}, {L::pending, 90}, {L::sync, 40}});
    EXPECT_EQ(merged, (QHash<L, double>{{L::review, 200}, {L::pending, 300}, {L::sync, 40}}));
}
