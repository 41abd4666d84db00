/*
 * Runs the gh program at a fixed path in a sealed environment and sorts how it failed. check
 * builds a Process::Request whose environment points gh's config and XDG folders into a fresh
 * temporary folder, supplies a dummy token and sends every proxy variable to a loopback port where
 * nothing listens. After Process::run, the exit code and the decoded output go into an Outcome,
 * and classify reads the lowercased standard error. With no host reachable, a command line gh
 * accepts ends in a connection error, while one it rejects ends in a usage message.
 */
#include "Support/GhContract.h"

#include "Platform/Process.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// A loopback port nobody listens on: bound once to get a free number, then closed.
quint16 closedLoopbackPort()
{
    // Port 0 lets the system pick a free number; closing the server afterwards leaves that port
    // refusing connections, so a proxied request fails at once instead of hanging.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("GhContract: no free loopback port");
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

QString GhContract::executable()
{
    return QStringLiteral("/usr/bin/gh");
}

bool GhContract::available()
{
    return QFileInfo(executable()).isExecutable();
}

GhContract::Verdict GhContract::classify(int exitCode, const QString &standardError)
{
    // A zero exit means gh stopped neither at parsing nor at the network, so it gets neither
    // specific verdict.
    if (exitCode == 0)
        return Verdict::Other;
    // Lowercasing makes the markers match whatever capitalization gh prints, e.g. "Unknown flag"
    // matches "unknown flag".
    const QString err = standardError.toLower();
    // Reaching the network means every flag and field was accepted.
    if (err.contains(QLatin1String("proxyconnect")) || err.contains(QLatin1String("connection refused"))
        || err.contains(QLatin1String("connect:")))
        return Verdict::ConnectionError;
    // These are tested only after the connection markers, so output carrying both kinds counts as
    // ConnectionError; any single substring match is enough.
    static const char *const usageMarkers[] = {
        "unknown json field",     "unknown flag",     "unknown shorthand flag",
        "unknown command",        "unknown argument", "invalid argument",
        "required flag",          "accepts ",         "requires at least",
        "flag needs an argument", "usage:",           "cannot be used together",
        "specify only one",
    };
    for (const char *marker : usageMarkers)
        if (err.contains(QLatin1String(marker)))
            return Verdict::UsageError;
    return Verdict::Other;
}

GhContract::Outcome GhContract::check(const QStringList &arguments, const QString &workingDirectory,
                                      const QHash<QString, QString> &environment)
{
    // The folder lives until check returns, so whatever gh writes to its config, state, data and
    // cache goes there and is deleted afterwards; gh starts with no stored login.
    QTemporaryDir home;
    const QString proxy = QStringLiteral("http://127.0.0.1:%1").arg(closedLoopbackPort());

    Process::Request req;
    req.program = executable();
    req.arguments = arguments;
    req.workingDirectory = workingDirectory;
    req.environment = {
        {QStringLiteral("GH_TOKEN"), QStringLiteral("dummy")},
        {QStringLiteral("GH_CONFIG_DIR"), home.filePath(QStringLiteral("config"))},
        {QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config"))},
        {QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state"))},
        {QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data"))},
        {QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache"))},
        {QStringLiteral("HTTPS_PROXY"), proxy},
        {QStringLiteral("HTTP_PROXY"), proxy},
        {QStringLiteral("https_proxy"), proxy},
        {QStringLiteral("http_proxy"), proxy},
        {QStringLiteral("GH_PROMPT_DISABLED"), QStringLiteral("1")},
        {QStringLiteral("GH_NO_UPDATE_NOTIFIER"), QStringLiteral("1")},
        {QStringLiteral("NO_COLOR"), QStringLiteral("1")},
        {QStringLiteral("GH_PAGER"), QStringLiteral("cat")},
    };
    // Caller entries are inserted after the defaults, so an entry with the same key replaces the
    // default value.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        req.environment.insert(it.key(), it.value());
    // Removed from the inherited environment so an exemption list cannot let gh bypass the closed
    // proxy and no inherited token takes the place of the dummy one.
    req.unsetEnvironment = {QStringLiteral("NO_PROXY"), QStringLiteral("no_proxy"), QStringLiteral("GITHUB_TOKEN"),
                            QStringLiteral("GH_ENTERPRISE_TOKEN"), QStringLiteral("GITHUB_ENTERPRISE_TOKEN")};
    req.timeoutSeconds = 60;

    const Process::Result r = Process::run(req);
    Outcome out;
    // -1 whenever the result does not report a normal exit, e.g. after a launch failure.
    out.exitCode = r.exited() ? r.exitCode : -1;
    out.standardOutput = Process::decodeLossy(r.standardOutput);
    // On a launch failure the launch error text takes the place of standard error, so the caller
    // still sees why.
    out.standardError =
        r.outcome == Process::Outcome::launchFailed ? r.launchError : Process::decodeLossy(r.standardError);
    // Only a process that exited without a signal is classified; every other case is Other.
    out.verdict = r.exited() && !r.signaled ? classify(r.exitCode, out.standardError) : Verdict::Other;
    return out;
}

// Turns a verdict into readable text for test messages; "?" covers a value outside the three
// enumerators.
const char *toString(GhContract::Verdict verdict)
{
    switch (verdict) {
    case GhContract::Verdict::ConnectionError: return "ConnectionError";
    case GhContract::Verdict::UsageError: return "UsageError";
    case GhContract::Verdict::Other: return "Other";
    }
    return "?";
}
