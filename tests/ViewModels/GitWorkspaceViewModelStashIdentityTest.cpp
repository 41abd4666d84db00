// A stash is chosen by its commit, not by its position: stashes made or dropped outside
// the program shift every "stash@{n}", and the chosen stash must still be the one acted on.
#include "ViewModels/GitWorkspaceViewModel.h"

#include "WorkspaceViewModelFixture.h"

#include <functional>

namespace {

class GitWorkspaceViewModelStashIdentityTest : public WorkspaceViewModelFixture
{
protected:
    TestRepo repo;

    void SetUp() override { repo.write("f.txt", "base\n").commitAll("first"); }

    void stashOutside(const QByteArray &content, const QString &message)
    {
        repo.write("f.txt", content);
        repo.git({"stash", "push", "-m", message});
    }
    QStringList stashMessages() const
    {
        QStringList out = repo.git({"stash", "list", "--format=%gs"}).split('\n', Qt::SkipEmptyParts);
        for (QString &line : out)
            line = line.section(": ", 1);
        return out;
    }
    std::optional<GitStashInfo> listed(const GitWorkspaceViewModel &model, const QString &message) const
    {
        for (const GitStashInfo &stash : model.snapshot().stashes) {
            if (stash.displaySummary() == message)
                return stash;
        }
        return std::nullopt;
    }
};

} // namespace

// "older" is chosen as stash@{1}; then a stash made elsewhere moves it to stash@{2}
// before the action runs. Each action must reach "older", whatever its position.
TEST_F(GitWorkspaceViewModelStashIdentityTest, EachActionReachesTheChosenStashAfterTheListShifted)
{
    struct Case
    {
        const char *name;
        std::function<QFuture<void>(GitWorkspaceViewModel &, const GitStashInfo &)> act;
        QStringList stashesAfter;
        QByteArray fileAfter; // f.txt in the working tree
        QString branchAfter;
    };
    const QList<Case> cases = {
        {"apply",
         [](GitWorkspaceViewModel &m, const GitStashInfo &s) { return m.applyStash(s, false); },
         {"made elsewhere", "newer", "older"},
         "older\n",
         "main"},
        {"pop",
         [](GitWorkspaceViewModel &m, const GitStashInfo &s) { return m.popStash(s, false); },
         {"made elsewhere", "newer"},
         "older\n",
         "main"},
        {"drop",
         [](GitWorkspaceViewModel &m, const GitStashInfo &s) { return m.dropStash(s); },
         {"made elsewhere", "newer"},
         "base\n",
         "main"},
        {"branch",
         [](GitWorkspaceViewModel &m, const GitStashInfo &s) { return m.branchFromStash("from-older", s); },
         {"made elsewhere", "newer"},
         "older\n",
         "from-older"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        repo.git({"checkout", "-q", "main"});
        repo.git({"checkout", "-q", "--", "."});
        repo.gitStatus({"branch", "-D", "from-older"});
        repo.gitStatus({"stash", "clear"});
        stashOutside("older\n", "older");
        stashOutside("newer\n", "newer");
        auto model = open(repo.path());

        ASSERT_TRUE(awaitFuture(model->selectStash("stash@{1}")));
        const GitStashInfo chosen = *listed(*model, "older");
        ASSERT_EQ(chosen.reference, "stash@{1}");
        ASSERT_EQ(model->selectedStashHash(), chosen.hash);

        stashOutside("elsewhere\n", "made elsewhere");
        ASSERT_TRUE(awaitFuture(c.act(*model, chosen)));
        EXPECT_EQ(stashMessages(), c.stashesAfter);
        QFile file(repo.filePath("f.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.fileAfter);
        EXPECT_EQ(repo.currentBranch(), c.branchAfter);
    }
}

// The selection follows the stash to its new position on the next load; a stash gone from
// the list refuses every action, runs nothing and shows why.
TEST_F(GitWorkspaceViewModelStashIdentityTest, TheSelectionFollowsTheStashAndAGoneStashIsRefused)
{
    stashOutside("older\n", "older");
    stashOutside("newer\n", "newer");
    auto model = open(repo.path());
    ASSERT_TRUE(awaitFuture(model->selectStash("stash@{1}")));
    const GitStashInfo chosen = *listed(*model, "older");
    ASSERT_EQ(model->selectedStashFiles().size(), 1);

    stashOutside("elsewhere\n", "made elsewhere");
    ASSERT_TRUE(awaitFuture(model->refresh(WorkspaceRefreshScope::full)));
    EXPECT_EQ(model->selectedStashReference(), QStringLiteral("stash@{2}"));
    EXPECT_EQ(model->selectedStashHash(), chosen.hash);

    repo.git({"stash", "drop", "stash@{2}"});
    const QList<std::function<QFuture<void>()>> actions = {
        [&] { return model->applyStash(chosen, false); },
        [&] { return model->popStash(chosen, false); },
        [&] { return model->dropStash(chosen); },
        [&] { return model->branchFromStash("from-older", chosen); },
    };
    for (const auto &act : actions) {
        model->setNoticeMessage(std::nullopt);
        ASSERT_TRUE(awaitFuture(act()));
        ASSERT_TRUE(model->noticeMessage().has_value());
        EXPECT_TRUE(model->noticeMessage()->contains(QStringLiteral("所选的贮藏已不存在")))
            << model->noticeMessage()->toStdString();
        EXPECT_EQ(stashMessages(), QStringList({"made elsewhere", "newer"}));
        EXPECT_EQ(repo.currentBranch(), "main");
        EXPECT_EQ(repo.git({"status", "--porcelain"}), "");
    }
    // The reload after the refusal moved the selection to the newest stash.
    EXPECT_EQ(model->selectedStashReference(), QStringLiteral("stash@{0}"));
}
