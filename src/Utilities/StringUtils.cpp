/*
 * Text helpers shared by the program: Unicode trimming and blank checks, grapheme-aware prefixes,
 * a locale collator for file-browser order, and a code-point comparison that ignores the locale.
 */
#include "Utilities/StringUtils.h"

#include <QLocale>
#include <QTextBoundaryFinder>

namespace StringUtils {

QString trimmed(const QString &text)
{
    // QChar::isSpace is the Unicode White_Space set (separators, tab to CR, U+0085).
    return text.trimmed();
}

bool isBlank(const QString &text)
{
    return trimmed(text).isEmpty();
}

QString leadingCharacters(const QString &text, qsizetype count)
{
    Q_ASSERT(count >= 0);
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype taken = 0;
    while (taken < count) {
        // A negative position means no boundary is left, so the text ran out before `count`
        // characters and is returned whole.
        if (finder.toNextBoundary() < 0)
            return text;
        ++taken;
    }
    return text.left(finder.position());
}

QCollator standardCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

bool codePointLess(const QString &left, const QString &right)
{
    // toUcs4 yields 32-bit code points, and QList compares them element by element.
    return left.toUcs4() < right.toUcs4();
}

} // namespace StringUtils
