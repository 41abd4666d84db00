#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// A date told relative to now as the Chinese locale says it, with the named forms where the
// language has them and full unit names: "现在", "12秒钟前", "5分钟后", "3小时前", "昨天",
// "前天", "明天", "4天前", "上周", "3周前", "下个月", "5个月前", "去年", "2年后".
//
// The unit is the largest whole one between the two moments (calendar years and months,
// then weeks of seven days, days, hours, minutes, seconds), counted in the clock's zone,
// so 25 hours ago is "昨天" and 23 hours ago "23小时前".
class RelativeTimeFormatter
{
public:
    using Clock = std::function<QDateTime()>;

    // Without a clock: the current time.
    explicit RelativeTimeFormatter(Clock clock = {});

    // Empty for an invalid date.
    QString text(const QDateTime &date) const;
    QString text(const QDateTime &date, const QDateTime &now) const;

private:
    Clock m_clock;
};
