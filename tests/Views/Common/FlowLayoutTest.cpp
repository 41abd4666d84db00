/*
 * Checks FlowLayout's pure arrange step, which places item sizes in rows with a spacing and an
 * optional width limit. Then checks the layout itself, which applies that arrangement inside its
 * contents margins.
 */
#include "Views/Common/FlowLayout.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

using Arrangement = FlowLayout::Arrangement;

QList<QSize> threeOf(int width, int height)
{
    return {QSize(width, height), QSize(width, height), QSize(width, height)};
}

} // namespace

TEST(FlowLayoutTest, ArrangesRowsLikeWordsOfAParagraph)
{
    struct Case
    {
        const char *name;
        QList<QSize> sizes;
        std::optional<int> maxWidth;
        Arrangement expected;
    };
    // With spacing 7, items 40 wide sit at x 0, 47 and 94, and the third ends at 134. A limit of
    // 134 keeps it on the row; 133 or 100 move it to y 27, that is 20 plus 7, for a height of 47.
    const Case cases[] = {
        {"the third moves to a second row", threeOf(40, 20), 100, {{100, 47}, {{0, 0}, {47, 0}, {0, 27}}}},
        {"ending exactly on the width stays", threeOf(40, 20), 134, {{134, 20}, {{0, 0}, {47, 0}, {94, 0}}}},
        {"one past it moves", threeOf(40, 20), 133, {{133, 47}, {{0, 0}, {47, 0}, {0, 27}}}},
        {"wider than needed keeps the width", threeOf(40, 20), 500, {{500, 20}, {{0, 0}, {47, 0}, {94, 0}}}},
        {"width 0: a row each", threeOf(40, 20), 0, {{0, 74}, {{0, 0}, {0, 27}, {0, 54}}}},
        {"no limit: one row, a spacing after each",
         threeOf(40, 20),
         std::nullopt,
         {{141, 20}, {{0, 0}, {47, 0}, {94, 0}}}},
        {"no items", {}, 100, {{100, 0}, {}}},
        {"no items, no limit", {}, std::nullopt, {{0, 0}, {}}},
        {"a wide first item sticks out, a wide later one moves first",
         {QSize(150, 10), QSize(30, 10), QSize(150, 10)},
         100,
         {{100, 44}, {{0, 0}, {0, 17}, {0, 34}}}},
        {"rows start below their tallest item",
         {QSize(40, 10), QSize(40, 30), QSize(40, 10)},
         100,
         {{100, 47}, {{0, 0}, {47, 0}, {0, 37}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without a limit the width counts a spacing after each item: 3 times 47 is 141. A wide
        // first item stays on its row past the limit, and a row starts 7 below its tallest
        // predecessor: 30 plus 7 is 37.
        const Arrangement arranged = FlowLayout::arrange(c.sizes, 7, c.maxWidth);
        EXPECT_EQ(arranged.size, c.expected.size);
        EXPECT_EQ(arranged.points, c.expected.points);
    }
}

TEST(FlowLayoutTest, TheLayoutPlacesItsWidgetsWhereTheArrangementSays)
{
    QWidget host;
    auto *layout = new FlowLayout(&host, 7, 7);
    layout->setContentsMargins(10, 10, 10, 10);
    QList<QWidget *> chips;
    for (int i = 0; i < 3; ++i) {
        auto *chip = new QWidget;
        chip->setFixedSize(40, 20);
        layout->addWidget(chip);
        chips.append(chip);
    }
    // Width 120 leaves 100 inside the margins, where the arrangement is 47 high; adding 20 of
    // margins gives 67.
    EXPECT_EQ(layout->heightForWidth(120), 47 + 20);
    layout->setGeometry(QRect(0, 0, 120, 67));
    // Every arranged point is offset by the left and top margins of 10.
    EXPECT_EQ(chips.at(0)->geometry(), QRect(10, 10, 40, 20));
    EXPECT_EQ(chips.at(1)->geometry(), QRect(57, 10, 40, 20));
    EXPECT_EQ(chips.at(2)->geometry(), QRect(10, 37, 40, 20));
    // One line without a spacing after its last chip.
    EXPECT_EQ(layout->sizeHint(), QSize(134 + 20, 20 + 20));
}
