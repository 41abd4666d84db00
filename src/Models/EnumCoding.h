#pragma once

#include <QList>
#include <QString>

#include <optional>

// Enumerations with text raw values declare their cases once through allCases<E>()
// and a rawValue(E) overload; reading a raw value is the same loop for all of them.
template <typename E>
QList<E> allCases();

template <typename E>
std::optional<E> fromRawValue(const QString &raw)
{
    for (E value : allCases<E>()) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}
