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
