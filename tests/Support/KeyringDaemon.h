#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A gnome-keyring-daemon with its secrets component, unlocked, in a fresh HOME, on the
// process's session bus (start a PrivateSessionBus first). Stopped when it goes.
class KeyringDaemon
{
public:
    static inline const QString secretsName = QStringLiteral("org.freedesktop.secrets");

    // Empty when the daemon came up; otherwise why not.
    QString start();
    ~KeyringDaemon();

    // Items of the program's service and this account, counted without going through the
    // program's keyring code; -1 when the search fails.
    static int itemCount(const QString &account);

private:
    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    QProcess m_process;
};
