#pragma once

#include "Utilities/StringUtils.h"

#include <QCollator>
#include <QList>

#include <algorithm>
#include <numeric>
#include <vector>

// File-browser order of names (StringUtils::standardCollator: digit runs by value, "file2"
// before "file10", letter case ignored, the user's locale). Sort keys are computed once per
// element, never per comparison.
namespace NaturalOrder {

// Stable sort by the name; `precedes(a, b)`, when given, orders first and the name breaks
// its ties.
template<typename T, typename NameOf, typename Precedes> void sort(QList<T> &values, NameOf nameOf, Precedes precedes)
{
    if (values.size() < 2)
        return;
    const QCollator order = StringUtils::standardCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(values.size()));
    for (const T &value : std::as_const(values))
        keys.push_back(order.sortKey(nameOf(value)));
    std::vector<qsizetype> indices(size_t(values.size()));
    std::iota(indices.begin(), indices.end(), qsizetype(0));
    std::stable_sort(indices.begin(), indices.end(), [&](qsizetype a, qsizetype b) {
        if (precedes(values[a], values[b]))
            return true;
        if (precedes(values[b], values[a]))
            return false;
        return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
    });
    QList<T> sorted;
    sorted.reserve(values.size());
    for (qsizetype index : indices)
        sorted.append(std::move(values[index]));
    values = std::move(sorted);
}

template<typename T, typename NameOf> void sort(QList<T> &values, NameOf nameOf)
{
    sort(values, nameOf, [](const T &, const T &) { return false; });
}

} // namespace NaturalOrder
