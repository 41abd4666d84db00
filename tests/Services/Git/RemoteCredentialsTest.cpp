#include "Services/Git/CommitService.h"
#include "Services/Git/GitServiceRunner.h"
#include "Services/Git/GitWorkspaceService.h"
#include "Services/Git/RemoteService.h"
#include "Services/Git/RepositoryService.h"

#include "Support/LoopbackHttpServer.h"
#include "Support/PasswordAskingGitHost.h"
#include "Support/TestRepo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kPassword = QStringLiteral("hunter2-pw");

// Everything a screen could show of an operation: its error text and its progress lines.
struct Shown
{
    bool failed = false;
    QStringList texts;
};

Shown shownBy(const std::function<void(const std::function<void(const QString &)> &progress)> &operation)
{
    Shown shown;
    try {
        operation([&shown](const QString &line) { shown.texts << line; });
    } catch (const AppError &e) {
        shown.failed = true;
        shown.texts << e.localizedDescription();
    }
    return shown;
}

} // namespace

TEST(RemoteCredentialsTest, PushFetchPullAndCloneNeverShowTheUrlsPassword)
{
    LoopbackHttpServer server;
    server.setHandler(passwordAskingGitHost);
    const QString url = QStringLiteral("http://alice:%1@127.0.0.1:%2/repo.git").arg(kPassword).arg(server.port());

    TestRepo repo;
    repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("one"));
    repo.addRemote(QStringLiteral("origin"), url);
    const QString path = repo.path();
    QTemporaryDir cloneParent;
    RemoteService remotes;
    RepositoryService repositories;

    const struct
    {
        const char *name;
        std::function<void(const std::function<void(const QString &)> &)> operation;
    } rows[] = {
        {"workspace fetch",
         [&](const auto &progress) { GitWorkspaceService::fetch(QStringLiteral("origin"), path, progress); }},
        {"workspace push",
         [&](const auto &progress) {
             GitWorkspaceService::push(QStringLiteral("origin"), QStringLiteral("main"), path, progress);
         }},
        {"workspace pull",
         [&](const auto &progress) {
             GitWorkspaceService::pull(QStringLiteral("origin"), QStringLiteral("main"), GitPullStrategy::merge, path,
                                       progress);
         }},
        {"remote service fetch", [&](const auto &) { remotes.fetch(path, QStringLiteral("origin")); }},
        {"remote service push",
         [&](const auto &) { remotes.push(path, QStringLiteral("main"), QStringLiteral("origin"), false); }},
        {"clone", [&](const auto &) { repositories.cloneRepository(url, cloneParent.filePath(QStringLiteral("c"))); }},
        {"commit service runner",
         [&](const auto &) {
             CommitService::runGit({QStringLiteral("fetch"), QStringLiteral("origin")}, path);
         }},
        {"merge service runner",
         [&](const auto &) {
             GitServiceRunner::run({QStringLiteral("fetch"), QStringLiteral("origin")}, path);
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Shown shown = shownBy(row.operation);
        EXPECT_TRUE(shown.failed);
        for (const QString &text : shown.texts)
            EXPECT_FALSE(text.contains(kPassword)) << text.toStdString();
        // Git's own text names the remote: it shows, without its password.
        EXPECT_TRUE(shown.texts.join(u'\n').contains(QStringLiteral("http://***@127.0.0.1")))
            << shown.texts.join(u'\n').toStdString();
    }
    EXPECT_GT(server.requestCount(), 0);
}

// When git says nothing, the failure names the command: its URLs masked and an argument
// that carries a token redacted, as command texts always are.
TEST(RemoteCredentialsTest, AFailureWithoutGitsOwnTextShowsTheCommandRedacted)
{
    TestRepo repo;
    const QStringList arguments{QStringLiteral("-c"), QStringLiteral("alias.quiet=!f() { exit 1; }; f"),
                                QStringLiteral("quiet"),
                                QStringLiteral("https://bob:") + kPassword + QStringLiteral("@example.com/r.git"),
                                QStringLiteral("--auth-token=abc")};
    const QString shown =
        QStringLiteral("-c alias.quiet=!f() { exit 1; }; f quiet https://***@example.com/r.git <redacted>");
    const struct
    {
        const char *name;
        std::function<void()> run;
    } rows[] = {
        {"workspace runner", [&] { GitWorkspaceService::runGit(arguments, repo.path()); }},
        {"commit service runner", [&] { CommitService::runGit(arguments, repo.path()); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        try {
            row.run();
            ADD_FAILURE() << "no error";
        } catch (const GitError &e) {
            EXPECT_EQ(e.message(), shown);
        }
    }
}
