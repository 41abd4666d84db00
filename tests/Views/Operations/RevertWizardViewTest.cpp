// The revert wizard on real repositories: a dirty working tree, a conflicting revert, a
// clean one that makes a new HEAD and says so, and the short hash.
#include "Support/AwaitFuture.h"
#include "Support/GitTrace.h"
#include "Support/TestRepo.h"
#include "Views/Common/Spinner.h"
#include "Views/Operations/RevertWizardView.h"
#include "Views/Operations/SpinnerButton.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<RevertWizardView> showRevertWizard(const TestRepo &repo, const QString &hash, const QString &path)
{
    // The commit's subject is read with git log and passed as the second constructor argument,
    // beside the hash.
    auto view = std::make_unique<RevertWizardView>(hash, repo.git({"log", "-1", "--format=%s", hash}).trimmed(), path,
                                                   std::nullopt, std::nullopt);
    view->show();
    return view;
}

bool reverted(RevertWizardView &view)
{
    // Clicks, then waits for the run to end; the bool is the wait's outcome, not whether the
    // revert succeeded.
    view.revertButton()->click();
    return waitUntil([&] { return !view.viewModel()->isReverting(); });
}

} // namespace

TEST(RevertWizardViewTest, ACleanRevertMakesANewHeadAndSaysSo)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first").commitFile("b.txt", "2\n", "add b");
    const QString target = repo.head();
    auto view = showRevertWizard(repo, target, repo.path());
    EXPECT_EQ(view->windowTitle(), "Revert 提交");
    // The hash is cut to its first 7 characters.
    EXPECT_EQ(view->hashValue()->text(), target.left(7));
    EXPECT_FALSE(view->successSection()->isVisible());
    EXPECT_FALSE(view->errorSection()->isVisible());

    // The label, spinner and disabled state are checked before the run ends.
    view->revertButton()->click();
    EXPECT_EQ(view->revertButton()->labelText(), "Reverting...");
    EXPECT_TRUE(view->revertButton()->spinner()->isVisible());
    EXPECT_FALSE(view->revertButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !view->viewModel()->isReverting(); }));
    EXPECT_NE(repo.head(), target);
    // The new commit's subject starts the way git words a revert: Revert followed by the quoted
    // subject.
    EXPECT_TRUE(repo.git({"log", "-1", "--format=%s"}).startsWith("Revert \"add b\""));
    EXPECT_FALSE(QFile::exists(repo.filePath("b.txt")));
    ASSERT_TRUE(view->viewModel()->revertResult().has_value());
    EXPECT_TRUE(view->successSection()->isVisible());
    // The success text ends with the new HEAD's short hash, not the hash of the reverted commit.
    EXPECT_EQ(view->successText()->text(), "Revert 成功，新提交 " + repo.head().left(7));
    EXPECT_EQ(view->revertButton()->labelText(), "执行 Revert");
    EXPECT_TRUE(view->revertButton()->isEnabled());
    EXPECT_TRUE(view->isVisible());
}

TEST(RevertWizardViewTest, UncommittedChangesAndConflictsAreReported)
{
    TestRepo repo;
    // Three commits each rewrite a.txt's only line. Reverting the middle one undoes a change that
    // the third already replaced, so git reports a conflict.
    repo.commitFile("a.txt", "1\n", "first").commitFile("a.txt", "2\n", "second").commitFile("a.txt", "3\n", "third");
    const QString second = repo.git({"rev-parse", "HEAD~1"}).trimmed();
    // The dirty file fails the first attempt before any revert begins.
    repo.write("a.txt", "dirty\n");
    auto view = showRevertWizard(repo, second, repo.path());
    ASSERT_TRUE(reverted(*view));
    EXPECT_EQ(view->errorText()->text(), "Git 命令执行失败: 工作区不干净，请先提交或暂存更改");
    EXPECT_TRUE(view->errorSection()->isVisible());
    // A failure of this kind leaves no result.
    EXPECT_FALSE(view->viewModel()->revertResult().has_value());

    // Restoring the file lets the second attempt reach git's conflict.
    repo.git({"checkout", "--", "a.txt"});
    ASSERT_TRUE(reverted(*view));
    EXPECT_EQ(view->errorText()->text(), "Revert 产生冲突，需要手动解决");
    ASSERT_TRUE(view->viewModel()->revertResult().has_value());
    // A conflict still yields a result, flagged hasConflicts, along with the conflict text; the
    // success section stays hidden.
    EXPECT_TRUE(view->viewModel()->revertResult()->hasConflicts);
    EXPECT_FALSE(view->successSection()->isVisible());
}

TEST(RevertWizardViewTest, AShortHashIsShownWholeAndAnEmptyPathRunsNoGit)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    GitTrace trace;
    // Built directly, with a 5-character hash and an empty path.
    RevertWizardView view("abc12", "short one", QString(), std::nullopt, std::nullopt);
    view.show();
    // A hash shorter than 7 characters is shown whole.
    EXPECT_EQ(view.hashValue()->text(), "abc12");
    view.revertButton()->click();
    // The error is set at once, with no wait, and the reverting state never started.
    EXPECT_EQ(view.errorText()->text(), "未选择仓库");
    EXPECT_FALSE(view.viewModel()->isReverting());
    EXPECT_TRUE(trace.commands().isEmpty()) << trace.commands().join('\n').toStdString();
}

TEST(RevertViewModelTest, AFailureAfterASuccessKeepsTheEarlierResult)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first").commitFile("b.txt", "2\n", "add b");
    RevertViewModel model;
    // The view model is used without a view: commitHash and repositoryPath are its inputs, and
    // revert() returns a future.
    model.commitHash = repo.head();
    model.repositoryPath = repo.path();
    ASSERT_TRUE(awaitFuture(model.revert()));
    ASSERT_TRUE(model.revertResult().has_value());
    EXPECT_TRUE(model.revertResult()->success);
    const QString newHead = repo.head();
    // The result records the new commit, which is now HEAD.
    EXPECT_EQ(model.revertResult()->revertCommitHash, newHead);

    model.commitHash = "0000000000000000000000000000000000000000";
    // awaitFuture checks only that the run finished; its failure shows in errorMessage.
    ASSERT_TRUE(awaitFuture(model.revert()));
    EXPECT_TRUE(model.errorMessage().has_value());
    ASSERT_TRUE(model.revertResult().has_value());
    // The failed run keeps the earlier result instead of clearing it.
    EXPECT_EQ(model.revertResult()->revertCommitHash, newHead);
    EXPECT_FALSE(model.isReverting());
}
