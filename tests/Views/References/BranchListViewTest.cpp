// The older branch list over GitManager on real repositories: its sections and counts, the
// filter and the search, the row menus, checkout (a remote row through a new tracking
// branch), the abort of a merge in progress, the create-branch sheet, the merge wizard and
// the conflict sheet it leads to, failures shown in place of the list, and overlapping loads.
#include "Services/Git/BranchService.h"
#include "Services/Git/GitManager.h"
#include "Support/AwaitFuture.h"
#include "Support/GitTrace.h"
#include "Support/ScreenHost.h"
#include "Support/TestRepo.h"
#include "ViewModels/MergeViewModel.h"
#include "Views/Common/SegmentedControl.h"
#include "Views/Operations/ConflictResolutionView.h"
#include "Views/Operations/MergeWizardView.h"
#include "Views/Operations/SpinnerButton.h"
#include "Views/Common/AccentButton.h"
#include "Views/References/BranchListModel.h"
#include "Views/References/BranchRowDelegate.h"
#include "Views/References/BranchListView.h"
#include "Views/References/CreateBranchSheet.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSemaphore>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The rows as shown: section titles as they read, branches as "local name" / "remote name",
// the current one marked.
QStringList branchRowsOf(const BranchListView &view)
{
    // Flattens the model's rows into strings so a whole list compares in one check: "[title]" for
    // a section, "local name" or "remote name" for a branch, and " *" after the current one.
    QStringList out;
    for (const BranchListRow &row : view.branchModel()->rows()) {
        if (row.kind == BranchListRow::Kind::section)
            out << "[" + row.title + "]";
        else
            out << (row.isLocal ? "local " : "remote ") + row.name + (row.isCurrentRow ? " *" : "");
    }
    return out;
}

std::unique_ptr<BranchListView> showList(GitManager &manager, const QString &path)
{
    auto view = std::make_unique<BranchListView>(manager, path);
    view->resize(700, 500);
    view->show();
    // EXPECT rather than ASSERT, because ASSERT needs a void function; a load that never ends is
    // still reported, and the view is returned.
    EXPECT_TRUE(waitUntil([&] { return !view->isLoading(); }));
    return view;
}

bool reloaded(BranchListView &view, QFuture<void> work)
{
    // Both conditions must hold: the returned future finishes, then the view's own loading flag
    // clears.
    return awaitFuture(work) && waitUntil([&] { return !view.isLoading(); });
}

// The entries of a row's menu ("-" for a separator), the disabled ones in brackets.
QStringList menuEntries(QMenu *menu)
{
    QStringList out;
    // A null menu gives an empty list, so a row without a menu compares equal to an empty
    // QStringList.
    if (!menu)
        return out;
    for (QAction *action : menu->actions())
        out << (action->isSeparator()     ? QStringLiteral("-")
                    : action->isEnabled() ? action->text()
                                          : "(" + action->text() + ")");
    return out;
}

QAction *menuAction(QMenu *menu, const QString &text)
{
    // A null menu is walked as empty, and the helper returns nullptr.
    for (QAction *action : menu ? menu->actions() : QList<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

QMenu *menuOf(BranchListView &view, const QString &key)
{
    // Keys are "local:", "remote:" or "section:" followed by the name; the point only places the
    // menu.
    return view.openActionsMenu(key, QPoint(10, 10));
}

// "main" (current) and four more local branches; "origin" has main and "feature".
struct FiveBranches
{
    // origin is a bare repository, so pushes to it are accepted.
    std::unique_ptr<TestRepo> origin = TestRepo::bare();
    TestRepo repo;
    FiveBranches()
    {
        repo.commitFile("a.txt", "a\n", "first");
        repo.addRemote("origin", origin->path()).pushUpstream("origin", "main");
        repo.checkoutNew("feature").commitFile("f.txt", "f\n", "feature work").pushUpstream("origin", "feature");
        repo.checkout("main");
        // Deleting local feature after pushing it leaves origin/feature as a branch only the
        // remote has.
        repo.git({"branch", "-D", "feature"});
        // The four extra branches point at main's tip. That gives five locals (main plus these
        // four) and two remotes (origin/main and origin/feature), seven branches in all.
        for (const char *name : {"alpha", "beta", "fix/Crash", "release/1.2"})
            repo.branch(name);
    }
};

// A branch service whose first listing waits until it is let go.
class HeldBranchService : public BranchService
{
public:
    // Released by the test to let the first listing return.
    QSemaphore release;
    std::atomic<int> calls{0};
    QList<Branch> listBranches(const QString &repositoryPath) override
    {
        QList<Branch> branches = BranchService::listBranches(repositoryPath);
        // fetch_add returns the count before this call, so only the first call blocks and drops
        // its last branch. That answer has six branches where every later one has seven, which
        // shows whose answer the view kept.
        if (calls.fetch_add(1) == 0) {
            release.acquire();
            branches.removeLast();
        }
        return branches;
    }
};

} // namespace

TEST(BranchListViewTest, SectionsCountsFilterAndSearch)
{
    FiveBranches setup;
    GitManager manager;
    auto view = showList(manager, setup.repo.path());
    EXPECT_EQ(view->title(), "分支");
    EXPECT_EQ(view->searchPlaceholder(), "搜索分支");
    // In these tests page 3 holds the list, page 1 the error text, and page 2 a repository without
    // commits.
    EXPECT_EQ(view->page(), 3);
    // The count "(6)" covers every branch but the current one: four locals and two remotes.
    EXPECT_EQ(branchRowsOf(*view),
              (QStringList{"[当前分支]", "local main *", "[其他分支 (6)]", "local alpha", "local beta",
                           "local fix/Crash", "local release/1.2", "remote origin/feature", "remote origin/main"}));

    // The remote filter drops the current section, since main is local. The search ignores case
    // ("CRASH" finds fix/Crash) and matches inside names ("mai" finds main and origin/main). With
    // no match the rows are empty but the list page stays, and a space matches nothing because no
    // name here contains one.
    const struct
    {
        const char *name;
        BranchListView::BranchFilterType filter;
        const char *search;
        QStringList rows;
    } cases[] = {
        {"local",
         BranchListView::BranchFilterType::local,
         "",
         {"[当前分支]", "local main *", "[其他分支 (4)]", "local alpha", "local beta", "local fix/Crash",
          "local release/1.2"}},
        {"remote: no current section",
         BranchListView::BranchFilterType::remote,
         "",
         {"[其他分支 (2)]", "remote origin/feature", "remote origin/main"}},
        {"any case", BranchListView::BranchFilterType::all, "CRASH", {"[其他分支 (1)]", "local fix/Crash"}},
        {"the current one found",
         BranchListView::BranchFilterType::all,
         "mai",
         {"[当前分支]", "local main *", "[其他分支 (1)]", "remote origin/main"}},
        {"no match: no section, still the list", BranchListView::BranchFilterType::all, "zzz", {}},
        {"a space is a character", BranchListView::BranchFilterType::all, " ", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        view->setFilterType(c.filter);
        view->setSearchText(QString::fromUtf8(c.search));
        EXPECT_EQ(branchRowsOf(*view), c.rows);
        EXPECT_EQ(view->page(), 3);
    }
    // The segments are the filter.
    view->setSearchText(QString());
    EXPECT_EQ(view->filterPicker()->segment(2)->text(), "远程");
    view->filterPicker()->segment(1)->click();
    // Segment 1 is the local filter and segment 2, labelled 远程, the remote one.
    EXPECT_EQ(view->filterType(), BranchListView::BranchFilterType::local);
    EXPECT_EQ(BranchListView::filterType("远程"), BranchListView::BranchFilterType::remote);
    // filterType maps only the shown labels, so an English name gives nullopt.
    EXPECT_EQ(BranchListView::filterType("Remote"), std::nullopt);
}

TEST(BranchListViewTest, RowMenusOfferWhatEachRowCanDo)
{
    FiveBranches setup;
    GitManager manager;
    auto view = showList(manager, setup.repo.path());
    // The current branch's menu holds only the merge entry, and it is disabled.
    EXPECT_EQ(menuEntries(menuOf(*view, "local:main")), QStringList{"(合并到此分支...)"});
    EXPECT_EQ(menuEntries(menuOf(*view, "local:alpha")),
              (QStringList{"切换到此分支", "合并到此分支...", "-", "删除分支"}));
    // A remote branch is not deleted from here.
    EXPECT_EQ(menuEntries(menuOf(*view, "remote:origin/feature")), (QStringList{"切换到此分支", "合并到此分支..."}));
    // Section rows have no menu.
    EXPECT_EQ(menuOf(*view, "section:current"), nullptr);

    // The button at the row's end opens the same menu.
    const QModelIndex alpha = view->branchModel()->indexOfKey("local:alpha");
    // Scrolled first so that the visual rect is the row as it sits on screen.
    view->branchList()->scrollTo(alpha);
    const QRect row = view->branchList()->visualRect(alpha);
    // The delegate computes the button's place from the row rectangle alone.
    QTest::mouseClick(view->branchList()->viewport(), Qt::LeftButton, {},
                      BranchRowDelegate::menuButtonRect(row).center());
    EXPECT_EQ(menuEntries(view->actionsMenu()), (QStringList{"切换到此分支", "合并到此分支...", "-", "删除分支"}));
    view->actionsMenu()->close();

    // Without a current branch nothing can be merged into: the entry is disabled.
    setup.repo.git({"switch", "-q", "--detach", "main"});
    ASSERT_TRUE(reloaded(*view, view->reload()));
    EXPECT_EQ(menuEntries(menuOf(*view, "local:alpha")),
              (QStringList{"切换到此分支", "(合并到此分支...)", "-", "删除分支"}));
    view->requestMerge("alpha");
    // With no current branch, requestMerge opens no wizard and sets no target.
    EXPECT_EQ(view->mergeWizard(), nullptr);
    EXPECT_FALSE(view->selectedTargetBranch().has_value());
}

TEST(BranchListViewTest, CheckoutDeleteAndTheirFailures)
{
    FiveBranches setup;
    // alpha gets a commit that main lacks, so alpha counts as unmerged when it is deleted later.
    setup.repo.checkout("alpha").commitFile("a.txt", "on alpha\n", "alpha work").checkout("main");
    GitManager manager;
    auto view = showList(manager, setup.repo.path());

    menuAction(menuOf(*view, "local:beta"), "切换到此分支")->trigger();
    // The switch runs asynchronously, so the wait is on the rows until the first two show beta as
    // current.
    ASSERT_TRUE(waitUntil([&] { return branchRowsOf(*view).mid(0, 2) == QStringList{"[当前分支]", "local beta *"}; }));
    EXPECT_EQ(setup.repo.currentBranch(), "beta");

    // A remote row gets a local branch tracking it.
    ASSERT_TRUE(reloaded(*view, view->checkout("origin/feature", false)));
    EXPECT_EQ(setup.repo.currentBranch(), "feature");
    EXPECT_EQ(setup.repo.git({"rev-parse", "--abbrev-ref", "feature@{upstream}"}).trimmed(), "origin/feature");
    EXPECT_TRUE(branchRowsOf(*view).contains("local feature *"));

    // The remote row of a branch with a local namesake leaves the local one alone.
    setup.repo.checkout("main").commitFile("m.txt", "m\n", "local main work");
    const QString localMain = setup.repo.head();
    setup.repo.checkout("beta");
    ASSERT_TRUE(reloaded(*view, view->reload()));
    // The failure lands on page 1 with git's refusal; beta stays current and main's commit is
    // unchanged.
    ASSERT_TRUE(awaitFuture(view->checkout("origin/main", false)));
    EXPECT_EQ(view->page(), 1);
    EXPECT_EQ(view->errorText()->text(), "Git 命令执行失败: 本地分支 main 已存在，请换一个名称");
    EXPECT_EQ(setup.repo.currentBranch(), "beta");
    EXPECT_EQ(setup.repo.git({"rev-parse", "main"}).trimmed(), localMain);

    // "重试" brings the list back.
    view->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !view->isLoading(); }));
    EXPECT_EQ(view->page(), 3);

    // An unmerged branch is refused ("-d"), with git's text; a merged one goes.
    ASSERT_TRUE(awaitFuture(view->deleteBranch("alpha")));
    EXPECT_EQ(view->page(), 1);
    EXPECT_TRUE(view->errorText()->text().contains("alpha")) << view->errorText()->text().toStdString();
    // Status 0 means rev-parse still finds alpha.
    EXPECT_EQ(setup.repo.gitStatus({"rev-parse", "--verify", "-q", "alpha"}), 0);
    // release/1.2 points at the same commit as beta, the checked-out branch, so it counts as
    // merged and goes.
    ASSERT_TRUE(reloaded(*view, view->deleteBranch("release/1.2")));
    EXPECT_EQ(view->page(), 3);
    EXPECT_FALSE(branchRowsOf(*view).contains("local release/1.2"));
}

TEST(BranchListViewTest, TheAbortButtonEndsTheMergeInProgress)
{
    TestRepo repo;
    // makeMergeConflict leaves a merge in progress, which the test checks through .git/MERGE_HEAD.
    repo.makeMergeConflict();
    ASSERT_TRUE(QFile::exists(repo.filePath(".git/MERGE_HEAD")));
    GitManager manager;
    auto view = showList(manager, repo.path());
    EXPECT_EQ(view->inProgressOperation(), std::make_pair(true, false));
    EXPECT_TRUE(view->abortAction()->isVisible());
    EXPECT_EQ(view->abortAction()->text(), "中止合并");
    EXPECT_EQ(view->abortAction()->toolTip(), "中止当前合并操作");
    // The abort action is placed first among the toolbar actions.
    EXPECT_EQ(view->toolbarActions().first(), view->abortAction());

    view->abortAction()->trigger();
    // The abort counts as done once MERGE_HEAD is gone and the reload has finished.
    ASSERT_TRUE(waitUntil([&] { return !QFile::exists(repo.filePath(".git/MERGE_HEAD")) && !view->isLoading(); }));
    ASSERT_TRUE(waitUntil([&] { return !view->abortAction()->isVisible(); }));
    EXPECT_EQ(view->page(), 3);
}

TEST(BranchListViewTest, AFailedAbortIsShown)
{
    TestRepo repo;
    repo.makeMergeConflict();
    GitManager manager;
    auto view = showList(manager, repo.path());
    // An existing index.lock makes git refuse to write the index, so the abort fails.
    QFile lock(repo.filePath(".git/index.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    // awaitFuture is true for a finished future; the failure shows on page 1 instead.
    ASSERT_TRUE(awaitFuture(view->abortInProgressOperation()));
    EXPECT_EQ(view->page(), 1);
    EXPECT_TRUE(view->errorText()->text().startsWith("Git 命令执行失败: ")) << view->errorText()->text().toStdString();
    // The merge is still in progress, so the abort action stays visible.
    EXPECT_TRUE(QFile::exists(repo.filePath(".git/MERGE_HEAD")));
    EXPECT_TRUE(view->abortAction()->isVisible());
}

TEST(BranchListViewTest, TheCreateSheetMakesTheBranchFromItsBase)
{
    FiveBranches setup;
    // main's tip is captured before beta moves; main itself never changes after this.
    const QString mainTip = setup.repo.head();
    setup.repo.checkout("beta").commitFile("b.txt", "b\n", "beta work");
    GitManager manager;
    auto view = showList(manager, setup.repo.path());
    view->createAction()->trigger();
    QPointer<CreateBranchSheet> sheet = view->createSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), "创建新分支");
    EXPECT_EQ(sheet->baseField()->text(), "main");
    EXPECT_EQ(sheet->nameField()->placeholderText(), "feature/new-feature");
    // An empty name disables the create button.
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    // Only an empty name disables it: a space is git's to refuse, and the sheet says why.
    sheet->nameField()->setText(" ");
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());
    sheet->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->errorLabel()->isVisible(); }));
    // The whitespace name reached git, whose refusal shows in the sheet, and the sheet stays open.
    EXPECT_EQ(sheet->errorLabel()->text(), "Git 命令执行失败: 分支名称不能为空");
    EXPECT_TRUE(sheet->isVisible());

    sheet->nameField()->setText("x");
    // Clearing the base leaves the button enabled: only the name gates it.
    sheet->baseField()->clear();
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());
    sheet->baseField()->setText("main");
    sheet->primaryButton()->click();
    // Success closes the sheet, and the QPointer turns null once the sheet is destroyed.
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    // x was created at main's tip and checked out, although beta was current.
    EXPECT_EQ(setup.repo.git({"rev-parse", "x"}).trimmed(), mainTip);
    EXPECT_EQ(setup.repo.currentBranch(), "x");
    ASSERT_TRUE(waitUntil([&] { return !view->isLoading() && branchRowsOf(*view).contains("local x *"); }));

    // "取消" closes without creating anything.
    view->requestCreateBranch();
    sheet = view->createSheet();
    sheet->nameField()->setText("never");
    sheet->cancelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    // A non-zero status means rev-parse found no branch named never.
    EXPECT_NE(setup.repo.gitStatus({"rev-parse", "--verify", "-q", "never"}), 0);
}

TEST(BranchListViewTest, AConflictingMergeFromTheListOpensTheConflictSheet)
{
    TestRepo repo;
    // Both branches change c.txt's one line away from "base", so merging theirs into main
    // conflicts.
    repo.commitFile("c.txt", "base\n", "base").checkoutNew("theirs").commitFile("c.txt", "theirs\n", "theirs change");
    repo.checkout("main").commitFile("c.txt", "ours\n", "ours change");
    GitManager manager;
    auto view = showList(manager, repo.path());
    menuAction(menuOf(*view, "local:theirs"), "合并到此分支...")->trigger();
    // Triggering the entry on the theirs row takes that row as the source and the current branch
    // as the target.
    EXPECT_EQ(view->selectedSourceBranch(), "theirs");
    EXPECT_EQ(view->selectedTargetBranch(), "main");
    QPointer<MergeWizardView> wizard = view->mergeWizard();
    ASSERT_NE(wizard, nullptr);
    // The wizard works on the list's own merge view model, which is how the result reaches the
    // list.
    EXPECT_EQ(wizard->viewModel(), view->mergeViewModel());
    EXPECT_EQ(wizard->sourcePicker()->currentText(), "theirs");
    EXPECT_EQ(wizard->targetPicker()->currentText(), "main");
    wizard->mergeButton()->click();
    // The conflict opens the conflict sheet, and the wizard is then closed.
    ASSERT_TRUE(waitUntil([&] { return view->conflictSheet() != nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return wizard.isNull(); }));
    ConflictResolutionView *sheet = view->conflictSheet();
    // The conflict sheet shares that same view model.
    EXPECT_EQ(sheet->viewModel(), view->mergeViewModel());
    ASSERT_TRUE(waitUntil([&] { return !view->mergeViewModel()->isMerging(); }));
    EXPECT_EQ(view->mergeViewModel()->conflictFiles(), QStringList{"c.txt"});

    // Resolved and completed: the sheet closes and the list shows the repository anew.
    sheet->resolveButton("c.txt", false)->click();
    ASSERT_TRUE(waitUntil([&] { return view->mergeViewModel()->conflictFiles().isEmpty(); }));
    // The held result reports conflicts until committed: abort is what is left.
    EXPECT_FALSE(sheet->completeButton()->isVisible());
    sheet->abortButton()->click();
    // Aborting closes the sheet and reloads the list; the merge state and the abort action are
    // gone afterwards.
    ASSERT_TRUE(waitUntil([&] { return view->conflictSheet() == nullptr && !view->isLoading(); }));
    EXPECT_FALSE(QFile::exists(repo.filePath(".git/MERGE_HEAD")));
    EXPECT_FALSE(view->abortAction()->isVisible());
}

TEST(BranchListViewTest, ASuccessfulMergeFromTheListReloadsIt)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "a")
        .checkoutNew("feature")
        .commitFile("b.txt", "b\n", "feature tip")
        .checkout("main");
    GitManager manager;
    auto view = showList(manager, repo.path());
    // requestMerge opens the wizard with feature as the source.
    view->requestMerge("feature");
    ASSERT_NE(view->mergeWizard(), nullptr);
    view->mergeWizard()->mergeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->mergeViewModel()->mergeResult().has_value(); }));
    // Reads the commit message at main's tip from the loaded branches, or an empty string if main
    // is missing or has none.
    auto mainTip = [&] {
        for (const Branch &branch : view->branches())
            if (branch.name == "main")
                return branch.commitMessage.value_or(QString());
        return QString();
    };
    // The reload after the merge shows main's tip as the new merge commit.
    ASSERT_TRUE(waitUntil([&] { return !view->isLoading() && mainTip().startsWith("Merge"); }));
    // The wizard stays for another merge.
    EXPECT_NE(view->mergeWizard(), nullptr);
}

TEST(BranchListViewTest, EmptyRepositoriesAndNoRepository)
{
    TestRepo empty;
    GitManager manager;
    auto view = showList(manager, empty.path());
    // A repository without commits gives page 2.
    EXPECT_EQ(view->page(), 2);

    QTemporaryDir plain;
    // A folder that is not a repository makes git fail, which gives the error page with no abort
    // action.
    auto failing = showList(manager, plain.path());
    EXPECT_EQ(failing->page(), 1);
    EXPECT_TRUE(failing->errorText()->text().startsWith("Git 命令执行失败: "));
    EXPECT_FALSE(failing->abortAction()->isVisible());

    // An empty path is no repository: said so, and git never runs in the program's folder.
    GitTrace trace;
    // The trace starts just before, so only commands caused by the empty-path view count.
    auto none = showList(manager, QString());
    EXPECT_EQ(none->page(), 1);
    EXPECT_EQ(none->errorText()->text(), "未选择仓库");
    // Aborting with no repository also finishes without running git.
    ASSERT_TRUE(awaitFuture(none->abortInProgressOperation()));
    EXPECT_TRUE(trace.commands().isEmpty()) << trace.commands().join(u'\n').toStdString();
}

// Two loads overlapping: the newer one's answer stays, whenever the older one ends.
TEST(BranchListViewTest, TheNewestOfOverlappingLoadsWins)
{
    FiveBranches setup;
    auto service = std::make_shared<HeldBranchService>();
    // The manager gets the held service for its branch listings.
    GitManager manager({.branch = service});
    BranchListView view(manager, setup.repo.path());
    // The first reload blocks inside the service.
    QFuture<void> first = view.reload();
    // Waits until the first listing has started and is being held.
    ASSERT_TRUE(waitUntil([&] { return service->calls == 1; }));
    // The second reload completes on its own with all seven branches.
    ASSERT_TRUE(awaitFuture(view.reload()));
    ASSERT_EQ(view.branches().size(), 7);
    service->release.release();
    // The first load then ends with six branches, but the view keeps the seven from the newer load
    // and is no longer loading.
    ASSERT_TRUE(awaitFuture(first));
    EXPECT_EQ(view.branches().size(), 7);
    EXPECT_FALSE(view.isLoading());
}

// Not a check: the list in a plain window over a repository whose "feature/搜索改进" conflicts
// with main, to look at and click through (merge wizard, conflict sheet) under a real display:
//   ravidiv_tests_Views --gtest_also_run_disabled_tests --gtest_filter='*BranchListViewTest.DISABLED_Showcase'
// RAVIDIV_SHOWCASE_SECONDS keeps it open (default 3).
TEST(BranchListViewTest, DISABLED_Showcase)
{
    TestRepo repo;
    repo.write("src/main.c", "int main(void)\n{\n    return 0;\n}\n")
        .write("docs/说明.md", "说明\n")
        .commitAll("初始提交");
    // Extra branches, one with a very long name, give the list something to truncate.
    for (const char *name :
         {"fix/crash-on-open", "release/1.2", "feature/一个相当长的分支名称用来检查列表在窄窗口里如何截断-2024"})
        repo.branch(QString::fromUtf8(name));
    // This branch and main each rewrite src/main.c and docs/说明.md differently, so merging them
    // conflicts.
    repo.checkoutNew("feature/搜索改进");
    repo.write("src/main.c", "int main(void)\n{\n    search_all();\n    return 0;\n}\n")
        .write("docs/说明.md", "搜索\n");
    repo.commitAll("搜索：支持关键字").checkout("main");
    repo.write("src/main.c", "int main(void)\n{\n    puts(\"done\");\n    return 1;\n}\n")
        .write("docs/说明.md", "入口\n");
    repo.commitAll("主干：整理入口");

    GitManager manager;
    ScreenHost host(new BranchListView(manager, repo.path()));
    host.resize(720, 480);
    host.show();
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so the wait
    // falls back to 3 seconds.
    const int seconds = qEnvironmentVariableIntValue("RAVIDIV_SHOWCASE_SECONDS");
    QTest::qWait(1000 * (seconds > 0 ? seconds : 3));
}
