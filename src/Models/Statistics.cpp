/*
 * Gives each statistics period its stored raw value and its one-character picker title.
 */
#include "Models/Statistics.h"

// Any value outside the three cases yields an empty string.
QString rawValue(StatisticsPeriod period)
{
    switch (period) {
    case StatisticsPeriod::daily: return QStringLiteral("daily");
    case StatisticsPeriod::weekly: return QStringLiteral("weekly");
    case StatisticsPeriod::monthly: return QStringLiteral("monthly");
    }
    return {};
}

QString title(StatisticsPeriod period)
{
    switch (period) {
    case StatisticsPeriod::daily: return QStringLiteral("日");
    case StatisticsPeriod::weekly: return QStringLiteral("周");
    case StatisticsPeriod::monthly: return QStringLiteral("月");
    }
    return {};
}
