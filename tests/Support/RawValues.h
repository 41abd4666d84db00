#pragma once

#include "Models/EnumCoding.h"

#include <QStringList>

// The raw values of an enumeration's cases in declaration order, for table tests.
template<typename E> QStringList rawValues()
{
    QStringList values;
    for (E value : allCases<E>())
        values << rawValue(value);
    return values;
}
