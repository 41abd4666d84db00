#pragma once

#include <QDateTime>
#include <QString>

// "3 分钟前", "2 小时前", "5 天前"…: the time from `date` to `now` in the largest whole unit;
// "刚刚" for a date in the future.
namespace RelativeDate {

QString text(const QDateTime &date, const QDateTime &now);

} // namespace RelativeDate
