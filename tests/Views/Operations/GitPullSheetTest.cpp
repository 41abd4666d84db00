/*
 * Checks the pull sheet, opened over a shown window on a real repository with a bare remote. The
 * tests cover the target line and button state for each set of remotes, the three strategy options
 * and which one is remembered, and refusals and git failures shown inside the sheet. They also
 * cover closing when a pull stops on conflicts, and the progress banner during a pull. Sheets are
 * created with new and watched through QPointer, because a completed or cancelled pull leaves the
 * sheet deleted, and the tests wait for that.
 */
#include "Views/Operations/GitPullSheet.h"

#include "Views/Operations/GitRemoteProgressBanner.h"
#include "Views/Operations/PullStrategyOption.h"
#include "Views/Workspace/WorkspaceScreenFixture.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

class GitPullSheetTest : public WorkspaceScreenFixture
{
protected:
    TestRepo repo;
    // One bare repository serves as the remote, and the table test points several remote names at
    // it.
    std::unique_ptr<TestRepo> remote = TestRepo::bare();
    QWidget window;

    void SetUp() override
    {
        repo.commitFile("a.txt", "one\n", "first");
        window.resize(600, 400);
        window.show();
    }
    // A pushed main that the remote is one commit ahead of.
    void pushedWithRemoteAhead()
    {
        // Pushes main with an upstream, then a clone pushes one more commit. The local repository
        // does not fetch, so the remote ends up one commit ahead.
        repo.addRemote("origin", remote->path()).pushUpstream("origin", "main");
        TestRepo other(false);
        other.git({"clone", "-q", remote->path(), "."});
        other.commitFile("b.txt", "from elsewhere\n", "elsewhere");
        other.git({"push", "-q", "origin", "main"});
    }
    GitPullSheet *openSheet(GitWorkspaceViewModel &model)
    {
        auto *sheet = new GitPullSheet(&model, &window);
        sheet->open();
        return sheet;
    }
    static GitPullStrategy checkedStrategy(const GitPullSheet &sheet)
    {
        // Returns the first checked option. With none checked, it records a failure and returns
        // fastForwardOnly only so the test can go on.
        for (PullStrategyOption *option : sheet.options()) {
            if (option->isChecked())
                return option->strategy();
        }
        ADD_FAILURE() << "no option is marked";
        return GitPullStrategy::fastForwardOnly;
    }
};

} // namespace

TEST_F(GitPullSheetTest, TargetLineNamesTheRemotePulledAndTheButtonNeedsOne)
{
    const struct
    {
        const char *name;
        QStringList remotes;
        QString target;
        bool enabled;
    } rows[] = {
        {"origin listed second wins", {"backup", "origin"}, "origin / main", true},
        {"the first remote (git lists them by name) without origin", {"mirror", "backup"}, "backup / main", true},
        {"no remote", {}, "远端 / main", false},
    };
    // origin is preferred wherever it is listed. Without origin, the first remote git lists is
    // taken, backup before mirror. With no remote, the line shows a placeholder and the button is
    // off.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TestRepo local;
        local.commitFile("a.txt", "one\n", "first");
        for (const QString &name : row.remotes)
            local.addRemote(name, remote->path());
        auto model = open(local);
        QPointer<GitPullSheet> sheet = openSheet(*model);
        EXPECT_EQ(sheet->headingLabel()->text(), "拉取当前分支");
        EXPECT_EQ(sheet->detailLabel()->text(), row.target);
        EXPECT_TRUE(sheet->detailLabel()->isVisibleTo(sheet));
        EXPECT_EQ(sheet->primaryButton()->isEnabled(), row.enabled);
        EXPECT_EQ(sheet->primaryButton()->text(), "按此策略拉取");
        EXPECT_EQ(sheet->width(), 520);
        EXPECT_TRUE(sheet->isModal() || sheet->windowModality() == Qt::WindowModal);
        sheet->reject();
    }
}

// The first open has fastForwardOnly checked. Choosing rebase by a click stores nothing. Pulling
// stores rebase both in the model and under ravidiv.pullStrategy. A later choice of merge that is
// cancelled leaves rebase stored.
TEST_F(GitPullSheetTest, OpensOnTheRememberedStrategyAndCancelStoresNothing)
{
    pushedWithRemoteAhead();
    auto model = open(repo);

    // Three options in order; a click on the empty space right of the text chooses one.
    QPointer<GitPullSheet> sheet = openSheet(*model);
    ASSERT_EQ(sheet->options().size(), 3);
    EXPECT_EQ(sheet->options()[0]->text(), "仅快进");
    EXPECT_EQ(sheet->options()[1]->text(), "变基");
    EXPECT_EQ(sheet->options()[2]->text(), "合并");
    EXPECT_EQ(checkedStrategy(*sheet), GitPullStrategy::fastForwardOnly);
    PullStrategyOption *rebase = sheet->options()[1];
    // The click lands 4 px from the right edge and half way down, past the option's text.
    QTest::mouseClick(rebase, Qt::LeftButton, {}, QPoint(rebase->width() - 4, rebase->height() / 2));
    EXPECT_EQ(checkedStrategy(*sheet), GitPullStrategy::rebase);
    EXPECT_EQ(model->pullStrategy(), GitPullStrategy::fastForwardOnly); // nothing stored by a click

    sheet->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); })) << "the sheet closes when the pull has ended";
    EXPECT_EQ(notice(*model), "当前分支已拉取到最新");
    EXPECT_TRUE(QFileInfo::exists(repo.filePath("b.txt")));
    EXPECT_EQ(defaults.defaults().value("ravidiv.pullStrategy").toString(), "rebase");

    sheet = openSheet(*model);
    EXPECT_EQ(checkedStrategy(*sheet), GitPullStrategy::rebase);
    QTest::mouseClick(sheet->options()[2], Qt::LeftButton);
    EXPECT_EQ(checkedStrategy(*sheet), GitPullStrategy::merge);
    sheet->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));

    sheet = openSheet(*model);
    EXPECT_EQ(checkedStrategy(*sheet), GitPullStrategy::rebase);
    EXPECT_EQ(model->pullStrategy(), GitPullStrategy::rebase);
    sheet->reject();
}

// A pull refused before git runs, or failing in git, is told in the sheet, which stays open.
TEST_F(GitPullSheetTest, ARefusedOrFailedPullIsToldInTheSheet)
{
    repo.addRemote("origin", remote->path()).pushUpstream("origin", "main");
    repo.git({"switch", "-q", "--detach", "HEAD"});
    auto model = open(repo);
    QPointer<GitPullSheet> sheet = openSheet(*model);
    EXPECT_EQ(sheet->detailLabel()->text(), "origin / HEAD（分离）");
    sheet->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->isRefusalShown(); }));
    EXPECT_EQ(sheet->refusalLabel()->text(), "分离 HEAD 状态下不能直接拉取当前分支");
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(notice(*model), "<none>");
    sheet->reject();

    // The remote is gone: git's failure, in the sheet.
    repo.git({"switch", "-q", "main"});
    // origin now points at a path that does not exist, so git's fetch fails. refresh reloads the
    // model before the sheet is opened again.
    repo.git({"remote", "set-url", "origin", repo.path() + "/missing.git"});
    ASSERT_TRUE(refresh(*model));
    sheet = openSheet(*model);
    sheet->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->isRefusalShown(); }));
    EXPECT_TRUE(sheet->refusalLabel()->text().startsWith("Git 命令执行失败"))
        << sheet->refusalLabel()->text().toStdString();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->primaryButton()->isHidden());
    EXPECT_EQ(notice(*model), "<none>");
    sheet->reject();
}

// A merge pull that stops on conflicts is no failure of the sheet: it closes, and the window
// shows the merge in progress.
TEST_F(GitPullSheetTest, APullStoppingOnConflictsClosesTheSheet)
{
    pushedWithRemoteAhead();
    // Both sides change a.txt: a clone pushes theirs and the local repository commits ours, so a
    // merge pull stops with a conflict.
    TestRepo other(false);
    other.git({"clone", "-q", remote->path(), "."});
    other.commitFile("a.txt", "theirs\n", "theirs");
    other.git({"push", "-q", "origin", "main"});
    repo.commitFile("a.txt", "ours\n", "ours");
    auto model = open(repo);
    QPointer<GitPullSheet> sheet = openSheet(*model);
    sheet->setStrategy(GitPullStrategy::merge);
    sheet->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    // After settle, the snapshot holds the stopped merge with its conflicts, and a notice has been
    // set.
    ASSERT_TRUE(settle(*model));
    ASSERT_TRUE(model->snapshot().operationStatus.has_value());
    EXPECT_TRUE(model->snapshot().operationStatus->hasConflicts());
    EXPECT_TRUE(model->noticeMessage().has_value());
}

TEST_F(GitPullSheetTest, TheBannerShowsDuringThePullAndNotAfter)
{
    pushedWithRemoteAhead();
    auto model = open(repo);
    GitRemoteProgressBanner banner(model.get(), &window);
    // Hidden before the pull, because the banner takes no space while nothing runs.
    EXPECT_FALSE(banner.isVisibleTo(&window));

    QPointer<GitPullSheet> sheet = openSheet(*model);
    sheet->primaryButton()->click();
    // The title is published as the pull starts, before git has said anything.
    EXPECT_TRUE(banner.isVisibleTo(&window));
    // The title names the remote and branch as origin/main, without the spaces used in the sheet's
    // target line.
    EXPECT_EQ(banner.titleLabel()->text(), "正在拉取 origin/main");
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    EXPECT_FALSE(banner.isVisibleTo(&window));
    EXPECT_EQ(notice(*model), "当前分支已拉取到最新");
}
