/*
 * Drives the stash screen, its create, restore, drop and branch sheets, the stash list filter and
 * the row delegate against a real temporary repository. Each test opens a workspace model on the
 * repository, builds the view or sheet on it, clicks through the widgets, then waits for the
 * notice the model sets when the git operation ends. The tests then settle or refresh the model
 * before checking the repository, because the view follows the model's snapshot and not the disk.
 * The last two tests call static helpers directly with hand-built stash records and need no
 * repository.
 */
#include "Views/Workspace/GitStashView.h"

#include "Views/History/DiffContentView.h"
#include "Views/Workspace/StashListModel.h"
#include "Views/Workspace/StashRowDelegate.h"
#include "Views/Workspace/WorkspaceCreateStashSheet.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Workspace/WorkspaceRestoreStashSheet.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Workspace/WorkspaceStashBranchSheet.h"
#include "WorkspaceScreenFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimeZone>
#include <QToolButton>

namespace {

// Each test gets a fresh repository with one commit of a.txt holding "base\n". The helpers run git
// directly, outside the model, so a test can change stashes behind the view's back.
class GitStashViewTest : public WorkspaceScreenFixture
{
protected:
    TestRepo repo;
    void SetUp() override { repo.write("a.txt", "base\n").commitAll("first"); }

    // Makes a stash of a change to a.txt with this message.
    void stash(const QString &content, const QString &message)
    {
        repo.write("a.txt", content.toUtf8());
        repo.git({"stash", "push", "-m", message});
    }
    int stashCount() const
    {
        const QString list = repo.git({"stash", "list"}).trimmed();
        // Splitting an empty string still yields one element, so the empty list needs its own zero
        // case; otherwise each line of the list output is one stash.
        return list.isEmpty() ? 0 : int(list.split('\n').size());
    }
    static bool noticeIs(GitWorkspaceViewModel &model, const QString &text)
    {
        // The notice is set only after the asynchronous git call returns, so this polls; a timeout
        // returns false and the ASSERT fails instead of hanging.
        return waitUntil([&] { return model.noticeMessage() == text; });
    }
};

TEST_F(GitStashViewTest, WithoutStashesTheScreenSaysSoAndOffersOnlyCreateForChanges)
{
    auto model = open(repo);
    GitStashView view(model.get(), std::nullopt);
    view.show();

    EXPECT_EQ(view.title(), "贮藏");
    EXPECT_EQ(view.subtitle(), "0 个记录");
    EXPECT_TRUE(view.isListMessageShown());
    EXPECT_EQ(view.listMessage()->title(), "还没有贮藏记录");
    // Page 0 is the no-selection page; page 1 appears only once a stash is chosen and its files
    // have loaded, as the later tests show.
    EXPECT_EQ(view.detailPage(), 0);
    // One empty state: the detail says nothing of its own beside the list's.
    EXPECT_FALSE(view.detailPlaceholder()->isVisible());
    EXPECT_FALSE(view.clearButton()->isEnabled());
    // With a clean tree Create stays off, and it turns on only after the model's snapshot sees the
    // edit.
    EXPECT_FALSE(view.createButton()->isEnabled());

    repo.write("a.txt", "changed\n");
    ASSERT_TRUE(refresh(*model));
    EXPECT_TRUE(view.createButton()->isEnabled());
}

TEST_F(GitStashViewTest, CreateSheetStashesTheChangesAndClosesItself)
{
    repo.write("a.txt", "work\n").write("new.txt", "untracked\n");
    auto model = open(repo);
    GitStashView view(model.get(), std::nullopt);
    view.show();

    view.createButton()->click();
    WorkspaceCreateStashSheet *sheet = view.createSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->windowModality() == Qt::WindowModal);
    // The modified a.txt and the untracked new.txt both count as unstaged, giving 2.
    EXPECT_EQ(sheet->workingCopyLabel()->text(), "已暂存 0 · 未暂存 2");
    EXPECT_EQ(sheet->scopePicker()->currentText(), "包含未跟踪文件");
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());
    // The spaces around the message are trimmed: the stored summary is checked below as "half
    // done".
    sheet->messageField()->setText("  half done  ");
    sheet->primaryButton()->click();
    ASSERT_TRUE(noticeIs(*model, "当前变更已贮藏"));
    // The sheet closes itself only after the operation succeeds, which happens asynchronously.
    ASSERT_TRUE(waitUntil([&] { return view.createSheet() == nullptr; }));
    ASSERT_TRUE(settle(*model));
    ASSERT_EQ(model->snapshot().stashes.size(), 1);
    EXPECT_EQ(model->snapshot().stashes.first().displaySummary(), "half done");
    EXPECT_TRUE(model->snapshot().allChanges().isEmpty()) << "the untracked file went with it";
    // The new stash becomes selected and its files load in the background, so the detail page
    // switches only after that load.
    ASSERT_TRUE(waitUntil([&] { return !model->isLoadingStashDetails() && !model->selectedStashFiles().isEmpty(); }));
    EXPECT_EQ(view.detailPage(), 1);
    EXPECT_EQ(view.subtitle(), "1 个记录");
    // With a stash listed and none chosen, the detail asks for one.
    model->setSelectedStashReference(std::nullopt);
    EXPECT_EQ(view.detailPage(), 0);
    EXPECT_TRUE(view.detailPlaceholder()->isVisible());

    // A clean tree: nothing to stash, the sheet's button stays off.
    WorkspaceCreateStashSheet clean(model.get(), &view);
    EXPECT_EQ(clean.workingCopyLabel()->text(), "已暂存 0 · 未暂存 0");
    EXPECT_FALSE(clean.primaryButton()->isEnabled());
}

TEST_F(GitStashViewTest, ApplyAndPopRestoreTheStashThroughTheRestoreSheet)
{
    stash("stashed\n", "keep me");
    auto model = open(repo);
    GitStashView view(model.get(), std::nullopt);
    view.resize(1200, 700);
    view.show();
    // Opening selects the only stash, and its diff loads asynchronously before the diff page shows
    // rows.
    ASSERT_TRUE(waitUntil([&] { return model->selectedStashDiff().has_value() && !model->isLoadingStashDetails(); }));
    EXPECT_EQ(view.diffPage(), 1);
    EXPECT_GT(view.diffView()->rowCount(), 0);

    const GitStashInfo info = model->snapshot().stashes.first();
    // Opening the sheet runs nothing yet; the request id joins the mode and the stash reference.
    view.requestRestore(info, StashRestoreMode::apply);
    WorkspaceRestoreStashSheet *apply = view.restoreSheet();
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->request().id(), "apply:stash@{0}");
    EXPECT_EQ(apply->headingLabel()->text(), "应用贮藏");
    EXPECT_EQ(apply->primaryButton()->text(), "应用");
    EXPECT_EQ(apply->infoLabel()->text(), "应用只恢复文件，贮藏记录会继续保留。");
    EXPECT_FALSE(apply->isWarningShown());
    apply->primaryButton()->click();
    ASSERT_TRUE(noticeIs(*model, "stash@{0} 已应用，贮藏记录仍然保留"));
    ASSERT_TRUE(waitUntil([&] { return view.restoreSheet() == nullptr; }));
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(stashCount(), 1);
    // Apply put the stashed a.txt back, so the view now warns about the one uncommitted change.
    EXPECT_FALSE(view.warningLabel()->isHidden());
    EXPECT_EQ(view.warningLabel()->text(), "当前工作区还有 1 个变更；应用前请确认不会覆盖正在编辑的内容。");

    // The applied change is discarded so pop runs on a clean tree.
    repo.git({"checkout", "--", "a.txt"});
    ASSERT_TRUE(refresh(*model));
    view.requestRestore(model->snapshot().stashes.first(), StashRestoreMode::pop);
    WorkspaceRestoreStashSheet *pop = view.restoreSheet();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->headingLabel()->text(), "弹出贮藏");
    EXPECT_EQ(pop->primaryButton()->text(), "弹出");
    EXPECT_EQ(pop->infoLabel()->text(), "弹出成功后会删除这条贮藏；如果发生冲突，Git 会保留记录。");
    pop->primaryButton()->click();
    ASSERT_TRUE(noticeIs(*model, "stash@{0} 已弹出"));
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(stashCount(), 0);
    // Reading ":a.txt" shows the index, which is still at base, so pop changed the working file
    // but not the staged content.
    EXPECT_EQ(repo.git({"show", ":a.txt"}), "base\n");
    // Popping the selected stash removes it, so the selection clears and the detail falls back to
    // page 0.
    EXPECT_FALSE(model->selectedStashReference().has_value());
    EXPECT_EQ(view.detailPage(), 0);
    EXPECT_EQ(view.listMessage()->title(), "还没有贮藏记录");
    EXPECT_TRUE(view.detailPlaceholder()->isHidden());
}

TEST_F(GitStashViewTest, RestoreSheetWarnsAboutChangesWithoutBlocking)
{
    stash("stashed\n", "one");
    repo.write("b.txt", "1\n").write("c.txt", "1\n").write("d.txt", "1\n");
    auto model = open(repo);
    // Three untracked files count as 3 changes; the sheet warns but leaves its primary button
    // enabled.
    WorkspaceRestoreStashSheet sheet(model.get(), {model->snapshot().stashes.first(), StashRestoreMode::apply});
    EXPECT_TRUE(sheet.isWarningShown());
    EXPECT_EQ(sheet.warningLabel()->text(), "当前工作区有 3 个变更，建议先提交或再次贮藏，避免内容冲突。");
    EXPECT_TRUE(sheet.primaryButton()->isEnabled());
    EXPECT_EQ(sheet.restoreIndexToggle()->text(), "同时恢复已暂存状态（--index）");
}

TEST_F(GitStashViewTest, DropAsksFirstAndCancelKeepsTheStash)
{
    stash("one\n", "first stash");
    stash("two\n", "second stash");
    auto model = open(repo);
    GitStashView view(model.get(), std::nullopt);
    view.show();

    // Stashes are listed newest first, so index 1 is stash@{1}, the older "first stash".
    const GitStashInfo older = model->snapshot().stashes.at(1);
    view.requestDrop(older);
    QMessageBox *box = view.dropConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "确定删除这个贮藏？");
    EXPECT_EQ(box->informativeText(), "删除后无法从 Ravidiv 恢复，请确认其中的变更已经不再需要。");
    // The pending reference is held only while the confirmation is open and is cleared by either
    // button.
    EXPECT_EQ(view.pendingDropReference(), QString("stash@{1}"));
    ASSERT_NE(buttonWithText(box, "删除 stash@{1}"), nullptr);
    buttonWithText(box, "取消")->click();
    EXPECT_FALSE(view.pendingDropReference().has_value());
    // No drop was started: it would hold the running flag from here on.
    EXPECT_FALSE(model->isRunningOperation());
    EXPECT_EQ(stashCount(), 2);

    view.requestDrop(older);
    buttonWithText(view.dropConfirmation(), "删除 stash@{1}")->click();
    EXPECT_FALSE(view.pendingDropReference().has_value());
    ASSERT_TRUE(noticeIs(*model, "stash@{1} 已删除"));
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(stashCount(), 1);
    // The older stash is gone, so the newer one is all that remains.
    EXPECT_EQ(model->snapshot().stashes.first().displaySummary(), "second stash");
}

TEST_F(GitStashViewTest, ActionsFollowTheChosenStashAndRefuseWhenItIsGone)
{
    stash("one\n", "chosen");
    auto model = open(repo);
    GitStashView view(model.get(), std::nullopt);
    view.show();
    const GitStashInfo chosen = model->snapshot().stashes.first();

    // Someone stashes outside the program: stash@{0} is now another stash, and the chosen
    // one is dropped where it is now.
    stash("two\n", "newer, made elsewhere");
    // The dialog and the notice still name the reference captured earlier, but the check below
    // shows the chosen stash went and the newer one stayed.
    view.requestDrop(chosen);
    buttonWithText(view.dropConfirmation(), "删除 stash@{0}")->click();
    ASSERT_TRUE(noticeIs(*model, "stash@{0} 已删除"));
    ASSERT_TRUE(settle(*model));
    ASSERT_EQ(stashCount(), 1);
    EXPECT_EQ(model->snapshot().stashes.first().displaySummary(), "newer, made elsewhere");

    // A stash gone meanwhile is refused before pop (or anything else) runs.
    model->setNoticeMessage(std::nullopt);
    const GitStashInfo newer = model->snapshot().stashes.first();
    repo.git({"stash", "drop", "stash@{0}"});
    view.requestRestore(newer, StashRestoreMode::pop);
    QPointer<WorkspaceRestoreStashSheet> sheet = view.restoreSheet();
    sheet->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->isRefusalShown(); }));
    EXPECT_TRUE(sheet->refusalLabel()->text().contains("所选的贮藏已不存在"))
        << sheet->refusalLabel()->text().toStdString();
    EXPECT_TRUE(sheet->isVisible()) << "the refusal is the sheet's";
    EXPECT_FALSE(model->noticeMessage().has_value());
    // The index still holds base, so nothing was restored before the refusal.
    EXPECT_EQ(repo.git({"show", ":a.txt"}), "base\n");
    EXPECT_TRUE(model->snapshot().stashes.isEmpty()) << "the list was reloaded";
}

// The keyboard's menu is the selected stash's, wherever the pointer rests.
TEST_F(GitStashViewTest, TheKeyboardMenuActsOnTheSelectedStash)
{
    stash("one\n", "first stash");
    stash("two\n", "second stash");
    auto model = open(repo);
    GitStashView view(model.get(), std::nullopt);
    view.resize(1000, 600);
    view.show();
    // The older stash is selected while the pointer rests on row 0, the newer one, so a
    // pointer-based menu would name the wrong stash.
    ASSERT_TRUE(awaitFuture(model->selectStash("stash@{1}")));
    QListView *list = view.stashList();
    QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(0, 0)).center());
    // Both menu keys are tried: the Menu key alone and Shift+F10.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        QTest::keyClick(list, modifiers ? Qt::Key_F10 : Qt::Key_Menu, modifiers);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction *drop = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == "删除贮藏")
                drop = action;
        }
        ASSERT_NE(drop, nullptr);
        drop->trigger();
        // Closing the menu lets the next pass find the new popup as the active one.
        menu->close();
        EXPECT_EQ(view.pendingDropReference(), QString("stash@{1}"));
        buttonWithText(view.dropConfirmation(), "取消")->click();
    }
    // Both drops were cancelled, so no stash was removed.
    EXPECT_EQ(stashCount(), 2);
}

TEST_F(GitStashViewTest, ClearAsksWithTheCountAndEmptiesTheList)
{
    stash("one\n", "first");
    stash("two\n", "second");
    auto model = open(repo);
    GitStashView view(model.get(), std::nullopt);
    view.show();
    ASSERT_TRUE(view.clearButton()->isEnabled());

    view.clearButton()->click();
    QMessageBox *box = view.clearConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "确定清空全部贮藏？");
    // The informative text carries the current number of stashes, 2 here.
    EXPECT_EQ(box->informativeText(), "这会永久删除当前仓库的全部 2 个贮藏记录。");
    buttonWithText(box, "清空全部贮藏")->click();
    ASSERT_TRUE(noticeIs(*model, "全部贮藏记录已清空"));
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(stashCount(), 0);
    EXPECT_EQ(view.subtitle(), "0 个记录");
    EXPECT_EQ(view.detailPage(), 0);
}

TEST_F(GitStashViewTest, BranchSheetProposesANameAndSwitchesToTheNewBranch)
{
    struct Case
    {
        std::optional<QString> branch;
        qint64 index;
        QString expected;
    };
    // Slashes become hyphens and the index is appended, so "feature/login" at 2 gives
    // "stash/feature-login-2"; a missing branch uses "recovery", while an empty branch stays empty
    // and leaves "stash/-1".
    const Case cases[] = {
        {QString("feature/login"), 2, "stash/feature-login-2"},
        {QString("release/1.2/hotfix"), 3, "stash/release-1.2-hotfix-3"},
        {std::nullopt, 0, "stash/recovery-0"},
        {std::nullopt, 5, "stash/recovery-5"},
        {QString(""), 1, "stash/-1"},
    };
    for (const Case &c : cases) {
        GitStashInfo info;
        info.reference = QStringLiteral("stash@{%1}").arg(c.index);
        info.index = c.index;
        info.originalBranch = c.branch;
        EXPECT_EQ(WorkspaceStashBranchSheet::defaultBranchName(info), c.expected);
    }

    stash("stashed\n", "for a branch");
    auto model = open(repo);
    GitStashView view(model.get(), std::nullopt);
    view.show();
    view.requestBranch(model->snapshot().stashes.first());
    WorkspaceStashBranchSheet *sheet = view.branchSheet();
    ASSERT_NE(sheet, nullptr);
    // The repository's branch is main and the only stash is index 0, giving "stash/main-0".
    EXPECT_EQ(sheet->branchNameField()->text(), "stash/main-0");
    EXPECT_EQ(sheet->originalBranchLabel()->fullText(), "main");
    // A name made only of spaces disables the primary button.
    sheet->branchNameField()->setText("   ");
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    sheet->branchNameField()->setText(" rescue ");
    ASSERT_TRUE(sheet->primaryButton()->isEnabled());
    sheet->primaryButton()->click();
    ASSERT_TRUE(noticeIs(*model, "已从 stash@{0} 创建并切换到  rescue "));
    ASSERT_TRUE(settle(*model));
    // Git got the trimmed name, and stash branch drops the stash it used, so none are left.
    EXPECT_EQ(repo.currentBranch(), "rescue");
    EXPECT_EQ(stashCount(), 0);
}

// A stash of a long branch: the branch elides in its row, and the sheet keeps its width.
TEST_F(GitStashViewTest, BranchSheetKeepsItsWidthWithALongOriginalBranch)
{
    auto model = open(repo);
    QWidget window;
    window.show();
    GitStashInfo stash;
    stash.reference = "stash@{0}";
    // A seven-character phrase repeated 12 times after "feature/" is far wider than the sheet.
    stash.originalBranch = "feature/" + QString("很长的分支名称").repeated(12);
    auto *sheet = new WorkspaceStashBranchSheet(model.get(), stash, &window);
    sheet->open();
    // The sheet keeps a fixed width of 520; the long branch is elided in the label instead of
    // widening it.
    EXPECT_EQ(sheet->width(), 520);
    EXPECT_EQ(sheet->originalBranchLabel()->fullText(), *stash.originalBranch);
    EXPECT_TRUE(sheet->originalBranchLabel()->isElided());
    EXPECT_LE(sheet->originalBranchLabel()->geometry().right(), sheet->width());
    sheet->reject();
}

TEST(StashListFilterTest, SearchesReferenceDisplayedSummaryBranchAndAuthor)
{
    auto make = [](int index, const QString &summary, std::optional<QString> branch, const QString &author) {
        GitStashInfo stash;
        stash.reference = QStringLiteral("stash@{%1}").arg(index);
        stash.index = index;
        stash.summary = summary;
        stash.originalBranch = branch;
        stash.author = author;
        return stash;
    };
    const QList<GitStashInfo> stashes{
        make(0, "WIP on main: 1234567 tidy", QString("main"), "Ann"),
        make(1, "On feature: half done", QString("feature"), "Bob Main"),
        make(2, "odd subject", std::nullopt, "Cy"),
    };
    struct Case
    {
        QString text;
        QStringList expected;
    };
    // "wip" finds nothing although stash@{0}'s raw summary starts with WIP, so matching runs on
    // the displayed summary; "MAIN" hits stash@{0}'s branch and stash@{1}'s author, so case is
    // ignored; a lone space acts as no filter.
    const Case cases[] = {
        {"", {"stash@{0}", "stash@{1}", "stash@{2}"}},
        {"wip", {}},
        {"stash@{1}", {"stash@{1}"}},
        {"MAIN", {"stash@{0}", "stash@{1}"}},
        {"half", {"stash@{1}"}},
        {" ", {"stash@{0}", "stash@{1}", "stash@{2}"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QStringList found;
        for (const GitStashInfo &stash : StashListModel::filteredStashes(stashes, c.text))
            found << stash.reference;
        EXPECT_EQ(found, c.expected);
    }
}

TEST(StashRowTest, MetaLineShowsReferenceBranchAndARelativeDateThatMovesOn)
{
    GitStashInfo stash;
    stash.reference = "stash@{0}";
    stash.originalBranch = "main";
    stash.date = QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());
    StashRowDelegate delegate(nullptr);
    QDateTime now = *stash.date;
    // The clock lambda reads now by reference, so each later change to now moves the delegate's
    // idea of the present.
    delegate.setClock([&now] { return now; });
    now = now.addSecs(5 * 60);
    EXPECT_EQ(delegate.metaTexts(stash), (QStringList{"stash@{0}", "main", "5 分钟前"}));
    // Three hours and five minutes after the stash reads as 3 hours, so the shown amount is
    // rounded down to the largest whole unit.
    now = now.addSecs(3 * 3600);
    EXPECT_EQ(delegate.metaTexts(stash).last(), "3 小时前");
    now = now.addDays(3);
    EXPECT_EQ(delegate.metaTexts(stash).last(), "3 天前");

    GitStashInfo bare;
    bare.reference = "stash@{4}";
    // With no branch and no date, only the reference is shown.
    EXPECT_EQ(delegate.metaTexts(bare), QStringList{"stash@{4}"});
}

} // namespace
