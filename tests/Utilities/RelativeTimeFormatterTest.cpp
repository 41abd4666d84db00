/*
 * Checks RelativeTimeFormatter, which turns the gap between a date and now into Chinese relative
 * text for both past and future dates. Near gaps use named forms, such as yesterday or last month,
 * and larger gaps use a count with a unit, rounded down. An invalid date gives an empty string.
 * Without an explicit now, the formatter asks the injected clock and counts calendar units in that
 * clock's time zone.
 */
#include "Utilities/RelativeTimeFormatter.h"

#include <QTimeZone>

#include <gtest/gtest.h>

TEST(RelativeTimeFormatterTest, NamedFormsAndFullUnitsBothWays)
{
    // A fixed "now" keeps every case independent of the real clock.
    const QDateTime now(QDate(2024, 5, 15), QTime(12, 0), Qt::UTC);
    struct Case
    {
        const char *name;
        QDateTime date;
        const char *expected;
    };
    const Case cases[] = {
        {"same moment", now, "现在"},
        {"half a second", now.addMSecs(-500), "现在"},
        {"seconds", now.addSecs(-12), "12秒钟前"},
        {"seconds ahead", now.addSecs(12), "12秒钟后"},
        {"minutes", now.addSecs(-5 * 60 - 59), "5分钟前"},
        {"hours", now.addSecs(-3 * 3600), "3小时前"},
        {"23 hours is still hours", now.addSecs(-23 * 3600), "23小时前"},
        {"25 hours is yesterday", now.addSecs(-25 * 3600), "昨天"},
        {"tomorrow", now.addDays(1), "明天"},
        {"two days ago", now.addDays(-2), "前天"},
        {"two days ahead", now.addDays(2), "后天"},
        {"days", now.addDays(-4), "4天前"},
        {"a week", now.addDays(-8), "上周"},
        {"next week", now.addDays(7), "下周"},
        {"weeks", now.addDays(-20), "2周前"},
        {"a month", now.addMonths(-1), "上个月"},
        {"next month", now.addMonths(1).addDays(3), "下个月"},
        {"months", now.addMonths(-5), "5个月前"},
        {"a year", now.addYears(-1).addMonths(-3), "去年"},
        {"next year", now.addYears(1), "明年"},
        {"years", now.addYears(-2), "2年前"},
        {"years ahead", now.addYears(2).addDays(1), "2年后"},
    };
    const RelativeTimeFormatter formatter;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatter.text(c.date, now), QString::fromUtf8(c.expected));
    }
    // A default-constructed QDateTime is invalid and gives an empty string.
    EXPECT_EQ(formatter.text(QDateTime(), now), QString());
}

TEST(RelativeTimeFormatterTest, CountsInTheClocksZoneAndTakesTheInjectedClock)
{
    // 31 days back from 1 March is not yet a calendar month in a leap year's February.
    const QDateTime march(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
    // The lambda stands in as the clock, so text(date) with no second argument measures from 1
    // March 2024.
    const RelativeTimeFormatter formatter([march] { return march; });
    // 29 days back is 1 February, exactly one calendar month, so the named month form applies; 28
    // days back is 2 February, which is still 4 weeks.
    EXPECT_EQ(formatter.text(march.addDays(-29)), "上个月");
    EXPECT_EQ(formatter.text(march.addDays(-28)), "4周前");
    // 90 seconds rounds down to 1 minute.
    EXPECT_EQ(formatter.text(march.addSecs(-90)), "1分钟前");

    // A date written in another zone is the same moment.
    const QDateTime tokyo = march.addDays(-1).toTimeZone(QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(formatter.text(tokyo), "昨天");
}
