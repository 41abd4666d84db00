#pragma once

#include "Services/Hosting/CLIExecutableLocator.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A fake command-line tool ("gh", "glab") for tests: an executable bash script in a temp
// folder of its own. Every call records its argv (NUL-separated), working folder and
// environment; the answer comes from rules matched against the argv in the order added
// (first match wins), else from the fallback reply.
//
//   FakeCli gh;
//   gh.on({"pr", "list", "--json", "number"}, FakeCli::output(R"([{"number":1}])"));
//   runner.run(gh.path(), {...});            // or PATH=gh.pathVariable()
//   EXPECT_EQ(gh.invocations().at(0).arguments, ...);
class FakeCli
{
public:
    struct Reply
    {
        QByteArray standardOutput;
        QByteArray standardError;
        int exitCode = 0;
        double delaySeconds = 0; // slept before anything is written
    };

    struct Invocation
    {
        QStringList arguments;
        QString workingDirectory; // physical path
        QHash<QString, QString> environment; // the whole environment the call saw
    };

    explicit FakeCli(const QString &name = QStringLiteral("gh"));
    ~FakeCli();

    QString name() const { return m_name; }
    // The absolute path of the executable.
    QString path() const;
    // The folder holding only this executable (prepend it to PATH).
    QString directory() const;
    // directory() + ":" + `rest` (by default the application's PATH).
    QString pathVariable(const QString &rest) const;
    QString pathVariable() const;

    // A locator that finds this fake by its name and nothing else (no tool installed on the
    // machine, not even in the fixed folders).
    CLIExecutableLocator locator() const;
    // One that finds nothing at all.
    static CLIExecutableLocator emptyLocator();

    // Answers a call whose arguments are exactly `arguments`.
    FakeCli &on(const QStringList &arguments, const Reply &reply);
    // Answers a call whose arguments begin with `prefix` (whole arguments).
    FakeCli &onPrefix(const QStringList &prefix, const Reply &reply);
    // Answers the calls whose arguments are exactly `arguments` with `replies` in turn; the
    // last one answers every later call (a host whose state changes between two reads).
    FakeCli &onEach(const QStringList &arguments, const QList<Reply> &replies);
    // Answers calls no rule matches; by default exit 1 with "fake <name>: no rule matches" on stderr.
    void setFallback(const Reply &reply);

    // Every call so far, oldest first.
    QList<Invocation> invocations() const;
    void clearInvocations();

    static Reply output(const QByteArray &standardOutput, int exitCode = 0);
    static Reply failure(const QByteArray &standardError, int exitCode = 1);

private:
    QString addRule(const QStringList &arguments, const Reply &reply, bool prefix);
    void writeReply(const QString &folder, const Reply &reply) const;

    QString m_name;
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_rules = 0;
};
