// The history table as a widget: column layout passes, header drags that reach the user
// defaults, selection by hash, the arrow keys, the node double-click, the context menu,
// the keyboard's menu, pull-to-refresh from the wheel and painting on real and made-up histories.
#include "HistoryTestSupport.h"
#include "Services/Git/CommitService.h"
#include "Support/TempUserDefaults.h"
#include "Support/TestRepo.h"
#include "Utilities/ColorPalette.h"
#include "Views/History/GitHistoryHeaderView.h"
#include "Views/History/GitHistoryTable.h"
#include "Views/History/HistoryPullIndicator.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace HistoryTestSupport;
using Column = GitHistoryColumnLayout;
using K = GitReference::Kind;

namespace {

// Each test gets fresh user defaults and a table built on them. defaults is declared before table,
// so it is constructed first and destroyed last, outliving the table that writes to it.
class GitHistoryTableTest : public ::testing::Test
{
protected:
    TempUserDefaults defaults;
    std::unique_ptr<GitHistoryTable> table = std::make_unique<GitHistoryTable>(defaults.defaults());

    // processEvents lets the resize and show run their layout passes before the test reads sizes
    // or positions.
    void show(int width, int height)
    {
        table->resize(width, height);
        table->show();
        QApplication::processEvents();
    }

    // Reads the header's section sizes in column order, for comparison with the layout arithmetic.
    std::array<int, 5> sections() const
    {
        std::array<int, 5> out{};
        for (int c = 0; c < 5; ++c)
            out[size_t(c)] = table->horizontalHeader()->sectionSize(c);
        return out;
    }

    // Looks up a menu item by its visible text and returns nullptr when there is none, which
    // several checks rely on to prove an item is absent.
    QAction *action(QMenu *menu, const QString &text)
    {
        for (QAction *a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    // Builds a wheel event at viewport point (100, 60), with the given pixel delta and an angle
    // delta four times as large, and sends it straight to the viewport. The phase defaults to an
    // update; tests pass ScrollEnd to mark the gesture coming to rest.
    void wheel(QPoint pixels, Qt::ScrollPhase phase = Qt::ScrollUpdate)
    {
        const QPointF at(100, 60);
        QWheelEvent event(at, table->viewport()->mapToGlobal(at), pixels, pixels * 4, Qt::NoButton, Qt::NoModifier,
                          phase, false);
        QApplication::sendEvent(table->viewport(), &event);
    }
};

} // namespace

TEST_F(GitHistoryTableTest, ColumnsFillTheWidthAndDragsReachTheDefaults)
{
    table->setContent(content(makeStore(linear(5))));
    show(1000, 300);
    ASSERT_EQ(table->viewport()->width(), 1000);
    // The viewport is exactly 1000 wide, so the sections must equal the layout test's defaults for
    // 1000.
    EXPECT_EQ(sections(), (std::array<int, 5>{64, 560, 148, 142, 86}));
    EXPECT_EQ(table->horizontalHeader()->height(), 24);
    EXPECT_EQ(table->rowHeight(0), 29);

    // Drag the author handle (the last 9 points of its section) +50, then to −100, then −20.
    auto *header = table->historyHeader();
    const int authorEnd = header->sectionViewportPosition(Column::author) + header->sectionSize(Column::author);
    // The handle is the last 9 points of the section: 4 in from the edge finds the author column,
    // 12 in finds none.
    const QPoint handle(authorEnd - 4, 12);
    EXPECT_EQ(header->handleAt(handle), std::optional<int>(Column::author));
    EXPECT_FALSE(header->handleAt(QPoint(authorEnd - 12, 12)).has_value());
    QList<double> reported;
    // Collects every width the header reports, so the whole drag can be checked in one comparison.
    QObject::connect(header, &GitHistoryHeaderView::widthReported, [&](int, double w) { reported << w; });
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, handle);
    QTest::mouseMove(header->viewport(), handle + QPoint(50, 0));
    EXPECT_EQ(sections()[Column::author], 198);
    // The width reaches the stored defaults during the drag, before the release.
    EXPECT_DOUBLE_EQ(Column::storedWidths(defaults)[Column::author], 198);
    QTest::mouseMove(header->viewport(), handle + QPoint(-100, 0));
    QTest::mouseMove(header->viewport(), handle + QPoint(-20, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, handle + QPoint(-20, 0));
    // The reported widths are 148 at the press, then 148 + 50 = 198, then 148 − 100 = 48 clamped
    // to 90, then 148 − 20 = 128. This is the same arithmetic as ResizableHeaderCell.
    EXPECT_EQ(reported, (QList<double>{148, 198, 90, 128}));
    EXPECT_DOUBLE_EQ(Column::storedWidths(defaults)[Column::author], 128);
    // With author at 128, the unset description gets 1000 − 64 − 128 − 142 − 86 = 580.
    EXPECT_EQ(sections()[Column::author], 128);
    // The unset description takes up what the author gave back.
    EXPECT_EQ(sections()[Column::description], 580);

    // A stored description beyond its range is shown clamped and left as stored.
    Column::storeWidth(defaults, Column::description, 1500);
    // A resize follows the store so that a layout pass runs and reads the new value.
    table->resize(1001, 300);
    QApplication::processEvents();
    EXPECT_EQ(sections()[Column::description], 1200);
    EXPECT_DOUBLE_EQ(Column::storedWidths(defaults)[Column::description], 1500);
    // 64 + 1200 + 148 + 142 + 86 = 1640, which exceeds the 1001-point viewport.
    EXPECT_GT(table->horizontalScrollBar()->maximum(), 0); // wider than the table: it scrolls sideways

    // A layout of 23 lanes fixes the graph column; its handle reports only that width.
    // 23 lines of two commits each, all from one root: 23 lanes open at once.
    QList<FakeCommit> wide;
    // Each of the 23 tips has its own parent, and all 23 parents share the root, so 23 lines are
    // open side by side.
    for (int i = 0; i < 23; ++i)
        wide.append(FakeCommit{fakeHash(100 + i), {fakeHash(200 + i)}});
    for (int i = 0; i < 23; ++i)
        wide.append(FakeCommit{fakeHash(200 + i), {fakeHash(1)}});
    wide.append(FakeCommit{fakeHash(1), {}});
    // A stored graph width of 100 is set first, to show it is overridden by the fixed 367.
    Column::storeWidth(defaults, Column::graph, 100);
    table->setContent(content(makeStore(wide)));
    EXPECT_EQ(table->historyModel()->maximumLaneCount(), 23);
    EXPECT_EQ(sections()[Column::graph], 367);
    // The header cell's range is the collapsed one, so dragging its handle can only report 367.
    EXPECT_EQ(header->cell(Column::graph).widthRange, (Column::Range{367, 367}));
}

TEST_F(GitHistoryTableTest, SelectingAHashScrollsItIntoViewByTheLeastAmount)
{
    const auto store = makeStore(linear(300));
    table->setContent(content(store));
    // The height is the header's 24, ten rows of 29 and 20 spare, so only about ten of the 300
    // rows are in view.
    show(900, 24 + 29 * 10 + 20);
    std::optional<QString> reported;
    int reports = 0;
    QObject::connect(table.get(), &GitHistoryTable::selectedHashChanged, [&](const std::optional<QString> &h) {
        reported = h;
        ++reports;
    });
    const int height = table->viewport()->height();

    table->setSelectedHash(store->hash(100));
    // Row 100 was below the view, so the least scroll puts its bottom on the viewport's bottom
    // edge.
    EXPECT_EQ(table->rowViewportPosition(100) + 29, height); // comes in at the bottom edge
    const int afterFirst = table->verticalScrollBar()->value();
    table->setSelectedHash(store->hash(97)); // already in view: no scroll
    // Row 97 is already visible after that scroll.
    EXPECT_EQ(table->verticalScrollBar()->value(), afterFirst);
    table->setSelectedHash(store->hash(50));
    EXPECT_EQ(table->rowViewportPosition(50), 0); // comes in at the top edge
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 50);
    // reports stays at 0 across all three setSelectedHash calls. The click below is the first
    // change that is reported.
    EXPECT_EQ(reports, 0); // the screen's own changes are not echoed

    // An unknown hash clears the selection.
    table->setSelectedHash(QStringLiteral("0123456789012345678901234567890123456789"));
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
    table->setSelectedHash(std::nullopt);
    // Clearing the selection leaves the scroll position where it was.
    EXPECT_EQ(table->rowViewportPosition(50), 0);

    // A click anywhere on a row selects it by hash and takes the keyboard.
    const QRect cell = table->visualRect(table->historyModel()->index(52, Column::date));
    // Clicks the date column, to show that any column of the row selects it.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(reported, store->hash(52));
    EXPECT_EQ(table->selectedHash(), store->hash(52));
    EXPECT_TRUE(table->hasFocus());
}

TEST_F(GitHistoryTableTest, ArrowKeysMoveOneRowAndStopAtTheEnds)
{
    show(900, 300);
    QTest::keyClick(table.get(), Qt::Key_Down); // empty layout: nothing happens
    EXPECT_FALSE(table->selectedHash().has_value());

    const auto store = makeStore(linear(4));
    table->setContent(content(store));
    QList<QString> reported;
    QObject::connect(table.get(), &GitHistoryTable::selectedHashChanged,
                     [&](const std::optional<QString> &h) { reported << h.value_or("none"); });
    struct Step
    {
        std::optional<int> start; // selected row before the key; none = nothing selected
        Qt::Key key;
        int expected;
    };
    // An empty selection counts as row 0, so Down goes to 1 and Up stays at 0. At either end the
    // key leaves the row unchanged.
    const Step steps[] = {
        {std::nullopt, Qt::Key_Down, 1},
        {std::nullopt, Qt::Key_Up, 0},
        {0, Qt::Key_Up, 0},
        {3, Qt::Key_Down, 3},
        {1, Qt::Key_Down, 2},
        {2, Qt::Key_Up, 1},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << (s.start ? *s.start : -1) << " key " << s.key);
        // setSelectedHash sets the start without reporting it, so reported holds only changes
        // caused by keys.
        table->setSelectedHash(s.start ? std::optional<QString>(store->hash(*s.start)) : std::nullopt);
        QTest::keyClick(table.get(), s.key);
        EXPECT_EQ(table->selectedHash(), store->hash(s.expected));
        EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), s.expected);
    }
    // Left and right change nothing.
    QTest::keyClick(table.get(), Qt::Key_Right);
    QTest::keyClick(table.get(), Qt::Key_Left);
    // Row 1 is still selected after the steps; Right and Left left it there.
    EXPECT_EQ(table->selectedHash(), store->hash(1));
    // A selection naming no row counts as the first row.
    table->setSelectedHash(QStringLiteral("feedfacefeedfacefeedfacefeedfacefeedface"));
    // This hash names no row, so Down treats it as row 0 and moves to row 1.
    QTest::keyClick(table.get(), Qt::Key_Down);
    EXPECT_EQ(table->selectedHash(), store->hash(1));
    // The five reports are the two moves from nothing, 1→2, 2→1 and the last Down. The steps at
    // row 0 and row 3 changed nothing and sent nothing.
    EXPECT_EQ(reported.size(), 5); // the unchanged moves at the ends were not reported
}

// Home and End go to the first and last commit, with or without Ctrl.
TEST_F(GitHistoryTableTest, HomeAndEndGoToTheFirstAndLastCommit)
{
    // A 120-point view shows only a few of the 40 rows, so End and Home must scroll as well as
    // select.
    show(900, 120);
    const auto store = makeStore(linear(40));
    table->setContent(content(store));
    struct Step
    {
        int start;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int expected;
    };
    // The last step presses End on the last row, which keeps the row selected and still in view.
    for (const Step &s : {Step{5, Qt::Key_End, Qt::NoModifier, 39}, Step{20, Qt::Key_Home, Qt::NoModifier, 0},
                          Step{5, Qt::Key_End, Qt::ControlModifier, 39}, Step{20, Qt::Key_Home, Qt::ControlModifier, 0},
                          Step{39, Qt::Key_End, Qt::NoModifier, 39}}) {
        SCOPED_TRACE(testing::Message() << s.start << " key " << s.key << " modifiers " << s.modifiers.toInt());
        table->setSelectedHash(store->hash(s.start));
        QTest::keyClick(table.get(), s.key, s.modifiers);
        EXPECT_EQ(table->selectedHash(), store->hash(s.expected));
        const QRect row = table->visualRect(table->model()->index(s.expected, 0));
        // The row's centre must be inside the viewport, not just the selection moved.
        EXPECT_TRUE(table->viewport()->rect().contains(row.center())) << "scrolled into view";
    }
}

// The keyboard's menu is the selected commit's, opened at its row, wherever the pointer is.
TEST_F(GitHistoryTableTest, TheKeyboardMenuActsOnTheSelectedCommit)
{
    const auto store = makeStore(linear(4));
    table->setContent(content(store));
    show(900, 300);
    table->setSelectedHash(store->hash(1));
    // Row 1 is selected while the pointer rests over row 3, so the menu's position tells whether
    // the table used the selection or the pointer.
    const QPoint pointer = table->visualRect(table->model()->index(3, 1)).center();
    QTest::mouseMove(table->viewport(), pointer);
    // There are three ways to ask for the menu: the Menu key, Shift+F10, and a context-menu event
    // whose reason is Keyboard even though it carries the pointer's position.
    const std::function<void()> asks[] = {
        [&] { QTest::keyClick(table.get(), Qt::Key_Menu); },
        [&] { QTest::keyClick(table.get(), Qt::Key_F10, Qt::ShiftModifier); },
        [&] {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, table->viewport()->mapTo(table.get(), pointer),
                                    table->viewport()->mapToGlobal(pointer));
            QApplication::sendEvent(table.get(), &event);
        },
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        asks[i]();
        // The menu is found as the application's active popup widget.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const QRect row = table->visualRect(table->model()->index(1, 0));
        const int rowTop = table->viewport()->mapToGlobal(row.topLeft()).y();
        // The menu's top must fall within row 1's vertical span, in global coordinates.
        EXPECT_GE(menu->pos().y(), rowTop);
        EXPECT_LE(menu->pos().y(), rowTop + row.height());
        action(menu, "复制提交 Hash")->trigger();
        menu->close();
        EXPECT_EQ(QApplication::clipboard()->text(), store->hash(1));
        // Clearing the clipboard between rounds makes each round's check depend on its own copy.
        QApplication::clipboard()->clear();
    }
}

TEST_F(GitHistoryTableTest, OnlyADoubleClickOnTheNodeChecksOut)
{
    const QString tip = fakeHash(2);
    QHash<QString, QList<GitReference>> refs;
    // The tip carries a tag, a local branch and a remote branch, in that order.
    refs.insert(
        tip, {reference(K::tag, "v1"), reference(K::localBranch, "topic"), reference(K::remoteBranch, "origin/topic")});
    QList<FakeCommit> commits{{tip, {fakeHash(1)}, "tip"}, {fakeHash(1), {}, "root"}};
    table->setContent(content(makeStore(commits, refs)));
    show(900, 300);
    QList<QList<GitReference>> calls;
    QString commitHash;
    QObject::connect(table.get(), &GitHistoryTable::checkoutRequested,
                     [&](const QList<GitReference> &r, const Commit &c) {
                         calls << r;
                         commitHash = c.hash;
                     });
    const QPointF node = table->nodeCentre(0);
    // A point 10 from the centre is outside the 9-point hit circle, and the 30 offset and the
    // description cell are further off. None of these three double-clicks checks out.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, (node + QPointF(10, 0)).toPoint());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, (node + QPointF(30, 0)).toPoint());
    const QRect description = table->visualRect(table->historyModel()->index(0, Column::description));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, description.center());
    EXPECT_TRUE(calls.isEmpty());
    // A point 8 from the centre is inside the circle.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, (node + QPointF(8, 0)).toPoint());
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first(), refs.value(tip)); // the loader's order, not the badge order
    EXPECT_EQ(commitHash, tip);
}

TEST_F(GitHistoryTableTest, ContextMenuOffersOperationsAndCopies)
{
    const QString head = fakeHash(3), both = fakeHash(2), tagged = fakeHash(1);
    QHash<QString, QList<GitReference>> refs;
    refs.insert(head, {reference(K::localBranch, "dev&test", true)});
    // The middle commit lists main twice, alongside origin/main and tag v2. This shows that
    // duplicates and tags are left out of the branch-name items.
    refs.insert(both,
                {reference(K::localBranch, "main"), reference(K::remoteBranch, "origin/main"),
                 reference(K::localBranch, "main"), reference(K::tag, "v2")});
    refs.insert(tagged, {reference(K::tag, "v1")});
    QList<FakeCommit> commits{{head, {both}, "third"}, {both, {tagged}, "second line"}, {tagged, {}, "first"}};
    table->setContent(content(makeStore(commits, refs)));
    // Marks the head commit as current, which is what disables the operations on row 0.
    table->setCurrentCommitHash(head);
    show(900, 300);
    QList<std::pair<GitHistoryOperation, QString>> requests;
    QObject::connect(table.get(), &GitHistoryTable::operationRequested, [&](GitHistoryOperation op, const Commit &c) {
        requests.append({op, c.hash});
    });
    const QStringList operations{"合并到当前分支…", "将当前分支变基到此提交…", "拣选到当前分支…"};

    // The current commit: the three operations are present but disabled; one branch name.
    std::unique_ptr<QMenu> menu(table->createContextMenu(0));
    for (const QString &text : operations) {
        ASSERT_NE(action(menu.get(), text), nullptr) << text.toStdString();
        EXPECT_FALSE(action(menu.get(), text)->isEnabled());
        EXPECT_FALSE(action(menu.get(), text)->icon().isNull());
    }
    QAction *copyName = action(menu.get(), "复制分支名称");
    ASSERT_NE(copyName, nullptr);
    // With a single branch name the item copies it directly instead of opening a submenu.
    EXPECT_EQ(copyName->menu(), nullptr);
    copyName->trigger();
    // The ampersand comes through in the copied name exactly as typed.
    EXPECT_EQ(QApplication::clipboard()->text(), "dev&test");

    // Another commit: enabled; two names make a submenu, each name once, then copy-all.
    menu.reset(table->createContextMenu(1));
    for (const QString &text : operations)
        EXPECT_TRUE(action(menu.get(), text)->isEnabled());
    action(menu.get(), "将当前分支变基到此提交…")->trigger();
    ASSERT_EQ(requests.size(), 1);
    // The rebase request carries the commit of the row the menu was created for.
    EXPECT_EQ(requests.first(), std::make_pair(GitHistoryOperation::rebase, both));
    QMenu *names = action(menu.get(), "复制分支名称")->menu();
    ASSERT_NE(names, nullptr);
    QStringList items;
    for (QAction *a : names->actions())
        items << (a->isSeparator() ? "---" : a->text());
    // Each branch name appears once with tags excluded, followed by a separator and the copy-all
    // item.
    EXPECT_EQ(items, (QStringList{"main", "origin/main", "---", "复制全部分支名称"}));
    action(names, "复制全部分支名称")->trigger();
    // Copy-all joins the names with newlines, in the submenu's order.
    EXPECT_EQ(QApplication::clipboard()->text(), "main\norigin/main");
    action(menu.get(), "复制提交 Hash")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), both);
    action(menu.get(), "复制提交描述")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "second line");

    // Tags only: no branch-name item. An operation running disables the items on every row.
    table->setRunningOperation(true);
    // Row 2 has only tag v1, so it has no branch-name item. With an operation running, the three
    // operations are disabled even on this non-current row.
    menu.reset(table->createContextMenu(2));
    EXPECT_EQ(action(menu.get(), "复制分支名称"), nullptr);
    for (const QString &text : operations)
        EXPECT_FALSE(action(menu.get(), text)->isEnabled());
    const QStringList order = [&] {
        QStringList out;
        for (QAction *a : menu->actions())
            out << (a->isSeparator() ? "---" : a->text());
        return out;
    }();
    // The full order is the three operations, a separator, then the two copy items.
    EXPECT_EQ(order,
              (QStringList{operations[0], operations[1], operations[2], "---", "复制提交 Hash", "复制提交描述"}));
}

TEST_F(GitHistoryTableTest, PullingPastTheTopAsksForOneRefreshPerPull)
{
    table->setContent(content(makeStore(linear(3))));
    show(900, 300);
    int refreshes = 0;
    QObject::connect(table.get(), &GitHistoryTable::pullToRefreshRequested, [&] { ++refreshes; });
    auto *indicator = table->pullIndicator();

    // A 30-point pull shows the arrow half filled and still pointing down.
    wheel({0, 30});
    EXPECT_DOUBLE_EQ(table->pullDistance(), 30);
    EXPECT_EQ(indicator->mode(), HistoryPullIndicator::Mode::arrow);
    EXPECT_DOUBLE_EQ(indicator->progress(), 0.5);
    EXPECT_FALSE(indicator->pointsUp());
    wheel({0, 29});
    EXPECT_EQ(refreshes, 0);
    // 30 + 29 + 21 = 80, which is past the trigger, so there is one refresh and the arrow turns
    // up.
    wheel({0, 21}); // 80
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(indicator->pointsUp());
    wheel({0, 20}); // 100
    // Pulling on to 100 does not ask again within the same pull.
    EXPECT_EQ(refreshes, 1);
    table->setPullRefreshing(true);
    EXPECT_EQ(indicator->mode(), HistoryPullIndicator::Mode::spinner);
    // ScrollEnd brings the distance back to 0, the rest position.
    wheel({0, 0}, Qt::ScrollEnd); // back at rest
    EXPECT_DOUBLE_EQ(table->pullDistance(), 0);
    wheel({0, 70}); // a pull while the refresh runs does nothing
    EXPECT_EQ(refreshes, 1);
    table->setPullRefreshing(false);
    // 70 + 5 = 75 once refreshing is off: the pull made during the refresh was kept, so going on
    // now fires.
    wheel({0, 5}); // going on after it ended asks again
    EXPECT_EQ(refreshes, 2);
    wheel({0, 0}, Qt::ScrollEnd);
    // At rest and not refreshing, the indicator hides.
    EXPECT_EQ(indicator->mode(), HistoryPullIndicator::Mode::hidden);

    // Scrolled down, the wheel scrolls the list and pulls nothing.
    table->setContent(content(makeStore(linear(200))));
    QApplication::processEvents();
    table->verticalScrollBar()->setValue(200);
    // Away from the top, the same wheel delta moves the list toward the top (the value drops)
    // instead of pulling.
    wheel({0, 40});
    EXPECT_DOUBLE_EQ(table->pullDistance(), 0);
    EXPECT_LT(table->verticalScrollBar()->value(), 200);
}

TEST_F(GitHistoryTableTest, RowsPaintSelectionOverAlternationAndDimWithoutTheDivider)
{
    QPalette palette = table->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    table->setPalette(palette);
    const auto store = makeStore(linear(6));
    table->setContent(content(store));
    show(900, 300);
    const auto pixel = [&](int row, bool divider) {
        const QRect cell = table->visualRect(table->historyModel()->index(row, Column::hash));
        // The viewport is grabbed fresh on each call, so every check sees the current state.
        const QImage image = table->viewport()->grab().toImage();
        return image.pixelColor(cell.right() - 3, divider ? cell.bottom() : cell.center().y());
    };
    // slate is taken in its light variant because the palette set here is light: a white base and
    // black text.
    const QColor slate = ColorPalette::surfaceSlate().light();

    // Row 1 is an alternate row, so the selection colour must win over the alternate background.
    table->setSelectedHash(store->hash(1)); // an odd row: the selection colour, not the alternate one
    EXPECT_EQ(pixel(1, false).rgb(), slate.rgb());
    EXPECT_NE(pixel(3, false).rgb(), pixel(2, false).rgb()); // alternate rows differ

    table->setSearchText("commit 6"); // only the first row matches
    const QColor dimmed = pixel(1, false);
    // The non-matching selected row is drawn at 28% strength over the white base: each channel is
    // 0.72 × 255 + 0.28 × slate, within 2.
    EXPECT_NEAR(dimmed.red(), 255 * 0.72 + slate.red() * 0.28, 2);
    EXPECT_NEAR(dimmed.blue(), 255 * 0.72 + slate.blue() * 0.28, 2);
    // Row 2 is dimmed and row 0 is not, yet their divider pixels match, so dimming leaves the
    // divider alone.
    EXPECT_EQ(pixel(2, true).rgb(), pixel(0, true).rgb()); // the divider keeps its strength
    EXPECT_NE(pixel(0, true).rgb(), pixel(0, false).rgb());
    table->setSearchText("");
    // Clearing the search brings the full selection colour back.
    EXPECT_EQ(pixel(1, false).rgb(), slate.rgb());
}

TEST(GitHistoryTableRepositoryTest, EachRowShowsItsOwnReferences)
{
    TestRepo repo;
    // The first commit gets tag v1.0 and branch old, and feature is created there.
    repo.commitFile("a.txt", "1\n", "first").tag("v1.0").branch("old").checkoutNew("feature");
    // The feature commit gets the annotated tag v1.1-rc.
    repo.commitFile("b.txt", "2\n", "feature work").tag("v1.1-rc", "release candidate");
    // main adds "second" and then merges feature, so the merge has two parents and the history has
    // four commits.
    repo.checkout("main").commitFile("c.txt", "3\n", "second").merge("feature", "Merge feature");
    auto remote = TestRepo::bare();
    // Pushing main to a bare remote with upstream gives the merge an origin/main reference.
    repo.addRemote("origin", remote->path()).pushUpstream("origin", "main");
    const QString merge = repo.head();
    // HEAD^1 is the merge's first parent, the "second" commit on main.
    const QString second = repo.git({"rev-parse", "HEAD^1"}).trimmed();
    const QString featureTip = repo.git({"rev-parse", "feature"}).trimmed();
    const QString first = repo.git({"rev-parse", "v1.0"}).trimmed();

    // Loads the history for all references, so the feature branch's commits appear too.
    auto store = std::make_shared<const HistoryStore>(
        CommitService::loadHistory(repo.path(), std::nullopt, GitHistoryScope::allReferences));
    const GitHistoryTableContent loaded = content(store);
    TempUserDefaults defaults;
    GitHistoryTable table(defaults.defaults());
    table.setContent(loaded);
    table.resize(1000, 400);
    table.show();
    const GitHistoryTableModel &model = *table.historyModel();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(loaded.currentCommitHash, merge);

    const auto names = [&](const QString &hash) {
        QStringList out;
        for (const GitReference &r : model.sortedReferences(*model.rowOf(hash)))
            out << r.displayName;
        return out;
    };
    // Current main comes first, then the remote. The second commit has no references.
    EXPECT_EQ(names(merge), (QStringList{"main", "origin/main"}));
    EXPECT_EQ(names(second), QStringList{});
    // The feature tip lists its branch before its annotated tag, and the first commit lists old
    // before v1.0, both ordered by name.
    EXPECT_EQ(names(featureTip), (QStringList{"feature", "v1.1-rc"}));
    EXPECT_EQ(names(first), (QStringList{"old", "v1.0"}));
    EXPECT_TRUE(model.hasCurrentReference(*model.rowOf(merge)));
    EXPECT_FALSE(model.hasCurrentReference(*model.rowOf(first)));
    EXPECT_TRUE(model.node(*model.rowOf(merge)).isMergeCommit);
    EXPECT_EQ(model.data(model.index(*model.rowOf(second), Column::description)).toString(), "second");
    EXPECT_EQ(model.data(model.index(*model.rowOf(second), Column::author)).toString(), "Test User");
    // Row 0 is the merge, and its accessible text ends with the first 7 characters of its hash.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::AccessibleTextRole).toString(),
              "Merge feature，Test User，" + merge.left(7));
    // Grabbing renders the table's rows, and the test passes if painting completes.
    table.grab(); // paints every row without trouble
}
