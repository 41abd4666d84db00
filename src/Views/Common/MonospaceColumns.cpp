#include "Views/Common/MonospaceColumns.h"

namespace MonospaceColumns {

QString expandTabs(const QString &text)
{
    if (!text.contains(u'\t'))
        return text;
    QString expanded;
    expanded.reserve(text.size() + 16);
    for (const QChar ch : text) {
        if (ch == u'\t')
            expanded.append(QString(tabWidth - expanded.size() % tabWidth, u' '));
        else
            expanded.append(ch);
    }
    return expanded;
}

// Characters that take exactly one monospaced cell: everything below the combining marks
// and the wide scripts. Such lines are measured by counting; others by estimateColumns.
bool isPlain(const QString &text)
{
    const char16_t *unit = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *end = unit + text.size();
    for (; unit != end; ++unit) {
        if (*unit < 0x0300) {
            if (*unit == u'\t')
                return false;
            continue;
        }
        if (*unit < 0x0370 || *unit >= 0x1100)
            return false;
    }
    return true;
}

namespace {

bool isWide(char32_t code)
{
    return (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF)
        || (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF)
        || (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60)
        || (code >= 0xFFE0 && code <= 0xFFE6) || code >= 0x1F300;
}

} // namespace

// Monospaced cells of a line with tabs expanded: wide scripts take two, combining marks
// none. Shaping every line of a big diff through the font would stall its opening; rows
// in view are measured exactly when painted and widen the block if the guess was short.
qsizetype estimateColumns(const QString &text)
{
    qsizetype columns = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t code = text.at(i).unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < size && text.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(char16_t(code), text.at(++i).unicode());
        if (code == U'\t')
            columns += tabWidth - columns % tabWidth;
        else if ((code >= 0x0300 && code < 0x0370) || (code >= 0x200B && code <= 0x200F))
            continue;
        else
            columns += isWide(code) ? 2 : 1;
    }
    return columns;
}

} // namespace MonospaceColumns
