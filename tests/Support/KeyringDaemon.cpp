/*
 * Starts gnome-keyring-daemon in temporary HOME and runtime folders, passes it an unlock password
 * on its standard input and waits until the secrets name is registered on the session bus; the
 * destructor stops it. itemCount stands apart from any daemon object: it searches through
 * libsecret, with a schema carrying the same two attributes the program stores, on whichever
 * Secret Service the session bus offers.
 */
#include "Support/KeyringDaemon.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTest>

#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

int KeyringDaemon::itemCount(const QString &account)
{
    // The entry with a null name ends the attribute list; SECRET_SCHEMA_DONT_MATCH_NAME lets items
    // match on the two attributes alone, whatever schema name they were stored under.
    static const SecretSchema schema = {"com.ravidiv.app.Password",
                                        SECRET_SCHEMA_DONT_MATCH_NAME,
                                        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    const QByteArray accountBytes = account.toUtf8();
    GError *error = nullptr;
    // SECRET_SEARCH_ALL returns every match rather than one, so duplicates show up in the count;
    // the variadic attribute list ends with nullptr.
    GList *items = secret_password_search_sync(&schema, SECRET_SEARCH_ALL, nullptr, &error, "service",
                                               "com.ravidiv.app", "account", accountBytes.constData(), nullptr);
    // The caller owns the GError, so it is freed before -1 is returned.
    if (error) {
        g_error_free(error);
        return -1;
    }
    const int count = int(g_list_length(items));
    // Each list element holds an object reference, so each one is unreferenced and then the list
    // itself is freed.
    g_list_free_full(items, g_object_unref);
    return count;
}

QString KeyringDaemon::start()
{
    if (!m_home.isValid() || !m_runtime.isValid())
        return QStringLiteral("no temporary folder");
    // Created ahead of time so the keyrings folder exists under the data home given to the daemon
    // below.
    QDir(m_home.path()).mkpath(QStringLiteral(".local/share/keyrings"));
    // Owner-only access, as the XDG base directory specification asks of XDG_RUNTIME_DIR.
    QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Built on the current environment so the daemon keeps the session bus address the test set
    // up, with only its folders replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path() + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    m_process.setProcessEnvironment(environment);
    // Merged channels let the failure message below include whatever the daemon printed on either
    // stream.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(
        QStringLiteral("gnome-keyring-daemon"),
        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!m_process.waitForStarted(5000))
        return QStringLiteral("gnome-keyring-daemon did not start: ") + m_process.errorString();
    // An empty password would leave no login collection to store into.
    m_process.write("some-password\n");
    // Closing the write channel marks the end of the password input.
    m_process.closeWriteChannel();
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    // qWaitFor keeps the event loop spinning for up to ten seconds; a failed bus call also reads
    // as false here.
    if (!QTest::qWaitFor([bus] { return bus->isServiceRegistered(KeyringDaemon::secretsName).value(); }, 10000))
        return QStringLiteral("the daemon never took org.freedesktop.secrets: ")
            + QString::fromUtf8(m_process.readAll());
    // An empty string is the success value that callers check for.
    return {};
}

KeyringDaemon::~KeyringDaemon()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Asks the daemon to end first; only if it is still running after five seconds is it
        // killed, then given two more seconds to be reaped.
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
    }
}
