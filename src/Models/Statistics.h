#pragma once

#include "Models/EnumCoding.h"

#include <QList>
#include <QString>

// The periods of the team statistics' picker. Raw values "daily", "weekly", "monthly".
enum class StatisticsPeriod { daily, weekly, monthly };

QString rawValue(StatisticsPeriod period);
template<> inline QList<StatisticsPeriod> allCases<StatisticsPeriod>()
{
    return {StatisticsPeriod::daily, StatisticsPeriod::weekly, StatisticsPeriod::monthly};
}
// "日", "周", "月".
QString title(StatisticsPeriod period);

// One row of the contributor ranking.
struct Contributor
{
    QString id;
    QString username;
    // The avatar's address; may be empty.
    QString avatarURL;
    qint64 commitsCount = 0;
    qint64 reviewsCount = 0;
    qint64 linesAdded = 0;
    qint64 linesRemoved = 0;

    bool operator==(const Contributor &) const = default;
};

// One bar of the activity trend.
struct ActivityData
{
    QString id;
    QString label;
    qint64 value = 0;

    bool operator==(const ActivityData &) const = default;
};
