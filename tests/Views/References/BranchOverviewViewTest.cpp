/*
 * Drives BranchOverviewView against a real temporary git repository that the fixture builds,
 * opening a workspace model over it and checking the branch list, the detail pane and which
 * actions are enabled. Actions run through the view model, so each test triggers a button or menu
 * item, waits for the model's notice, then waits for the model to settle before reading git or the
 * view again. One test feeds a hand-built snapshot through the dependencies' loadSnapshot to reach
 * a state git would not list. Create and rename sheets are checked both when opened from the view
 * and when built directly over a plain window.
 */
#include "Views/References/BranchOverviewView.h"

#include "ReferenceScreenSupport.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/References/ReferenceDestinations.h"
#include "Views/References/ReferenceListPane.h"
#include "Views/Shell/DestinationFactory.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Each test gets a fresh repository from SetUp with three local branches and main checked out, so
// main is the current branch unless a test changes it.
class BranchOverviewViewTest : public ReferenceScreenFixture
{
protected:
    TestRepo repo;

    // main (current) and feature share the first commit; "quiet" has a commit without a
    // message and "topic" one that main lacks.
    void SetUp() override
    {
        repo.commitFile("a.txt", "one\n", "first");
        repo.branch("feature");
        repo.checkoutNew("quiet");
        // The empty commit with an empty message gives quiet a tip commit with no subject, which
        // the row and the header replace with a fallback text.
        repo.git({"commit", "--allow-empty", "--allow-empty-message", "-m", ""});
        // Going back to main makes it the current branch that tests expect to be selected when no
        // branch is asked for.
        repo.checkout("main");
    }
    // topic carries a commit main lacks, so a safe delete refuses it as unmerged; the chain ends
    // on main, so the current branch is unchanged.
    void addTopic() { repo.checkoutNew("topic").commitFile("t.txt", "t\n", "topic work").checkout("main"); }
    // A bare remote "origin" holding main.
    std::unique_ptr<TestRepo> addOrigin()
    {
        // The remote is returned so the caller keeps it alive for as long as the test uses it.
        auto remote = TestRepo::bare();
        // Pushing with upstream creates origin/main and sets it as main's tracking branch, which
        // the upstream label and menu then show.
        repo.addRemote("origin", remote->path()).pushUpstream("origin", "main");
        return remote;
    }
    // Opens the upstream submenu as the user does, which fills it.
    static QAction *upstreamItem(BranchOverviewView &view, const QString &text)
    {
        // The submenu is filled only when it pops up, so the lookup must come after popup; the
        // caller asserts on the result, so a missing item shows up as null.
        view.upstreamMenu()->popup(view.mapToGlobal(QPoint(10, 10)));
        QAction *action = actionWithText(view.upstreamMenu(), text);
        // Hiding closes the popup so it does not stay open while the test goes on.
        view.upstreamMenu()->hide();
        return action;
    }
};

} // namespace

TEST_F(BranchOverviewViewTest, ListsTheBranchesWithTheCurrentOneMarkedAndSelected)
{
    auto model = open(repo);
    // With no branch asked for, the view falls back to the current branch.
    BranchOverviewView view(model.get(), std::nullopt);
    view.resize(1000, 600);
    view.show();

    EXPECT_EQ(view.title(), "本地分支");
    // Three local branches exist: main, feature and quiet.
    EXPECT_EQ(view.subtitle(), "3 个分支");
    EXPECT_EQ(rowKeys(view.listPane()->model()).size(), 3);
    const ReferenceRow *main = rowOf(view.listPane()->model(), "main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->badge, "当前");
    EXPECT_EQ(main->titleWeight, QFont::DemiBold);
    EXPECT_EQ(main->symbolTint, ReferenceTint::green);
    EXPECT_EQ(main->detail, "first");
    // The trailing column is compared with git's own short hash, so the test holds whatever
    // abbreviation length git picks.
    EXPECT_EQ(main->trailing, repo.git({"rev-parse", "--short", "main"}).trimmed());
    const ReferenceRow *quiet = rowOf(view.listPane()->model(), "quiet");
    ASSERT_NE(quiet, nullptr);
    EXPECT_TRUE(quiet->badge.isEmpty());
    EXPECT_EQ(quiet->detail, "暂无提交描述");

    // The current branch is selected when the screen comes on screen.
    EXPECT_EQ(view.selectedKey(), std::optional<QString>("main"));
    EXPECT_EQ(view.listPane()->selectedRowKey(), std::optional<QString>("main"));
    // Page 1 is the branch details; page 0 is the empty-state message, as the detached and empty
    // tests show.
    ASSERT_EQ(view.detailPage(), 1);
    EXPECT_EQ(view.nameLabel()->fullText(), "main");
    EXPECT_EQ(view.subjectLabel()->fullText(), "first");
    EXPECT_EQ(view.stateLabel()->text(), "当前分支");
    EXPECT_EQ(view.hashLabel()->text(), repo.git({"rev-parse", "--short", "main"}).trimmed());
    EXPECT_EQ(view.upstreamLabel()->fullText(), "未设置");
    EXPECT_FALSE(view.dateLabel()->text().isEmpty());
    EXPECT_NE(view.dateLabel()->text(), "—");

    // A click on another row selects it; a branch without a subject says so in the header too.
    view.listPane()->listView()->setCurrentIndex(view.listPane()->model()->indexOfKey("quiet"));
    EXPECT_EQ(view.selectedKey(), std::optional<QString>("quiet"));
    EXPECT_EQ(view.subjectLabel()->fullText(), "暂无提交描述");
    EXPECT_EQ(view.stateLabel()->text(), "本地分支");
}

TEST_F(BranchOverviewViewTest, MissingFactsShowTheirFallbacks)
{
    // A record without hash, subject, date or upstream, as a partial listing could give.
    GitWorkspaceSnapshot snapshot;
    Branch bare;
    bare.name = "bare";
    snapshot.localBranches = {bare};
    // The current branch is a name not in the list, so bare is not marked current.
    snapshot.currentBranch = "other";
    auto d = dependencies();
    // The replaced loader hands the model this snapshot instead of reading the repository.
    d.loadSnapshot = [snapshot](const QString &, const GitWorkspaceService::ChangesListed &listed) { return snapshot; };
    auto model = open(repo, d);
    BranchOverviewView view(model.get(), QString("bare"));
    view.show();

    ASSERT_EQ(view.detailPage(), 1);
    EXPECT_EQ(view.hashLabel()->text(), "—");
    EXPECT_EQ(view.dateLabel()->text(), "—");
    EXPECT_EQ(view.upstreamLabel()->fullText(), "未设置");
    EXPECT_EQ(view.subjectLabel()->fullText(), "暂无提交描述");
    EXPECT_TRUE(rowOf(view.listPane()->model(), "bare")->trailing.isEmpty());
}

TEST_F(BranchOverviewViewTest, CurrentBranchOffersOnlyWhatMakesSenseForIt)
{
    // origin gives main an upstream, so the label has a value and the upstream menu has something
    // to offer.
    auto origin = addOrigin();
    auto model = open(repo);
    BranchOverviewView view(model.get(), std::nullopt);
    view.show();
    ASSERT_EQ(view.selectedKey(), std::optional<QString>("main"));

    // Switching to, merging, rebasing onto or deleting the branch already checked out has no
    // sense, so these are off while main is selected.
    EXPECT_FALSE(view.switchButton()->isEnabled());
    EXPECT_FALSE(view.mergeAction()->isEnabled());
    EXPECT_FALSE(view.rebaseAction()->isEnabled());
    EXPECT_FALSE(view.deleteAction()->isEnabled());
    EXPECT_TRUE(view.createButton()->isEnabled());
    EXPECT_TRUE(view.renameAction()->isEnabled());
    EXPECT_TRUE(view.upstreamMenu()->menuAction()->isEnabled());
    EXPECT_EQ(view.upstreamLabel()->fullText(), "origin/main");

    // Selecting a branch in code updates the actions just as a click does.
    view.setSelectedKey("feature");
    EXPECT_TRUE(view.switchButton()->isEnabled());
    EXPECT_TRUE(view.mergeAction()->isEnabled());
    EXPECT_TRUE(view.rebaseAction()->isEnabled());
    EXPECT_TRUE(view.deleteAction()->isEnabled());
}

TEST_F(BranchOverviewViewTest, UpstreamMenuListsEveryRemoteBranchAndSetsTheChosenOne)
{
    auto origin = addOrigin();
    auto model = open(repo);
    BranchOverviewView view(model.get(), QString("feature"));
    view.show();
    // feature starts with no tracking branch.
    ASSERT_EQ(view.upstreamLabel()->fullText(), "未设置");

    QAction *item = upstreamItem(view, "origin/main");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isCheckable()) << "no item is marked as the present upstream";
    item->trigger();
    // The notice comes before the refresh ends; settle waits for it, so the label below reads the
    // new state.
    ASSERT_TRUE(noticeIs(*model, "已设置跟踪分支 origin/main"));
    ASSERT_TRUE(settle(*model));
    // Asking git for feature's upstream proves the configuration changed, not only the label.
    EXPECT_EQ(repo.git({"rev-parse", "--abbrev-ref", "feature@{upstream}"}).trimmed(), "origin/main");
    EXPECT_EQ(view.upstreamLabel()->fullText(), "origin/main");
}

TEST_F(BranchOverviewViewTest, WithoutRemoteBranchesTheUpstreamMenuIsEmpty)
{
    auto model = open(repo);
    BranchOverviewView view(model.get(), QString("feature"));
    view.show();
    // With no remote there is nothing to fill the menu with, even after it pops up.
    view.upstreamMenu()->popup(view.mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(view.upstreamMenu()->actions().isEmpty());
    view.upstreamMenu()->hide();
}

TEST_F(BranchOverviewViewTest, DeleteAsksFirstAndSafeDeleteKeepsUnmergedWork)
{
    addTopic();
    auto model = open(repo);
    BranchOverviewView view(model.get(), QString("topic"));
    view.show();
    // topic's full hash is kept to prove later that the dismissed and refused attempts left it in
    // place.
    const QString topicHead = repo.git({"rev-parse", "topic"}).trimmed();

    // Dismissing deletes nothing and leaves nothing pending.
    view.deleteAction()->trigger();
    QMessageBox *box = view.deleteConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "删除本地分支？");
    QStringList texts = buttonTexts(box);
    // Both lists are sorted so the check does not depend on the order in which the box lays out
    // its buttons.
    texts.sort();
    QStringList expected{"安全删除", "强制删除", "取消"};
    expected.sort();
    EXPECT_EQ(texts, expected);
    // The branch is held as pending only while the box is open; rejecting it clears this and
    // starts nothing.
    EXPECT_EQ(view.pendingDeleteBranch(), std::optional<QString>("topic"));
    box->reject();
    EXPECT_FALSE(view.pendingDeleteBranch().has_value());
    EXPECT_FALSE(model->isRunningOperation());
    EXPECT_EQ(repo.git({"rev-parse", "topic"}).trimmed(), topicHead);

    // A safe delete of unmerged work is refused with git's own words; the branch stays.
    view.deleteAction()->trigger();
    box = view.deleteConfirmation();
    ASSERT_NE(box, nullptr);
    buttonWithText(box, "安全删除")->click();
    EXPECT_FALSE(view.pendingDeleteBranch().has_value()) << "the dialog closes before the deletion ends";
    // git's refusal comes back as the model's notice, prefixed with the failure text.
    const QString refused = awaitNotice(*model);
    EXPECT_TRUE(refused.startsWith("Git 命令执行失败: ")) << refused.toStdString();
    EXPECT_TRUE(refused.contains("topic")) << refused.toStdString();
    EXPECT_EQ(repo.git({"rev-parse", "topic"}).trimmed(), topicHead);
    // Clearing the notice lets the next wait match the new message and not this refusal.
    model->setNoticeMessage(std::nullopt);

    // Forcing removes it; the row after it (else the one before) is selected.
    view.deleteAction()->trigger();
    buttonWithText(view.deleteConfirmation(), "强制删除")->click();
    ASSERT_TRUE(noticeIs(*model, "分支 topic 已删除"));
    ASSERT_TRUE(settle(*model));
    // A non-zero status from rev-parse verify means refs/heads/topic no longer exists.
    EXPECT_NE(repo.gitStatus({"rev-parse", "--verify", "-q", "refs/heads/topic"}), 0);
    // Four branches before the delete, three after.
    EXPECT_EQ(view.subtitle(), "3 个分支");
    EXPECT_EQ(view.detailPage(), 1);
    EXPECT_EQ(view.listPane()->selectedRowKey(), std::optional<QString>("feature"));
    EXPECT_EQ(view.nameLabel()->fullText(), "feature");
}

TEST_F(BranchOverviewViewTest, SwitchGoesThroughTheViewModelAndItsPreflight)
{
    auto model = open(repo);
    BranchOverviewView view(model.get(), QString("feature"));
    view.show();
    // The working tree is clean, so the switch runs at once with no preflight stop.
    view.switchButton()->click();
    ASSERT_TRUE(noticeIs(*model, "已切换到 feature"));
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(repo.currentBranch(), "feature");
    // feature is now current, so switching to it is disabled.
    EXPECT_FALSE(view.switchButton()->isEnabled());

    // With a changed file the switch waits for the window's branch-switch dialog.
    repo.write("a.txt", "changed\n");
    // The refresh lets the model see the change before the preflight looks.
    ASSERT_TRUE(refresh(*model));
    view.setSelectedKey("main");
    view.switchButton()->click();
    ASSERT_TRUE(waitUntil([&] { return model->pendingBranchSwitch().has_value(); }));
    EXPECT_EQ(model->pendingBranchSwitch()->targetBranch, "main");
    // The branch does not move while the switch waits for the dialog.
    EXPECT_EQ(repo.currentBranch(), "feature");
}

TEST_F(BranchOverviewViewTest, SelectionFollowsTheDestinationAndTheSidebar)
{
    DestinationFactory factory;
    // Registering the reference destinations lets the factory build a BranchOverviewView for
    // local-branch and branches items.
    registerReferenceDestinations(factory);
    auto model = open(repo);
    ScreenEnvironment environment;
    environment.workspace = model.get();

    // A local-branch destination selects its branch, even when it is not the current one.
    std::unique_ptr<ScreenPage> page(factory.create(environment, SidebarItem::localBranch("feature")));
    // The cast checks that the page built for a local-branch item is this view.
    auto *view = dynamic_cast<BranchOverviewView *>(page.get());
    ASSERT_NE(view, nullptr);
    view->show();
    EXPECT_EQ(view->selectedKey(), std::optional<QString>("feature"));

    // Another branch picked in the sidebar while the screen stays selects that one.
    view->showItem(SidebarItem::localBranch("quiet"));
    EXPECT_EQ(view->selectedKey(), std::optional<QString>("quiet"));
    EXPECT_EQ(view->listPane()->selectedRowKey(), std::optional<QString>("quiet"));

    // Coming on screen again applies the destination's branch again.
    view->hide();
    // Showing the page again re-applies feature from its destination, replacing the branch picked
    // in the sidebar.
    view->show();
    EXPECT_EQ(view->selectedKey(), std::optional<QString>("feature"));

    // A name no branch has leaves the pane on its message.
    std::unique_ptr<ScreenPage> missing(factory.create(environment, SidebarItem::localBranch("gone")));
    missing->show();
    // No row matches gone, so the detail pane stays on its message page.
    EXPECT_EQ(static_cast<BranchOverviewView *>(missing.get())->detailPage(), 0);

    // The branches item, with no branch named, also yields this view.
    EXPECT_NE(dynamic_cast<BranchOverviewView *>(
                  std::unique_ptr<ScreenPage>(factory.create(environment, SidebarItem::Kind::branches)).get()),
              nullptr);
    EXPECT_TRUE(factory.hasSheet(DestinationFactory::Sheet::createBranch));
}

TEST_F(BranchOverviewViewTest, DetachedHeadSelectsNothing)
{
    repo.git({"checkout", "-q", "--detach", "main"});
    auto model = open(repo);
    // A detached head is reported as a label, not a branch name, so no row matches it and nothing
    // is selected.
    ASSERT_EQ(model->snapshot().currentBranch, "HEAD（分离）");
    BranchOverviewView view(model.get(), std::nullopt);
    view.show();
    EXPECT_FALSE(view.listPane()->selectedRowKey().has_value());
    EXPECT_EQ(view.detailPage(), 0);
}

TEST_F(BranchOverviewViewTest, EmptySnapshotShowsNoBranchesAndTheMessage)
{
    auto model = makeModel();
    BranchOverviewView view(model.get(), std::nullopt);
    view.show();
    // The model here holds an empty snapshot, as the zero counts show.
    EXPECT_EQ(view.subtitle(), "0 个分支");
    EXPECT_EQ(view.listPane()->model()->rowCount(), 0);
    EXPECT_EQ(view.detailPage(), 0);
}

TEST_F(BranchOverviewViewTest, RenameSheetStartsFromTheChosenBranch)
{
    auto model = open(repo);
    BranchOverviewView view(model.get(), QString("feature"));
    view.show();

    view.renameAction()->trigger();
    WorkspaceRenameBranchSheet *sheet = view.renameSheet();
    ASSERT_NE(sheet, nullptr);
    // The sheet is window-modal, so it blocks the window it belongs to.
    EXPECT_TRUE(sheet->windowModality() == Qt::WindowModal);
    EXPECT_EQ(sheet->headingLabel()->text(), "重命名分支");
    EXPECT_EQ(sheet->nameField()->text(), "feature");
    // The button stays disabled while the field still holds the branch's own name.
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    // Choosing another row does not change what the open sheet renames.
    view.setSelectedKey("quiet");
    // The sheet keeps the branch it opened for, whatever the list selects afterwards.
    EXPECT_EQ(sheet->branch().name, "feature");

    // A name made only of spaces counts as blank, as the empty one does.
    for (const QString blank : {"", "   "}) {
        sheet->nameField()->setText(blank);
        EXPECT_FALSE(sheet->primaryButton()->isEnabled()) << blank.toStdString();
    }
    sheet->nameField()->setText("y");
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());
    // feature is selected again before the rename, so the check below shows the selection
    // following the new name.
    view.setSelectedKey("feature");
    sheet->primaryButton()->click();
    ASSERT_TRUE(noticeIs(*model, "分支已重命名为 y"));
    // The sheet closes itself after success, and it may do so after the notice, so the test waits.
    ASSERT_TRUE(waitUntil([&] { return view.renameSheet() == nullptr; }));
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(repo.gitStatus({"rev-parse", "--verify", "-q", "refs/heads/y"}), 0);
    // The renamed branch stays selected under its new name.
    EXPECT_EQ(view.detailPage(), 1);
    EXPECT_EQ(view.listPane()->selectedRowKey(), std::optional<QString>("y"));
    EXPECT_EQ(view.nameLabel()->fullText(), "y");

    // Without a selection there is nothing to rename and no sheet opens.
    view.setSelectedKey(std::nullopt);
    // requestRename is what the rename action runs, so with no selection it opens nothing.
    view.requestRename();
    EXPECT_EQ(view.renameSheet(), nullptr);
}

TEST_F(BranchOverviewViewTest, OptionLikeNewNameIsRefusedAndNothingMoves)
{
    auto model = open(repo);
    BranchOverviewView view(model.get(), QString("feature"));
    view.show();
    const QString before = refs(repo, "refs/heads");

    view.requestRename();
    // A QPointer tracks the sheet, which could close and delete itself.
    QPointer<WorkspaceRenameBranchSheet> sheet = view.renameSheet();
    ASSERT_NE(sheet, nullptr);
    // git would read a name starting with a dash as an option, so the sheet refuses it before git
    // runs, which is why no notice appears and refs stay the same.
    sheet->nameField()->setText("--force");
    sheet->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->isRefusalShown(); }));
    EXPECT_EQ(sheet->refusalLabel()->text(), "新分支名称不能以“-”开头：--force");
    // The typed text stays in the field so it can be corrected.
    EXPECT_EQ(sheet->nameField()->text(), "--force");
    EXPECT_FALSE(model->noticeMessage().has_value());
    EXPECT_EQ(refs(repo, "refs/heads"), before);
}

TEST_F(BranchOverviewViewTest, CreateSheetStartsFromTheCurrentBranchAndSwitches)
{
    auto model = open(repo);
    BranchOverviewView view(model.get(), QString("feature"));
    view.show();

    view.createButton()->click();
    WorkspaceCreateBranchSheet *sheet = view.createSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->headingLabel()->text(), "新建分支");
    // The current branch, not the one selected on the screen.
    EXPECT_EQ(sheet->sourceBranch(), "main");
    EXPECT_EQ(sheet->sourcePicker()->currentText(), "main");
    // The picker lists all three local branches.
    EXPECT_EQ(sheet->sourcePicker()->count(), 3);
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());
    sheet->nameField()->setText("   ");
    EXPECT_FALSE(sheet->primaryButton()->isEnabled());

    // Surrounding spaces are trimmed, so the branch is created as feat/x.
    sheet->nameField()->setText("  feat/x ");
    ASSERT_TRUE(sheet->primaryButton()->isEnabled());
    sheet->primaryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view.createSheet() == nullptr; }));
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(repo.currentBranch(), "feat/x");
    // The new branch points at main's commit because main was the source.
    EXPECT_EQ(repo.git({"rev-parse", "feat/x"}), repo.git({"rev-parse", "main"}));
    // Creating also switches, so the model's current branch follows.
    EXPECT_EQ(model->snapshot().currentBranch, "feat/x");
}

TEST_F(BranchOverviewViewTest, CreateSheetTakesTheChosenSourceAndReportsGitsRefusal)
{
    addTopic();
    auto model = open(repo);
    QWidget window;
    // The sheet is built directly over a bare window, not from the view; the QPointer nulls when
    // the sheet deletes itself after success.
    QPointer<WorkspaceCreateBranchSheet> sheet = new WorkspaceCreateBranchSheet(model.get(), &window);
    sheet->open();
    sheet->sourcePicker()->setCurrentIndex(sheet->sourcePicker()->findText("topic"));
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so the test
    // emits it to act as that choice.
    emit sheet->sourcePicker()->activated(sheet->sourcePicker()->currentIndex());
    EXPECT_EQ(sheet->sourceBranch(), "topic");
    sheet->nameField()->setText("from-topic");
    sheet->primaryButton()->click();
    ASSERT_TRUE(noticeIs(*model, "分支 from-topic 已创建并切换"));
    // The new branch starts at topic's tip, not at the current branch.
    EXPECT_EQ(repo.git({"rev-parse", "from-topic"}), repo.git({"rev-parse", "topic"}));
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));
}

// A refused name leaves the sheet open with what was typed and says why under the field: a
// name git's check refuses, and one a branch has already (known before git runs). The window
// shows no notice for it.
TEST_F(BranchOverviewViewTest, CreateSheetKeepsARefusedNameAndSaysWhy)
{
    auto model = open(repo);
    const QString before = refs(repo, "refs/heads");
    QWidget window;
    window.show();
    const struct
    {
        const char *typed;
        const char *refusal;
    } cases[] = {
        {"bad..name", "无效的分支名称：bad..name"},
        {"feature", "本地分支 feature 已存在，请换一个名称"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case gets a fresh sheet, since the one before is rejected.
        QPointer<WorkspaceCreateBranchSheet> sheet = new WorkspaceCreateBranchSheet(model.get(), &window);
        sheet->open();
        sheet->nameField()->setText(c.typed);
        // Return in the name field submits the sheet, as the primary button does.
        QTest::keyClick(sheet->nameField(), Qt::Key_Return);
        // The pointer is checked too, so a sheet that succeeded and deleted itself fails the wait
        // instead of crashing.
        ASSERT_TRUE(waitUntil([&] { return sheet && sheet->isRefusalShown(); }));
        EXPECT_EQ(sheet->refusalLabel()->text(), c.refusal);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->nameField()->text(), c.typed);
        EXPECT_FALSE(sheet->isRunning());
        EXPECT_TRUE(sheet->primaryButton()->isEnabled()) << "a corrected name can go again";
        EXPECT_FALSE(model->noticeMessage().has_value());
        EXPECT_EQ(refs(repo, "refs/heads"), before);
        // Rejecting closes this sheet before the next case opens its own.
        sheet->reject();
    }
}
