/*
 * Starts a private dbus-daemon and points DBUS_SESSION_BUS_ADDRESS at it. Any failure is kept in
 * m_problem and the constructor returns early rather than throwing. The destructor puts the
 * variable back as it was, either restored or unset, and then stops the daemon. The old value is
 * saved before any early return, so the destructor always has the right thing to restore.
 */
#include "Support/PrivateSessionBus.h"

#include <QStandardPaths>

PrivateSessionBus::PrivateSessionBus()
{
    m_hadAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    m_previousAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty()) {
        m_problem = QStringLiteral("dbus-daemon is not installed");
        return;
    }
    if (!m_folder.isValid()) {
        m_problem = QStringLiteral("no temporary folder for the bus");
        return;
    }
    m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
    m_daemon.start(daemon,
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                    QStringLiteral("--print-address=1"), QStringLiteral("--address=unix:dir=") + m_folder.path()});
    // The daemon prints its address only once it listens, so chunks of output are added up until a
    // whole line arrives or 10 seconds pass with nothing new. A daemon that dies or stays silent
    // leaves the line empty, which the check below catches.
    if (!m_daemon.waitForStarted(5000)) {
        m_problem = QStringLiteral("dbus-daemon did not start: ") + m_daemon.errorString();
        return;
    }
    // The daemon prints its address once it listens.
    QByteArray line;
    while (!line.contains('\n') && m_daemon.waitForReadyRead(10000))
        line += m_daemon.readAllStandardOutput();
    m_address = QString::fromUtf8(line).trimmed();
    if (m_address.isEmpty()) {
        m_problem =
            QStringLiteral("dbus-daemon gave no address: ") + QString::fromUtf8(m_daemon.readAllStandardError());
        return;
    }
    // Set only once an address is known, so a failed start leaves the process's session bus as it
    // was.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (m_hadAddress)
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_previousAddress);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Asks the daemon to end first and kills it only if it is still running after 5 seconds. The
    // last wait lets the kill take effect before the QProcess member is destroyed.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(2000);
    }
}
