#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

// What both hosting providers do with a tool's standard output before reading it.
namespace HostingCLIOutput {

// The text's UTF-8 bytes, for the JSON reader; an empty text gives empty bytes (which the
// reader refuses).
QByteArray data(const QString &text);

// True for one or more ASCII digits and nothing else (no sign, blank or other digit), the
// only form an id or number from host output may take inside a command line or a path.
bool isDecimalDigits(QStringView text);

// A whole number written as an optional "+" or "-" and ASCII digits, nothing else (no blank),
// within the signed 64-bit range; none otherwise.
std::optional<qint64> signedDecimal(QStringView text);

// The number of the issue or pull request a create command made, from the web address it
// printed (".../issues/42"): the last path component, ASCII digits only and at least 1, so
// no sign ever reaches a later command line as an option. Anything else throws
// CLICommandError::invalidOutput("gh create", "未返回 Issue/PR URL").
qint64 createdItemNumber(const QString &output);

} // namespace HostingCLIOutput
