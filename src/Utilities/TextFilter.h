#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The search of list screens: an item passes when the search text is empty or one of its
// fields contains the text, case-insensitively. The text is taken as typed (not trimmed).
namespace TextFilter {

bool matches(const QString &searchText, const QStringList &fields);

// The items that pass, in their given order; `fieldsOf(item)` gives the searched texts.
template<typename T, typename FieldsOf>
QList<T> filtered(const QList<T> &items, const QString &searchText, FieldsOf fieldsOf)
{
    if (searchText.isEmpty())
        return items;
    QList<T> kept;
    for (const T &item : items) {
        if (matches(searchText, fieldsOf(item)))
            kept.append(item);
    }
    return kept;
}

} // namespace TextFilter
