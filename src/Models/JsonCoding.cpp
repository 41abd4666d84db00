/*
 * Implements the readers declared in JsonCoding.h. A JsonValueReader checks its value's type,
 * converts it, and throws JsonDecodingError with the key path built from its chain of JsonPathStep
 * parents. A JsonObjectReader hands out member readers whose steps point back at its own. Dates
 * come in two forms: stored seconds, converted through StoredJson, and host text, read by a strict
 * internet date-time parser private to this file. The JsonCoding functions turn bytes into the
 * top-level value these readers start from, and turn values back into compact text.
 */
#include "Models/JsonCoding.h"

#include "Models/StoredJson.h"
#include "Models/WebAddress.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <limits>

JsonDecodingError::JsonDecodingError(Kind kind, QString path, QString detail)
    : m_kind(kind)
    , m_path(std::move(path))
    , m_detail(std::move(detail))
{
}

QString JsonDecodingError::localizedDescription() const
{
    // The top-level value has an empty path, so messages name it with a fixed word instead of
    // leaving a gap.
    const QString where = m_path.isEmpty() ? QStringLiteral("（顶层）") : m_path;
    switch (m_kind) {
    case Kind::invalidJson: return QStringLiteral("不是有效的 JSON");
    case Kind::missingKey: return QStringLiteral("缺少字段 ") + where;
    case Kind::typeMismatch: return QStringLiteral("字段 ") + where + QStringLiteral(" 类型不符");
    case Kind::invalidValue:
        // A reader that passed its own text (an unknown enum value, a bad date, a bad URL) gets
        // that text unchanged; only a bare failure falls back to the generic wording.
        return m_detail.isEmpty() ? QStringLiteral("字段 ") + where + QStringLiteral(" 的值无效") : m_detail;
    }
    return {};
}

QString JsonPathStep::text() const
{
    // The path is built recursively from the root. Key "number" under parent "id" gives
    // "id.number", and index 2 followed by key "headRefName" gives "[2].headRefName". The root
    // step (no key, index -1) adds nothing, so the top level reads as empty.
    QString prefix = parent ? parent->text() : QString();
    if (index >= 0)
        return prefix + u'[' + QString::number(index) + u']';
    if (key.isEmpty())
        return prefix;
    return prefix.isEmpty() ? QString(key) : prefix + u'.' + key;
}

void JsonValueReader::fail(JsonDecodingError::Kind kind, const QString &detail) const
{
    throw JsonDecodingError(kind, path(), detail);
}

void JsonValueReader::failType() const
{
    // A missing or null member reports missingKey even though a type was asked for, so an absent
    // value never shows up as a type mismatch.
    fail(isAbsent() ? JsonDecodingError::Kind::missingKey : JsonDecodingError::Kind::typeMismatch);
}

void JsonValueReader::expectType(bool matches) const
{
    if (!matches)
        failType();
}

QString JsonValueReader::unknownValueText(const QString &raw) const
{
    return QStringLiteral("字段 ") + path() + QStringLiteral(" 的值无法识别：") + raw;
}

QString JsonValueReader::string() const
{
    expectType(m_value.isString());
    return m_value.toString();
}

bool JsonValueReader::boolean() const
{
    expectType(m_value.isBool());
    return m_value.toBool();
}

double JsonValueReader::number() const
{
    expectType(m_value.isDouble());
    return m_value.toDouble();
}

qint64 JsonValueReader::integer() const
{
    expectType(m_value.isDouble());
    // toInteger answers its default for a fraction or a number out of range; two different
    // defaults tell that apart from a stored value that happens to equal one of them.
    const qint64 low = m_value.toInteger(std::numeric_limits<qint64>::min());
    const qint64 high = m_value.toInteger(std::numeric_limits<qint64>::max());
    // Example: 7 stored as a double gives 7 under both defaults and is returned. 2.5 gives the
    // minimum and the maximum, which differ, so it fails as typeMismatch instead of being
    // truncated.
    if (low != high)
        fail(JsonDecodingError::Kind::typeMismatch);
    return low;
}

QUuid JsonValueReader::uuid() const
{
    const QString text = string();
    if (const std::optional<QUuid> id = StoredJson::uuidFromText(text))
        return *id;
    fail(JsonDecodingError::Kind::invalidValue, unknownValueText(text));
}

QDateTime JsonValueReader::storedDate() const
{
    // number() runs first, so a non-number fails as a type problem. A number that StoredJson
    // cannot turn into a date fails as invalidValue with a range message.
    if (const std::optional<QDateTime> date = StoredJson::storedDate(number()))
        return *date;
    fail(JsonDecodingError::Kind::invalidValue, QStringLiteral("字段 ") + path() + QStringLiteral(" 的日期超出范围"));
}

namespace {

// Reads `count` ASCII digits at `at`; -1 when any is missing.
int dateDigits(const QString &text, qsizetype at, int count)
{
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t ch = text.at(at + i).unicode();
        if (ch < u'0' || ch > u'9')
            return -1;
        value = value * 10 + (ch - u'0');
    }
    return value;
}

bool hasAt(const QString &text, qsizetype at, char16_t ch)
{
    return at < text.size() && text.at(at).unicode() == ch;
}

// Exactly the internet date-time form: QDateTime's own ISO reading also takes a bare date
// or a time without a zone, which hosts never mean.
std::optional<QDateTime> parseInternetDateTime(const QString &text)
{
    // All six fields are read before any separator is checked. Any -1, or a wrong character at 4,
    // 7, 10, 13 or 16, rejects the text, so the first 19 characters must be exactly those digits
    // and separators.
    const int year = dateDigits(text, 0, 4);
    const int month = dateDigits(text, 5, 2);
    const int day = dateDigits(text, 8, 2);
    const int hour = dateDigits(text, 11, 2);
    const int minute = dateDigits(text, 14, 2);
    const int second = dateDigits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || !hasAt(text, 4, u'-')
        || !hasAt(text, 7, u'-') || !hasAt(text, 10, u'T') || !hasAt(text, 13, u':') || !hasAt(text, 16, u':'))
        return std::nullopt;
    qsizetype at = 19;
    int msec = 0;
    if (hasAt(text, at, u'.')) {
        ++at;
        const qsizetype fractionStart = at;
        // The fraction digits are weighted 100, 10, 1, then 0 by integer division. So ".5" gives
        // 500 ms and ".123456" gives 123 ms: digits past the third are accepted but dropped.
        int scale = 100;
        while (at < text.size() && text.at(at).unicode() >= u'0' && text.at(at).unicode() <= u'9') {
            msec += (text.at(at).unicode() - u'0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == fractionStart)
            return std::nullopt;
    }
    int offsetSeconds = 0;
    if (hasAt(text, at, u'Z')) {
        ++at;
    } else if (hasAt(text, at, u'+') || hasAt(text, at, u'-')) {
        const int sign = text.at(at).unicode() == u'-' ? -1 : 1;
        const int offsetHours = dateDigits(text, at + 1, 2);
        const int offsetMinutes = dateDigits(text, at + 4, 2);
        if (offsetHours < 0 || offsetMinutes < 0 || !hasAt(text, at + 3, u':') || offsetHours > 23
            || offsetMinutes > 59)
            return std::nullopt;
        // Example: "+05:30" gives 5*3600 + 30*60 = 19800 seconds and "-05:30" gives -19800; at
        // then skips the six characters of the offset.
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        at += 6;
    } else {
        return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    // QDate and QTime do the calendar checks, so day 31 of a 30-day month or hour 24 fail here
    // even though they passed the digit checks.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Every host date leaves this reader in UTC, whatever offset it was written with.
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

} // namespace

QDateTime JsonValueReader::hostDate() const
{
    const QString text = string();
    if (const std::optional<QDateTime> date = parseInternetDateTime(text))
        return *date;
    fail(JsonDecodingError::Kind::invalidValue, QStringLiteral("无法解析日期 ") + text);
}

QUrl JsonValueReader::webURL() const
{
    const QString text = string();
    const QUrl url(text, QUrl::StrictMode);
    if (!isWebAddress(url))
        fail(JsonDecodingError::Kind::invalidValue,
             QStringLiteral("字段 ") + path() + QStringLiteral(" 不是有效的网址：") + text);
    return url;
}

QUrl JsonValueReader::absoluteURL() const
{
    const QString text = string();
    const QUrl url(text, QUrl::StrictMode);
    // Unlike webURL, any scheme is accepted here; only a valid, absolute form is required.
    if (!url.isValid() || url.isRelative())
        fail(JsonDecodingError::Kind::invalidValue,
             QStringLiteral("字段 ") + path() + QStringLiteral(" 不是有效的网址：") + text);
    return url;
}

JsonObjectReader JsonValueReader::object() const
{
    if (!m_value.isObject())
        failType();
    // The object reader keeps a copy of this reader's step, so its members' paths continue from
    // here. Its members point at that copy, so the object reader must outlive them.
    return JsonObjectReader(m_value.toObject(), m_step);
}

QJsonArray JsonValueReader::arrayValue() const
{
    if (!m_value.isArray())
        failType();
    return m_value.toArray();
}

JsonValueReader JsonObjectReader::operator[](QLatin1String key) const
{
    return JsonValueReader(m_object.value(key), {&m_step, key, -1});
}

std::optional<QUrl> JsonObjectReader::optionalWebURL(const char *key) const
{
    const JsonValueReader member = (*this)[key];
    if (member.isAbsent())
        return std::nullopt;
    // string() still throws for a present value that is not text, but an empty or non-web string
    // just becomes none.
    const QUrl url(member.string(), QUrl::StrictMode);
    if (!isWebAddress(url))
        return std::nullopt;
    return url;
}

namespace JsonCoding {

QJsonValue parse(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // The parser's own offset and message are dropped: the thrown error has an empty path and no
    // detail.
    if (error.error != QJsonParseError::NoError)
        throw JsonDecodingError(JsonDecodingError::Kind::invalidJson, QString());
    if (document.isArray())
        return document.array();
    return document.object();
}

QJsonValue parseArrayOrNothing(const QByteArray &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    // A parse failure and an object both become Undefined, which decodeLenientList treats as "not
    // a list".
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(QJsonValue::Undefined);
}

QByteArray compact(const QJsonValue &value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

double storedDate(const QDateTime &date)
{
    return StoredJson::secondsSinceReferenceDate(date);
}

} // namespace JsonCoding
