#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Checks a gh command line against the real /usr/bin/gh without reaching any host: a dummy
// token, an empty config folder and a proxy on a closed loopback port. A command line gh
// accepts gets as far as the network and fails to connect; a wrong flag or JSON field
// fails before that with a usage error.
//
//   if (!GhContract::available()) GTEST_SKIP() << "gh is not installed";
//   EXPECT_EQ(GhContract::check({"pr", "list", "--json", "number"}).verdict, GhContract::Verdict::ConnectionError);
class GhContract
{
public:
    enum class Verdict {
        ConnectionError, // gh accepted the command line and tried the network
        UsageError, // unknown flag, unknown JSON field, unknown command, wrong arguments
        Other, // anything else (see standardError)
    };

    struct Outcome
    {
        Verdict verdict = Verdict::Other;
        int exitCode = -1;
        QString standardOutput;
        QString standardError;
    };

    static QString executable(); // "/usr/bin/gh"
    static bool available();

    // Runs gh with `arguments` (in `workingDirectory` when given; extra environment entries win).
    static Outcome check(const QStringList &arguments, const QString &workingDirectory = {},
                         const QHash<QString, QString> &environment = {});
    static Verdict classify(int exitCode, const QString &standardError);
};

const char *toString(GhContract::Verdict verdict);
