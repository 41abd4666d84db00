/*
 * Builds the name collator from the user's locale, falling back to US English when that locale is
 * C or unset. It compares digits numerically and ignores case.
 */
#include "Utilities/NaturalOrder.h"

#include <QLocale>

namespace NaturalOrder {

QCollator collator()
{
    QLocale locale;
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace NaturalOrder
