#pragma once

#include "Models/JsonCoding.h"
#include "Platform/UserDefaults.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// JSON values kept in the user defaults, keys from SettingsKeys. Two reading policies, both
// leaving what is stored untouched when it does not read (a newer build may have written it):
// - value(): the whole value reads, or nothing (the caller falls back to its default);
// - list(): a JSON array whose unreadable elements are skipped and the rest kept.
class JsonSettingStore
{
public:
    explicit JsonSettingStore(UserDefaults &defaults)
        : m_defaults(defaults)
    {
    }

    UserDefaults &defaults() const { return m_defaults; }

    // `read` takes the parsed top-level value (a JsonValueReader) and may throw JsonDecodingError.
    template<typename F>
    auto value(const QString &key, F &&read) const
        -> std::optional<std::decay_t<std::invoke_result_t<F &, const JsonValueReader &>>>
    {
        const std::optional<QByteArray> data = m_defaults.data(key);
        if (!data)
            return std::nullopt;
        return JsonCoding::tryRead([&] { return JsonCoding::decode(*data, read); });
    }

    // Nothing when the key is missing or does not hold a JSON array; `readElement` reads one element.
    template<typename F>
    auto list(const QString &key, F &&readElement, int *skipped = nullptr) const
        -> std::optional<QList<std::decay_t<std::invoke_result_t<F &, const JsonValueReader &>>>>
    {
        if (skipped)
            *skipped = 0;
        const std::optional<QByteArray> data = m_defaults.data(key);
        if (!data)
            return std::nullopt;
        return JsonCoding::decodeLenientList(*data, readElement, skipped);
    }

    // Compact JSON text.
    void setValue(const QString &key, const QJsonValue &json) { m_defaults.setData(key, JsonCoding::compact(json)); }

private:
    UserDefaults &m_defaults;
};
