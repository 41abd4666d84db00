/*
 * Drives the statistics view with a view model whose random draws come from a seeded
 * QRandomGenerator, so one seed always yields the same numbers. Each test shows the view and waits
 * for the model to stop loading. It then compares the view's widgets with the model's data: the
 * card values, activity bars, rank labels and contributor labels. The first test also checks the
 * state before the first load ends. The last test clicks two periods in a row to check how two
 * overlapping loads end.
 */
#include "Views/Settings/StatisticsView.h"

#include "Support/AwaitFuture.h"
#include "Utilities/ColorPalette.h"
#include "ViewModels/StatisticsViewModel.h"
#include "Views/Common/SegmentedControl.h"
#include "Views/Common/Spinner.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A view model whose numbers come from a seeded generator, so a failing draw repeats.
StatisticsViewModel *seededModel(quint32 seed)
{
    // Held by shared_ptr because the lambda handed to the model outlives this function; every copy
    // of the lambda then draws from the same generator state, so successive draws differ.
    auto generator = std::make_shared<QRandomGenerator>(seed);
    // QRandomGenerator::bounded excludes its upper bound, so the +1 makes the range inclusive: a
    // draw asked for 100..500 can return 500.
    return new StatisticsViewModel(
        {[generator](qint64 lowest, qint64 highest) { return generator->bounded(lowest, highest + 1); }});
}

// isVisibleTo is measured against root, so a label inside a hidden container is skipped even
// though its own visible flag is set. Texts are collected in findChildren order.
QStringList statisticsTexts(const QWidget &root)
{
    QStringList shown;
    for (QLabel *label : root.findChildren<QLabel *>()) {
        if (label->isVisibleTo(&root))
            shown << label->text();
    }
    return shown;
}

} // namespace

TEST(StatisticsViewTest, BeforeTheFirstLoadEndsTheCardsReadZeroAndThenTheSampleIsInRange)
{
    // Three seeds so the range checks below hold for more than one draw; SCOPED_TRACE names the
    // seed of a failing pass.
    for (quint32 seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        StatisticsView view(seededModel(seed));
        view.resize(720, 480);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        StatisticsViewModel &model = *view.viewModel();
        // Checked right after show, while the first load is still running: every card reads 0, the
        // spinner sits directly in the contributor area, and the activity area's parent shows the
        // empty-data text.
        EXPECT_TRUE(model.isLoading());
        EXPECT_EQ(view.selectedPeriod(), StatisticsPeriod::weekly);
        // Index 1 of the picker is the weekly segment; the click test below uses segment 2 for
        // monthly.
        EXPECT_EQ(view.periodPicker()->currentIndex(), 1);
        for (QLabel *value : view.cardValues())
            EXPECT_EQ(value->text(), QStringLiteral("0"));
        EXPECT_EQ(view.contributorArea(), view.contributorSpinner()->parentWidget());
        EXPECT_TRUE(statisticsTexts(*view.activityArea()->parentWidget()).contains(QStringLiteral("暂无数据")));

        // From here the overview exists and each figure stays inside its drawn range.
        ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
        ASSERT_TRUE(model.overview());
        const auto &overview = *model.overview();
        EXPECT_GE(overview.totalCommits, 100);
        EXPECT_LE(overview.totalCommits, 500);
        EXPECT_GE(overview.totalReviews, 20);
        EXPECT_LE(overview.totalReviews, 100);
        EXPECT_GE(overview.totalMerges, 10);
        EXPECT_LE(overview.totalMerges, 50);
        EXPECT_GE(overview.activeMembers, 5);
        EXPECT_LE(overview.activeMembers, 20);
        // Card 0 shows the commit total and card 3 the active members.
        EXPECT_EQ(view.cardValues().at(0)->text(), QString::number(overview.totalCommits));
        EXPECT_EQ(view.cardValues().at(3)->text(), QString::number(overview.activeMembers));

        // Bars left to right, D1 to D7, each twice its value tall on one bottom line.
        const auto bars = view.activityBars()->bars();
        ASSERT_EQ(bars.size(), 7);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(bars.at(i).first, u'D' + QString::number(i + 1));
            // Heights of 20..100 at twice the value mean each activity value was drawn from
            // 10..50.
            EXPECT_EQ(bars.at(i).second.height(), 2 * model.activityData().at(i).value);
            EXPECT_GE(bars.at(i).second.height(), 20);
            EXPECT_LE(bars.at(i).second.height(), 100);
            EXPECT_EQ(bars.at(i).second.width(), 20);
            // Every bar shares the first bar's bottom, so the chart is bottom-aligned.
            EXPECT_EQ(bars.at(i).second.bottom(), bars.at(0).second.bottom());
            // QRect::right() is the last pixel column, so left >= right + 4 leaves at least three
            // empty columns between neighbouring bars.
            if (i > 0)
                EXPECT_GE(bars.at(i).second.left(), bars.at(i - 1).second.right() + 4);
        }
        // Once loaded, the activity area is the bar chart itself and no longer the empty-data
        // placeholder.
        EXPECT_EQ(view.activityArea(), view.activityBars());
    }
}

TEST(StatisticsViewTest, TheRankingShowsTheSampleWithTheFirstThreeRanksInTheirColours)
{
    StatisticsView view(seededModel(3));
    view.resize(1100, 720);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(waitUntil([&] { return !view.viewModel()->isLoading(); }));

    const QList<QLabel *> ranks = view.rankLabels();
    ASSERT_EQ(ranks.size(), 3);
    // Ranks 1, 2 and 3 take yellow, gray and orange in that order. Each colour is resolved against
    // the label's own palette before it is compared.
    const AppColor *colours[] = {&ColorPalette::systemYellow(), &ColorPalette::systemGray(),
                                 &ColorPalette::systemOrange()};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ranks.at(i)->text(), u'#' + QString::number(i + 1));
        EXPECT_EQ(ranks.at(i)->palette().color(QPalette::WindowText), colours[i]->resolve(ranks.at(i)->palette()));
    }
    const QStringList shown = statisticsTexts(*view.contributorArea());
    // These numbers are fixed and do not depend on the seed: the contributors are the model's
    // sample list, as the last check confirms.
    for (const char *expected : {"1234", "567", "45", "12", "987", "321"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(view.viewModel()->contributors(), StatisticsViewModel::sampleContributors());
}

TEST(StatisticsViewTest, LoadsAreNeverCancelledAndTheFirstToEndStopsTheIndicator)
{
    StatisticsView view(seededModel(11));
    view.resize(720, 480);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    StatisticsViewModel &model = *view.viewModel();
    ASSERT_TRUE(waitUntil([&] { return !model.isLoading(); }));
    // The spy is created after the first load has ended, so it counts only the two loads started
    // by the clicks below.
    QSignalSpy overviews(&model, &StatisticsViewModel::overviewChanged);
    // What stands when the indicator first goes (both loads may end in one turn of the loop).
    int samplesAtFirstEnd = -1;
    std::optional<StatisticsViewModel::TeamOverview> first;
    QObject::connect(&model, &StatisticsViewModel::isLoadingChanged, &model, [&] {
        // The samplesAtFirstEnd < 0 guard keeps only the first time the indicator goes off; later
        // transitions leave the recorded values alone.
        if (!model.isLoading() && samplesAtFirstEnd < 0) {
            samplesAtFirstEnd = int(overviews.count());
            first = model.overview();
        }
    });

    // Two periods picked one after the other: two loads.
    QTest::mouseClick(view.periodPicker()->segment(0), Qt::LeftButton);
    QTest::mouseClick(view.periodPicker()->segment(2), Qt::LeftButton);
    // Segment 2 is the monthly period; the first click's load is still running when the second
    // click starts another.
    EXPECT_EQ(view.selectedPeriod(), StatisticsPeriod::monthly);
    EXPECT_TRUE(model.isLoading());
    // Both loads deliver an overview, so neither was cancelled by the other.
    ASSERT_TRUE(waitUntil([&] { return overviews.count() == 2; }));
    // When the indicator first went off, exactly one overview had landed. The first load to end
    // stopped it, although the second was still running.
    EXPECT_EQ(samplesAtFirstEnd, 1);
    ASSERT_TRUE(first);
    EXPECT_FALSE(model.isLoading());
    // After loading, each rank label sits two widget levels below the contributor area.
    EXPECT_EQ(view.contributorArea(), view.rankLabels().at(0)->parentWidget()->parentWidget());
    // The cards show the latest overview, not the one current when the indicator first stopped.
    EXPECT_EQ(view.cardValues().at(0)->text(), QString::number(model.overview()->totalCommits));
    // Each load draws anew.
    EXPECT_NE(*model.overview(), *first);
}
