/*
 * Installs the program's translators on the application: a built-in table answering one
 * localization key, and Qt's own catalogue for the given locale. Both are kept in QPointers so
 * remove() can take off and delete whatever is installed, and install() calls remove() first so
 * repeated installs do not stack.
 */
#include "App/AppTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {

// Keys the program asks the translation system for instead of writing the text in place.
class LocalizationTable final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // Any other context or key returns an empty string, which Qt treats as untranslated and
        // passes on to other translators or the source text.
        if (qstrcmp(context, "Localizable") == 0 && qstrcmp(sourceText, "pelnor.update.check") == 0)
            return QStringLiteral("检查更新…");
        return {};
    }
    // The table loads no file, so the default isEmpty would report it empty.
    bool isEmpty() const override { return false; }
};

// QPointer turns null when the translator is deleted, which lets remove() skip what is already
// gone.
QPointer<QTranslator> qtTranslator;
QPointer<QTranslator> localizationTable;

} // namespace

bool AppTranslations::install(QCoreApplication &application, const QLocale &locale)
{
    remove(application);
    localizationTable = new LocalizationTable(&application);
    QCoreApplication::installTranslator(localizationTable);
    // Under the C locale only the table is installed and no Qt catalogue is looked for.
    if (locale.language() == QLocale::C)
        return false;
    auto *translator = new QTranslator(&application);
    // "qt" pulls in the module catalogues (qtbase …) the installed package holds.
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    qtTranslator = translator;
    // Installed after the table, so Qt consults it first for a text; the table still answers its
    // own key, which Qt's catalogue has no entry for.
    QCoreApplication::installTranslator(qtTranslator);
    return true;
}

void AppTranslations::remove(QCoreApplication &)
{
    for (QPointer<QTranslator> *translator : {&qtTranslator, &localizationTable}) {
        if (*translator) {
            QCoreApplication::removeTranslator(*translator);
            // Deleting after removing keeps the application from holding a dangling translator.
            delete translator->data();
        }
    }
}
