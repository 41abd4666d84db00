#pragma once

#include <QCollator>
#include <QString>

namespace StringUtils {

// Without leading and trailing Unicode white space and line breaks (U+3000, U+00A0,
// U+0085, U+2028 and U+2029 included).
QString trimmed(const QString &text);
// True when nothing but white space is left.
bool isBlank(const QString &text);
// The first `count` user-perceived characters (an emoji sequence or a letter with
// combining marks counts once); the whole text when it is shorter. `count` >= 0.
QString leadingCharacters(const QString &text, qsizetype count);
// The order a file browser sorts names in: the user's locale, letter case ignored, digit
// runs by value. The C locale has no collation of its own, so it borrows English rules.
QCollator standardCollator();
// Code-point order, which differs from UTF-16 order only around surrogates: the same order
// whatever the locale, for stored and sent lists.
bool codePointLess(const QString &left, const QString &right);

} // namespace StringUtils
