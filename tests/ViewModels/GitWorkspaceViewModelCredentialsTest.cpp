// A remote URL with a password in it: nothing the workbench shows for its remote work (the
// banner's title and progress lines, the notice) nor the remotes it lists holds the password.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Support/PasswordAskingGitHost.h"
#include "WorkspaceViewModelFixture.h"

#include <functional>

namespace {

const QString kPassword = QStringLiteral("hunter2-pw");

class GitWorkspaceViewModelCredentialsTest : public WorkspaceViewModelFixture
{
};

// Every text the model published while it ran: progress titles and lines, notices.
QStringList shownWhile(GitWorkspaceViewModel &model, const std::function<QFuture<void>()> &operation)
{
    QStringList shown;
    QObject context;
    QObject::connect(&model, &GitWorkspaceViewModel::operationProgressChanged, &context, [&] {
        if (const auto &progress = model.operationProgress())
            shown << progress->title << progress->detail.value_or(QString());
    });
    QObject::connect(&model, &GitWorkspaceViewModel::noticeMessageChanged, &context,
                     [&] { shown << model.noticeMessage().value_or(QString()); });
    EXPECT_TRUE(awaitFuture(operation()));
    EXPECT_TRUE(waitUntil([&] { return !model.isLoading() && !model.isRunningOperation(); }));
    return shown;
}

} // namespace

TEST_F(GitWorkspaceViewModelCredentialsTest, NoProgressLineNoticeOrListedRemoteShowsThePassword)
{
    LoopbackHttpServer server;
    server.setHandler(passwordAskingGitHost);
    const QString url = QStringLiteral("http://alice:%1@127.0.0.1:%2/repo.git").arg(kPassword).arg(server.port());

    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first").tag("v1");
    repo.addRemote("origin", url);
    repo.git({"config", "branch.main.remote", "origin"});
    repo.git({"config", "branch.main.merge", "refs/heads/main"});
    auto model = open(repo);

    // The listed remote is named and located, without its user-info.
    ASSERT_EQ(model->snapshot().remotes.size(), 1);
    for (const QString &shownUrl : {model->snapshot().remotes[0].fetchURL, model->snapshot().remotes[0].pushURL}) {
        EXPECT_FALSE(shownUrl.contains(kPassword)) << shownUrl.toStdString();
        EXPECT_FALSE(shownUrl.contains(QStringLiteral("alice"))) << shownUrl.toStdString();
        EXPECT_TRUE(shownUrl.endsWith(QStringLiteral("127.0.0.1:%1/repo.git").arg(server.port())))
            << shownUrl.toStdString();
    }

    GitWorkspaceViewModel &m = *model;
    const struct
    {
        const char *name;
        std::function<QFuture<void>()> run;
    } rows[] = {
        {"fetch", [&] { return m.fetch(QStringLiteral("origin")); }},
        {"pull", [&] { return m.pull(GitPullStrategy::merge); }},
        {"push", [&] { return m.push(); }},
        {"push a tag", [&] { return m.pushTag(QStringLiteral("v1")); }},
        {"push all tags", [&] { return m.pushAllTags(); }},
        {"commit and push",
         [&] {
             repo.write("b.txt", "b\n").add("b.txt");
             m.setCommitMessage(QStringLiteral("second"));
             m.setPushAfterCommit(true);
             return m.refresh(WorkspaceRefreshScope::full).then(&m, [&m] { return m.commit(); }).unwrap();
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QStringList shown = shownWhile(m, row.run);
        EXPECT_FALSE(shown.isEmpty());
        for (const QString &text : shown)
            EXPECT_FALSE(text.contains(kPassword)) << text.toStdString();
        // The failure was shown, naming the remote without its password.
        EXPECT_TRUE(notice(m).contains(QStringLiteral("http://***@127.0.0.1"))) << notice(m).toStdString();
    }
    EXPECT_GT(server.requestCount(), 0);
}
