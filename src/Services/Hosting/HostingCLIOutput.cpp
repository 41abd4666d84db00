/*
 * Turns a tool's printed text into bytes or numbers; each numeric reader checks the digits by hand
 * before Qt's parsing, so signs, blanks and non-ASCII digits never get through.
 */
#include "Services/Hosting/HostingCLIOutput.h"

#include "Platform/CLICommandError.h"

#include <QUrl>

namespace HostingCLIOutput {

QByteArray data(const QString &text)
{
    return text.toUtf8();
}

bool isDecimalDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

std::optional<qint64> signedDecimal(QStringView text)
{
    // Only one leading sign is removed before the digit check, so "+-5" leaves "-5" and fails. The
    // range is left to toLongLong: "9223372036854775808" sets ok to false and gives none.
    const bool signed_ = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'));
    if (!isDecimalDigits(signed_ ? text.mid(1) : text))
        return std::nullopt;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

qint64 createdItemNumber(const QString &output)
{
    const auto refuse = [] {
        return CLICommandError::invalidOutput(QStringLiteral("gh create"), QStringLiteral("未返回 Issue/PR URL"));
    };
    // Trimming first lets the line feed the tool prints after the address pass.
    const QString trimmed = output.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (trimmed.isEmpty() || !url.isValid())
        throw refuse();
    // Empty parts are skipped, so ".../issues/42/" still ends in "42".
    const QStringList parts = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        throw refuse();
    const QString &last = parts.constLast();
    // toLongLong alone would take a sign and surrounding blanks.
    if (!isDecimalDigits(last))
        throw refuse();
    bool ok = false;
    const qint64 number = last.toLongLong(&ok);
    // After the digit check, ok is false only on overflow; "0" or "000" parses to 0 and is refused
    // here.
    if (!ok || number < 1)
        throw refuse();
    return number;
}

} // namespace HostingCLIOutput
