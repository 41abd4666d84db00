/*
 * Formats reference dates in the default QLocale after converting them to local time. The cache
 * stores short texts by instant, so a date that repeats is formatted once.
 */
#include "Views/References/ReferenceDateText.h"

#include <QLocale>
#include <QRegularExpression>

namespace ReferenceDateText {

namespace {

// The locale's long date without the weekday ("2024年3月1日", "March 1, 2024").
QString longDateFormat(const QLocale &locale)
{
    // Matches a ddd or dddd weekday token together with any commas, full-width commas or spaces
    // around it; only the first match is replaced.
    static const QRegularExpression weekday(QStringLiteral("[,，\\s]*d{3,4}[,，\\s]*"));
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Keep one separator when the weekday sat between two fields.
    const QRegularExpressionMatch match = weekday.match(format);
    if (!match.hasMatch())
        return format;
    // For "dddd, MMMM d, yyyy" the match "dddd, " starts at 0, so it is dropped with no separator,
    // leaving "MMMM d, yyyy". A weekday with fields on both sides becomes one space.
    const bool between = match.capturedStart() > 0 && match.capturedEnd() < format.size();
    format.replace(match.capturedStart(), match.capturedLength(), between ? QStringLiteral(" ") : QString());
    return format.trimmed();
}

} // namespace

QString longDateShortTime(const QDateTime &date)
{
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), longDateFormat(locale)) + u' '
        + locale.toString(local.time(), QLocale::ShortFormat);
}

QString shortDateShortTime(const QDateTime &date)
{
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), QLocale::ShortFormat) + u' '
        + locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace ReferenceDateText

QString ReferenceDateCache::shortDateShortTime(const QDateTime &date)
{
    // Keyed by instant. The same moment given in another time zone maps to the same key and, since
    // the text shows local time, to the same text.
    const qint64 key = date.toMSecsSinceEpoch();
    const auto found = m_texts.constFind(key);
    if (found != m_texts.constEnd())
        return *found;
    // Bounded: a long session of fetches starts over now and then.
    if (m_texts.size() > 100000)
        m_texts.clear();
    // After a clear, the cache refills one date at a time as rows ask for them.
    const QString text = ReferenceDateText::shortDateShortTime(date);
    m_texts.insert(key, text);
    return text;
}
