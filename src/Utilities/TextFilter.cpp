/*
 * Case-insensitive substring test over an item's fields, stopping at the first field that contains
 * the search text.
 */
#include "Utilities/TextFilter.h"

namespace TextFilter {

bool matches(const QString &searchText, const QStringList &fields)
{
    if (searchText.isEmpty())
        return true;
    for (const QString &field : fields) {
        if (field.contains(searchText, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace TextFilter
