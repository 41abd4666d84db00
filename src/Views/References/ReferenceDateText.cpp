#include "Views/References/ReferenceDateText.h"

#include <QLocale>
#include <QRegularExpression>

namespace ReferenceDateText {

namespace {

// The locale's long date without the weekday ("2024年3月1日", "March 1, 2024").
QString longDateFormat(const QLocale &locale)
{
    static const QRegularExpression weekday(QStringLiteral("[,，\\s]*d{3,4}[,，\\s]*"));
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Keep one separator when the weekday sat between two fields.
    const QRegularExpressionMatch match = weekday.match(format);
    if (!match.hasMatch())
        return format;
    const bool between = match.capturedStart() > 0 && match.capturedEnd() < format.size();
    format.replace(match.capturedStart(), match.capturedLength(), between ? QStringLiteral(" ") : QString());
    return format.trimmed();
}

} // namespace

QString longDateShortTime(const QDateTime &date)
{
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), longDateFormat(locale)) + u' ' + locale.toString(local.time(), QLocale::ShortFormat);
}

QString shortDateShortTime(const QDateTime &date)
{
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), QLocale::ShortFormat) + u' ' + locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace ReferenceDateText
