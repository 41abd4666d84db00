/*
 * Produces sample team statistics. loadStatistics raises isLoading, and half a second later the
 * view model's own timer runs finishLoad. finishLoad fills the overview, the fixed contributor
 * list and seven activity entries from the random source, then lowers the flag. The period passed
 * in is not used.
 */
#include "ViewModels/StatisticsViewModel.h"

#include "Platform/Published.h"

#include <QRandomGenerator>
#include <QTimer>

StatisticsViewModel::StatisticsViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    if (!m_dependencies.random)
        m_dependencies.random = [](qint64 lowest, qint64 highest) {
            // bounded excludes its upper end, so highest + 1 makes both ends reachable: draw(10,
            // 50) yields 10 through 50.
            return QRandomGenerator::global()->bounded(lowest, highest + 1);
        };
}

QList<Contributor> StatisticsViewModel::sampleContributors()
{
    return {
        {QStringLiteral("1"), QStringLiteral("张伟"), QString(), 45, 12, 1234, 567},
        {QStringLiteral("2"), QStringLiteral("李娜"), QString(), 38, 15, 987, 432},
        {QStringLiteral("3"), QStringLiteral("王芳"), QString(), 32, 8, 654, 321},
    };
}

void StatisticsViewModel::loadStatistics(StatisticsPeriod)
{
    publish(this, m_isLoading, true, &StatisticsViewModel::isLoadingChanged);
    // Owned by the view model, so a load ends with it; otherwise nothing stops one.
    QTimer::singleShot(500, this, &StatisticsViewModel::finishLoad);
}

void StatisticsViewModel::finishLoad()
{
    const auto &draw = m_dependencies.random;
    TeamOverview overview;
    overview.totalCommits = draw(100, 500);
    overview.totalReviews = draw(20, 100);
    overview.totalMerges = draw(10, 50);
    overview.activeMembers = draw(5, 20);
    publishAlways(this, m_overview, std::optional<TeamOverview>(overview), &StatisticsViewModel::overviewChanged);
    publishAlways(this, m_contributors, sampleContributors(), &StatisticsViewModel::contributorsChanged);
    QList<ActivityData> activity;
    // Entries get ids "0" to "6" and labels "D1" to "D7", each with a count from 10 to 50.
    for (int i = 0; i < 7; ++i)
        activity.append({QString::number(i), u'D' + QString::number(i + 1), draw(10, 50)});
    publishAlways(this, m_activityData, activity, &StatisticsViewModel::activityDataChanged);
    publishAlways(this, m_isLoading, false, &StatisticsViewModel::isLoadingChanged);
}
