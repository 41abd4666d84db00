#include "Models/StoredJson.h"

#include <cctype>
#include <cmath>

namespace StoredJson {

namespace {
// 2001-01-01T00:00:00Z in seconds since the Unix epoch.
constexpr double referenceDateOffset = 978307200.0;
} // namespace

double secondsSinceReferenceDate(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0 - referenceDateOffset;
}

std::optional<QDateTime> storedDate(double seconds)
{
    const double msecs = std::round((seconds + referenceDateOffset) * 1000.0);
    // Converting a double outside the 64-bit range is undefined, so the range is checked
    // on the double first (the bound stays below 2^63, which a double holds exactly).
    constexpr double limit = 9.2e18;
    if (!std::isfinite(msecs) || msecs < -limit || msecs > limit)
        return std::nullopt;
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QDateTime dateFromSecondsSinceReferenceDate(double seconds)
{
    return storedDate(seconds).value_or(QDateTime());
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar ch = text.at(index);
        const bool hyphenPlace = index == 8 || index == 13 || index == 18 || index == 23;
        if (hyphenPlace ? ch != u'-' : !isxdigit(ch.unicode() < 128 ? ch.toLatin1() : 'x'))
            return std::nullopt;
    }
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

} // namespace StoredJson
