/*
 * Tests FakeCli, which provides an executable path that records each call (arguments, working
 * folder, environment) and answers from rules the test sets. Calls reach it through
 * CLICommandRunner or Process::run. Rules are tried in the order they were added: on matches the
 * whole argument list, onPrefix matches a leading run of whole arguments, and onEach answers with
 * a sequence of replies. A settable fallback answers when no rule matches. A reply carries stdout,
 * stderr, an exit code and a delay. The tests also find the fake through CLIExecutableLocator and
 * run it concurrently.
 */
#include "Support/FakeCli.h"

#include "Platform/Process.h"
#include "Services/Hosting/CLICommandRunner.h"
#include "Services/Hosting/CLIExecutableLocator.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FakeCliTest, RecordsAwkwardArgumentsWorkingFolderAndEnvironment)
{
    FakeCli gh;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("with space 目录"));
    ASSERT_TRUE(QDir().mkpath(folder));

    // These arguments would break if joined into a shell command line: spaces, newlines, non-ASCII
    // text, an empty string, quotes and substitutions, and a tab. They must all come back
    // unchanged.
    const QStringList awkward{
        QStringLiteral("two words"),
        QStringLiteral("line\nbreak\n"),
        QStringLiteral("中文 ✓ 👍"),
        QString(),
        QStringLiteral("'quoted' \"double\" $(echo x) `x` \\ *"),
        QStringLiteral("-"),
        QStringLiteral("--json=a,b"),
        QStringLiteral("\t"),
    };
    CLICommandRunner runner;
    // Only this first call gets a working folder and an extra GH_REPO variable; the second call
    // uses the defaults.
    runner.run(gh.path(), awkward, folder, {{QStringLiteral("GH_REPO"), QStringLiteral("o/r")}});
    runner.run(gh.path(), {});

    const QList<FakeCli::Invocation> calls = gh.invocations();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].arguments, awkward);
    EXPECT_EQ(calls[0].workingDirectory, QDir(folder).canonicalPath());
    EXPECT_EQ(calls[0].environment.value(QStringLiteral("GH_REPO")), QStringLiteral("o/r"));
    EXPECT_TRUE(calls[1].arguments.isEmpty());
    // The extra variable belongs to its own call only: the second run does not see GH_REPO.
    EXPECT_FALSE(calls[1].environment.contains(QStringLiteral("GH_REPO")));

    gh.clearInvocations();
    EXPECT_TRUE(gh.invocations().isEmpty());
    runner.run(gh.path(), {QStringLiteral("again")});
    EXPECT_EQ(gh.invocations().size(), 1);
}

TEST(FakeCliTest, AnswersFromRulesInOrder)
{
    FakeCli glab(QStringLiteral("glab"));
    // The length is given explicitly so the leading NUL byte is kept: three raw bytes plus eight
    // bytes of JSON and newline make 11.
    const QByteArray binary("\x00\xff\xfe{\"a\":1}\n", 11);
    // Rule order matters here. The prefix rule for api projects/a b comes before the exact rule
    // for one of its extensions and so shadows it. The empty prefix matches everything, so it must
    // come last.
    glab.on({QStringLiteral("mr"), QStringLiteral("list")}, FakeCli::output("[]"))
        .onPrefix({QStringLiteral("api"), QStringLiteral("projects/a b")}, {"prefix-out", "prefix-err\n", 3, 0})
        .on({QStringLiteral("api"), QStringLiteral("projects/a b"), QStringLiteral("x")}, FakeCli::output("shadowed"))
        .on({QStringLiteral("line\nbreak")}, FakeCli::output(binary))
        .onPrefix({}, FakeCli::failure("catch-all", 9));

    struct Case
    {
        const char *name;
        QStringList arguments;
        QByteArray out;
        QByteArray err;
        int exit;
    };
    // The prefix match compares whole arguments, so "projects/a bc" does not match the argument
    // "projects/a b". Binary output, NUL byte included, must come back byte for byte through
    // Process::run.
    const Case cases[] = {
        {"exact", {QStringLiteral("mr"), QStringLiteral("list")}, "[]", "", 0},
        {"exact needs every argument",
         {QStringLiteral("mr"), QStringLiteral("list"), QStringLiteral("-F")},
         "",
         "catch-all",
         9},
        {"prefix",
         {QStringLiteral("api"), QStringLiteral("projects/a b"), QStringLiteral("--paginate")},
         "prefix-out",
         "prefix-err\n",
         3},
        {"earlier rule wins",
         {QStringLiteral("api"), QStringLiteral("projects/a b"), QStringLiteral("x")},
         "prefix-out",
         "prefix-err\n",
         3},
        {"prefix is by whole arguments", {QStringLiteral("api"), QStringLiteral("projects/a bc")}, "", "catch-all", 9},
        {"newline argument, binary reply", {QStringLiteral("line\nbreak")}, binary, "", 0},
        {"no arguments", {}, "", "catch-all", 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Process::Request req;
        req.program = glab.path();
        req.arguments = c.arguments;
        const Process::Result r = Process::run(req);
        EXPECT_EQ(r.standardOutput, c.out);
        EXPECT_EQ(r.standardError, c.err);
        EXPECT_EQ(r.exitCode, c.exit);
    }
}

TEST(FakeCliTest, FallbackAndDelay)
{
    FakeCli gh;
    CLICommandRunner runner;
    // With no rules and no fallback set, the fake exits with code 1 and a fixed stderr line.
    const CLICommandResult unknown = runner.run(gh.path(), {QStringLiteral("repo"), QStringLiteral("view")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.standardError, QStringLiteral("fake gh: no rule matches\n"));

    gh.setFallback(FakeCli::output("ok"));
    EXPECT_EQ(runner.run(gh.path(), {QStringLiteral("x")}).standardOutput, QStringLiteral("ok"));

    // A slow answer runs into the caller's time-out; nothing of it is written before the delay.
    gh.on({QStringLiteral("slow")}, {"late", {}, 0, 30});
    try {
        // A delay of 30 against a 0.3 time-out: the runner must throw a timedOut error, and
        // reaching ADD_FAILURE means it returned instead.
        runner.run(gh.path(), {QStringLiteral("slow")}, {}, {}, 0.3);
        ADD_FAILURE() << "no time-out";
    } catch (const CLICommandError &e) {
        EXPECT_EQ(e.kind(), CLICommandError::Kind::timedOut);
    }
    // A short delay still lets the reply through within the runner's time-out.
    gh.on({QStringLiteral("brief")}, {"done", {}, 0, 0.05});
    EXPECT_EQ(runner.run(gh.path(), {QStringLiteral("brief")}).standardOutput, QStringLiteral("done"));
}

TEST(FakeCliTest, FoundThroughPathAndSurvivesABarePath)
{
    FakeCli gh;
    gh.on({QStringLiteral("--version")}, FakeCli::output("gh version 0.0.0-fake\n"));
    // pathVariable yields a PATH value that contains the fake's folder as well as /usr/bin, so an
    // ordinary lookup by name resolves to the fake's own path.
    const CLIExecutableLocator locator({{QStringLiteral("PATH"), gh.pathVariable(QStringLiteral("/usr/bin"))}});
    EXPECT_EQ(locator.locate(QStringLiteral("gh")), gh.path());

    // The fake needs nothing from PATH itself.
    CLICommandRunner runner;
    const CLICommandResult r =
        runner.run(gh.path(), {QStringLiteral("--version")}, {}, {{QStringLiteral("PATH"), gh.directory()}});
    EXPECT_EQ(r.standardOutput, QStringLiteral("gh version 0.0.0-fake\n"));
    EXPECT_EQ(gh.invocations().size(), 1);
}

TEST(FakeCliTest, ConcurrentCallsAreEachRecorded)
{
    FakeCli gh;
    gh.onPrefix({QStringLiteral("n")}, FakeCli::output("ok"));
    std::vector<Process::Request> requests;
    for (int i = 0; i < 12; ++i) {
        Process::Request req;
        req.program = gh.path();
        req.arguments = {QStringLiteral("n"), QString::number(i)};
        requests.push_back(req);
    }
    // Twelve calls run together, each with a distinct number as its second argument; twelve
    // distinct recorded values show that no record was lost or merged.
    for (const Process::Result &r : Process::runAll(requests))
        EXPECT_EQ(r.standardOutput, "ok");
    QSet<QString> seen;
    for (const FakeCli::Invocation &inv : gh.invocations())
        seen.insert(inv.arguments.value(1));
    EXPECT_EQ(seen.size(), 12);
}

TEST(FakeCliTest, RepliesInTurnThenKeepsTheLast)
{
    FakeCli gh;
    const QStringList view{QStringLiteral("issue"), QStringLiteral("view"), QStringLiteral("7")};
    // onEach answers its argument list with each reply in turn, then keeps repeating the last one.
    // The "other" rule is answered independently of that sequence.
    gh.onEach(view, {FakeCli::output("before"), FakeCli::failure("gone", 4), FakeCli::output("after")})
        .on({QStringLiteral("other")}, FakeCli::output("other"));
    CLICommandRunner runner;
    QStringList outputs;
    for (int i = 0; i < 4; ++i) {
        const CLICommandResult r = runner.run(gh.path(), view);
        // Exit code, stdout and stderr are folded into one string; for example, the failure reply
        // gives "4:gone" because its text goes to stderr.
        outputs << QStringLiteral("%1:%2%3").arg(r.exitCode).arg(r.standardOutput, r.standardError);
    }
    EXPECT_EQ(outputs, QStringList({"0:before", "4:gone", "0:after", "0:after"}));
    EXPECT_EQ(runner.run(gh.path(), {QStringLiteral("other")}).standardOutput, QStringLiteral("other"));
}
