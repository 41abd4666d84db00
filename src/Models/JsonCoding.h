#pragma once

#include "Models/EnumCoding.h"
#include "Platform/AppError.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <type_traits>

// Reading and writing the program's JSON: stored forms (settings, caches) and what hosts print.
//
// A reader walks one value; the first problem throws JsonDecodingError naming the key path
// ("[2].headRefName", "id.number"), and nothing is defaulted or repaired. Callers that must
// keep going past a bad element (a remembered list) use JsonValueReader::lenientList, which
// skips the element and counts it.

class JsonDecodingError final : public AppErrorBase<JsonDecodingError>
{
public:
    enum class Kind { invalidJson, missingKey, typeMismatch, invalidValue };

    JsonDecodingError(Kind kind, QString path, QString detail = {});

    Kind kind() const { return m_kind; }
    // Empty for the top-level value.
    const QString &path() const { return m_path; }
    // "缺少字段 [2].headRefName", "字段 number 类型不符", "不是有效的 JSON", or the value's own
    // complaint ("无法解析日期 …").
    QString localizedDescription() const override;

private:
    Kind m_kind;
    QString m_path;
    QString m_detail;
};

// Where a reader stands. Each reader keeps its own step; the step's parent is the reader it
// came from, which must outlive it (readers live on the stack of the decoding call).
struct JsonPathStep
{
    const JsonPathStep *parent = nullptr;
    QLatin1String key{};
    qsizetype index = -1;

    QString text() const;
};

class JsonObjectReader;

class JsonValueReader
{
public:
    JsonValueReader(QJsonValue value, JsonPathStep step = {})
        : m_value(std::move(value))
        , m_step(step)
    {
    }

    const QJsonValue &value() const { return m_value; }
    QString path() const { return m_step.text(); }
    // Missing or null: how an absent optional reads.
    bool isAbsent() const { return m_value.isUndefined() || m_value.isNull(); }

    QString string() const;
    bool boolean() const;
    double number() const;
    // A whole number within the signed 64-bit range.
    qint64 integer() const;
    // Upper-case or lower-case 8-4-4-4-12 text.
    QUuid uuid() const;
    // Seconds since 2001-01-01 00:00:00 UTC as a number; a number no date can hold fails.
    QDateTime storedDate() const;
    // ISO 8601 as hosts print it: YYYY-MM-DDThh:mm:ss[.digits] and Z or ±hh:mm.
    QDateTime hostDate() const;
    // An absolute http or https address with a host; anything else fails.
    QUrl webURL() const;
    // A text that parses as an absolute URL (stored forms keep what they were given).
    QUrl absoluteURL() const;

    template<typename E> E enumeration() const
    {
        const QString raw = string();
        if (const std::optional<E> value = fromRawValue<E>(raw))
            return *value;
        fail(JsonDecodingError::Kind::invalidValue, unknownValueText(raw));
    }

    JsonObjectReader object() const;

    // Every element must read; one that does not fails the whole value.
    template<typename F>
    auto list(F &&read) const -> QList<std::decay_t<std::invoke_result_t<F &, const JsonValueReader &>>>
    {
        QList<std::decay_t<std::invoke_result_t<F &, const JsonValueReader &>>> result;
        const QJsonArray array = arrayValue();
        result.reserve(array.size());
        for (qsizetype index = 0; index < array.size(); ++index)
            result.append(std::invoke(read, JsonValueReader(array.at(index), {&m_step, {}, index})));
        return result;
    }

    // An element that does not read is skipped and counted; the others are kept in order.
    template<typename F>
    auto lenientList(F &&read, int *skipped = nullptr) const
        -> QList<std::decay_t<std::invoke_result_t<F &, const JsonValueReader &>>>
    {
        QList<std::decay_t<std::invoke_result_t<F &, const JsonValueReader &>>> result;
        int failures = 0;
        const QJsonArray array = arrayValue();
        for (qsizetype index = 0; index < array.size(); ++index) {
            try {
                result.append(std::invoke(read, JsonValueReader(array.at(index), {&m_step, {}, index})));
            } catch (const JsonDecodingError &) {
                ++failures;
            }
        }
        if (skipped)
            *skipped = failures;
        return result;
    }

    [[noreturn]] void fail(JsonDecodingError::Kind kind, const QString &detail = {}) const;

private:
    QJsonArray arrayValue() const;
    // Fails as missing when absent, as a type mismatch otherwise.
    [[noreturn]] void failType() const;
    void expectType(bool matches) const;
    QString unknownValueText(const QString &raw) const;

    QJsonValue m_value;
    JsonPathStep m_step;
};

class JsonObjectReader
{
public:
    explicit JsonObjectReader(QJsonObject object, JsonPathStep step = {})
        : m_object(std::move(object))
        , m_step(step)
    {
    }

    const QJsonObject &object() const { return m_object; }

    // The member under `key`; reading it as anything fails when it is missing or null.
    JsonValueReader operator[](QLatin1String key) const;
    JsonValueReader operator[](const char *key) const { return (*this)[QLatin1String(key)]; }

    // Nothing when the key is missing or null; a present value is read with `read` and must read.
    template<typename F>
    auto optional(const char *key, F &&read) const
        -> std::optional<std::decay_t<std::invoke_result_t<F &, const JsonValueReader &>>>
    {
        const JsonValueReader member = (*this)[key];
        if (member.isAbsent())
            return std::nullopt;
        return std::invoke(read, member);
    }

    // A web address from host data: none when missing, null, empty or not http(s) with a host
    // (gh prints "" for absent text fields); a value that is not text still fails.
    std::optional<QUrl> optionalWebURL(const char *key) const;

    template<typename F> auto required(const char *key, F &&read) const { return std::invoke(read, (*this)[key]); }

private:
    QJsonObject m_object;
    JsonPathStep m_step;
};

namespace JsonCoding {

// Parses text that must hold a JSON object or array; otherwise "不是有效的 JSON".
QJsonValue parse(const QByteArray &text);

// Reads a whole document with `read` over its top-level value.
template<typename F> auto decode(const QByteArray &text, F &&read)
{
    return std::invoke(read, JsonValueReader(parse(text)));
}

// Runs `read` and answers nothing instead of throwing; `error` then holds the reason.
template<typename F>
auto tryRead(F &&read, QString *error = nullptr) -> std::optional<std::decay_t<std::invoke_result_t<F &>>>
{
    try {
        return std::invoke(read);
    } catch (const JsonDecodingError &failure) {
        if (error)
            *error = failure.localizedDescription();
        return std::nullopt;
    }
}

// The array the text holds, else an undefined value; never throws.
QJsonValue parseArrayOrNothing(const QByteArray &text);

QByteArray compact(const QJsonValue &value);

// The writing side: keys exactly as given, an empty optional left out.
double storedDate(const QDateTime &date);

template<typename T, typename F>
void insertOptional(QJsonObject &object, const char *key, const std::optional<T> &value, F &&write)
{
    if (value)
        object.insert(QLatin1String(key), QJsonValue(std::invoke(write, *value)));
}

inline void insertOptional(QJsonObject &object, const char *key, const std::optional<QString> &value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

template<typename T, typename F> QJsonArray array(const QList<T> &values, F &&write)
{
    QJsonArray result;
    for (const T &value : values)
        result.append(QJsonValue(std::invoke(write, value)));
    return result;
}

} // namespace JsonCoding

namespace JsonCoding {

// A stored list whose unreadable elements are skipped (counted in `skipped`); nothing when
// the text is not a JSON array.
template<typename F>
auto decodeLenientList(const QByteArray &text, F &&readElement, int *skipped = nullptr)
    -> std::optional<QList<std::decay_t<std::invoke_result_t<F &, const JsonValueReader &>>>>
{
    if (skipped)
        *skipped = 0;
    const QJsonValue value = parseArrayOrNothing(text);
    if (!value.isArray())
        return std::nullopt;
    return JsonValueReader(value).lenientList(readElement, skipped);
}

} // namespace JsonCoding
