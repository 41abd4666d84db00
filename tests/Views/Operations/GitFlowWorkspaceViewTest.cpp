/*
 * Checks the Git Flow panel against a real repository. Without gitflow keys in the local config,
 * the panel shows production and development fields and an initialise button. With those keys, it
 * shows a kind picker, a name field, a start button and a list of flow branches with a finish
 * button in each row. Each fixture test shapes a TestRepo, opens a model on it, builds and shows
 * the view, then presses buttons and reads the effect back from git: config keys, refs, ancestry
 * and parent counts. The last test calls the static finishKind on its own, with no repository or
 * view.
 */
#include "Views/Operations/GitFlowWorkspaceView.h"

#include "Views/Common/AccentButton.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Operations/GitFlowBranchListModel.h"
#include "Views/Operations/GitFlowBranchRowDelegate.h"
#include "Views/Workspace/WorkspaceScreenFixture.h"
#include "OperationsTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace {

class GitFlowWorkspaceViewTest : public WorkspaceScreenFixture
{
protected:
    TestRepo repo;

    // Lists the local keys under gitflow. as "key value" lines. The exit status is not looked at.
    // Trimming and skipping empty parts turn "no key at all" into an empty list, which is how the
    // tests tell that nothing was written.
    QStringList gitflowConfig() const
    {
        QString out;
        repo.gitStatus({"config", "--local", "--get-regexp", "^gitflow\\."}, &out);
        return out.trimmed().split('\n', Qt::SkipEmptyParts);
    }
    // Only a local branch counts, because the full refs/heads/ name is asked for. With --verify
    // and --quiet, git exits 0 only when that ref exists.
    bool branchExists(const QString &name) const
    {
        return repo.gitStatus({"rev-parse", "--verify", "--quiet", "refs/heads/" + name}) == 0;
    }
    // Makes the repository look already initialised: a commit, a develop branch, and the same five
    // keys the initialisation test expects the panel to write. The view then opens straight on its
    // initialised page.
    void initialised()
    {
        repo.commitFile("a.txt", "one\n", "first").branch("develop");
        for (const auto &[key, value] : {std::pair{"gitflow.branch.master", "main"},
                                         {"gitflow.branch.develop", "develop"},
                                         {"gitflow.prefix.feature", "feature/"},
                                         {"gitflow.prefix.release", "release/"},
                                         {"gitflow.prefix.hotfix", "hotfix/"}})
            repo.git({"config", "--local", key, value});
    }
    // Clicks "完成并合并" in the row of this branch.
    static void clickFinish(GitFlowWorkspaceView &view, const QString &branch)
    {
        // The click target is the button rectangle the row delegate computes from the row's style
        // option, so the click lands where that row's button is painted.
        clickRowButton(
            view.branchList(), view.branchModel()->indexOfKey(branch),
            [&](const QStyleOptionViewItem &option) { return view.branchDelegate()->finishButtonRect(option); });
    }
};

} // namespace

// The production field is refilled on every show: main when it exists, else the first entry of the
// snapshot's local branch list, else main even when there is no branch at all. The development
// field keeps whatever was typed.
TEST_F(GitFlowWorkspaceViewTest, DefaultProductionBranchIsSetOnEveryAppearance)
{
    {
        SCOPED_TRACE("main and master: main");
        repo.commitFile("a.txt", "one\n", "first").branch("master");
        auto model = open(repo);
        GitFlowWorkspaceView view(model.get());
        view.show();
        EXPECT_FALSE(view.isInitializedPage());
        EXPECT_EQ(view.productionField()->text(), "main");
        EXPECT_EQ(view.developmentField()->text(), "develop");

        // What the user typed gives way to the default when the panel is shown again; the
        // development field keeps its text.
        view.productionField()->setText("typed");
        view.developmentField()->setText("dev-typed");
        view.hide();
        view.show();
        EXPECT_EQ(view.productionField()->text(), "main");
        EXPECT_EQ(view.developmentField()->text(), "dev-typed");
    }
    {
        SCOPED_TRACE("neither main nor master: the first local branch");
        TestRepo other;
        other.commitFile("a.txt", "one\n", "first").branch("trunk");
        // Renaming main to develop leaves develop and trunk, neither main nor master. The default
        // is then the first entry of the snapshot's list, which here is develop.
        other.git({"branch", "-m", "main", "develop"});
        auto model = open(other);
        ASSERT_FALSE(model->snapshot().localBranches.isEmpty());
        GitFlowWorkspaceView view(model.get());
        view.show();
        EXPECT_EQ(view.productionField()->text(), model->snapshot().localBranches.first().name);
        EXPECT_EQ(view.productionField()->text(), "develop");
    }
    {
        SCOPED_TRACE("no branch yet: main");
        TestRepo empty;
        auto model = open(empty);
        EXPECT_TRUE(model->snapshot().localBranches.isEmpty());
        GitFlowWorkspaceView view(model.get());
        // The text is typed before the first show and is still replaced, so the default is applied
        // on showing, not at construction.
        view.productionField()->setText("typed");
        view.show();
        EXPECT_EQ(view.productionField()->text(), "main");
    }
}

TEST_F(GitFlowWorkspaceViewTest, InitialisationWritesTheLocalConfiguration)
{
    repo.commitFile("a.txt", "one\n", "first");
    auto model = open(repo);
    GitFlowWorkspaceView view(model.get());
    view.show();
    EXPECT_TRUE(view.initializeButton()->isEnabled());

    view.productionField()->setText("nope");
    view.initializeButton()->click();
    ASSERT_TRUE(noticeIs(*model, "Git 命令执行失败: 生产分支 nope 不存在"));
    EXPECT_TRUE(gitflowConfig().isEmpty());
    EXPECT_FALSE(view.isInitializedPage());

    view.productionField()->setText("main");
    view.initializeButton()->click();
    ASSERT_TRUE(noticeIs(*model, "Git Flow 已初始化"));
    EXPECT_EQ(
        gitflowConfig(),
        (QStringList{"gitflow.branch.master main", "gitflow.branch.develop develop", "gitflow.prefix.feature feature/",
                     "gitflow.prefix.release release/", "gitflow.prefix.hotfix hotfix/"}));
    EXPECT_TRUE(branchExists("develop"));
    ASSERT_TRUE(view.isInitializedPage());
    EXPECT_EQ(view.branchesLabel()->text(), "main → develop");
    EXPECT_TRUE(view.isListMessageShown());
    EXPECT_EQ(view.listMessage()->title(), "没有进行中的 Flow 分支");
}

TEST_F(GitFlowWorkspaceViewTest, DevelopmentBranchNamedLikeAnOptionIsRefused)
{
    // Being on work leaves main deletable. If main still exists after the click, "-D" never
    // reached git as an option.
    repo.commitFile("a.txt", "one\n", "first").checkoutNew("work");
    auto model = open(repo);
    GitFlowWorkspaceView view(model.get());
    view.show();
    view.developmentField()->setText("-D");
    view.initializeButton()->click();
    // Waits for any notice, then compares it whole, so a text with git output appended would fail
    // the check.
    ASSERT_TRUE(waitUntil([&] { return model->noticeMessage().has_value(); }));
    const QString text = notice(*model);
    // Refused before git ran: the refusal alone.
    EXPECT_EQ(text, "开发分支名称不能以“-”开头：-D");
    EXPECT_TRUE(branchExists("main"));
    EXPECT_TRUE(gitflowConfig().isEmpty());
}

// Start stays off for an empty or blank name. With " report ", the branch is built from the
// feature prefix and the trimmed name, giving feature/report, and it becomes the current branch.
// The field keeps the text exactly as typed.
TEST_F(GitFlowWorkspaceViewTest, StartCreatesTheBranchFromTheUntrimmedName)
{
    initialised();
    auto model = open(repo);
    GitFlowWorkspaceView view(model.get());
    view.show();
    ASSERT_TRUE(view.isInitializedPage());
    EXPECT_EQ(view.kindPicker()->count(), 3);
    EXPECT_EQ(view.kindPicker()->itemText(0), "功能");
    EXPECT_EQ(view.kindPicker()->itemText(1), "发布");
    EXPECT_EQ(view.kindPicker()->itemText(2), "热修复");
    EXPECT_EQ(view.kindPicker()->width(), 160);

    EXPECT_FALSE(view.startButton()->isEnabled());
    view.nameField()->setText("   ");
    EXPECT_FALSE(view.startButton()->isEnabled());
    view.nameField()->setText(" report ");
    ASSERT_TRUE(view.startButton()->isEnabled());
    view.startButton()->click();
    ASSERT_TRUE(noticeIs(*model, "功能分支已创建"));
    EXPECT_EQ(repo.currentBranch(), "feature/report");
    EXPECT_EQ(view.nameField()->text(), " report ") << "the panel clears nothing";
    EXPECT_FALSE(view.isListMessageShown());
    EXPECT_TRUE(view.branchModel()->indexOfKey("feature/report").isValid());
}

TEST_F(GitFlowWorkspaceViewTest, FinishMergesAReleaseIntoBothBranchesAndDeletesIt)
{
    initialised();
    repo.checkout("develop").checkoutNew("release/1.0").commitFile("version.txt", "1.0\n", "version");
    const QString release = repo.head();
    auto model = open(repo);
    GitFlowWorkspaceView view(model.get());
    view.resize(900, 500);
    view.show();
    ASSERT_TRUE(view.branchModel()->indexOfKey("release/1.0").isValid());

    clickFinish(view, "release/1.0");
    // While it runs, no other finish is offered.
    EXPECT_FALSE(view.branchModel()->rowAt(view.branchModel()->indexOfKey("release/1.0"))->canFinish);
    ASSERT_TRUE(noticeIs(*model, "release/1.0 已完成并合并"));
    for (const char *target : {"main", "develop"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(repo.gitStatus({"merge-base", "--is-ancestor", release, target}), 0);
        // rev-list --parents prints the tip followed by its parents. Three fields mean a merge
        // commit with two parents, which a fast-forward of develop would not produce.
        EXPECT_EQ(repo.git({"rev-list", "--parents", "-n", "1", target}).split(' ').size(), 3) << "merged with --no-ff";
    }
    EXPECT_FALSE(branchExists("release/1.0"));
    EXPECT_TRUE(view.isListMessageShown());
}

// feature/a sits on develop and feature/b is one commit ahead. With feature/b current in the
// focused list, Return and A start nothing. Space finishes feature/b and leaves feature/a in
// place.
TEST_F(GitFlowWorkspaceViewTest, TheSpaceBarFinishesTheListsCurrentRowOnly)
{
    initialised();
    repo.checkout("develop").branch("feature/a").checkoutNew("feature/b").commitFile("b.txt", "b\n", "b");
    repo.checkout("develop");
    auto model = open(repo);
    GitFlowWorkspaceView view(model.get());
    view.resize(900, 500);
    view.show();
    QListView *list = view.branchList();
    list->setFocus();
    list->setCurrentIndex(view.branchModel()->indexOfKey("feature/b"));

    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_A);
    EXPECT_FALSE(model->isRunningOperation()) << "only the space bar presses the row's button";
    QTest::keyClick(list, Qt::Key_Space);
    ASSERT_TRUE(noticeIs(*model, "feature/b 已完成并合并"));
    EXPECT_FALSE(branchExists("feature/b"));
    EXPECT_TRUE(branchExists("feature/a"));
}

// finishKind tests the release prefix first, then the hotfix prefix, and calls anything else a
// feature. rel/fix/1 starts with both rel/ and rel/fix/ and comes out as a release. hotfix/1
// matches neither configured prefix and comes out as a feature.
TEST(GitFlowWorkspaceViewKindTest, FinishKindFollowsTheReleaseThenTheHotfixPrefix)
{
    GitFlowConfiguration configuration;
    configuration.releasePrefix = "rel/";
    configuration.hotfixPrefix = "rel/fix/";
    configuration.featurePrefix = "feat/";
    const struct
    {
        const char *branch;
        GitFlowBranchKind kind;
    } rows[] = {
        {"rel/2.0", GitFlowBranchKind::release},
        {"rel/fix/1", GitFlowBranchKind::release}, // both prefixes: the release wins
        {"hotfix/1", GitFlowBranchKind::feature},
        {"feat/x", GitFlowBranchKind::feature},
        {"other", GitFlowBranchKind::feature},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.branch);
        EXPECT_EQ(GitFlowWorkspaceView::finishKind(row.branch, configuration), row.kind);
    }
    // With release/ as the release prefix, rel/fix/1 matches only the hotfix prefix and becomes a
    // hotfix.
    configuration.releasePrefix = "release/";
    EXPECT_EQ(GitFlowWorkspaceView::finishKind("rel/fix/1", configuration), GitFlowBranchKind::hotfix);
}
