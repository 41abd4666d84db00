/*
 * Exercises GitWorkspaceService::runGit and runGitStreaming against a real TestRepo. The tests
 * cover which exit codes count as success and what a GitError's message holds. They also check the
 * environment the child git gets and how streamed standard error is cut into lines. A folder that
 * does not exist raises Process::ProcessLaunchError, not GitError.
 */
#include "Services/Git/GitWorkspaceService.h"

#include "Platform/Process.h"
#include "Support/TestRepo.h"

#include <gtest/gtest.h>

TEST(GitWorkspaceRunnerTest, AcceptedStatusesAndFailureMessages)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    // On a detached HEAD, "symbolic-ref --quiet" exits 1 and prints nothing, which gives a known
    // non-zero exit code.
    repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")});
    const QStringList symref{QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"),
                             QStringLiteral("HEAD")};

    // The third argument lists the accepted exit codes; with 1 in it the run returns normally and
    // reports exitCode 1.
    const auto detached = GitWorkspaceService::runGit(symref, repo.path(), {0, 1});
    EXPECT_EQ(detached.exitCode, 1);
    EXPECT_TRUE(detached.output.isEmpty());

    try {
        // Without that list, exit 1 is a failure and throws.
        GitWorkspaceService::runGit(symref, repo.path());
        FAIL() << "expected a failure";
    } catch (const GitError &e) {
        // Nothing on standard error: the message is the joined arguments.
        EXPECT_EQ(e.message(), QStringLiteral("symbolic-ref --quiet --short HEAD"));
    }

    try {
        GitWorkspaceService::runGit({QStringLiteral("rev-parse"), QStringLiteral("nope")}, repo.path());
        FAIL() << "expected a failure";
    } catch (const GitError &e) {
        // The message is git's standard error with its trailing newline stripped.
        EXPECT_FALSE(e.message().endsWith(QLatin1Char('\n')));
        EXPECT_TRUE(e.message().contains(QStringLiteral("nope")));
    }

    // Output is untrimmed.
    EXPECT_EQ(GitWorkspaceService::runGit({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}, repo.path()).output,
              repo.head() + QLatin1Char('\n'));
}

TEST(GitWorkspaceRunnerTest, FixedEnvironmentReplacesInherited)
{
    TestRepo repo;
    // The parent sets GIT_EDITOR to vi, but git reports "true", so the runner supplies its own
    // value instead of the inherited one.
    qputenv("GIT_EDITOR", "vi");
    qputenv("RAVIDIV_PASSED_ON", "yes");
    const auto out = GitWorkspaceService::runGit({QStringLiteral("var"), QStringLiteral("GIT_EDITOR")}, repo.path());
    qunsetenv("GIT_EDITOR");
    EXPECT_EQ(out.output.trimmed(), QStringLiteral("true"));
    // Other variables reach git: an alias reading the environment proves it.
    const auto alias = GitWorkspaceService::runGit(
        {QStringLiteral("-c"),
         QStringLiteral("alias.env=!printf %s \"$RAVIDIV_PASSED_ON$GIT_OPTIONAL_LOCKS$GIT_TERMINAL_PROMPT\""),
         QStringLiteral("env")},
        repo.path());
    qunsetenv("RAVIDIV_PASSED_ON");
    EXPECT_EQ(alias.output, QStringLiteral("yes00"));
}

TEST(GitWorkspaceRunnerTest, StreamingSplitsProgressAndKeepsItInFailure)
{
    TestRepo repo;
    QStringList lines;
    // The script writes "a\rb\r\n\n c" to standard error. Carriage returns and newlines both end a
    // line, empty pieces are dropped and " c" arrives trimmed as "c".
    const QString script = QStringLiteral("!printf 'a\\rb\\r\\n\\n c' >&2");
    GitWorkspaceService::runGitStreaming(
        {QStringLiteral("-c"), QStringLiteral("alias.p=") + script, QStringLiteral("p")}, repo.path(),
        [&](const QString &l) { lines << l; });
    EXPECT_EQ(lines, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    lines.clear();
    try {
        // On failure, each piece is still streamed to the callback, while the thrown message keeps
        // the raw "\r" and loses only the final newline.
        GitWorkspaceService::runGitStreaming({QStringLiteral("-c"),
                                              QStringLiteral("alias.f=!printf 'step 1\\rboom\\n' >&2; exit 1"),
                                              QStringLiteral("f")},
                                             repo.path(), [&](const QString &l) { lines << l; });
        FAIL() << "expected a failure";
    } catch (const GitError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("step 1\rboom"));
    }
    EXPECT_EQ(lines, (QStringList{QStringLiteral("step 1"), QStringLiteral("boom")}));
}

TEST(GitWorkspaceRunnerTest, MissingFolderIsALaunchError)
{
    // A working folder that does not exist fails at process launch, so the error type differs from
    // git's own failures.
    EXPECT_THROW(GitWorkspaceService::runGit({QStringLiteral("status")}, QStringLiteral("/nonexistent/repo")),
                 Process::ProcessLaunchError);
}
