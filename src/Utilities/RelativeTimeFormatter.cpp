/*
 * Turns the gap between a date and now into one relative phrase. text(date) takes now from the
 * injected clock, or the system time when none was given, and hands both to text(date, now). That
 * overload orders the two moments, moves them into the zone of now, then tries calendar years,
 * calendar months, weeks, days, hours, minutes and seconds. It returns at the first unit with a
 * non-zero count.
 */
#include "Utilities/RelativeTimeFormatter.h"

#include <QTimeZone>

namespace {

// The largest whole number of calendar steps (`step(from, n)`) from `from` that stays at or
// before `to`.
template<typename Step> qint64 wholeSteps(const QDateTime &from, const QDateTime &to, Step step)
{
    // Each trial steps from the original `from` instead of chaining steps, so month-end clamping
    // does not pile up: from 31 Jan, steps of 1 and 2 months give the end of February and 31 Mar.
    qint64 count = 0;
    while (step(from, int(count + 1)) <= to)
        ++count;
    return count;
}

QString counted(qint64 count, bool past, const char *unit)
{
    return QString::number(count) + QString::fromUtf8(unit) + (past ? QStringLiteral("前") : QStringLiteral("后"));
}

} // namespace

RelativeTimeFormatter::RelativeTimeFormatter(Clock clock)
    : m_clock(std::move(clock))
{
}

QString RelativeTimeFormatter::text(const QDateTime &date) const
{
    return text(date, m_clock ? m_clock() : QDateTime::currentDateTime());
}

QString RelativeTimeFormatter::text(const QDateTime &date, const QDateTime &now) const
{
    if (!date.isValid() || !now.isValid())
        return {};
    // Equal moments are not past, so they pass every unit with a zero count and end at the "now"
    // text.
    const bool past = date < now;
    // Both in the zone of `now`, so calendar steps follow its days and months.
    const QDateTime from = (past ? date : now).toTimeZone(now.timeZone());
    const QDateTime to = (past ? now : date).toTimeZone(now.timeZone());

    if (const qint64 years = wholeSteps(from, to, [](const QDateTime &d, int n) { return d.addYears(n); })) {
        if (years == 1)
            return past ? QStringLiteral("去年") : QStringLiteral("明年");
        return counted(years, past, "年");
    }
    if (const qint64 months = wholeSteps(from, to, [](const QDateTime &d, int n) { return d.addMonths(n); })) {
        if (months == 1)
            return past ? QStringLiteral("上个月") : QStringLiteral("下个月");
        return counted(months, past, "个月");
    }
    // Below a calendar month only elapsed seconds count. From 30 Jan to 28 Feb is under a month,
    // so 29 days gives 4 weeks.
    const qint64 seconds = from.secsTo(to);
    const qint64 days = seconds / 86400;
    if (days >= 7) {
        const qint64 weeks = days / 7;
        if (weeks == 1)
            return past ? QStringLiteral("上周") : QStringLiteral("下周");
        return counted(weeks, past, "周");
    }
    if (days == 1)
        return past ? QStringLiteral("昨天") : QStringLiteral("明天");
    if (days == 2)
        return past ? QStringLiteral("前天") : QStringLiteral("后天");
    if (days > 2)
        return counted(days, past, "天");
    if (seconds >= 3600)
        return counted(seconds / 3600, past, "小时");
    if (seconds >= 60)
        return counted(seconds / 60, past, "分钟");
    if (seconds >= 1)
        return counted(seconds, past, "秒钟");
    return QStringLiteral("现在");
}
