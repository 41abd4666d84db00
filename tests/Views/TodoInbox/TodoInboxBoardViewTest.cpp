#include "Views/TodoInbox/TodoInboxBoardView.h"

#include "Support/AwaitFuture.h"
#include "Support/ScriptedTodoInboxService.h"
#include "Support/TempUserDefaults.h"
#include "Support/TodoInboxActions.h"
#include "Utilities/ColorPalette.h"
#include "Utilities/TodoInboxCache.h"
#include "ViewModels/TodoInboxViewModel.h"
#include "Views/Common/SectionHeader.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Operations/SpinnerButton.h"
#include "Views/TodoInbox/TodoInboxActionRow.h"
#include "Views/TodoInbox/TodoInboxActionDetail.h"
#include "Views/TodoInbox/TodoInboxLaneColumn.h"
#include "Views/TodoInbox/TodoInboxStyle.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Midnight UTC on the given day of one fixed month, so the day differences behind date texts stay
// exact.
QDateTime utc(int day)
{
    return QDateTime(QDate(2026, 1, day), QTime(0, 0), Qt::UTC);
}

// Every snapshot is stamped as fetched on day 20.
TodoInboxSnapshot snapshotOf(const QList<TodoInboxAction> &actions, QList<QString> warnings = {})
{
    return TodoInboxSnapshot{actions, utc(20), std::move(warnings)};
}

QStringList ids(const QAbstractItemModel *model)
{
    QStringList result;
    const auto *lane = static_cast<const TodoInboxLaneModel *>(model);
    for (const TodoInboxActionRow &row : lane->rows())
        result.append(row.action.id);
    return result;
}

// Collects visible, non-empty label texts under the widget, in findChildren order.
QStringList columnTexts(const QWidget *column)
{
    QStringList result;
    for (const QLabel *label : column->findChildren<QLabel *>()) {
        if (!label->text().isEmpty() && !label->isHidden())
            result.append(label->text());
    }
    return result;
}

// A board over a view model whose service the test answers; repository "app" holds the actions.
class TodoInboxBoardViewTest : public ::testing::Test
{
protected:
    TodoInboxBoardViewTest()
    {
        app.name = "app";
        TodoInboxViewModel::Dependencies dependencies;
        dependencies.defaults = &temp.defaults();
        dependencies.service = service;
        // The view model's clock reads day 10; makeBoard gives the board a day 21 clock of its
        // own.
        dependencies.clock = [] { return utc(10); };
        viewModel = std::make_unique<TodoInboxViewModel>(std::move(dependencies));
    }

    // Shows the board at `size` with `searchText`.
    void makeBoard(const QString &searchText = {}, QSize size = {1100, 720})
    {
        board =
            std::make_unique<TodoInboxBoardView>(*viewModel, QList<Repository>{app}, searchText,
                                                 [this](const TodoInboxAction &action) { handled.append(action.id); });
        board->setClock([] { return utc(21); });
        board->setURLOpener([this](const QUrl &url) { opened.append(url); });
        board->resize(size);
        board->show();
    }

    // Takes the service's load count before the refresh, waits until a new request arrives,
    // answers that request by its index, then waits for the refresh to finish. The index ties the
    // answer to this refresh even after earlier loads.
    void load(const TodoInboxSnapshot &snapshot)
    {
        const qsizetype before = service->loads.size();
        QFuture<void> refreshed = viewModel->refresh({app});
        ASSERT_TRUE(waitUntil([&] { return service->loads.size() > before; }));
        service->finishLoad(before, snapshot);
        ASSERT_TRUE(awaitFuture(refreshed));
    }

    TodoInboxLaneColumn *lane(TodoInboxLane lane) const { return board->laneColumn(lane); }
    TodoInboxInspector *inspector() const { return board->inspector(); }

    TempUserDefaults temp;
    // Declared after temp, so the service is built over defaults that already exist.
    std::shared_ptr<ScriptedTodoInboxService> service = std::make_shared<ScriptedTodoInboxService>(temp.defaults());
    std::unique_ptr<TodoInboxViewModel> viewModel;
    std::unique_ptr<TodoInboxBoardView> board;
    Repository app;
    QStringList handled;
    QList<QUrl> opened;
};

} // namespace

TEST_F(TodoInboxBoardViewTest, TheBannerShowsTheFirstWarningAndHowManyMore)
{
    makeBoard();
    struct Case
    {
        QList<QString> warnings;
        bool shown;
        QString count;
    };
    // No warnings hide the banner. One warning shows it without a count. Three warnings show the
    // first, plus 另有 2 项 for the other two.
    const Case cases[] = {
        {{}, false, {}},
        {{"app · Issues：失败"}, true, {}},
        {{"a：一", "b：二", "c：三"}, true, "另有 2 项"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.warnings.join('|').toStdString());
        // Each load replaces the previous snapshot, so each case sees only its own warnings.
        load(snapshotOf({todoAction("x", app)}, c.warnings));
        EXPECT_EQ(board->banner()->isVisible(), c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(board->banner()->messageLabel()->fullText(), c.warnings.first());
        EXPECT_EQ(board->banner()->countLabel()->isVisible(), !c.count.isEmpty());
        if (!c.count.isEmpty()) {
            EXPECT_EQ(board->banner()->countLabel()->text(), c.count);
        }
    }
}

TEST_F(TodoInboxBoardViewTest, LanesFollowTheBoardOrderAndAnEmptyLaneSaysSo)
{
    makeBoard();
    load(snapshotOf({todoAction("r1", app), todoAction("a1", app, TodoInboxLane::assigned), todoAction("r2", app)}));
    // The direct children of the scrolled content, filtered to lane columns, give the on-screen
    // order of the lanes.
    const QList<QWidget *> row = board->lanesArea()->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QList<TodoInboxLane> shown;
    for (QWidget *child : row) {
        if (auto *column = qobject_cast<TodoInboxLaneColumn *>(child))
            shown.append(column->lane());
    }
    EXPECT_EQ(shown, todoInboxBoardOrder());

    // The review lane keeps r1 and r2 in snapshot order; a1 goes to the assigned lane.
    EXPECT_EQ(ids(lane(TodoInboxLane::review)->listView()->model()), QStringList({"r1", "r2"}));
    EXPECT_EQ(lane(TodoInboxLane::review)->countBadge()->text(), "2");
    EXPECT_FALSE(lane(TodoInboxLane::review)->isShowingEmptyState());
    // Nothing lands in blocked, so it shows badge 0 and its empty state text.
    TodoInboxLaneColumn *blocked = lane(TodoInboxLane::blocked);
    EXPECT_EQ(blocked->countBadge()->text(), "0");
    EXPECT_TRUE(blocked->isShowingEmptyState());
    EXPECT_EQ(blocked->emptyText()->text(), "没有失败检查或阻塞事项");
    EXPECT_EQ(blocked->laneSymbol()->symbolName(), "exclamationmark.triangle");
    EXPECT_TRUE(columnTexts(blocked->header()).contains("CI / 阻塞"));

    // Columns are 252 to 360 wide in a row of at least 1,100 that scrolls when narrower.
    for (TodoInboxLane each : todoInboxBoardOrder()) {
        EXPECT_GE(lane(each)->width(), 252);
        EXPECT_LE(lane(each)->width(), 360);
    }
    // At 720 wide the lanes no longer fit, so the area scrolls sideways while the inspector spans
    // the whole board width.
    board->resize(720, 480);
    QApplication::processEvents();
    EXPECT_GT(board->lanesArea()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(inspector()->width(), board->width());
}

TEST_F(TodoInboxBoardViewTest, TheOverlayShowsOnlyOnAFirstLoadWithoutAStoredInbox)
{
    makeBoard();
    QFuture<void> first = viewModel->refresh({app});
    // While the first load is pending and no inbox is stored yet, the overlay and every lane's
    // spinner show.
    ASSERT_TRUE(waitUntil([&] { return service->loads.size() == 1; }));
    EXPECT_TRUE(board->loadingOverlay()->isVisible());
    for (TodoInboxLane each : todoInboxBoardOrder())
        EXPECT_TRUE(lane(each)->spinner()->isVisible());
    service->finishLoad(0, snapshotOf({todoAction("x", app)}));
    ASSERT_TRUE(awaitFuture(first));
    EXPECT_FALSE(board->loadingOverlay()->isVisible());
    EXPECT_FALSE(lane(TodoInboxLane::review)->spinner()->isVisible());

    // Another window opens over the stored inbox: spinners only.
    ASSERT_TRUE(waitUntil([&] { return TodoInboxCache(temp).load({app}).has_value(); }));
    TodoInboxViewModel::Dependencies dependencies;
    dependencies.defaults = &temp.defaults();
    dependencies.service = service;
    TodoInboxViewModel other(std::move(dependencies));
    TodoInboxBoardView second(other, {app}, {}, {});
    second.resize(1100, 720);
    second.show();
    QFuture<void> restored = other.refresh({app});
    ASSERT_TRUE(waitUntil([&] { return service->loads.size() == 2; }));
    EXPECT_TRUE(other.isRefreshing());
    // With a stored inbox the second board skips the overlay and shows only lane spinners during
    // its refresh.
    EXPECT_FALSE(second.loadingOverlay()->isVisible());
    EXPECT_TRUE(second.laneColumn(TodoInboxLane::review)->spinner()->isVisible());
    service->finishLoad(1, snapshotOf({}));
    ASSERT_TRUE(awaitFuture(restored));
}

TEST_F(TodoInboxBoardViewTest, TheInspectorTakesAShareOfTheHeightWithinItsBounds)
{
    // The share is not linear: 500 gives 178, 650 gives 201.5 and 900 gives 226.
    EXPECT_DOUBLE_EQ(TodoInboxStyle::inspectorHeight(500), 178);
    EXPECT_DOUBLE_EQ(TodoInboxStyle::inspectorHeight(650), 201.5);
    EXPECT_DOUBLE_EQ(TodoInboxStyle::inspectorHeight(900), 226);

    makeBoard({}, {1100, 650});
    QApplication::processEvents();
    // The 201.5 share of a 650-high board is laid out as 202 pixels.
    EXPECT_EQ(inspector()->height(), 202);
    // With a banner the lanes and inspector share what it leaves.
    load(snapshotOf({todoAction("x", app)}, {"w"}));
    // Banner height plus one leaves 901 for lanes and inspector, which still yields 226, the same
    // as at 900.
    board->resize(1100, 900 + TodoInboxWarningBanner::kHeight + 1);
    QApplication::processEvents();
    EXPECT_EQ(inspector()->height(), 226);
    board->resize(1100, 500);
    QApplication::processEvents();
    // Although the banner leaves less than 500, the height stays 178, the value at 500.
    EXPECT_EQ(inspector()->height(), 178);
}

TEST_F(TodoInboxBoardViewTest, TheSearchKeepsTheSelectionAmongWhatMatches)
{
    TodoInboxAction fix = todoAction("fix", app);
    fix.title = "Fix login";
    TodoInboxAction docs = todoAction("docs", app, TodoInboxLane::assigned);
    docs.title = "Docs for login";
    TodoInboxAction other = todoAction("other", app, TodoInboxLane::mentioned);
    other.title = "Crash";
    makeBoard();
    load(snapshotOf({fix, docs, other}));
    // The load selects fix, so the inspector leaves its empty state.
    EXPECT_EQ(viewModel->selectedActionID(), "fix");
    EXPECT_FALSE(inspector()->isShowingEmptyState());

    // No action matches, so every lane empties, the selection clears and the inspector shows its
    // empty texts.
    board->setSearchText("zzz");
    for (TodoInboxLane each : todoInboxBoardOrder())
        EXPECT_EQ(lane(each)->listView()->model()->rowCount(), 0);
    EXPECT_EQ(viewModel->selectedActionID(), std::nullopt);
    EXPECT_TRUE(inspector()->isShowingEmptyState());
    EXPECT_EQ(inspector()->emptyTitle()->text(), "选择一项查看详情");
    EXPECT_EQ(inspector()->emptyDetail()->text(), "可在 Ravidiv 内处理、跳转平台，或标记为已完成。");

    board->setSearchText({});
    // Clearing the search selects fix again.
    EXPECT_EQ(viewModel->selectedActionID(), "fix");

    // A selection that still matches stays, also when it is not the first match.
    viewModel->select(docs);
    // "login" matches fix and docs. docs stays selected though fix comes first, and the review
    // lane is filtered to fix alone.
    board->setSearchText("login");
    EXPECT_EQ(viewModel->selectedActionID(), "docs");
    EXPECT_EQ(ids(lane(TodoInboxLane::review)->listView()->model()), QStringList({"fix"}));
    EXPECT_EQ(inspector()->titleLabel()->fullText(), "Docs for login");

    // A board first shown with a search text keeps what the view model chose.
    board.reset();
    makeBoard("crash");
    // docs does not match "crash", yet a board opened with that text leaves the view model's
    // choice in place.
    EXPECT_EQ(viewModel->selectedActionID(), "docs");
}

TEST_F(TodoInboxBoardViewTest, ClickingARowSelectsItAndTheKeysMoveAlongTheLane)
{
    makeBoard();
    load(snapshotOf({todoAction("r1", app), todoAction("r2", app), todoAction("a1", app, TodoInboxLane::assigned)}));
    QListView *assigned = lane(TodoInboxLane::assigned)->listView();
    QTest::mouseClick(assigned->viewport(), Qt::LeftButton, {},
                      assigned->visualRect(assigned->model()->index(0, 0)).center());
    // A click on a row selects its action in the view model and the inspector, and clears the
    // other lanes' selections.
    EXPECT_EQ(viewModel->selectedActionID(), "a1");
    EXPECT_EQ(inspector()->action()->id, "a1");
    EXPECT_TRUE(lane(TodoInboxLane::review)->listView()->selectionModel()->selectedIndexes().isEmpty());

    QListView *review = lane(TodoInboxLane::review)->listView();
    QTest::mouseClick(review->viewport(), Qt::LeftButton, {},
                      review->visualRect(review->model()->index(0, 0)).center());
    EXPECT_EQ(viewModel->selectedActionID(), "r1");
    // The Down key moves the selection within the same lane, from r1 to r2.
    QTest::keyClick(review, Qt::Key_Down);
    EXPECT_EQ(viewModel->selectedActionID(), "r2");
    EXPECT_TRUE(assigned->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(TodoInboxBoardViewTest, MarkingHandledSpinsUntilTheRequestEndsThenTheNextActionIsSelected)
{
    TodoInboxAction first = todoAction("first", app);
    first.notificationIDs = {"7"};
    makeBoard();
    load(snapshotOf({first, todoAction("second", app)}));
    SpinnerButton *mark = inspector()->markHandledButton();
    EXPECT_EQ(mark->labelText(), "标记完成");
    EXPECT_FALSE(mark->spinner()->isVisible());

    // The first click starts one mark request. The button spins and is disabled while the other
    // inspector buttons stay enabled, and a second click starts no new request.
    mark->click();
    ASSERT_EQ(service->marks.size(), 1);
    EXPECT_TRUE(mark->spinner()->isVisible());
    EXPECT_FALSE(mark->isEnabled());
    EXPECT_TRUE(inspector()->openInRavidivButton()->isEnabled());
    EXPECT_TRUE(inspector()->openOnPlatformButton()->isEnabled());
    mark->click();
    EXPECT_EQ(service->marks.size(), 1);

    // Once the request ends nothing is being handled, the next action is selected and the button
    // returns to its idle label.
    service->finishMark(0);
    ASSERT_TRUE(waitUntil([&] { return viewModel->handlingActionIDs().isEmpty(); }));
    EXPECT_EQ(viewModel->selectedActionID(), "second");
    EXPECT_EQ(inspector()->action()->id, "second");
    EXPECT_TRUE(mark->isEnabled());
    EXPECT_FALSE(mark->spinner()->isVisible());
    EXPECT_EQ(mark->labelText(), "标记完成");
}

TEST_F(TodoInboxBoardViewTest, OnlyWebAddressesOpenAndHandlingInTheProgramGetsTheAction)
{
    TodoInboxAction action = todoAction("x", app);
    makeBoard();
    struct Case
    {
        const char *address;
        bool opens;
    };
    // Only the https address reaches the opener. The other schemes are dropped, though the button
    // stays enabled.
    const Case cases[] = {{"https://github.com/octo/app/pull/12", true},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false},
                          {"smb://server/share", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        opened.clear();
        action.webURL = QUrl(c.address);
        load(snapshotOf({action}));
        EXPECT_TRUE(inspector()->openOnPlatformButton()->isEnabled());
        inspector()->openOnPlatformButton()->click();
        EXPECT_EQ(opened, c.opens ? QList<QUrl>{QUrl(c.address)} : QList<QUrl>{});
    }
    // Without a webURL the platform button is disabled, while the in-program button still sends
    // the action's id to the handler.
    action.webURL.reset();
    load(snapshotOf({action}));
    EXPECT_FALSE(inspector()->openOnPlatformButton()->isEnabled());
    EXPECT_TRUE(inspector()->openInRavidivButton()->isEnabled());
    inspector()->openInRavidivButton()->click();
    EXPECT_EQ(handled, QStringList({"x"}));
}

TEST(TodoInboxInspectorTest, WhatTheInspectorShowsOfAnAction)
{
    Repository app{.path = "/work/app", .name = "app"};
    TodoInboxInspector inspector;
    inspector.resize(1100, 220);
    inspector.show();
    EXPECT_TRUE(inspector.isShowingEmptyState());

    // A GitLab notification with no number, a blank body, a source branch but no target, no URL,
    // and markup in its title.
    TodoInboxAction gitlab = todoAction("a", app);
    gitlab.platform = HostingPlatform::gitlab;
    gitlab.kind = TodoInboxActionKind::notification;
    gitlab.number.reset();
    gitlab.body = " \n\t ";
    gitlab.sourceBranch = "fix/login";
    gitlab.targetBranch.reset();
    gitlab.webURL.reset();
    gitlab.title = "<b>x</b>";
    inspector.setAction(gitlab, false);
    EXPECT_FALSE(inspector.isShowingEmptyState());
    // With no number the reference shows the kind, 通知, and a blank body falls back to 等待你审查.
    EXPECT_EQ(inspector.referenceLabel()->fullText(), "通知");
    EXPECT_EQ(inspector.descriptionLabel()->fullText(), "等待你审查");
    EXPECT_EQ(inspector.platformSymbol()->symbolName(), "shippingbox.fill");
    EXPECT_EQ(inspector.platformName()->text(), "GitLab");
    // Without a target branch the location shows a folder symbol and octo/app instead of a branch
    // pair.
    EXPECT_EQ(inspector.locationSymbol()->symbolName(), "folder");
    EXPECT_EQ(inspector.locationText()->fullText(), "octo/app");
    EXPECT_EQ(inspector.reasonSymbol()->symbolName(), "person.crop.circle.badge.checkmark");
    EXPECT_FALSE(inspector.openOnPlatformButton()->isEnabled());
    // The title is set as plain text, so the markup shows literally.
    EXPECT_EQ(inspector.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(inspector.titleLabel()->fullText(), "<b>x</b>");
    EXPECT_TRUE(columnTexts(inspector.checksColumn()).contains("没有检查信息"));

    TodoInboxAction github = todoAction("b", app);
    github.body = "\n  Steps: open the app.  \n";
    github.sourceBranch = "fix/login";
    github.targetBranch = "main";
    // The checks column lists only check-0 to check-3 (failure, running, success, cancelled);
    // check-4 and check-5, pending and skipped, get no row.
    const CheckConclusion conclusions[] = {CheckConclusion::failure, CheckConclusion::running,
                                           CheckConclusion::success, CheckConclusion::cancelled,
                                           CheckConclusion::pending, CheckConclusion::skipped};
    for (int i = 0; i < 6; ++i)
        github.checks.append({QStringLiteral("check-%1").arg(i), conclusions[i], std::nullopt});
    inspector.setAction(github, false);
    // The body is trimmed, and with both branches set the location reads source → target.
    EXPECT_EQ(inspector.referenceLabel()->fullText(), "PR / MR #12");
    EXPECT_EQ(inspector.descriptionLabel()->fullText(), "Steps: open the app.");
    EXPECT_EQ(inspector.platformSymbol()->symbolName(), "chevron.left.forwardslash.chevron.right");
    EXPECT_EQ(inspector.locationSymbol()->symbolName(), "arrow.triangle.branch");
    EXPECT_EQ(inspector.locationText()->fullText(), "fix/login → main");
    EXPECT_TRUE(inspector.openOnPlatformButton()->isEnabled());
    QStringList checkNames;
    QStringList checkSymbols;
    for (const ElidedLabel *name : inspector.checksColumn()->findChildren<ElidedLabel *>())
        checkNames.append(name->fullText());
    for (const SymbolLabel *symbol : inspector.checksColumn()->findChildren<SymbolLabel *>())
        checkSymbols.append(symbol->symbolName());
    EXPECT_EQ(checkNames, QStringList({"check-0", "check-1", "check-2", "check-3"}));
    EXPECT_EQ(checkSymbols,
              QStringList({"xmark.circle.fill", "clock.fill", "checkmark.circle.fill", "slash.circle.fill"}));
    const QPalette palette = inspector.palette();
    // Failure is drawn amber and running in the palette's accent colour.
    EXPECT_EQ(TodoInboxStyle::checkLook(CheckConclusion::failure).color(palette),
              ColorPalette::themeAmber().resolve(palette));
    EXPECT_EQ(TodoInboxStyle::checkLook(CheckConclusion::running).color(palette), ViewPalette::accent(palette));

    inspector.setAction(std::nullopt, false);
    EXPECT_TRUE(inspector.isShowingEmptyState());
}

TEST(TodoInboxActionRowTest, RowsTellTheirNameAndOnlyTheLastHasNoDivider)
{
    Repository app{.path = "/work/app", .name = "app"};
    TodoInboxAction fix = todoAction("fix", app);
    fix.title = "Fix login";
    TodoInboxAction other = todoAction("other", app);
    other.title = "<b>x</b>";
    TodoInboxLaneModel model;
    model.setActions({fix, other}, utc(2));
    // A row's display text joins the repository name and the title with a full-width comma.
    EXPECT_EQ(model.data(model.index(0), Qt::DisplayRole).toString(), "app，Fix login");
    EXPECT_EQ(model.data(model.index(0), Qt::AccessibleDescriptionRole).toString(), "在下方检查器中查看和处理");
    // With the model's time at day 2, the first row's date reads 昨天.
    EXPECT_EQ(model.rows().at(0).dateText, "昨天");

    // Painted: a divider under the first row at the inset, none under the last; host text
    // painted as it is.
    QListView view;
    view.setModel(&model);
    TodoInboxActionRowDelegate delegate(&model);
    view.setItemDelegate(&delegate);
    view.resize(300, 400);
    view.show();
    QApplication::processEvents();
    const QImage image = view.viewport()->grab().toImage();
    // The background is sampled at x 5 on row 0's bottom line, left of where a divider starts.
    const QColor background = image.pixelColor(5, view.visualRect(model.index(0)).bottom());
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QRect rect = view.visualRect(model.index(row));
        // 20 pixels past the inset only row 0's bottom differs from the background; 6 pixels
        // before the inset both rows match it.
        const int x = rect.left() + TodoInboxActionRowDelegate::kDividerInset + 20;
        const bool divided = image.pixelColor(x, rect.bottom()) != background;
        EXPECT_EQ(divided, row == 0);
        EXPECT_EQ(image.pixelColor(rect.left() + TodoInboxActionRowDelegate::kDividerInset - 6, rect.bottom()),
                  background);
    }
    // A title with markup stays literal in the row's display text.
    EXPECT_EQ(model.data(model.index(1), Qt::DisplayRole).toString(), "app，<b>x</b>");

    // The platform symbol of each host.
    EXPECT_EQ(TodoInboxStyle::platformSymbol(HostingPlatform::gitlab), "shippingbox.fill");
    EXPECT_EQ(TodoInboxStyle::platformSymbol(HostingPlatform::github), "chevron.left.forwardslash.chevron.right");
}
