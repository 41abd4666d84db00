#pragma once

#include "Models/Statistics.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The statistics screen's figures. It reaches no data: each load fills it with a generated
// sample after half a second. Loads are never cancelled or merged; each publishes its own
// sample and ends the loading state when it ends.
class StatisticsViewModel : public QObject
{
    Q_OBJECT
public:
    struct TeamOverview
    {
        qint64 totalCommits = 0;
        qint64 totalReviews = 0;
        qint64 totalMerges = 0;
        qint64 activeMembers = 0;

        bool operator==(const TeamOverview &) const = default;
    };

    struct Dependencies
    {
        // A number drawn uniformly from the closed range. None: the system's random source.
        std::function<qint64(qint64 lowest, qint64 highest)> random;
    };

    explicit StatisticsViewModel(Dependencies dependencies = {}, QObject *parent = nullptr);

    const std::optional<TeamOverview> &overview() const { return m_overview; }
    const QList<Contributor> &contributors() const { return m_contributors; }
    const QList<ActivityData> &activityData() const { return m_activityData; }
    bool isLoading() const { return m_isLoading; }

    // Starts a load and returns at once.
    void loadStatistics(StatisticsPeriod period);

    // The three sample contributors every load shows.
    static QList<Contributor> sampleContributors();

signals:
    void overviewChanged();
    void contributorsChanged();
    void activityDataChanged();
    void isLoadingChanged();

private:
    void finishLoad();

    Dependencies m_dependencies;
    std::optional<TeamOverview> m_overview;
    QList<Contributor> m_contributors;
    QList<ActivityData> m_activityData;
    bool m_isLoading = false;
};
