// The merge wizard on real repositories: what it shows without branches, the run button's
// rule whichever picker changed last, the strategy descriptions, a merge that runs and one
// that fails into the "错误" alert.
#include "Support/AwaitFuture.h"
#include "Support/GitTrace.h"
#include "Support/MessageBoxButtons.h"
#include "Support/TestRepo.h"
#include "Views/Common/Spinner.h"
#include "Views/Operations/MergeWizardView.h"
#include "Views/Operations/SpinnerButton.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Three names, so a case can move a picker to a third branch ("fix") that differs from both sides.
const QStringList kMergeBranches{QStringLiteral("main"), QStringLiteral("feature"), QStringLiteral("fix")};

std::unique_ptr<MergeWizardView> showMergeWizard(const QString &path, const QStringList &branches,
                                                 std::optional<QString> source = std::nullopt,
                                                 std::optional<QString> target = std::nullopt)
{
    // When given, source and target preselect the pickers, as later tests read back through
    // currentText.
    auto view = std::make_unique<MergeWizardView>(path, std::nullopt, std::nullopt, branches, source, target);
    view->show();
    return view;
}

// What a user's choice in a picker does: the row becomes current and the picker says so.
void choose(QComboBox *picker, const QString &text)
{
    // findText gives -1 for a missing text; the assert then ends the helper with the text in the
    // failure message.
    const int index = picker->findText(text, Qt::MatchExactly);
    ASSERT_GE(index, 0) << text.toStdString();
    picker->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt emits only for user interaction, so
    // the helper emits it to reach whatever the view connected to that signal.
    emit picker->activated(index);
}

bool runnable(const MergeWizardView &view)
{
    // The merge button's enabled state stands for the wizard's rule on whether a merge may run.
    return view.mergeButton()->isEnabled();
}

// "feature" adds b.txt; main is checked out.
struct FeatureRepo
{
    TestRepo repo;
    FeatureRepo()
    {
        // main gets a.txt, feature branches from it and adds b.txt, then main is checked out
        // again, so merging feature into main brings in b.txt.
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("a")).checkoutNew(QStringLiteral("feature"));
        repo.commitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("b")).checkout(QStringLiteral("main"));
    }
};

} // namespace

TEST(MergeWizardViewTest, WithoutBranchesBothPickersAskAndNothingRuns)
{
    auto view = showMergeWizard(QStringLiteral("/nonexistent"), {});
    EXPECT_EQ(view->windowTitle(), "合并分支");
    EXPECT_EQ(view->sourcePicker()->currentText(), "请选择");
    EXPECT_EQ(view->targetPicker()->currentText(), "请选择");
    // With no branches each picker holds only its placeholder entry, so the count is 1.
    EXPECT_EQ(view->sourcePicker()->count(), 1);
    EXPECT_TRUE(view->permissionNotice()->isVisible());
    bool noticeText = false;
    // The notice is searched through its child labels for the permission text.
    for (QLabel *label : view->permissionNotice()->findChildren<QLabel *>())
        noticeText = noticeText || label->text() == "您没有权限合并到此分支";
    EXPECT_TRUE(noticeText);
    EXPECT_FALSE(view->protectedNotice()->isVisible());
    EXPECT_FALSE(runnable(*view));
    EXPECT_EQ(view->mergeButton()->labelText(), "执行合并");
    // The sheet keeps its width however short its content.
    EXPECT_GE(view->width(), 460);
}

// canMerge follows both names, whichever was changed last, and "请选择" disables at once.
TEST(MergeWizardViewTest, EqualOrMissingBranchesKeepTheButtonDisabledWhicheverChangedLast)
{
    struct Step
    {
        const char *picker; // "source" or "target"
        const char *choice;
        bool runnable;
    };
    const struct
    {
        const char *name;
        std::optional<QString> source, target;
        QList<Step> steps;
    } cases[] = {
        {"same initial pair", QStringLiteral("main"), QStringLiteral("main"), {}},
        {"target after source", QStringLiteral("feature"), std::nullopt, {{"target", "main", true}}},
        {"source made equal to the target",
         QStringLiteral("feature"),
         QStringLiteral("main"),
         {{"source", "main", false}, {"source", "fix", true}}},
        {"target made equal to the source",
         QStringLiteral("feature"),
         QStringLiteral("main"),
         {{"target", "feature", false}}},
        {"back to 请选择", QStringLiteral("feature"), QStringLiteral("main"), {{"target", "请选择", false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto view = showMergeWizard(QStringLiteral("/nonexistent"), kMergeBranches, c.source, c.target);
        // A pair is valid only with both names set and different: "same initial pair" (main, main)
        // gives false, and "target after source" starts false with no target.
        const bool initiallyValid = c.source && c.target && *c.source != *c.target;
        EXPECT_EQ(runnable(*view), initiallyValid);
        // The permission notice shows exactly when the starting pair cannot merge.
        EXPECT_EQ(view->permissionNotice()->isVisible(), !initiallyValid);
        // In "source made equal to the target", source main against target main disables the
        // button, then source fix enables it again. The rule is rechecked on each change,
        // whichever picker moved.
        for (const Step &step : c.steps) {
            SCOPED_TRACE(std::string(step.picker) + " " + step.choice);
            choose(QLatin1String(step.picker) == QLatin1String("source") ? view->sourcePicker() : view->targetPicker(),
                   QString::fromUtf8(step.choice));
            EXPECT_EQ(runnable(*view), step.runnable);
        }
    }
}

TEST(MergeWizardViewTest, EachStrategyShowsItsTitleAndDescription)
{
    const struct
    {
        const char *title;
        const char *description;
    } rows[] = {
        {"合并提交", "创建一个新的合并提交，保留两个分支的历史记录。适合需要保留完整历史的场景。"},
        {"变基", "将源分支的提交重新应用到目标分支上，创建线性的历史记录。注意：会改写提交历史。"},
        {"仅快进", "只有在可以快进合并时才执行，否则失败。不会创建合并提交。"},
        {"压缩合并", "将源分支的所有提交压缩成一个提交。需要手动完成提交。"},
    };
    auto view = showMergeWizard(QStringLiteral("/nonexistent"), kMergeBranches);
    ASSERT_EQ(view->strategyPicker()->count(), 4);
    EXPECT_EQ(view->strategyTitle()->text(), "合并提交");
    // Walking from the last strategy down to the first makes every choice a change, since the
    // picker starts on index 0, and leaves it on the first entry at the end.
    for (int i = 3; i >= 0; --i) {
        SCOPED_TRACE(rows[i].title);
        EXPECT_EQ(view->strategyPicker()->itemText(i), QString::fromUtf8(rows[i].title));
        choose(view->strategyPicker(), QString::fromUtf8(rows[i].title));
        EXPECT_EQ(view->strategyTitle()->text(), QString::fromUtf8(rows[i].title));
        EXPECT_EQ(view->strategyDescription()->text(), QString::fromUtf8(rows[i].description));
    }
    // Back on the first entry, the view model's strategy is mergeCommit again.
    EXPECT_EQ(view->viewModel()->selectedStrategy(), MergeStrategy::mergeCommit);
}

TEST(MergeWizardViewTest, AMergeRunsWithTheSpinnerAndLeavesTheSheetOpen)
{
    FeatureRepo setup;
    auto view = showMergeWizard(setup.repo.path(), kMergeBranches, QStringLiteral("feature"), QStringLiteral("main"));
    ASSERT_TRUE(runnable(*view));
    view->mergeButton()->click();
    // Read right after the click, before the merge ends: the running label, the spinner and the
    // disabled button show the run.
    EXPECT_EQ(view->mergeButton()->labelText(), "合并中...");
    EXPECT_TRUE(view->mergeButton()->spinner()->isVisible());
    EXPECT_FALSE(runnable(*view));
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel()->isMerging(); }));
    EXPECT_TRUE(QFile::exists(setup.repo.filePath(QStringLiteral("b.txt"))));
    // %P lists the last commit's parents; two of them means a merge commit was made, although main
    // could have been fast-forwarded to feature.
    EXPECT_EQ(setup.repo.git({"log", "-1", "--format=%P"}).trimmed().split(u' ').size(), 2);
    EXPECT_EQ(view->mergeButton()->labelText(), "执行合并");
    // After success the sheet stays open and no alert was raised.
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->errorAlert(), nullptr);
}

TEST(MergeWizardViewTest, AFailedMergeShowsTheErrorAlertUntilOkClearsIt)
{
    FeatureRepo setup;
    // The uncommitted change to a.txt makes the merge fail with the unclean-working-tree message
    // checked below.
    setup.repo.write(QStringLiteral("a.txt"), "unsaved\n");
    auto view = showMergeWizard(setup.repo.path(), kMergeBranches, QStringLiteral("feature"), QStringLiteral("main"));
    view->mergeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->errorAlert() != nullptr; }));
    QMessageBox *alert = view->errorAlert();
    EXPECT_EQ(alert->text(), "错误");
    EXPECT_EQ(alert->informativeText(), "Git 命令执行失败: 工作区不干净，请先提交或暂存更改");
    EXPECT_EQ(buttonTexts(alert), QStringList{"确定"});
    // Pressing 确定 clears the view model's error at once; the alert goes away later, hence the wait
    // that follows.
    buttonWithText(alert, QStringLiteral("确定"))->click();
    EXPECT_EQ(view->viewModel()->errorMessage(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return view->errorAlert() == nullptr; }));
    // The failed merge leaves the pickers, the button and the checked-out branch as they were.
    EXPECT_EQ(view->sourcePicker()->currentText(), "feature");
    EXPECT_TRUE(runnable(*view));
    EXPECT_EQ(setup.repo.currentBranch(), QStringLiteral("main"));
}

// An empty path is no repository: "未选择仓库", and git never runs in the program's folder.
TEST(MergeWizardViewTest, AnEmptyRepositoryPathRunsNoGit)
{
    GitTrace trace;
    auto view = showMergeWizard(QString(), kMergeBranches, QStringLiteral("feature"), QStringLiteral("main"));
    view->mergeButton()->click();
    // No wait here: with an empty path the alert is already there when click returns.
    ASSERT_NE(view->errorAlert(), nullptr);
    EXPECT_EQ(view->errorAlert()->informativeText(), "未选择仓库");
    // GitTrace records the git commands run while it exists; the list must stay empty.
    EXPECT_TRUE(trace.commands().isEmpty()) << trace.commands().join(u'\n').toStdString();
}

// The presenter's view model is used and kept: the result stays with it after the sheet.
TEST(MergeWizardViewTest, ThePresentersViewModelCarriesTheResult)
{
    FeatureRepo setup;
    // Declared outside the block so it outlives the view, which is destroyed at the block's end.
    MergeViewModel shared;
    {
        MergeWizardView view(&shared, setup.repo.path(), std::nullopt, std::nullopt, kMergeBranches,
                             QStringLiteral("feature"), QStringLiteral("main"));
        view.show();
        EXPECT_EQ(view.viewModel(), &shared);
        view.mergeButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !shared.isMerging(); }));
    }
    // The result is read from the shared view model after the view is gone.
    ASSERT_TRUE(shared.mergeResult().has_value());
    EXPECT_TRUE(shared.mergeResult()->success);
}
