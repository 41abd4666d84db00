// The issue screen over the window's hosting context for github.com/acme/app and the real gh
// provider, whose gh is a fake answering a fixed set of issues: what the board, the list and
// the panes show, which controls load (counted in the fake's calls) and when the issue's
// sheet is up.
#include "Views/Issues/TaskListView.h"

#include "Services/Hosting/GitHubProviderFixture.h"
#include "Support/AwaitFuture.h"
#include "Utilities/ColorPalette.h"
#include "ViewModels/HostingWorkspaceFixture.h"
#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/LoadingView.h"
#include "Views/Common/SectionHeader.h"
#include "Views/Common/SegmentedControl.h"
#include "Views/Issues/WorkItemListModel.h"
#include "Views/Issues/WorkItemRowDelegate.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every fixture issue is built with this web address, so all five issues report the same
// repository.
const QString kTaskListWeb = QStringLiteral("https://github.com/acme/app");

// #1 open, no labels; #2 open, todo, P0, assigned to alice; #3 in progress; #4 closed but
// labelled todo; #5 cancelled.
QByteArray fixedSet()
{
    // The only assignee in the set, attached to issue 2 alone through withKey, so exactly one card
    // has an assignee to show.
    QJsonObject alice{{"id", "U_1"}, {"login", "alice"}, {"name", "Alice"}};
    const QByteArray second =
        withKey(issueJSON(2, kTaskListWeb, {"status:todo", "priority:p0"}), "assignees", QJsonArray{alice});
    // The JSON array is joined by hand as raw bytes, so the fake answers with issues 1 to 5 in
    // this order, which is the order the list model shows them in.
    return "[" + issueJSON(1, kTaskListWeb, {}) + "," + second + ","
        + issueJSON(3, kTaskListWeb, {"status:in-progress"}) + ","
        + issueJSON(4, kTaskListWeb, {"status:todo"}, "CLOSED") + "," + issueJSON(5, kTaskListWeb, {"canceled"}) + "]";
}

// Reduces a model to its issue numbers in row order, so a test compares what a column or the list
// holds without comparing whole items.
QList<qint64> numbers(const WorkItemListModel *model)
{
    QList<qint64> result;
    for (const WorkItemRow &row : model->rows())
        result.append(row.item.id.number);
    return result;
}

// Each test gets a fresh workspace fixture with a ready gh login. The screen is created either by
// show() or by the test itself, and this class owns it through a raw pointer that the destructor
// deletes.
class TaskListViewTest
    : public ::testing::Test
    , protected HostingWorkspaceFixture
{
protected:
    // Marks the gh login as ready before any test body runs, so loads reach the fake's answers for
    // "issue list".
    TaskListViewTest() { githubReady(QStringLiteral("github.com"), QStringLiteral("alice")); }

    // Deleting the screen here means a test that stops early on an ASSERT still releases its
    // window. delete on nullptr does nothing when no test created a screen.
    ~TaskListViewTest() override { delete screen; }

    // Loads the window's repository, with its remote URL, into the model and blocks until the
    // future ends. The no-identity test calls this late to watch the screen recover on its own.
    void resolve() { awaitFuture(model->load(repository(QStringLiteral("https://github.com/acme/app.git")))); }

    // The screen shown, its first load ended.
    TaskListView &show()
    {
        screen = new TaskListView(*model);
        screen->resize(1100, 700);
        screen->show();
        // EXPECT rather than ASSERT: if the first load never ends, the test still goes on and
        // reports what the screen shows.
        EXPECT_TRUE(waitUntil([&] { return !screen->viewModel().isLoading(); }));
        return *screen;
    }

    // Keeps only the fake's calls that start with "issue list"; these are the only calls the tests
    // count as loads.
    QList<QStringList> issueLists() const
    {
        QList<QStringList> lists;
        for (const FakeCli::Invocation &call : gh.invocations()) {
            // mid(0, 2) on an argument list shorter than two items returns fewer items, which
            // simply fail the comparison.
            if (call.arguments.mid(0, 2) == QStringList({"issue", "list"}))
                lists.append(call.arguments);
        }
        return lists;
    }

    static void choose(QComboBox *picker, int index)
    {
        picker->setCurrentIndex(index);
        // setCurrentIndex never emits activated, which QComboBox sends only for a user's pick.
        // Emitting it here makes the screen see a real choice, even when the index was already
        // current.
        emit picker->activated(index);
    }

    TaskListView *screen = nullptr;
};

} // namespace

TEST_F(TaskListViewTest, TheBoardAndTheListShowTheIssuesByTheirStatus)
{
    resolve();
    gh.onPrefix({"issue", "list"}, FakeCli::output(fixedSet()));
    TaskListView &view = show();
    EXPECT_EQ(view.title(), "TODO · Issues");
    EXPECT_EQ(view.pane(), TaskListView::Pane::board);
    // The count of 5 includes the cancelled #5, although no board column holds it.
    EXPECT_EQ(view.countLabel()->text(), "5 项");

    const QStringList titles{"待分类", "待办", "进行中", "已完成"};
    const QList<QList<qint64>> cards{{1}, {2}, {3}, {4}};
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(view.columnHeader(column)->titleLabel()->text(), titles.at(column));
        EXPECT_EQ(view.columnHeader(column)->countBadge()->text(), "1");
        EXPECT_EQ(numbers(view.columnModel(column)), cards.at(column));
        // At the 1100x700 size set in show(), each column's frame comes out at 290x560.
        EXPECT_EQ(view.columnList(column)->parentWidget()->size(), QSize(290, 560));
    }
    // The cancelled issue is counted and listed, on no column.
    EXPECT_EQ(numbers(view.listModel()), QList<qint64>({1, 2, 3, 4, 5}));

    const QPalette palette = view.palette();
    // Column 1's only card is #2, the one issue with P0 and an assignee, so every card part can be
    // checked on that one row.
    const WorkItemRowDelegate::Parts card = view.cardDelegate(1)->parts(view.columnModel(1)->rowAt(0)->item, palette);
    EXPECT_EQ(card.number, "#2");
    EXPECT_EQ(card.priority, "P0 紧急");
    EXPECT_EQ(card.priorityColor, ColorPalette::systemRed().resolve(palette));
    EXPECT_EQ(card.assignee, "alice");
    const WorkItemRowDelegate::Parts row = view.rowDelegate()->parts(view.listModel()->rowAt(3)->item, palette);
    EXPECT_EQ(row.symbol, "checkmark.circle.fill");
    EXPECT_EQ(row.symbolColor, ColorPalette::systemPurple().resolve(palette));
    EXPECT_EQ(row.subtitle, "#4 · 已完成");
    // List row 2 is #3, which is in progress: an orange open circle, and no priority because it
    // has no priority label.
    const WorkItemRowDelegate::Parts open = view.rowDelegate()->parts(view.listModel()->rowAt(2)->item, palette);
    EXPECT_EQ(open.symbol, "circle");
    EXPECT_EQ(open.symbolColor, ColorPalette::systemOrange().resolve(palette));
    EXPECT_TRUE(open.priority.isEmpty());

    view.viewModePicker()->segment(1)->click();
    EXPECT_EQ(view.pane(), TaskListView::Pane::list);
    // Still one load, the first: switching to the list pane reuses the items already loaded.
    EXPECT_EQ(issueLists().size(), 1); // the view mode loads nothing
}

TEST_F(TaskListViewTest, AStatusOrPriorityFilterKeepsTheFourColumnsAndLoadsNothing)
{
    resolve();
    gh.onPrefix({"issue", "list"}, FakeCli::output(fixedSet()));
    TaskListView &view = show();
    // Status index 2 is 待办; only #2 matches, so only column 1 counts an issue.
    choose(view.statusPicker(), 2); // 待办
    EXPECT_EQ(view.statusPicker()->itemText(2), "待办");
    QStringList counts;
    for (int column = 0; column < 4; ++column)
        counts << view.columnHeader(column)->countBadge()->text();
    EXPECT_EQ(counts, QStringList({"0", "1", "0", "0"}));
    EXPECT_EQ(view.countLabel()->text(), "1 项");

    // With status still on 待办, choosing 无优先级 excludes #2, which has P0. Nothing is left, so the
    // empty pane shows.
    choose(view.priorityPicker(), 5); // 无优先级: #2 has P0
    EXPECT_EQ(view.priorityPicker()->itemText(5), "无优先级");
    EXPECT_EQ(view.pane(), TaskListView::Pane::empty);
    EXPECT_EQ(view.countLabel()->text(), "0 项");
    // Both filters work on the items already loaded in memory, so the load count stays at one.
    EXPECT_EQ(issueLists().size(), 1);
}

TEST_F(TaskListViewTest, PanesForALoadAFailureAndNothingToShow)
{
    resolve();
    // Slow first, then failing, then empty.
    const QStringList list{"issue", "list",    "--repo", "acme/app", "--state",
                           "all",   "--limit", "100",    "--json",   GitHubCLIProvider::issueJSONFields()};
    // onEach answers repeated identical calls in turn: first a slow answer so the loading pane can
    // be seen, then a failure for the refresh, then an empty array for the retry.
    gh.onEach(list,
              {slow(FakeCli::output(fixedSet()), 1), FakeCli::failure("HTTP 404: Not Found\n"), FakeCli::output("[]")});
    screen = new TaskListView(*model);
    screen->show();
    // The slow first answer keeps the load running right after show(), so the loading pane and the
    // disabled refresh action can be checked.
    ASSERT_TRUE(screen->viewModel().isLoading());
    EXPECT_EQ(screen->pane(), TaskListView::Pane::loading);
    EXPECT_EQ(screen->loadingView()->text(), "正在从托管平台读取 Issue…");
    EXPECT_FALSE(screen->refreshAction()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return screen->pane() == TaskListView::Pane::board; }));
    EXPECT_TRUE(screen->refreshAction()->isEnabled());

    screen->refreshAction()->trigger();
    ASSERT_TRUE(waitUntil([&] { return screen->pane() == TaskListView::Pane::error; }));
    EXPECT_EQ(screen->errorView()->title(), "无法读取 Issue");
    EXPECT_TRUE(screen->errorView()->detail().contains("HTTP 404: Not Found"));
    // After the failure the count reads 0 rather than keeping the earlier 5.
    EXPECT_EQ(screen->countLabel()->text(), "0 项");

    screen->retryButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen->pane() == TaskListView::Pane::empty; }));
    EXPECT_EQ(screen->emptyView()->title(), "没有匹配的 Issue");
    EXPECT_EQ(screen->emptyView()->detail(), "筛选条件下没有结果，或者当前仓库还没有 Issue。");
    EXPECT_EQ(screen->emptyCreateButton()->text(), "新建 Issue");
    EXPECT_TRUE(screen->emptyCreateButton()->isEnabled());
    // Three loads: the first one, the refresh and the retry.
    EXPECT_EQ(issueLists().size(), 3);
}

TEST_F(TaskListViewTest, OnlyALifecycleChangeASubmittedSearchRefreshAndRetryLoad)
{
    resolve();
    gh.onPrefix({"issue", "list"}, FakeCli::output(fixedSet()));
    TaskListView &view = show();
    const QStringList head{"issue", "list", "--repo", "acme/app", "--state"};
    const QStringList tail{"--limit", "100", "--json", GitHubCLIProvider::issueJSONFields()};
    struct Case
    {
        const char *name;
        std::function<void()> act;
        QList<QStringList> loads;
    };
    // The cases run in order on one view, each starting from the state the previous one left. The
    // "crash" typed in the third case is never cleared, so the later lifecycle choice sends
    // --search crash even though Return was not pressed yet.
    const Case cases[] = {
        {"the lifecycle already chosen", [&] { choose(view.lifecyclePicker(), 0); }, {}},
        {"全部 to 打开", [&] { choose(view.lifecyclePicker(), 1); }, {head + QStringList{"open"} + tail}},
        {"typing without Return", [&] { QTest::keyClicks(view.searchField(), "crash"); }, {}},
        {"the lifecycle takes the typed text",
         [&] { choose(view.lifecyclePicker(), 2); },
         {head + QStringList{"closed"} + tail + QStringList{"--search", "crash"}}},
        {"Return",
         [&] { QTest::keyClick(view.searchField(), Qt::Key_Return); },
         {head + QStringList{"closed"} + tail + QStringList{"--search", "crash"}}},
        {"status, priority and the view mode",
         [&] {
             choose(view.statusPicker(), 3);
             choose(view.priorityPicker(), 1);
             view.viewModePicker()->segment(1)->click();
             view.viewModePicker()->segment(0)->click();
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case waits for any running load to end and clears the call record first, so
        // issueLists() holds only the calls its own action caused.
        ASSERT_TRUE(waitUntil([&] { return !view.viewModel().isLoading(); }));
        gh.clearInvocations();
        c.act();
        ASSERT_TRUE(waitUntil([&] { return !view.viewModel().isLoading(); }));
        EXPECT_EQ(issueLists(), c.loads);
    }
}

TEST_F(TaskListViewTest, WithoutAnIdentityOnlyCreatingWaitsAndTheIdentityLoadsByItself)
{
    // The window's repository has no remote yet.
    Repository local = repository(QString());
    // With no remotes the screen has no hosting identity: no issue list runs and the error pane
    // shows.
    local.remotes.clear();
    awaitFuture(model->load(local));
    gh.onPrefix({"issue", "list"}, FakeCli::output(fixedSet()));
    TaskListView &view = show();
    EXPECT_EQ(view.pane(), TaskListView::Pane::error);
    EXPECT_FALSE(view.createAction()->isEnabled());
    EXPECT_FALSE(view.emptyCreateButton()->isEnabled());
    // Refresh and retry stay enabled without an identity; only the two create controls are
    // disabled.
    EXPECT_TRUE(view.refreshAction()->isEnabled());
    EXPECT_TRUE(view.retryButton()->isEnabled());
    EXPECT_TRUE(issueLists().isEmpty());

    // Loading the repository with its remote supplies the identity, and the screen then loads by
    // itself, with no refresh.
    resolve();
    ASSERT_TRUE(waitUntil([&] { return view.pane() == TaskListView::Pane::board; }));
    EXPECT_TRUE(view.createAction()->isEnabled());
    EXPECT_TRUE(view.emptyCreateButton()->isEnabled());
    EXPECT_EQ(issueLists().size(), 1);
}

TEST_F(TaskListViewTest, TheIssuesSheetOpensOverTheBoardOrListOnlyAndFollowsTheSelection)
{
    resolve();
    const QStringList list{"issue", "list",    "--repo", "acme/app", "--state",
                           "all",   "--limit", "100",    "--json",   GitHubCLIProvider::issueJSONFields()};
    // The second answer is slow, so the later refresh stays in the loading pane long enough to
    // make a selection during it.
    gh.onEach(list, {FakeCli::output(fixedSet()), slow(FakeCli::output(fixedSet()), 1)});
    TaskListView &view = show();
    ASSERT_EQ(view.pane(), TaskListView::Pane::board);

    // A click on a card selects its issue, which opens its sheet.
    QListView *todo = view.columnList(1);
    QTest::mouseClick(todo->viewport(), Qt::LeftButton, {}, todo->visualRect(view.columnModel(1)->index(0)).center());
    ASSERT_TRUE(view.viewModel().selectedItem());
    EXPECT_EQ(view.viewModel().selectedItem()->id.number, 2);
    ASSERT_TRUE(view.detailSheet());
    EXPECT_EQ(view.detailSheet()->currentItem().id.number, 2);
    // Clearing the selection closes it.
    QPointer<TaskDetailView> sheet = view.detailSheet();
    // The selection is cleared through the view model, not the sheet. The QPointer goes null once
    // the sheet is deleted.
    view.viewModel().setSelectedItem(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !sheet; }));

    // In the list, Return on a row chooses it; closing the sheet clears the selection.
    view.setViewMode(TaskListView::ViewMode::list);
    view.listView()->setCurrentIndex(view.listModel()->index(4));
    // activated is emitted by hand, as Return on a row would emit it. Row 4 is the cancelled #5,
    // which the list shows although the board does not.
    emit view.listView()->activated(view.listModel()->index(4));
    ASSERT_TRUE(view.detailSheet());
    EXPECT_EQ(view.detailSheet()->currentItem().id.number, 5);
    view.detailSheet()->doneButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !view.viewModel().selectedItem(); }));

    // While a load runs no sheet opens, whatever is selected.
    view.refreshAction()->trigger();
    ASSERT_EQ(view.pane(), TaskListView::Pane::loading);
    // Selecting #1 mid-load must not open a sheet yet; the sheet appears once the loading pane is
    // gone.
    view.viewModel().setSelectedItem(view.viewModel().items().at(0));
    EXPECT_FALSE(view.detailSheet());
    // Once the board is back, the selected issue's sheet is.
    ASSERT_TRUE(waitUntil([&] { return view.pane() == TaskListView::Pane::list; }));
    ASSERT_TRUE(view.detailSheet());
    EXPECT_EQ(view.detailSheet()->currentItem().id.number, 1);
}

TEST_F(TaskListViewTest, ALoadOvertakenByALifecycleChoiceNeverReplacesTheNewerList)
{
    resolve();
    const QStringList head{"issue", "list", "--repo", "acme/app", "--state"};
    const QStringList tail{"--limit", "100", "--json", GitHubCLIProvider::issueJSONFields()};
    // The "all" load answers slowly while the "open" load answers at once with issue 7 alone, so
    // the older load can finish after the newer one.
    gh.on(head + QStringList{"all"} + tail, slow(FakeCli::output(fixedSet()), 1));
    gh.on(head + QStringList{"open"} + tail, FakeCli::output("[" + issueJSON(7, kTaskListWeb, {"status:todo"}) + "]"));
    screen = new TaskListView(*model);
    screen->show();
    ASSERT_TRUE(screen->viewModel().isLoading());
    // Choosing 打开 while the first load is still running starts the newer load.
    choose(screen->lifecyclePicker(), 1);
    ASSERT_TRUE(waitUntil([&] { return !screen->viewModel().isLoading(); }));
    // Only #7 is listed, which comes from the newer load, and no error is left over from the
    // overtaken one.
    EXPECT_EQ(numbers(screen->listModel()), QList<qint64>({7}));
    EXPECT_EQ(screen->pane(), TaskListView::Pane::board);
    EXPECT_FALSE(screen->viewModel().errorMessage());
}
