#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// Conventions of every stored JSON form: dates as seconds since 2001-01-01 00:00:00 UTC
// (a double with fraction), identifiers as upper-case hyphenated UUID text.
namespace StoredJson {

double secondsSinceReferenceDate(const QDateTime &date);
// Nothing for a number no date can hold (out of the millisecond range, or not finite).
std::optional<QDateTime> storedDate(double seconds);
// The same, with an invalid date for a number no date can hold.
QDateTime dateFromSecondsSinceReferenceDate(double seconds);

QString uuidText(const QUuid &id);
// Exactly 8-4-4-4-12 hexadecimal digits, either letter case; no braces.
std::optional<QUuid> uuidFromText(const QString &text);

} // namespace StoredJson
