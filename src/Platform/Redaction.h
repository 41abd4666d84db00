#pragma once

#include <QString>
#include <QStringList>

// The one redaction every failure text of a child process goes through before a screen
// shows it: git's and the hosting tools' own output, progress lines and command texts.
// A token or password must never reach a message, a log line or a setting.
namespace Redaction {

// "https://user:token@host/x" -> "https://***@host/x", anywhere in the text.
QString maskUrlUserInfo(const QString &text);

// One argument of a command text: "<redacted>" when it contains "token", "password" or
// "secret" (any letter case); "<long-argument>" when `shorten` and it is longer than 120
// user-perceived characters; otherwise the argument with URL user-info masked.
QString argument(const QString &argument, bool shorten = true);

// The program's file name and every argument, each as argument() shows it, joined by blanks.
QString commandText(const QString &program, const QStringList &arguments);
// The program's file name and at most its first two arguments, redacted but not shortened.
QString shortCommandText(const QString &program, const QStringList &arguments);
// The arguments alone, as commandText() shows them.
QString argumentsText(const QStringList &arguments);

} // namespace Redaction
