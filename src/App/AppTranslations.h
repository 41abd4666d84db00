#pragma once

#include <QLocale>

class QCoreApplication;

// The texts the program does not write itself: Qt's own (the folder chooser, standard
// buttons, the context menu of a text field) in the user's language, and the program's
// localization table for keys such as "pelnor.update.check".
namespace AppTranslations {

// Installs both on the application, once. True when Qt's catalogue for `locale` was found
// (none is looked for under the C locale).
bool install(QCoreApplication &application, const QLocale &locale = QLocale());
// Takes both off again.
void remove(QCoreApplication &application);

} // namespace AppTranslations
