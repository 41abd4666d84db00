/*
 * Drives one dashboard lane column through its empty state, its mouse and keyboard choice, merges
 * of changed card lists and its height reports, then checks the empty-lane summary and the
 * per-lane height ledger the board uses. Each test builds a standalone column, feeds it cards with
 * setItems and inspects its list view, lane model, child widgets and signals. The refreshing and
 * snapshot flags are set before show(). The chosen card is set by id with setSelectedItemID, and
 * tests call it again after each setItems.
 */
#include "Views/Dashboard/DashboardLaneColumn.h"

#include "Views/Common/Spinner.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Dashboard/DashboardEmptyLaneSummary.h"
#include "Views/Dashboard/DashboardLaneContentHeights.h"
#include "Views/Dashboard/DashboardWorkRow.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Lane = RepositoryDashboardLane;

// Builds a pending work item that differs from others only by id and title; an empty title becomes
// "Issue " plus the id, so item("3") is titled "Issue 3".
RepositoryDashboardItem item(const QString &id, const QString &title = {})
{
    RepositoryDashboardItem item;
    item.id = id;
    item.repositoryName = QStringLiteral("ravidiv");
    item.lane = Lane::pending;
    item.kind = RepositoryDashboardItemKind::workItem;
    item.title = title.isEmpty() ? QStringLiteral("Issue ") + id : title;
    item.subtitle = QStringLiteral("#12 · alice");
    item.detail = QStringLiteral("GitHub");
    item.status = QStringLiteral("打开");
    item.tone = RepositoryDashboardTone::accent;
    item.systemImage = QStringLiteral("exclamationmark.circle");
    return item;
}

// Numbers ids consecutively from `from`: items(40, 10) gives ids "10" to "49", so tests can build
// overlapping lists and merge them by id.
QList<RepositoryDashboardItem> items(int count, int from = 0)
{
    QList<RepositoryDashboardItem> list;
    for (int i = from; i < from + count; ++i)
        list.append(item(QString::number(i)));
    return list;
}

// Reads the row key of an index through the lane model; an invalid index has no model and an index
// without a row gives an empty string, so a comparison with a key fails instead of dereferencing
// null.
QString key(const QModelIndex &index)
{
    const auto *model = static_cast<const DashboardLaneModel *>(index.model());
    return model && model->rowAt(index) ? model->rowAt(index)->key() : QString();
}

} // namespace

TEST(DashboardLaneColumnTest, EmptyStateTellsTheFirstLoadFromAnEmptyLane)
{
    // Each case pairs the two flags with the title, symbol and spinner the empty state must show;
    // only refreshing without a snapshot counts as the first load.
    struct Case
    {
        const char *name;
        bool refreshing;
        bool hasSnapshot;
        QString title;
        QString symbol;
        bool spinner;
    };
    const QList<Case> cases{
        {"first load", true, false, "正在同步…", "arrow.clockwise", true},
        {"refreshing after a snapshot", true, true, "暂无事项", "checkmark.circle", true},
        {"idle with a snapshot", false, true, "暂无事项", "checkmark.circle", false},
        {"idle before any snapshot", false, false, "暂无事项", "checkmark.circle", false},
    };
    // A fresh column per case, so nothing carries over between flag combinations.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DashboardLaneColumn column(Lane::review);
        // Both flags are set before show(), so the first layout already reflects them.
        column.setRefreshing(c.refreshing);
        column.setHasSnapshot(c.hasSnapshot);
        column.resize(300, 300);
        column.show();
        EXPECT_TRUE(column.isShowingEmptyState());
        EXPECT_EQ(column.emptyTitle(), c.title);
        // isHidden reads the spinner's own hidden flag, so the check does not depend on whether
        // its parents are visible.
        EXPECT_EQ(!column.spinner()->isHidden(), c.spinner);
        const auto labels = column.findChildren<QLabel *>();
        // Matches only labels that are visible and exactly equal to the text, so a hidden label
        // holding the same text does not pass.
        const auto shows = [&](const QString &text) {
            return std::any_of(labels.begin(), labels.end(),
                               [&](QLabel *label) { return label->isVisible() && label->text() == text; });
        };
        EXPECT_TRUE(shows(c.title));
        // The lane's explanation line shows in every case, the first load included.
        EXPECT_TRUE(shows("没有等待你审查的 PR/MR。"));
        const auto symbols = column.findChildren<SymbolLabel *>();
        EXPECT_TRUE(std::any_of(symbols.begin(), symbols.end(), [&](SymbolLabel *symbol) {
            return symbol->isVisible() && symbol->symbolName() == c.symbol;
        }));

        // With items the header keeps its spinner state and the cards replace the empty state.
        column.setItems(items(2));
        EXPECT_FALSE(column.isShowingEmptyState());
        // Once cards exist the spinner follows refreshing alone: in the "refreshing after a
        // snapshot" case it stays on, in both idle cases it stays off.
        EXPECT_EQ(!column.spinner()->isHidden(), c.refreshing);
        // The header's count label shows the number of cards, here 2.
        EXPECT_TRUE(shows("2"));
    }
}

TEST(DashboardLaneColumnTest, ClickChoosesThenOpensAndKeysChooseWithoutOpening)
{
    // Three cards, the second clicked: a single click must emit both signals, the choice before
    // the open.
    DashboardLaneColumn column(Lane::pending);
    column.setHasSnapshot(true);
    column.setItems(items(3));
    column.resize(320, 500);
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));

    QStringList calls;
    QObject::connect(&column, &DashboardLaneColumn::itemSelected, &column,
                     [&](const RepositoryDashboardItem &item) { calls << "select " + item.id; });
    QObject::connect(&column, &DashboardLaneColumn::itemOpened, &column,
                     [&](const RepositoryDashboardItem &item) { calls << "open " + item.id; });

    QListView *list = column.listView();
    // Clicks the centre of row 1's visual rect, given in viewport coordinates where the list's
    // mouse handling expects them.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(column.laneModel()->index(1)).center());
    EXPECT_EQ(calls, QStringList({"select 1", "open 1"}));

    calls.clear();
    // Choosing by id from outside emits no itemSelected: after this call and the Down key the
    // record holds only the choice the key made.
    column.setSelectedItemID(QStringLiteral("1"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(calls, QStringList({"select 2"}));
    QTest::keyClick(list, Qt::Key_Return);
    // Return reports the current card again before opening it, so listeners see a choice followed
    // by an open, as with a click.
    EXPECT_EQ(calls, QStringList({"select 2", "select 2", "open 2"}));
    // Each card carries an accessible description of what activating it does.
    EXPECT_EQ(column.laneModel()->index(0).data(Qt::AccessibleDescriptionRole).toString(), "打开此事项对应的处理页面");
}

TEST(DashboardLaneColumnTest, ALaneReachedWithTabMarksTheCardReturnOpens)
{
    // Nothing is chosen: the card Return would open must still show where the focus is.
    QWidget window;
    auto *before = new QLineEdit(&window);
    auto *column = new DashboardLaneColumn(Lane::pending, &window);
    column->setHasSnapshot(true);
    column->setItems(items(3));
    // The line edit sits above the column, so Tab moves focus from it into the list.
    column->setGeometry(0, 30, 320, 500);
    window.resize(320, 530);
    window.show();
    // Activating the window lets keyboard focus and key events reach its widgets;
    // qWaitForWindowActive waits until that has taken effect.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QListView *list = column->listView();
    const QRect first = list->visualRect(column->laneModel()->index(0));
    // The first card's pixels before focus arrives; the later grab must differ, proving a focus
    // mark is drawn although no card is chosen.
    const QImage unfocused = list->viewport()->grab(first).toImage();

    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_NE(list->viewport()->grab(first).toImage(), unfocused);

    QStringList opened;
    QObject::connect(column, &DashboardLaneColumn::itemOpened, column,
                     [&](const RepositoryDashboardItem &item) { opened << item.id; });
    // With no chosen card, Return opens the first one, the card the focus mark sits on.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{"0"});
}

TEST(DashboardLaneColumnTest, CardsAddedAboveKeepTheChosenCardAndTheScrollPosition)
{
    // Forty cards, ids 10 to 49, in a column 400 high, so the list has to scroll.
    DashboardLaneColumn column(Lane::pending);
    column.setHasSnapshot(true);
    column.setItems(items(40, 10));
    column.resize(320, 400);
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
    column.setSelectedItemID(QStringLiteral("30"));

    QListView *list = column.listView();
    QScrollBar *bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Scrolls to the middle so the position that must be kept is non-zero.
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    ASSERT_GT(scrolled, 0);

    // A merge brings two cards at the top and drops one below the chosen card.
    QList<RepositoryDashboardItem> merged = items(2, 0) + items(40, 10);
    merged.removeAt(merged.size() - 1);
    column.setItems(merged);
    // The choice is reapplied by id after the merge; the test then requires exactly one selected
    // row, card 30 current and the scroll value unchanged.
    column.setSelectedItemID(QStringLiteral("30"));

    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(key(selected.first()), "30");
    EXPECT_EQ(key(list->currentIndex()), "30");
    EXPECT_EQ(bar->value(), scrolled);

    // A card whose fields change is repainted in place, still chosen.
    merged[22].status = QStringLiteral("已关闭");
    column.setItems(merged);
    EXPECT_EQ(key(list->selectionModel()->selectedIndexes().value(0)), "30");
    EXPECT_EQ(bar->value(), scrolled);

    // The chosen card gone: nothing is chosen.
    merged.removeAt(22);
    column.setItems(merged);
    EXPECT_TRUE(list->selectionModel()->selectedIndexes().isEmpty());
}

TEST(DashboardLaneColumnTest, ReportsTheCardsHeightOnlyWhenItChanges)
{
    // A sync-lane column with no cards; the spy is attached after the window is exposed, so only
    // reports caused by the calls that follow are counted.
    DashboardLaneColumn column(Lane::sync);
    column.resize(300, 600);
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
    QSignalSpy reports(&column, &DashboardLaneColumn::contentHeightChanged);

    const QList<RepositoryDashboardItem> two = items(2);
    // The first two cards yield exactly one report, carrying the lane and the summed height.
    column.setItems(two);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.at(0).at(0).value<Lane>(), Lane::sync);
    double sum = 0;
    // Measures each card with the delegate's size hint at the column's full width and sums both
    // rows; the report must equal this sum.
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, column.width(), 0);
    for (int row = 0; row < 2; ++row)
        sum += column.listView()->itemDelegate()->sizeHint(option, column.laneModel()->index(row)).height();
    EXPECT_EQ(reports.at(0).at(1).toDouble(), sum);
    EXPECT_EQ(column.contentHeight(), sum);

    // The same cards, a choice, a spinner or a scroll bar: no new report.
    column.setItems(two);
    column.setSelectedItemID(QStringLiteral("1"));
    column.setRefreshing(true);
    column.resize(300, 120);
    EXPECT_EQ(reports.size(), 1);

    // A title that wraps to a second line at this width is taller.
    QList<RepositoryDashboardItem> longer = two;
    // Eighty wide characters do not fit one line at 300 pixels, so the first card's hint grows and
    // a second report follows with a larger sum.
    longer[0].title = QString(80, QChar(u'长'));
    column.setItems(longer);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_GT(reports.at(1).at(1).toDouble(), sum);

    // The board lays out again only for a changed height.
    DashboardLaneContentHeights heights;
    // report() answers whether the lane's height changed: the first 196 and the switch to 150 do,
    // repeating 196 does not; a lane never reported reads as nullopt.
    EXPECT_TRUE(heights.report(Lane::sync, 196));
    EXPECT_FALSE(heights.report(Lane::sync, 196));
    EXPECT_TRUE(heights.report(Lane::sync, 150));
    EXPECT_EQ(heights.height(Lane::sync), 150);
    EXPECT_EQ(heights.height(Lane::review), std::nullopt);
    // A pass's reports merge (the larger height per lane) and replace the map whole.
    EXPECT_TRUE(heights.replace({{{Lane::review, 100}}, {{Lane::review, 120}, {Lane::pending, 90}}}));
    EXPECT_EQ(heights.heights(), (QHash<Lane, double>{{Lane::review, 120}, {Lane::pending, 90}}));
    EXPECT_FALSE(heights.replace({{{Lane::pending, 90}, {Lane::review, 120}}}));
}

TEST(DashboardLaneColumnTest, EmptyLaneSummaryShowsSyncingOnlyDuringTheFirstLoad)
{
    struct Case
    {
        const char *name;
        bool refreshing;
        bool hasSnapshot;
        QString message;
    };
    const QList<Case> cases{
        {"first load", true, false, "正在同步…"},
        {"refreshing with a snapshot", true, true, "当前没有明显落后或待推送分支。"},
        {"idle", false, true, "当前没有明显落后或待推送分支。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The summary takes its lane and both flags at construction; the message switches to
        // syncing, and the spinner shows, only when refreshing without a snapshot.
        DashboardEmptyLaneSummary summary(Lane::sync, c.refreshing, c.hasSnapshot);
        EXPECT_EQ(summary.message(), c.message);
        EXPECT_EQ(!summary.spinner()->isHidden(), c.refreshing && !c.hasSnapshot);
        // The summary's height is 62 whatever its message, so an empty lane takes the same room in
        // every state.
        EXPECT_EQ(summary.sizeHint().height(), 62);
    }
    DashboardEmptyLaneSummary summary(Lane::localRisk, true, false);
    // Setting the snapshot flag after construction changes the message and hides the spinner,
    // although refreshing is still true.
    summary.setHasSnapshot(true);
    EXPECT_EQ(summary.message(), "本地工作区看起来很干净。");
    EXPECT_TRUE(summary.spinner()->isHidden());
    // laneEmptyText gives a lane's explanation without building a widget.
    EXPECT_EQ(laneEmptyText(Lane::pending), "没有分配给你的 Issue 或未读事项。");
}
