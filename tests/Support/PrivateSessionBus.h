#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A D-Bus session bus of the test's own: a dbus-daemon on a socket in a temporary folder,
// made the process's session bus (DBUS_SESSION_BUS_ADDRESS) until it goes, so Qt's
// sessionBus(), libsecret and the children the test starts (a secrets service, a fake
// file manager) all meet there and nowhere else. Start it before anything in the process
// talks to the session bus; ctest runs each test in a process of its own.
class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // Empty when the bus runs; otherwise why not (no dbus-daemon installed, no start).
    QString problem() const { return m_problem; }
    QString address() const { return m_address; }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_problem;
    QString m_address;
    QByteArray m_previousAddress;
    bool m_hadAddress = false;
};
