/*
 * Tests GhContract, which tells whether gh rejected a command line's arguments or failed for some
 * other reason. classify maps an exit code and stderr text to a verdict. check runs a command line
 * through gh and returns the verdict, exit code and stderr. available reports whether gh can be
 * run at all.
 */
#include "Support/GhContract.h"
#include "Support/RequiredService.h"

#include <gtest/gtest.h>

TEST(GhContractTest, ClassifiesUsageAndConnectionErrors)
{
    struct Case
    {
        const char *stderrText;
        int exitCode;
        GhContract::Verdict verdict;
    };
    // Argument errors (an unknown field, flag or command, or a wrong argument count) are usage
    // errors, and a refused connection is a connection error. A success or any other failure is
    // neither.
    const Case cases[] = {
        {"Post \"https://api.github.com/graphql\": proxyconnect tcp: dial tcp 127.0.0.1:1: connect: connection refused",
         1, GhContract::Verdict::ConnectionError},
        {"Unknown JSON field: \"bogus\"\nAvailable fields:\n  number", 1, GhContract::Verdict::UsageError},
        {"unknown flag: --bogus\n\nUsage:  gh pr list [flags]", 1, GhContract::Verdict::UsageError},
        {"unknown command \"prs\" for \"gh\"", 1, GhContract::Verdict::UsageError},
        {"accepts at most 1 arg(s), received 2", 1, GhContract::Verdict::UsageError},
        {"", 0, GhContract::Verdict::Other},
        {"could not determine base repo", 1, GhContract::Verdict::Other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stderrText);
        EXPECT_EQ(GhContract::classify(c.exitCode, QString::fromUtf8(c.stderrText)), c.verdict);
    }
}

TEST(GhContractTest, RealGhTellsValidFromInvalidCommandLines)
{
    // This test needs a real gh; when gh is missing, the macro ends the test here.
    if (!GhContract::available())
        SKIP_OR_FAIL_IN_CI("gh is not installed");
    struct Case
    {
        const char *name;
        QStringList arguments;
        GhContract::Verdict verdict;
        const char *mention;
    };
    // A valid command line passes gh's argument parsing and fails only when it tries to reach the
    // server, so a connection error is the expected sign that gh accepted it. The two invalid
    // lines are refused before that point.
    const Case cases[] = {
        {"valid",
         {QStringLiteral("pr"), QStringLiteral("list"), QStringLiteral("--repo"), QStringLiteral("o/r"),
          QStringLiteral("--json"), QStringLiteral("number,title")},
         GhContract::Verdict::ConnectionError,
         "connect"},
        {"unknown JSON field",
         {QStringLiteral("pr"), QStringLiteral("list"), QStringLiteral("--repo"), QStringLiteral("o/r"),
          QStringLiteral("--json"), QStringLiteral("number,notAField")},
         GhContract::Verdict::UsageError,
         "Unknown JSON field"},
        {"unknown flag",
         {QStringLiteral("pr"), QStringLiteral("list"), QStringLiteral("--repo"), QStringLiteral("o/r"),
          QStringLiteral("--no-such-flag")},
         GhContract::Verdict::UsageError,
         "unknown flag"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const GhContract::Outcome out = GhContract::check(c.arguments);
        EXPECT_EQ(out.verdict, c.verdict) << toString(out.verdict) << ": " << out.standardError.toStdString();
        // Every case, valid or not, must exit non-zero, and stderr must contain the text that
        // names the reason.
        EXPECT_NE(out.exitCode, 0);
        EXPECT_TRUE(out.standardError.contains(QString::fromUtf8(c.mention))) << out.standardError.toStdString();
    }
}
