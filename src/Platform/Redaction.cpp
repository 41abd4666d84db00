#include "Platform/Redaction.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace Redaction {

namespace {

constexpr int kLongArgumentCharacters = 120;

// More than `limit` user-perceived characters (an emoji sequence or a letter with its
// marks counts once); stops counting at the limit.
bool longerThan(const QString &text, qsizetype limit)
{
    // No character is shorter than one UTF-16 unit.
    if (text.size() <= limit)
        return false;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (finder.toNextBoundary() != -1) {
        if (++seen > limit)
            return true;
    }
    return false;
}

bool looksSecret(const QString &argument)
{
    const QString lower = argument.toLower();
    return lower.contains(QLatin1String("token")) || lower.contains(QLatin1String("password"))
        || lower.contains(QLatin1String("secret"));
}

QString commandLine(const QString &program, const QStringList &arguments, bool shorten)
{
    QStringList parts;
    if (!program.isNull())
        parts << program.section(QLatin1Char('/'), -1);
    for (const QString &a : arguments)
        parts << argument(a, shorten);
    return parts.join(QLatin1Char(' '));
}

} // namespace

QString maskUrlUserInfo(const QString &text)
{
    // scheme://userinfo@ where userinfo stops at the first "/", "?", "#", "@" or blank.
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.\\-]*://)[^/?#@\\s]+@"));
    if (!text.contains(QLatin1String("://")))
        return text;
    QString masked = text;
    masked.replace(userInfo, QStringLiteral("\\1***@"));
    return masked;
}

QString argument(const QString &argument, bool shorten)
{
    if (looksSecret(argument))
        return QStringLiteral("<redacted>");
    if (shorten && longerThan(argument, kLongArgumentCharacters))
        return QStringLiteral("<long-argument>");
    return maskUrlUserInfo(argument);
}

QString commandText(const QString &program, const QStringList &arguments)
{
    return commandLine(program, arguments, true);
}

QString shortCommandText(const QString &program, const QStringList &arguments)
{
    return commandLine(program, arguments.mid(0, 2), false);
}

QString argumentsText(const QStringList &arguments)
{
    return commandLine(QString(), arguments, true);
}

} // namespace Redaction
