/*
 * Runs GitServiceRunner with shell scripts run as git aliases. This pins down how output and
 * failures become text, what input and environment the child gets, and how a .git file's gitdir
 * line is resolved.
 */
#include "Services/Git/GitServiceRunner.h"

#include "Services/Git/GitNameValidation.h"
#include "Support/TestRepo.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Runs git expecting a command failure and returns its message; if nothing is thrown, it records a
// test failure and returns empty text.
QString gitFailure(const QStringList &args, const QString &path)
{
    try {
        GitServiceRunner::run(args, path);
    } catch (const GitError &e) {
        EXPECT_EQ(e.kind(), GitError::Kind::gitCommandFailed);
        return e.message();
    }
    ADD_FAILURE() << "expected a failure of git " << args.join(QLatin1Char(' ')).toStdString();
    return {};
}

// A -c value that makes "git x" run the given script in a shell.
QString alias(const QString &script)
{
    return QStringLiteral("alias.x=!") + script;
}

} // namespace

TEST(GitServiceRunnerTest, CombinedTextAndFailureTexts)
{
    TestRepo repo;
    // Success without output, and both streams in one untrimmed text.
    EXPECT_EQ(
        GitServiceRunner::run({QStringLiteral("-c"), alias(QStringLiteral("true")), QStringLiteral("x")}, repo.path()),
        QString());
    EXPECT_EQ(GitServiceRunner::run({QStringLiteral("-c"), alias(QStringLiteral("printf 'a\\n'; printf 'b\\n' >&2")),
                                     QStringLiteral("x")},
                                    repo.path()),
              QStringLiteral("a\nb\n"));
    // A failure without output carries the empty text, not a fallback.
    EXPECT_EQ(gitFailure({QStringLiteral("-c"), alias(QStringLiteral("exit 3")), QStringLiteral("x")}, repo.path()),
              QString());
    EXPECT_EQ(
        gitFailure({QStringLiteral("-c"), alias(QStringLiteral("printf ' oops \\n' >&2; exit 1")), QStringLiteral("x")},
                   repo.path()),
        QStringLiteral(" oops \n"));
    // Not UTF-8: the fallback on failure, the empty text on success.
    EXPECT_EQ(
        gitFailure({QStringLiteral("-c"), alias(QStringLiteral("printf '\\377\\376'; exit 1")), QStringLiteral("x")},
                   repo.path()),
        QStringLiteral("未知错误"));
    EXPECT_EQ(
        GitServiceRunner::run({QStringLiteral("-c"), alias(QStringLiteral("printf '\\377\\376'")), QStringLiteral("x")},
                              repo.path()),
        QString());
    // More than a pipe buffer of output completes.
    const QString big = GitServiceRunner::run(
        {QStringLiteral("-c"), alias(QStringLiteral("yes | head -c 300000")), QStringLiteral("x")}, repo.path());
    EXPECT_EQ(big.size(), 300000);
}

TEST(GitServiceRunnerTest, ChildGetsNoPromptAndNoInput)
{
    TestRepo repo;
    // stdin is /dev/null, so "cat" ends at once; the prompt switch is set.
    const QString out = GitServiceRunner::run(
        {QStringLiteral("-c"), alias(QStringLiteral("cat; printf %s \"$GIT_TERMINAL_PROMPT$GIT_OPTIONAL_LOCKS\"")),
         QStringLiteral("x")},
        repo.path());
    // Both variables are set to 0, so printed one after the other they read "00".
    EXPECT_EQ(out, QStringLiteral("00"));
}

TEST(GitServiceRunnerTest, RefusesOptionLikeValues)
{
    // Only a leading dash counts; one after a slash passes.
    EXPECT_NO_THROW(GitNameValidation::refuseOptionLike(QStringLiteral("feature/-x"), QStringLiteral("分支名")));
    try {
        GitNameValidation::refuseOptionLike(QStringLiteral("--upload-pack=evil"), QStringLiteral("克隆地址"));
        FAIL();
    } catch (const GitError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("克隆地址不能以“-”开头：--upload-pack=evil"));
    }
}

TEST(GitServiceRunnerTest, GitDirectoryFromDotGitFile)
{
    const QString tree = QStringLiteral("/repos/work");
    // The "gitdir:" prefix matches in any case and blanks are trimmed. A relative path is resolved
    // against the work tree with dots collapsed, so ../main/.git/modules/x from /repos/work gives
    // /repos/main/.git/modules/x. A blank value or other text gives an empty path.
    const struct
    {
        const char *name;
        const char *text;
        const char *expected;
    } cases[] = {
        {"absolute", "gitdir: /repos/main/.git/worktrees/work\n", "/repos/main/.git/worktrees/work"},
        {"relative with dots", "gitdir: ../main/.git/modules/x", "/repos/main/.git/modules/x"},
        {"capital prefix", "GITDIR: /g", "/g"},
        {"tabs and spaces", "  gitdir:\t /g/dir \t\n", "/g/dir"},
        {"nothing after prefix", "gitdir:   ", ""},
        {"other text", "ref: refs/heads/main", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GitServiceRunner::gitDirectoryFromFileText(QString::fromUtf8(c.text), tree),
                  QString::fromUtf8(c.expected));
    }
}
