#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

// Enumerations with text raw values declare their cases once through allCases<E>()
// and a rawValue(E) overload; reading a raw value is the same loop for all of them.
template<typename E> QList<E> allCases();

template<typename E> std::optional<E> fromRawValue(const QString &raw)
{
    for (E value : allCases<E>()) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

// Enumerations with raw values hash like their underlying value, so they can key a QSet or QHash.
template<typename E>
requires std::is_enum_v<E> && requires(E value)
{
    rawValue(value);
}
size_t qHash(E value, size_t seed = 0) noexcept
{
    return ::qHash(std::underlying_type_t<E>(value), seed);
}
