#pragma once

#include <QDateTime>
#include <QString>

// Dates of references in the user's locale, in local time.
namespace ReferenceDateText {

// The long date with hours and minutes: "2024年3月1日 10:05".
QString longDateShortTime(const QDateTime &date);
// The short date with hours and minutes, for list rows: "2024/3/1 10:05".
QString shortDateShortTime(const QDateTime &date);

} // namespace ReferenceDateText

#include <QHash>

// The short texts of a list's dates, each made once: a list refreshed with mostly the same
// tips formats only the dates it has not seen (formatting is the dearest part of a row).
class ReferenceDateCache
{
public:
    QString shortDateShortTime(const QDateTime &date);

private:
    QHash<qint64, QString> m_texts;
};
