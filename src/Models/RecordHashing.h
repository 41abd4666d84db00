#pragma once

#include <QHashFunctions>

#include <optional>

// Qt has no qHash for std::optional; records hash an absent value apart from any present one.
template<typename T> size_t qHashOptional(const std::optional<T> &value, size_t seed = 0)
{
    return value ? qHashMulti(seed, true, *value) : qHash(false, seed);
}
