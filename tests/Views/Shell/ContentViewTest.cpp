/*
 * Exercises the main window's content view against real temporary git repositories through a
 * window harness: the sidebar, the branch-switch dialog, the toolbar, notices and screen building.
 * The tests drive the view by clicking rows and buttons or by calling the workspace and repository
 * view models. They then wait for asynchronous refreshes through settle, waitUntil or qWaitFor
 * before checking widgets and repository state. Destination screens come from a factory in the
 * harness environment, which the tests fill with recording screens or the real history and
 * reference destinations. Helpers read sidebar sections, double-click rows and wait for message
 * boxes.
 */
#include "MainWindowTestSupport.h"

#include "Platform/Async.h"
#include "Support/GitTrace.h"

#include "Views/Common/ElidedLabel.h"
#include "Views/Common/Spinner.h"
#include "Views/History/CommitHistoryView.h"
#include "Views/History/HistoryScopePicker.h"
#include "Views/History/GitHistoryColumnLayout.h"
#include "Views/History/GitHistoryTable.h"
#include "Views/History/HistoryDestinations.h"
#include "Views/References/BranchOverviewView.h"
#include "Views/References/ReferenceDestinations.h"
#include "Views/References/ReferenceListModel.h"
#include "Views/Shell/BranchSwitchDialog.h"
#include "Views/Shell/DestinationFactory.h"
#include "Views/Shell/HomeStageView.h"
#include "Views/Shell/NoticeAlert.h"
#include "Views/Shell/PlaceholderScreen.h"
#include "Views/Shell/SidebarModel.h"
#include "Views/Shell/SidebarView.h"
#include "Views/Shell/WorkspaceToolbar.h"

#include <QSignalSpy>
#include "Views/Shell/WorkspaceToolbarLabel.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Kind = SidebarItem::Kind;

// The titles of the rows under one sidebar header.
QStringList sectionTitles(SidebarView *sidebar, const QString &header)
{
    // The model holds one flat row list; a header row opens a section, and the next header closes
    // the wanted one.
    QStringList titles;
    bool inside = false;
    for (const SidebarRow &row : sidebar->model()->rowList()) {
        if (row.style == SidebarRow::Style::header) {
            if (inside)
                break;
            // Headers are compared by title, so the first header with that title is taken.
            inside = row.title == header;
            continue;
        }
        if (inside)
            titles << row.title;
    }
    return titles;
}

void doubleClickRow(SidebarView *sidebar, const SidebarItem &item)
{
    // ASSERT_GE in a void helper returns from the helper only; the calling test carries on.
    const int row = sidebar->model()->rowOf(item);
    ASSERT_GE(row, 0);
    QListView *list = sidebar->listView();
    const QModelIndex index = sidebar->model()->index(row);
    // Scrolling first makes visualRect give a point inside the viewport for a row that may be off
    // screen.
    list->scrollTo(index);
    // The row is clicked once and then double-clicked at the same centre point.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

// Polls for up to 20 seconds for a box that exists and is visible. It returns whatever get yields,
// possibly null, and callers assert on that result.
QMessageBox *waitForBox(const std::function<QMessageBox *()> &get)
{
    (void)QTest::qWaitFor([&] { return get() && get()->isVisible(); }, 20000);
    return get();
}

// A screen that records how it was opened.
class RecordingScreen : public ScreenPage
{
public:
    // The constructor records the first item; later items arrive through showItem. The title
    // always uses the most recent item.
    explicit RecordingScreen(const SidebarItem &item) { shown << item; }
    QString title() const override { return QStringLiteral("记录 ") + shown.last().title(); }
    QString subtitle() const override { return QStringLiteral("副标题"); }
    bool wantsSearch() const override { return true; }
    // Appends the item and emits headerChanged, so the toolbar reads the title again for the new
    // item.
    void showItem(const SidebarItem &item) override
    {
        shown << item;
        emit headerChanged();
    }
    QList<SidebarItem> shown;
};

} // namespace

TEST(ContentViewTest, SidebarShowsTheRepositoryWithItsCutRules)
{
    // The worktrees live in a separate temporary folder, outside the repository's own tree.
    QTemporaryDir worktreeRoot;
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first").commitFile("b.txt", "two\n", "second");
    // Six branches plus main make seven local branches.
    for (int i = 1; i <= 6; ++i)
        repo.branch(QStringLiteral("feature-%1").arg(i));
    for (int i = 1; i <= 5; ++i)
        repo.tag(QStringLiteral("v0.%1").arg(i));
    for (int i = 1; i <= 3; ++i)
        repo.git({"worktree", "add", "--detach", worktreeRoot.filePath(QStringLiteral("wt-%1").arg(i))});
    // Three staged, two unstaged.
    repo.write("c.txt", "c\n").write("d.txt", "d\n").write("e.txt", "e\n").add();
    // a.txt and b.txt are committed files, so editing them gives the two unstaged changes.
    repo.write("a.txt", "one changed\n").write("b.txt", "two changed\n");

    MainWindowHarness window;
    ContentView *content = window.content();
    EXPECT_TRUE(content->homeStage());
    EXPECT_EQ(content->selectedView(), SidebarItem(Kind::commits));
    EXPECT_FALSE(window.context->isProjectOpen());
    ASSERT_TRUE(window.open(repo.path()));
    EXPECT_TRUE(window.context->isProjectOpen());
    ASSERT_TRUE(content->repositoryLayout());
    SidebarView *sidebar = content->sidebar();

    QStringList branches = sectionTitles(sidebar, "本地分支");
    // The sidebar shows six branch rows and then a show-all row with the full count of seven.
    ASSERT_EQ(branches.size(), 7);
    EXPECT_EQ(branches.last(), "显示全部（7）");
    QStringList tags = sectionTitles(sidebar, "标签");
    // Of the five tags, the first four are listed, followed by the show-all row.
    ASSERT_EQ(tags.size(), 5);
    EXPECT_EQ(tags.mid(0, 4), (QStringList{"v0.1", "v0.2", "v0.3", "v0.4"}));
    EXPECT_EQ(tags.last(), "显示全部（5）");
    QStringList worktrees = sectionTitles(sidebar, "Worktrees");
    // The section has four rows, ending with the manage row.
    ASSERT_EQ(worktrees.size(), 4);
    EXPECT_EQ(worktrees.last(), "管理 Worktrees");
    EXPECT_EQ(sectionTitles(sidebar, "远端"), QStringList{"没有远端"});
    EXPECT_EQ(sectionTitles(sidebar, "贮藏"), QStringList{"没有贮藏记录"});

    const SidebarRow &status = sidebar->model()->rowList().at(sidebar->model()->rowOf(Kind::fileStatus));
    // The file-status row's trailing count is 5: three staged plus two unstaged.
    EXPECT_EQ(status.trailing, "5");
    EXPECT_EQ(sidebar->title(), QFileInfo(repo.path()).fileName());
    EXPECT_EQ(sidebar->subtitle(), "main");

    // Sidebar column widths.
    EXPECT_EQ(sidebar->minimumWidth(), 210);
    EXPECT_EQ(sidebar->maximumWidth(), 300);
    // The splitter starts the sidebar at 250, within its 210..300 bounds.
    EXPECT_EQ(content->splitter()->sizes().first(), 250);

    // The show-all row selects the overview; an untagged row leaves the selection alone.
    QListView *list = sidebar->listView();
    // The show-all row carries the branches destination.
    const int showAll = sidebar->model()->rowOf(Kind::branches);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(sidebar->model()->index(showAll)).center());
    EXPECT_EQ(content->selectedView(), SidebarItem(Kind::branches));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(sidebar->model()->index(0)).center());
    EXPECT_EQ(content->selectedView(), SidebarItem(Kind::branches));
}

TEST(ContentViewTest, SidebarHeaderFollowsABranchSwitch)
{
    TestRepo repo;
    const QString longName = "feature/登录-" + QString("很长的分支名称").repeated(8);
    repo.commitFile("a.txt", "one\n", "first").branch("feature/登录").branch(longName);
    MainWindowHarness window;
    ASSERT_TRUE(window.open(repo.path()));
    SidebarView *sidebar = window.content()->sidebar();
    auto *shown = sidebar->findChild<ElidedLabel *>("sidebarSubtitle");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->fullText(), "main");

    // From the program, then from outside it (a terminal beside it): the header follows both.
    ASSERT_TRUE(awaitFuture(window.workspace().switchBranch("feature/登录")));
    ASSERT_TRUE(window.settle());
    EXPECT_EQ(shown->fullText(), "feature/登录");
    repo.checkout("main");
    // A checkout made outside the program is picked up here by an explicit full refresh.
    ASSERT_TRUE(awaitFuture(window.workspace().refresh(WorkspaceRefreshScope::full)));
    EXPECT_EQ(shown->fullText(), "main");
    EXPECT_FALSE(shown->isElided());

    // A branch longer than the column is elided inside it, not cut at the edge.
    ASSERT_TRUE(awaitFuture(window.workspace().switchBranch(longName)));
    ASSERT_TRUE(window.settle());
    EXPECT_EQ(shown->fullText(), longName);
    EXPECT_TRUE(shown->isElided());
    // Elision keeps the label inside the sidebar, and the sidebar stays within its maximum width.
    EXPECT_LE(shown->geometry().right(), sidebar->width());
    EXPECT_LE(sidebar->width(), sidebar->maximumWidth());
}

TEST(ContentViewTest, DoubleClickWithDirtyFilesAsksAndStashesBeforeSwitching)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first").branch("feature");
    repo.write("a.txt", "local edit\n");

    MainWindowHarness window;
    ASSERT_TRUE(window.open(repo.path()));
    ContentView *content = window.content();
    BranchSwitchDialog *dialogs = content->branchSwitchDialog();

    // The current branch switches nothing: the only switch asked about is the next one's.
    QSignalSpy pending(&window.workspace(), &GitWorkspaceViewModel::pendingBranchSwitchChanged);
    doubleClickRow(content->sidebar(), SidebarItem::localBranch("main"));
    EXPECT_FALSE(dialogs->box());
    EXPECT_FALSE(window.workspace().isRunningOperation());

    doubleClickRow(content->sidebar(), SidebarItem::localBranch("feature"));
    QMessageBox *box = waitForBox([dialogs] { return dialogs->box(); });
    ASSERT_TRUE(box);
    // One announcement for the switch to feature, followed by a box whose title and buttons are
    // for a dirty working tree.
    EXPECT_EQ(pending.count(), 1);
    EXPECT_EQ(box->windowTitle(), "工作区有未提交变更");
    EXPECT_EQ(buttonTexts(box), (QStringList{"自动贮藏并切换", "直接尝试切换", "取消"}));
    EXPECT_TRUE(window.workspace().pendingBranchSwitch().has_value());

    // The auto-stash choice stashes the local edit and then switches; settle waits for both to
    // finish.
    buttonWithText(box, "自动贮藏并切换")->click();
    ASSERT_TRUE(window.settle());
    EXPECT_EQ(repo.currentBranch(), "feature");
    EXPECT_FALSE(window.workspace().pendingBranchSwitch().has_value());
    EXPECT_FALSE(repo.git({"stash", "list"}).trimmed().isEmpty()) << "the edit was stashed";

    // The outcome reaches the user once, through the notice alert.
    NoticeAlert *notice = content->noticeAlert();
    QMessageBox *alert = waitForBox([notice] { return notice->box(); });
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), "Ravidiv");
    EXPECT_EQ(alert->text(), "已切换到 feature");
    EXPECT_EQ(buttonTexts(alert), QStringList{"好"});
    buttonWithText(alert, "好")->click();
    // Dismissing the alert clears the workspace's notice, and with it the box.
    EXPECT_FALSE(window.workspace().noticeMessage().has_value());
    EXPECT_FALSE(notice->box());
}

TEST(ContentViewTest, CancelOrDismissClearsThePendingSwitch)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first").branch("feature");
    repo.write("a.txt", "local edit\n");
    MainWindowHarness window;
    ASSERT_TRUE(window.open(repo.path()));
    BranchSwitchDialog *dialogs = window.content()->branchSwitchDialog();

    // Both ways out of the box, the cancel button and Escape, must clear the pending switch.
    for (const bool viaEscape : {false, true}) {
        SCOPED_TRACE(viaEscape ? "escape" : "取消");
        // The returned future is dropped; the dirty tree makes the dialog appear before any switch
        // runs.
        window.workspace().switchBranch("feature");
        QMessageBox *box = waitForBox([dialogs] { return dialogs->box(); });
        ASSERT_TRUE(box);
        if (viaEscape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            buttonWithText(box, "取消")->click();
        // Nothing was started: a switch would be running from here on.
        EXPECT_FALSE(window.workspace().isRunningOperation());
        EXPECT_FALSE(window.workspace().pendingBranchSwitch().has_value());
        EXPECT_EQ(repo.currentBranch(), "main");
        // An empty stash list shows the working tree was not stashed.
        EXPECT_EQ(repo.git({"stash", "list"}).trimmed(), "");
    }
}

TEST(ContentViewTest, BranchHeldByAnotherWorktreeOffersThatWorktree)
{
    QTemporaryDir worktreeRoot;
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    const QString worktreePath = worktreeRoot.filePath("side-wt");
    // -b creates the side branch and checks it out in the new worktree, so the main worktree
    // cannot switch to it.
    repo.git({"worktree", "add", "-b", "side", worktreePath});

    MainWindowHarness window;
    ASSERT_TRUE(window.open(repo.path()));
    ContentView *content = window.content();
    BranchSwitchDialog *dialogs = content->branchSwitchDialog();

    doubleClickRow(content->sidebar(), SidebarItem::localBranch("side"));
    QMessageBox *box = waitForBox([dialogs] { return dialogs->box(); });
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), "分支已被 Worktree 使用");
    EXPECT_EQ(buttonTexts(box), (QStringList{"打开对应 Worktree", "取消"}));
    EXPECT_TRUE(box->informativeText().contains("side-wt"));
    auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_TRUE(informative);
    // Plain text keeps characters in branch names and paths from being read as rich-text markup.
    EXPECT_EQ(informative->textFormat(), Qt::PlainText) << "names and paths are not markup";

    // Opening the worktree selects its destination; no switch operation starts, and the pending
    // switch is cleared.
    buttonWithText(box, "打开对应 Worktree")->click();
    EXPECT_FALSE(window.workspace().isRunningOperation());
    EXPECT_EQ(content->selectedView().kind(), Kind::worktree);
    EXPECT_TRUE(content->selectedView().payload().endsWith("side-wt"));
    EXPECT_FALSE(window.workspace().pendingBranchSwitch().has_value());
    EXPECT_FALSE(content->noticeAlert()->box()) << "no switch ran";
    EXPECT_EQ(repo.currentBranch(), "main");
    EXPECT_EQ(content->currentScreen()->title(), "side-wt");
}

TEST(ContentViewTest, ToolbarRules)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    MainWindowHarness window;
    int sheetsOpened = 0;
    // Only the create-stash sheet is registered; the counter shows the factory was called when the
    // action fires.
    window.environment->destinations().registerSheet(DestinationFactory::Sheet::createStash,
                                                     [&sheetsOpened](const ScreenEnvironment &, QWidget *parent) {
                                                         ++sheetsOpened;
                                                         return new QDialog(parent);
                                                     });
    ASSERT_TRUE(window.open(repo.path()));
    ContentView *content = window.content();
    WorkspaceToolbar *toolbar = content->toolbar();

    // A clean working tree leaves nothing to stash.
    EXPECT_FALSE(toolbar->createStashAction()->isEnabled()) << "no change to stash";
    // Sheets that are not part of the program leave their entries disabled.
    EXPECT_FALSE(toolbar->pullAction()->isEnabled());
    EXPECT_FALSE(toolbar->createBranchAction()->isEnabled());
    EXPECT_FALSE(toolbar->createTagAction()->isEnabled());
    EXPECT_TRUE(toolbar->manageStashesAction()->isEnabled());
    EXPECT_TRUE(toolbar->fetchAction()->isEnabled());

    repo.write("a.txt", "changed\n");
    // The refresh is asynchronous: isLoading is already true on return, and the spinner appears
    // within a second.
    window.workspace().refresh(WorkspaceRefreshScope::workingTree);
    EXPECT_TRUE(window.workspace().isLoading());
    EXPECT_TRUE(QTest::qWaitFor([&] { return toolbar->spinner()->isVisibleTo(toolbar); }, 1000))
        << "spinner while loading";
    ASSERT_TRUE(window.settle());
    // File events may start one more refresh: wait for the quiet.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toolbar->spinner()->isVisibleTo(toolbar); }, 10000));
    // The edit to a.txt is now in the snapshot, which enables create-stash.
    EXPECT_TRUE(toolbar->createStashAction()->isEnabled());
    toolbar->createStashAction()->trigger();
    EXPECT_EQ(sheetsOpened, 1);
    // The sheet is a direct child of the frame and window-modal, so it blocks only that window.
    QDialog *sheet = window.frame->findChild<QDialog *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    sheet->close();

    // No hosting project without a remote: the code symbol and the hosting context's reason.
    EXPECT_EQ(toolbar->hostingSymbol(), "chevron.left.forwardslash.chevron.right");
    // With no remote, the status text is the hosting context's reason.
    EXPECT_EQ(toolbar->hostingStatusText(), "当前仓库没有可用远端");
    EXPECT_FALSE(toolbar->moreButton()->showsBadge());
    // The badge follows the unread count handed to the toolbar.
    toolbar->setUnreadNotifications(1);
    EXPECT_TRUE(toolbar->moreButton()->showsBadge());

    struct Click
    {
        QAbstractButton *button;
        QAction *action;
        SidebarItem expected;
    };
    // Each entry is either a button to click or an action to trigger, together with the
    // destination it must select.
    const Click clicks[] = {
        {toolbar->hostingButton(), nullptr, Kind::settings},
        {toolbar->commitButton(), nullptr, Kind::fileStatus},
        {nullptr, toolbar->manageStashesAction(), Kind::stashes},
        {nullptr, toolbar->notificationsAction(), Kind::notifications},
    };
    for (const Click &click : clicks) {
        SCOPED_TRACE(click.expected.title().toStdString());
        if (click.button)
            click.button->click();
        else
            click.action->trigger();
        EXPECT_EQ(content->selectedView(), click.expected);
        // The toolbar title follows the selected destination's title.
        EXPECT_EQ(toolbar->titleLabel()->fullText(), click.expected.title());
    }

    // Home: back to the home stage, the destination kept.
    toolbar->homeButton()->click();
    // Home closes the project but keeps the selected destination for the next repository opened.
    EXPECT_TRUE(content->homeStage());
    EXPECT_FALSE(content->repositoryLayout());
    EXPECT_FALSE(window.context->isProjectOpen());
    EXPECT_EQ(content->selectedView(), SidebarItem(Kind::notifications));
}

TEST(ContentViewTest, StageAllCountsBesideTheToolbarSpinner)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    // 1500 untracked files give a stage-all big enough to report progress more than once.
    for (int i = 0; i < 1500; ++i)
        repo.write(QStringLiteral("new/file%1.txt").arg(i), "x\n");
    MainWindowHarness window;
    ASSERT_TRUE(window.open(repo.path()));
    WorkspaceToolbar *toolbar = window.content()->toolbar();
    EXPECT_FALSE(toolbar->activityText()->isVisibleTo(toolbar));

    QStringList shown;
    bool visible = false;
    // The slot runs on every progress change, and the text is read at that moment.
    QObject::connect(&window.workspace(), &GitWorkspaceViewModel::stagingProgressChanged, toolbar, [&] {
        shown << toolbar->activityText()->text();
        // The toolbar lays its items out on the next pass.
        visible = visible || QTest::qWaitFor([&] { return toolbar->activityText()->isVisibleTo(toolbar); }, 1000);
    });
    ASSERT_TRUE(awaitFuture(window.workspace().stageAll()));
    // Progress is reported at 0, at 1,000 and at 1,500, each with grouped digits, and ends with an
    // empty text that hides the label.
    EXPECT_EQ(shown, (QStringList{"正在暂存 0 / 1,500", "正在暂存 1,000 / 1,500", "正在暂存 1,500 / 1,500", ""}));
    EXPECT_TRUE(visible);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toolbar->activityText()->isVisibleTo(toolbar); }, 1000));
}

TEST(ContentViewTest, EveryNoticeIsShownOnceInTurn)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    MainWindowHarness window;
    ASSERT_TRUE(window.open(repo.path()));
    NoticeAlert *notice = window.content()->noticeAlert();

    // Two notices are set before either is shown: they queue and appear one at a time, in order.
    window.workspace().setNoticeMessage(QStringLiteral("第一条"));
    window.workspace().setNoticeMessage(QStringLiteral("<b>第二条</b>"));
    QStringList seen;
    for (int i = 0; i < 2; ++i) {
        QMessageBox *alert = waitForBox([notice] { return notice->box(); });
        ASSERT_TRUE(alert);
        seen << alert->text();
        // Plain text shows the second notice's tags literally rather than as bold.
        EXPECT_EQ(alert->textFormat(), Qt::PlainText);
        buttonWithText(alert, "好")->click();
    }
    EXPECT_EQ(seen, (QStringList{"第一条", "<b>第二条</b>"}));
    EXPECT_FALSE(notice->box());
    EXPECT_FALSE(window.workspace().noticeMessage().has_value());

    // The next notice presents the alert again.
    window.workspace().setNoticeMessage(QStringLiteral("第三条"));
    QMessageBox *alert = waitForBox([notice] { return notice->box(); });
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "第三条");
}

TEST(ContentViewTest, RepositoryTaskRunsAgainOnlyForAnotherPath)
{
    TestRepo first;
    first.commitFile("a.txt", "one\n", "first");
    TestRepo second;
    second.commitFile("b.txt", "two\n", "second");
    MainWindowHarness window;
    ContentView *content = window.content();
    ASSERT_TRUE(window.open(first.path()));
    // Opening a repository runs the repository task once.
    EXPECT_EQ(content->repositoryTaskRuns(), 1);

    // A collapsed sidebar comes back when the task starts again.
    content->splitter()->setSizes({0, 1000});
    window.repositories().selectRepository(*window.repositories().currentRepository());
    EXPECT_EQ(content->repositoryTaskRuns(), 1) << "same path";

    ASSERT_TRUE(window.open(second.path()));
    EXPECT_EQ(content->repositoryTaskRuns(), 2);
    // The task for a new path restores the sidebar to 250.
    EXPECT_EQ(content->splitter()->sizes().first(), 250);
    EXPECT_EQ(window.workspace().repositoryPath(), second.path());

    // Choosing the inbox leaves the repository for the home stage.
    content->setSelectedView(Kind::todoInbox);
    EXPECT_FALSE(window.repositories().currentRepository().has_value());
    EXPECT_TRUE(content->homeStage());
    EXPECT_EQ(content->selectedView(), SidebarItem(Kind::todoInbox));

    // Reopening shows the layout anew and runs the task again.
    ASSERT_TRUE(window.open(second.path()));
    // Reopening the same path after closing counts as a fresh run.
    EXPECT_EQ(content->repositoryTaskRuns(), 3);
}

TEST(ContentViewTest, DestinationsComeFromTheFactory)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first").branch("one").branch("two");
    MainWindowHarness window;
    // The factory receives an environment whose workspace, repository and window are all set when
    // it builds a branch screen.
    window.environment->destinations().registerScreen(
        Kind::localBranch, [](const ScreenEnvironment &environment, const SidebarItem &item) -> ScreenPage * {
            EXPECT_TRUE(environment.workspace && environment.repository && environment.window);
            return new RecordingScreen(item);
        });
    ASSERT_TRUE(window.open(repo.path()));
    ContentView *content = window.content();
    WorkspaceToolbar *toolbar = content->toolbar();

    // Not registered: an empty page with the destination's title.
    auto *placeholder = qobject_cast<PlaceholderScreen *>(content->currentScreen());
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->title(), "历史");
    EXPECT_EQ(toolbar->titleLabel()->fullText(), "历史");
    // The short wait lets the toolbar apply its layout before the search field's hidden state is
    // checked.
    QTest::qWait(20);
    EXPECT_FALSE(toolbar->searchField()->isVisibleTo(toolbar));

    content->setSelectedView(SidebarItem::localBranch("one"));
    auto *screen = dynamic_cast<RecordingScreen *>(content->currentScreen());
    ASSERT_TRUE(screen);
    EXPECT_EQ(toolbar->titleLabel()->fullText(), "记录 one");
    EXPECT_EQ(toolbar->subtitleLabel()->fullText(), "副标题");
    // RecordingScreen asks for search, so the field appears once the toolbar lays it out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return toolbar->searchField()->isVisibleTo(toolbar); }, 1000));

    // Another branch keeps the screen and hands it the new value.
    content->setSelectedView(SidebarItem::localBranch("two"));
    EXPECT_EQ(content->currentScreen(), screen);
    EXPECT_EQ(screen->shown, (QList<SidebarItem>{SidebarItem::localBranch("one"), SidebarItem::localBranch("two")}));
    EXPECT_EQ(toolbar->titleLabel()->fullText(), "记录 two");

    // The list destination is a screen of its own.
    content->setSelectedView(Kind::branches);
    EXPECT_NE(content->currentScreen(), screen);
    EXPECT_EQ(content->currentScreen()->title(), "本地分支");
}

// A repository's layout shows at once and its screen a step later, so the window answers
// between the two; a destination chosen before that step is built once and kept.
TEST(ContentViewTest, ANewLayoutBuildsItsScreenInAStepOfItsOwnAndOnlyOnce)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    MainWindowHarness window;
    QList<SidebarItem> built;
    // Both factories record every item they build, so the list shows how often and for what a
    // screen was made.
    for (const Kind kind : {Kind::commits, Kind::branches}) {
        window.environment->destinations().registerScreen(
            kind, [&built](const ScreenEnvironment &, const SidebarItem &item) -> ScreenPage * {
                built << item;
                return new RecordingScreen(item);
            });
    }
    ContentView *content = window.content();
    std::optional<SidebarItem> chooseBeforeTheScreen;
    bool layoutWithoutScreen = false;
    // The handler runs as the current repository changes. With a repository open and the toolbar
    // built, it records whether a screen exists yet and can pick a destination before one is
    // built.
    QObject::connect(&window.repositories(), &RepositoryViewModel::currentRepositoryChanged, content, [&] {
        // Closing also emits this signal; with no repository or toolbar there is nothing to check.
        if (!window.repositories().currentRepository() || !content->toolbar())
            return;
        layoutWithoutScreen = !content->currentScreen();
        if (chooseBeforeTheScreen)
            content->setSelectedView(*chooseBeforeTheScreen);
    });

    ASSERT_TRUE(window.open(repo.path()));
    EXPECT_TRUE(layoutWithoutScreen);
    // Only one history screen is built for the first open.
    EXPECT_EQ(built, QList<SidebarItem>{Kind::commits});
    EXPECT_EQ(content->currentScreen()->title(), "记录 历史");
    EXPECT_EQ(content->toolbar()->titleLabel()->fullText(), "记录 历史");

    // Home and back, choosing the branches before the screen's step.
    window.repositories().closeRepository();
    // Set after the close, so only the reopen chooses branches before the screen's step.
    chooseBeforeTheScreen = SidebarItem(Kind::branches);
    built.clear();
    ASSERT_TRUE(window.open(repo.path()));
    // The wait lets the deferred screen step run; only the branches screen is built, and the
    // history screen never is.
    QTest::qWait(20);
    EXPECT_EQ(built, QList<SidebarItem>{Kind::branches});
    EXPECT_EQ(content->currentScreen()->title(), "记录 本地分支");
    // The window title joins the repository folder's name and the screen's title.
    EXPECT_EQ(window.frame->windowTitle(), QStringLiteral("%1 — 记录 本地分支").arg(QDir(repo.path()).dirName()));
}

// The search field's clear button comes with its first text and clears the screen's search.
TEST(ContentViewTest, TheSearchFieldsClearButtonComesWithItsText)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    MainWindowHarness window;
    QStringList searches;
    window.environment->destinations().registerScreen(
        Kind::commits, [&searches](const ScreenEnvironment &, const SidebarItem &item) -> ScreenPage * {
            // A local subclass that records every search text the toolbar hands the screen.
            struct SearchingScreen : RecordingScreen
            {
                SearchingScreen(const SidebarItem &item, QStringList &searches)
                    : RecordingScreen(item)
                    , searches(searches)
                {
                }
                void setSearchText(const QString &text) override { searches << text; }
                QStringList &searches;
            };
            return new SearchingScreen(item, searches);
        });
    ASSERT_TRUE(window.open(repo.path()));
    QLineEdit *field = window.content()->toolbar()->searchField();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->isVisible(); }, 1000));

    QTest::keyClicks(field, "ab");
    QToolButton *clear = nullptr;
    // The clear button has no name of its own, so it is found as the tool button whose default
    // action is the line edit's clear action.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Qt's own name for the line edit's clear action.
            const auto *action = field->findChild<QAction *>("_q_qlineeditclearaction");
            for (QToolButton *button : field->findChildren<QToolButton *>()) {
                if (action && button->defaultAction() == action)
                    clear = button;
            }
            return clear && clear->isVisible();
        },
        1000));
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(field->text(), "");
    // Each keystroke forwards the field's text, and the clear button forwards an empty text.
    EXPECT_EQ(searches, (QStringList{"a", "ab", ""}));
}

TEST(ContentViewTest, TheHistoryScreenKeepsItsColumnsInTheWindowsDefaults)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    MainWindowHarness window;
    registerHistoryDestinations(window.environment->destinations());
    // The author width is stored before opening, so the table reads it from the window's defaults
    // when it is built.
    window.defaults.defaults().setValue(GitHistoryColumnLayout::settingsKey(GitHistoryColumnLayout::author), 300.0);
    ASSERT_TRUE(window.open(repo.path()));
    window.content()->setSelectedView(Kind::commits);

    auto *table = window.content()->currentScreen()->findChild<GitHistoryTable *>();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->columnLayout().width(GitHistoryColumnLayout::author), 300.0);
}

// A repository just opened shows its history with the keys in the commit list, and Tab goes
// from 回到首页 through the history's scope picker to the search field, then on to the list.
TEST(ContentViewTest, TheOpenedHistoryHasTheKeysAndTheToolbarComesFirstInTheTabChain)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first")
        .commitFile("a.txt", "two\n", "second")
        .commitFile("a.txt", "three\n", "third");
    MainWindowHarness window;
    registerHistoryDestinations(window.environment->destinations());
    ASSERT_TRUE(window.open(repo.path()));
    window.frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.frame.get()));
    auto *history = qobject_cast<CommitHistoryView *>(window.content()->currentScreen());
    ASSERT_TRUE(history);
    GitHistoryTable *table = history->table();
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->model() && table->model()->rowCount() == 3; }, 5000));
    // The history table takes focus after loading, so arrow keys move through its rows right away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->hasFocus(); }, 1000));
    const QModelIndex before = table->currentIndex();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Down moves the current row by one, or to row 0 when no row was current.
    EXPECT_EQ(table->currentIndex().row(), before.isValid() ? before.row() + 1 : 0);

    WorkspaceToolbar *toolbar = window.content()->toolbar();
    QList<QWidget *> order;
    const QList<QWidget *> watched{toolbar->searchField(), table};
    // Walks the focus chain once around, starting after the home button and stopping when it comes
    // back to it.
    for (QWidget *w = toolbar->homeButton()->nextInFocusChain(); w != toolbar->homeButton();
         w = w->nextInFocusChain()) {
        // Any widget inside the scope picker counts as the picker itself, recorded once.
        if (history->scopePicker()->isAncestorOf(w) && !order.contains(history->scopePicker()))
            order.append(history->scopePicker());
        else if (watched.contains(w))
            order.append(w);
    }
    EXPECT_EQ(order, (QList<QWidget *>{history->scopePicker(), toolbar->searchField(), table}));
}

// A repository opened at the history reads its change list and the history before the rest of
// the snapshot; opened at a screen that shows the snapshot, no history is read at all.
TEST(ContentViewTest, ARepositoryOpenedAtTheHistoryReadsItBeforeTheRestOfTheSnapshot)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first").commitFile("a.txt", "two\n", "second").write("a.txt", "three\n");
    // Returns the index of the first command that matches, or -1 when none does.
    const auto firstIndex = [](const QStringList &commands, const std::function<bool(const QString &)> &is) {
        for (qsizetype i = 0; i < commands.size(); ++i)
            if (is(commands[i]))
                return i;
        return qsizetype(-1);
    };
    const auto status = [](const QString &c) { return c.startsWith("status "); };
    const auto historyLog = [](const QString &c) { return c.startsWith("log ") && c.contains("--topo-order"); };
    const auto lineCounts = [](const QString &c) { return c.startsWith("diff ") && c.contains("--numstat"); };
    for (const Kind opening : {Kind::commits, Kind::branches}) {
        SCOPED_TRACE(opening == Kind::commits ? "at the history" : "at the branches");
        // The last opening's window is gone but a refresh it started may still be reading: its
        // commands would land in this trace.
        Async::processPool()->waitForDone();
        MainWindowHarness window;
        registerHistoryDestinations(window.environment->destinations());
        registerReferenceDestinations(window.environment->destinations());
        // The destination is selected before the repository opens, so the first snapshot is read
        // for that screen.
        window.content()->setSelectedView(opening);
        // The trace starts just before the open, so it holds only the commands of this opening.
        GitTrace trace;
        ASSERT_TRUE(window.open(repo.path()));
        ASSERT_EQ(qobject_cast<CommitHistoryView *>(window.content()->currentScreen()) != nullptr,
                  opening == Kind::commits);
        const QStringList commands = trace.commands();
        const qsizetype read = firstIndex(commands, status);
        const qsizetype history = firstIndex(commands, historyLog);
        const qsizetype rest = firstIndex(commands, lineCounts);
        ASSERT_GE(read, 0);
        // The line counts come after the status read, in both passes.
        ASSERT_GT(rest, read);
        if (opening == Kind::commits) {
            ASSERT_GE(history, 0);
            // At the history, the history log is read before the line counts.
            EXPECT_GT(rest, history);
            auto *screen = qobject_cast<CommitHistoryView *>(window.content()->currentScreen());
            ASSERT_TRUE(screen);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->isLoading(); }, 5000));
            // The history shows the repository's two commits; the third edit is uncommitted.
            EXPECT_EQ(screen->commitCount(), 2);
        } else {
            // At the branches, no history log runs at all.
            EXPECT_EQ(history, -1);
        }
    }
}

// At the smallest window the history's scope picker and refresh take room in the toolbar: the
// search field gives way first, so the commit button stays in the bar, not behind "»".
TEST(ContentViewTest, TheSearchFieldGivesWayInANarrowToolbar)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    MainWindowHarness window;
    registerHistoryDestinations(window.environment->destinations());
    // The size the test treats as the window's smallest; the history screen adds its scope picker
    // and refresh to the toolbar.
    window.frame->resize(720, 480);
    ASSERT_TRUE(window.open(repo.path()));
    ASSERT_TRUE(qobject_cast<CommitHistoryView *>(window.content()->currentScreen()));
    WorkspaceToolbar *toolbar = window.content()->toolbar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return toolbar->searchField()->isVisibleTo(toolbar); }, 1000));
    // The search field has shrunk under 200 pixels.
    EXPECT_LT(toolbar->searchField()->width(), 200);
    EXPECT_TRUE(toolbar->commitButton()->isVisibleTo(toolbar));
    // The commit button lies fully inside the toolbar.
    EXPECT_LE(toolbar->commitButton()->geometry().right(), toolbar->width());
}

// A branch made in a terminal reaches the sidebar and the branch list through the file-event
// monitor, with no refresh asked for.
TEST(ContentViewTest, ABranchMadeOutsideTheProgramReachesTheSidebarAndTheBranchList)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    MainWindowHarness window;
    registerReferenceDestinations(window.environment->destinations());
    ASSERT_TRUE(window.open(repo.path()));
    window.content()->setSelectedView(Kind::branches);
    auto *branches = qobject_cast<BranchOverviewView *>(window.content()->currentScreen());
    ASSERT_TRUE(branches);
    // A file seen by the monitor says its watches are in place.
    repo.write("probe.txt", "p\n");
    // Waiting until the probe file shows as one unstaged change means the monitor delivers file
    // events.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.workspace().snapshot().unstagedChanges.size() == 1; }, 20000));

    // The branch is created and checked out from outside the program; no refresh is asked for.
    repo.git({"checkout", "-q", "-b", "outside"});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return sectionTitles(window.content()->sidebar(), "本地分支") == QStringList({"main", "outside"});
        },
        20000))
        << sectionTitles(window.content()->sidebar(), "本地分支").join(", ").toStdString();
    EXPECT_TRUE(branches->listPane()->model()->indexOfKey("outside").isValid());
    // The branch list's subtitle counts both branches.
    EXPECT_EQ(branches->subtitle(), "2 个分支");
}

// Leaving a repository for the home stage ends what was shown of it: an error it showed
// is not shown again when the repository is opened again.
TEST(ContentViewTest, ARepositoryOpenedAgainShowsNothingFromBefore)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    MainWindowHarness window;
    ASSERT_TRUE(window.open(repo.path()));
    // A notice set while the repository is open must be gone after closing.
    window.workspace().setNoticeMessage(
        QStringLiteral("Git 命令执行失败: fatal: bad config line 6 in file .gitmodules"));
    window.repositories().closeRepository();
    ASSERT_TRUE(window.content()->homeStage());
    EXPECT_FALSE(window.workspace().repositoryPath().has_value());
    EXPECT_FALSE(window.workspace().noticeMessage().has_value());

    ASSERT_TRUE(window.open(repo.path()));
    auto *notice = window.content()->findChild<NoticeAlert *>();
    ASSERT_TRUE(notice);
    // The reopened window shows no alert left over from the earlier notice.
    EXPECT_FALSE(notice->box());
    EXPECT_FALSE(window.workspace().noticeMessage().has_value());
}

// Not a check: keeps a populated window on screen for a look (run under Xvfb with
// --gtest_also_run_disabled_tests; RAVIDIV_SHOWCASE_SECONDS sets how long).
TEST(ContentViewTest, DISABLED_Showcase)
{
    QTemporaryDir worktreeRoot;
    TestRepo repo;
    repo.commitFile("README.md", "# demo\n", "初始提交").commitFile("src/main.cpp", "int main() {}\n", "添加入口");
    for (const char *name : {"feature/登录页面", "feature/sidebar", "fix/crash-on-open", "release/1.2", "experiment",
                             "docs", "refactor/models"})
        repo.branch(name);
    for (const char *name : {"v1.0.0", "v1.1.0", "v1.2.0-rc1"})
        repo.tag(name);
    repo.write("notes.txt", "draft\n").git({"stash", "push", "-u", "-m", "整理笔记"});
    repo.git({"worktree", "add", "-b", "hotfix/1.1.1", worktreeRoot.filePath("demo-hotfix")});
    auto remote = TestRepo::bare();
    repo.addRemote("origin", remote->path());
    repo.write("src/main.cpp", "int main() { return 0; }\n").write("src/app.cpp", "// app\n").add("src/app.cpp");
    repo.write("README.md", "# demo\n\n更多说明\n");

    MainWindowHarness window;
    ASSERT_TRUE(window.open(repo.path()));
    window.frame->raise();
    window.frame->activateWindow();
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, so the wait
    // falls back to 3 seconds.
    const int seconds = qEnvironmentVariableIntValue("RAVIDIV_SHOWCASE_SECONDS");
    QTest::qWait(1000 * (seconds > 0 ? seconds : 3));
}

TEST(ContentViewTest, ComingBackFromItsOwnAlertIsNotComingBackToTheWindow)
{
    // The repository's folder goes away while it is open: every refresh fails with a notice.
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    const QString path = repo.path();
    MainWindowHarness window;
    ASSERT_TRUE(window.open(path));
    QApplication::setActiveWindow(window.frame.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.frame.get()));
    ASSERT_TRUE(window.settle());
    // With the folder removed, every refresh of this repository fails and raises a notice.
    ASSERT_TRUE(QDir(path).removeRecursively());

    window.workspace().refresh(WorkspaceRefreshScope::workingTree);
    NoticeAlert *notice = window.content()->noticeAlert();
    QMessageBox *alert = waitForBox([notice] { return notice->box(); });
    ASSERT_TRUE(alert);
    ASSERT_TRUE(window.settle());
    // The alert is made active before the click, as it would be when the user clicks it.
    QApplication::setActiveWindow(alert);
    buttonWithText(alert, "好")->click();
    // The window manager hands the activation back to the window when the alert goes.
    QApplication::setActiveWindow(window.frame.get());
    // Returning from the alert must not start a refresh. Another failing refresh would raise the
    // alert again, endlessly.
    EXPECT_FALSE(window.workspace().isLoading()) << "a refresh that fails again brings the alert back, endlessly";
    // After the click the alert is gone, and no new one has been raised.
    EXPECT_FALSE(notice->box());

    // Coming back from another window is coming back: the working tree is read again.
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    QApplication::setActiveWindow(window.frame.get());
    // A real return from another window reads the working tree again.
    EXPECT_TRUE(window.workspace().isLoading());
    // That read ends before the window goes: a git child still starting while the process
    // exits corrupts its heap.
    window.settle();
}
