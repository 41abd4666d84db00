/*
 * Turns the time from one moment to another into a short Chinese phrase in its largest whole unit,
 * truncating every count, so 119 seconds reads "1 分钟前".
 */
#include "Views/Common/RelativeDate.h"

namespace RelativeDate {

QString text(const QDateTime &date, const QDateTime &now)
{
    const qint64 seconds = date.secsTo(now);
    if (seconds < 0)
        return QStringLiteral("刚刚");
    if (seconds < 60)
        return QStringLiteral("%1 秒前").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 分钟前").arg(seconds / 60);
    if (seconds < 86400)
        return QStringLiteral("%1 小时前").arg(seconds / 3600);
    const qint64 days = seconds / 86400;
    if (days < 30)
        return QStringLiteral("%1 天前").arg(days);
    // Months are counted as 30-day blocks, so 364 days gives "12 个月前" and 365 days gives "1 年前".
    if (days < 365)
        return QStringLiteral("%1 个月前").arg(days / 30);
    return QStringLiteral("%1 年前").arg(days / 365);
}

} // namespace RelativeDate
