/*
 * Exercises WorkingTreeChangeListModel, the tree model that holds root file rows and folder rows
 * with child rows, together with WorkingTreeChangeListView. setChanges updates the rows in place
 * through inserts, removals and dataChanged; only resetChanges resets the model. Expansion is kept
 * in the model under each item id, so it outlives searches, refreshes and folders that vanish and
 * come back. Many tests compare the result with a fresh model built from the same list, and
 * QAbstractItemModelTester in fatal mode stops at any inconsistent signal. Other tests cover
 * clicks, tooltips, the context menu, repaints, the scroll bar inset and long lists that join in
 * slices.
 */
#include "Views/Workspace/WorkingTreeChangeListModel.h"

#include "Platform/LosslessText.h"
#include "Support/AwaitFuture.h"
#include "Support/WorkingTreeChanges.h"
#include "Views/Workspace/WorkingTreeChangeListView.h"
#include "Views/Workspace/WorkingTreeChangeRow.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPointer>
#include <QTimer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Fixed counts of 1 and 0 give every row known counts, and the unstaged area makes ids start with
// "unstaged:".
WorkingTreeChange change(const QString &path, FileStatus status = FileStatus::modified,
                         WorkingTreeArea area = WorkingTreeArea::unstaged)
{
    return makeChange(path, status, area, 1, 0);
}

QList<WorkingTreeChange> changesAt(const QStringList &paths)
{
    QList<WorkingTreeChange> list;
    for (const QString &path : paths)
        list.append(change(path));
    return list;
}

// Top-level rows as "id", children indented by "  ".
QStringList rows(const WorkingTreeChangeListModel &model)
{
    // Child lines use the display text, which is the name relative to the folder (for example "
    // a.md"), while top-level lines use ids.
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        out << index.data(WorkingTreeChangeListModel::ItemIdRole).toString();
        for (int child = 0; child < model.rowCount(index); ++child)
            out << "  " + model.index(child, 0, index).data(Qt::DisplayRole).toString();
    }
    return out;
}

} // namespace

TEST(WorkingTreeChangeListModelTest, SearchFlattensFoldersAndClearingRestoresExpansion)
{
    WorkingTreeChangeListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    WorkingTreeChangeListView view(&model);
    model.setChanges(changesAt({"src/b.c", "README.md", "src/a.c", "lib/x/y.c", "docs/a.md", "docs/b.md"}));
    // docs and src each hold two changes and become folders; lib/x/y.c is the only change under
    // lib and stays a file.
    EXPECT_EQ(rows(model),
              (QStringList{"unstaged:directory:docs", "  a.md", "  b.md", "unstaged:lib/x/y.c", "unstaged:README.md",
                           "unstaged:directory:src", "  a.c", "  b.c"}));

    // The expansion is set on the model and must reach the view.
    model.setExpanded("unstaged:directory:src", true);
    const QModelIndex src = model.indexOfId("unstaged:directory:src");
    EXPECT_TRUE(view.isExpanded(src));
    EXPECT_FALSE(view.isExpanded(model.indexOfId("unstaged:directory:docs")));

    model.setSearchText(".c");
    // While searching there are no folders: matching files are listed in the list's order (src/b.c
    // came first), not sorted.
    EXPECT_EQ(rows(model), (QStringList{"unstaged:src/b.c", "unstaged:src/a.c", "unstaged:lib/x/y.c"}));
    EXPECT_EQ(model.index(0, 0).data().toString(), "src/b.c"); // full paths while searching

    model.setSearchText("");
    // Indexes taken before the search are not reused; the folder is looked up again after the rows
    // come back.
    const QModelIndex restored = model.indexOfId("unstaged:directory:src");
    ASSERT_TRUE(restored.isValid());
    // src reopens from the model's stored state while docs stays closed.
    EXPECT_TRUE(view.isExpanded(restored));
    EXPECT_FALSE(view.isExpanded(model.indexOfId("unstaged:directory:docs")));
    // A child's tooltip is its full path; the folder's tooltip joins a collapse text to the folder
    // path.
    EXPECT_EQ(model.index(0, 0, restored).data(Qt::ToolTipRole).toString(), "src/a.c");
    EXPECT_EQ(restored.data(Qt::ToolTipRole).toString(), "收起 src");
}

// Two names that differ only in a byte that is not UTF-8 are two rows with two identities;
// both show that byte as U+FFFD, and the path kept for git holds the byte itself.
TEST(WorkingTreeChangeListModelTest, NamesThatAreNotUtf8ShowReplacementCharactersAndStayApart)
{
    WorkingTreeChangeListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setChanges({change(LosslessText::decode("caf\xe9.txt")), change(LosslessText::decode("caf\xe8.txt")),
                      change(LosslessText::decode("d\xe9j\xe0/vu.txt"))});
    ASSERT_EQ(model.rowCount(), 3);
    QSet<QString> ids;
    QList<QByteArray> kept;
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        ids.insert(index.data(WorkingTreeChangeListModel::ItemIdRole).toString());
        // encode of PathRole must give back the original bytes, which the display text no longer
        // holds.
        kept << LosslessText::encode(index.data(WorkingTreeChangeListModel::PathRole).toString());
        shown << index.data(Qt::DisplayRole).toString();
        // For a root file the tooltip equals what is shown.
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), shown.last());
    }
    shown.sort();
    EXPECT_EQ(shown,
              (QStringList{QStringLiteral("caf\uFFFD.txt"), QStringLiteral("caf\uFFFD.txt"),
                           QStringLiteral("d\uFFFDj\uFFFD/vu.txt")}));
    // Two rows show the same text, yet there are three distinct ids, so ids do not come from the
    // shown text.
    EXPECT_EQ(ids.size(), 3);
    EXPECT_TRUE(kept.contains(QByteArray("caf\xe9.txt")));
    EXPECT_TRUE(kept.contains(QByteArray("caf\xe8.txt")));
}

TEST(WorkingTreeChangeListModelTest, RefreshKeepsRowsAndPersistentIndexes)
{
    WorkingTreeChangeListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<WorkingTreeChange> list = changesAt({"b.txt", "d.txt", "src/a.c", "src/c.c"});
    model.setChanges(list);
    model.setExpanded("unstaged:directory:src", true);

    // Persistent indexes show whether rows were moved or rebuilt; a reset would invalidate them.
    const QPersistentModelIndex d(model.indexOfId("unstaged:d.txt"));
    const QPersistentModelIndex srcC(model.indexOfId("unstaged:src/c.c"));
    ASSERT_TRUE(d.isValid() && srcC.isValid());
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // A new root file ahead of d.txt and a new change inside src ahead of src/c.c.
    list.append(change("c.txt"));
    list.append(change("src/b.c"));
    // Root rows go from b.txt, d.txt, src to b.txt, c.txt, d.txt, src, so d.txt moves from row 1
    // to 2; inside src, src/b.c lands before src/c.c, moving it from child row 1 to 2.
    model.setChanges(list);

    EXPECT_EQ(resets.count(), 0);
    // One insert for each new change, and no reset.
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(d.row(), 2);
    EXPECT_EQ(d.data(WorkingTreeChangeListModel::ItemIdRole).toString(), "unstaged:d.txt");
    EXPECT_EQ(srcC.row(), 2);
    EXPECT_EQ(srcC.data().toString(), "c.c");
    EXPECT_TRUE(model.isExpanded("unstaged:directory:src"));

    // A changed count updates the row in place.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    list[0].additions = 40;
    model.setChanges(list);
    // Only b.txt changed, so exactly one dataChanged, for that row.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().value<QModelIndex>(), model.indexOfId("unstaged:b.txt"));

    // A folder that drops to one change becomes that change's file item; its id leaves.
    list.removeIf([](const WorkingTreeChange &c) { return c.path == "src/a.c" || c.path == "src/b.c"; });
    model.setChanges(list);
    EXPECT_EQ(rows(model), (QStringList{"unstaged:b.txt", "unstaged:c.txt", "unstaged:d.txt", "unstaged:src/c.c"}));
    EXPECT_TRUE(model.isExpanded("unstaged:directory:src")); // kept for when it comes back

    // Another repository: one reset, the rows start anew.
    model.resetChanges(changesAt({"x"}));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(rows(model), QStringList{"unstaged:x"});
}

TEST(WorkingTreeChangeListModelTest, CountsArrivingAfterTheListUpdateOnlyTheRowsTheyChange)
{
    WorkingTreeChangeListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    WorkingTreeChangeListView view(&model);
    view.resize(400, 600);
    view.show();
    QList<WorkingTreeChange> listed;
    for (const char *path : {"a.txt", "b/1.c", "b/2.c", "b/10.c", "c/x", "c/y", "d.md", "e/one"})
        listed.append(makeChange(QString::fromLatin1(path)));
    // d.md's count is kept from an earlier read, as a refresh keeps it for an unchanged entry.
    for (WorkingTreeChange &c : listed) {
        // Every change but d.md waits for its counts; d.md already has 5 additions and no pending
        // flag.
        c.lineCountsPending = c.path != "d.md";
        if (c.path == "d.md")
            c.additions = 5;
    }
    model.setChanges(listed);
    model.setExpanded("unstaged:directory:b", true);
    // Selection is held by id, so it can survive the refresh below.
    model.setSelectedChangeId(QStringLiteral("unstaged:b/2.c"));
    const QModelIndex folderB = model.indexOfId("unstaged:directory:b");
    const QPersistentModelIndex b10(model.indexOfId("unstaged:b/10.c"));
    const QPersistentModelIndex folderC(model.indexOfId("unstaged:directory:c"));
    // Snapshot of ids and child names, used to show the refresh leaves the shape unchanged.
    const QStringList before = rows(model);

    // Counts for everything but c/y (none there, as for a binary file) and d.md (as it was).
    QList<WorkingTreeChange> counted = listed;
    for (WorkingTreeChange &c : counted) {
        c.lineCountsPending = false;
        if (c.path != "c/y" && c.path != "d.md") {
            c.additions = 2;
            c.deletions = 1;
        }
    }
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    model.setChanges(counted);

    // Counts alone must not insert, remove or move any row.
    EXPECT_EQ(inserted.count() + removed.count() + moved.count(), 0);
    EXPECT_EQ(rows(model), before);
    // b/10.c stays child row 2 because digit runs order as 1, 2, 10.
    EXPECT_EQ(b10.row(), 2);
    EXPECT_EQ(b10.data().toString(), "10.c");
    EXPECT_EQ(model.changeAt(b10)->additions, 2);
    // c/y got no counts, but its pending flag cleared, so the folder must hold the new value.
    EXPECT_EQ(model.groupAt(folderC)->changes.last(), counted[5]);
    EXPECT_TRUE(view.isExpanded(folderB));
    EXPECT_EQ(model.selectedChangeId(), "unstaged:b/2.c");
    EXPECT_TRUE(std::get<WorkingTreeChangeRow>(*model.rowAt(model.indexOfId("unstaged:b/2.c"))).isSelected);

    // Every row whose value changed is told, each exactly once, and no other.
    QStringList told;
    for (const QList<QVariant> &signal : changed) {
        const QModelIndex first = signal.at(0).value<QModelIndex>();
        const QModelIndex last = signal.at(1).value<QModelIndex>();
        ASSERT_EQ(first.parent(), last.parent());
        for (int row = first.row(); row <= last.row(); ++row)
            told << model.index(row, 0, first.parent()).data(WorkingTreeChangeListModel::ItemIdRole).toString();
    }
    told.sort();
    EXPECT_EQ(told,
              (QStringList{"unstaged:a.txt", "unstaged:b/1.c", "unstaged:b/10.c", "unstaged:b/2.c", "unstaged:c/x",
                           "unstaged:c/y", "unstaged:directory:b", "unstaged:directory:c", "unstaged:e/one"}));

    // Every row's value must equal that of a model built at once from the counted list.
    WorkingTreeChangeListModel fresh;
    fresh.setChanges(counted);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        if (model.groupAt(index))
            EXPECT_EQ(*model.groupAt(index), *fresh.groupAt(fresh.index(row, 0)));
        else
            EXPECT_EQ(*model.changeAt(index), *fresh.changeAt(fresh.index(row, 0)));
    }
}

// Records what the viewport repaints.
class PaintedRegion : public QObject
{
public:
    // Union of every paint region the filtered widget received since the filter was installed.
    QRegion region;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent *>(event)->region();
        // Returning false lets the paint go on to the widget.
        return false;
    }
};

TEST(WorkingTreeChangeListModelTest, CountsArrivingRepaintTheOpenFolderAndAClosedOneShowsThemOnceOpened)
{
    WorkingTreeChangeListModel model;
    WorkingTreeChangeListView view(&model);
    view.resize(400, 600);
    view.show();
    QList<WorkingTreeChange> listed;
    for (const char *path : {"b/1.c", "b/10.c", "c/x", "c/y"}) {
        listed.append(makeChange(QString::fromLatin1(path)));
        listed.last().lineCountsPending = true;
    }
    model.setChanges(listed);
    model.setExpanded("unstaged:directory:b", true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Lets the first paints finish before recording starts.
    QTest::qWait(50);

    // The counts of one file in the open folder, then of one in the closed folder, arrive.
    const auto arrive = [&](const QString &path) {
        for (WorkingTreeChange &c : listed) {
            if (c.path == path) {
                c.lineCountsPending = false;
                c.additions = 7;
            }
        }
        model.setChanges(listed);
    };
    PaintedRegion painted;
    view.viewport()->installEventFilter(&painted);
    arrive("b/10.c");
    const QModelIndex b10 = model.indexOfId("unstaged:b/10.c");
    // The repaint must cover the whole rect of b/10.c in the open folder.
    EXPECT_TRUE(QTest::qWaitFor([&] { return painted.region.contains(view.visualRect(b10)); }))
        << "a row in an open folder is repainted";

    arrive("c/y");
    const QModelIndex cy = model.indexOfId("unstaged:c/y");
    // c was closed when c/y's counts arrived; opening it must paint the row and show the new
    // values.
    view.expand(cy.parent());
    EXPECT_TRUE(QTest::qWaitFor([&] { return painted.region.contains(view.visualRect(cy)); }));
    EXPECT_EQ(model.changeAt(cy)->additions, 7);
    EXPECT_FALSE(model.changeAt(cy)->lineCountsPending);
}

TEST(WorkingTreeChangeListModelTest, ClicksSelectToggleAndRespectRunningOperation)
{
    WorkingTreeChangeListModel model;
    WorkingTreeChangeListView view(&model);
    view.resize(400, 300);
    view.show();
    model.setChanges({change("a.txt", FileStatus::added, WorkingTreeArea::staged),
                      change("src/a.c", FileStatus::modified, WorkingTreeArea::staged),
                      change("src/b.c", FileStatus::modified, WorkingTreeArea::staged)});
    QStringList selected, toggled;
    view.setOnSelect([&](const WorkingTreeChange &c) { selected << c.path; });
    view.setOnToggleStaging([&](const WorkingTreeChange &c) { toggled << c.path; });

    const QRect fileRect = view.visualRect(model.index(0, 0));
    // The box is placed within a full-width row rect at the first row's height, so its centre hits
    // the staging box of a.txt.
    const QPoint boxPoint =
        WorkingTreeChangeRow{}.stagingBoxRect(QRect(0, fileRect.top(), 400, fileRect.height())).center();
    const QPoint pathPoint(200, fileRect.center().y());
    const QPoint folderPoint(200, view.visualRect(model.index(1, 0)).center().y());

    // One row gives different tooltips by spot: the staging action of a staged file, the path, or
    // the folder's expand text.
    EXPECT_EQ(view.toolTipAt(boxPoint), "取消暂存");
    EXPECT_EQ(view.toolTipAt(pathPoint), "a.txt");
    EXPECT_EQ(view.toolTipAt(folderPoint), "展开 src");

    // A path click selects, a box click toggles staging, and a folder click opens the folder.
    view.activateAt(pathPoint);
    view.activateAt(boxPoint);
    view.activateAt(folderPoint);
    EXPECT_EQ(selected, QStringList{"a.txt"});
    EXPECT_EQ(toggled, QStringList{"a.txt"});
    EXPECT_TRUE(model.isExpanded("staged:directory:src"));

    // While disabled, only selection still works; staging and closing folders are ignored.
    model.setDisabled(true);
    view.activateAt(boxPoint); // staging box off
    view.activateAt(pathPoint); // selecting still works
    view.activateAt(folderPoint); // folder cannot close
    EXPECT_EQ(toggled, QStringList{"a.txt"});
    EXPECT_EQ(selected, (QStringList{"a.txt", "a.txt"}));
    EXPECT_TRUE(model.isExpanded("staged:directory:src"));
}

TEST(WorkingTreeChangeListModelTest, RandomRefreshesMatchAFreshBuild)
{
    // Folders appear, grow, shrink to one change and vanish; counts change; searches come
    // and go; a grouping prepared elsewhere comes along for this list, an earlier one or the
    // same paths in another order. After each step the model must equal one built from
    // scratch.
    const QStringList pool = {"a.txt", "b/1.c", "b/2.c", "b/10.c", "c/x",        "c/y",        "C/z", "d.md",
                              "d/e/f", "d/g",   "file2", "file10", "src/main.c", "src/util.c", "src"};
    // A fixed seed makes every run take the same steps, so a failure repeats.
    std::mt19937 random(7);
    WorkingTreeChangeListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    WorkingTreeChangeListView view(&model);
    model.setExpanded("unstaged:directory:b", true);
    model.setExpanded("unstaged:directory:src", true);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QList<WorkingTreeChange> list, previous;
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE(step);
        // Odd steps keep the entries and change only the counts, with about a quarter of them
        // unknown.
        if (step % 2 == 1) {
            // The same entries again with other counts, as when the counts follow the list.
            for (WorkingTreeChange &c : list)
                c.additions = random() % 4 == 0 ? std::nullopt : std::optional<qint64>(random() % 3);
        } else {
            previous = list;
            list.clear();
            for (const QString &path : pool) {
                // About a third of the pool is left out at each even step, and the rest is
                // shuffled.
                if (random() % 3 == 0)
                    continue;
                WorkingTreeChange c = change(path);
                c.additions = qint64(random() % 3);
                list.append(c);
            }
            std::shuffle(list.begin(), list.end(), random);
        }
        // About one step in four searches for "c", which the fresh model repeats.
        const QString search = random() % 4 == 0 ? QStringLiteral("c") : QString();
        model.setSearchText(search);
        QList<WorkingTreeChange> shuffled = list;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        // Only the list entry fits; an empty, older or shuffled grouping must still lead to the
        // same rows.
        const QList<WorkingTreeChange> prepared[] = {{}, list, previous, shuffled};
        model.setChanges(list, ChangeListGrouping(prepared[random() % 4]));

        WorkingTreeChangeListModel fresh;
        fresh.setSearchText(search);
        fresh.setChanges(list);
        ASSERT_EQ(rows(model), rows(fresh));
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            if (const auto *group = model.groupAt(index)) {
                ASSERT_EQ(*group, *fresh.groupAt(fresh.index(row, 0)));
                // The view's expansion must follow the model's stored state for b and src as
                // folders come and go.
                ASSERT_EQ(view.isExpanded(index), model.isExpanded(group->id()));
                for (int child = 0; child < model.rowCount(index); ++child)
                    ASSERT_EQ(*model.changeAt(model.index(child, 0, index)),
                              *fresh.changeAt(fresh.index(child, 0, fresh.index(row, 0))));
            } else {
                ASSERT_EQ(*model.changeAt(index), *fresh.changeAt(fresh.index(row, 0)));
            }
        }
    }
    // Across all 300 steps the model is never reset.
    EXPECT_EQ(resets.count(), 0);
}

TEST(WorkingTreeChangeListModelTest, ALongListJoinsInSlicesAndEndsAsAFreshBuild)
{
    // 1,300 folders of two changes: more than one slice. Whatever comes while the slices are
    // still joining, the rows end as a model built at once from what came last, a folder
    // opened before its slice joined is open, and no reset happens on the way.
    QStringList paths;
    for (int folder = 0; folder < 1300; ++folder)
        paths << QStringLiteral("dir%1/a.c").arg(folder) << QStringLiteral("dir%1/b.c").arg(folder);
    const QList<WorkingTreeChange> list = changesAt(paths);
    QList<WorkingTreeChange> counted = list;
    for (WorkingTreeChange &c : counted)
        c.additions = 7;
    const QList<WorkingTreeChange> shorter = list.mid(0, 600);
    const QString late = QStringLiteral("unstaged:directory:dir1250");

    struct Case
    {
        const char *name;
        QList<WorkingTreeChange> next; // set while the slices join; none: nothing comes
        QString search;
        bool reset = false;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"the counts of the same entries", counted, {}},
        {"another list", shorter, {}},
        {"a search", {}, QStringLiteral("dir12")},
        {"another repository", shorter, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkingTreeChangeListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        WorkingTreeChangeListView view(&model);
        // dir1250 is near the end of the list, so it joins in a later slice; it is opened before
        // it exists.
        model.setExpanded(late, true);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setChanges(list, ChangeListGrouping(list));
        // Right after setChanges only part of the folders is in: some rows, but fewer than 1300.
        EXPECT_GT(model.rowCount(), 0);
        EXPECT_LT(model.rowCount(), 1300);
        // changes() already returns the whole list while the rows are still joining.
        EXPECT_EQ(model.changes(), list);

        QList<WorkingTreeChange> last = list;
        if (!c.search.isEmpty())
            model.setSearchText(c.search);
        if (c.reset)
            model.resetChanges(c.next);
        else if (!c.next.isEmpty())
            model.setChanges(c.next);
        if (!c.next.isEmpty())
            last = c.next;

        WorkingTreeChangeListModel fresh;
        fresh.setExpanded(late, true);
        fresh.setSearchText(c.search);
        fresh.resetChanges(last);
        // waitUntil runs the event loop until the slices have joined and the row counts agree; the
        // short wait lets any last update land before comparing.
        ASSERT_TRUE(waitUntil([&] { return model.rowCount() == fresh.rowCount(); }));
        QTest::qWait(20);
        ASSERT_EQ(rows(model), rows(fresh));
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            if (const auto *group = model.groupAt(index)) {
                ASSERT_EQ(*group, *fresh.groupAt(fresh.index(row, 0)));
                // Only the late folder is open, in every case.
                ASSERT_EQ(view.isExpanded(index), group->id() == late);
            } else {
                ASSERT_EQ(*model.changeAt(index), *fresh.changeAt(fresh.index(row, 0)));
            }
        }
        // A reset happens only when resetChanges is called.
        EXPECT_EQ(resets.count(), c.reset ? 1 : 0);
    }
}

TEST(WorkingTreeChangeListModelTest, ContextMenuDoesNotBlockAndDiesWithTheView)
{
    WorkingTreeChangeListModel model;
    auto *view = new WorkingTreeChangeListView(&model);
    model.setChanges(changesAt({"a.txt"}));
    view->resize(300, 200);
    view->show();
    QList<WorkingTreeChange> toggled;
    view->setOnToggleStaging([&toggled](const WorkingTreeChange &c) { toggled << c; });
    const QPoint at = view->visualRect(model.index(0, 0)).center();
    // A menu that ran its own event loop would stop here; close whatever popup is up.
    QTimer::singleShot(0, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    const auto openMenu = [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        // The menu is found as a child of the view, so it exists only while the view does.
        return view->findChild<QMenu *>();
    };
    QMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr) << "the menu must still be open when the event returns";
    // The first action toggles staging for the clicked row.
    menu->actions().first()->trigger();
    ASSERT_EQ(toggled.size(), 1);
    EXPECT_EQ(toggled.first().path, "a.txt");
    QPointer<QMenu> first = menu;
    menu->close();
    // Runs pending deferred deletions; a closed menu must be gone after them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "a closed menu goes away";

    // The screen can be replaced (a refresh, another repository) while the menu is up.
    QPointer<QMenu> second = openMenu();
    ASSERT_TRUE(second);
    // Deleting the view must take the open menu with it and call no handler.
    delete view;
    EXPECT_FALSE(second);
    EXPECT_EQ(toggled.size(), 1);
}

TEST(WorkingTreeChangeListModelTest, RowsEndBeforeTheScrollBarSoTheCountsStayInView)
{
    WorkingTreeChangeListModel model;
    WorkingTreeChangeListView view(&model);
    view.resize(300, 160);
    view.show();
    const auto changesOf = [](int count) {
        QList<WorkingTreeChange> list;
        for (int i = 0; i < count; ++i)
            list << makeChange(QStringLiteral("file%1.txt").arg(i), FileStatus::added, WorkingTreeArea::unstaged, 3,
                               12);
        return list;
    };
    // How far the deletion counts (the only red: added files have a green symbol) end from
    // the right edge of what the list shows, its scroll bar left out.
    const auto gapAfterCounts = [&] {
        const QImage image = view.grab().toImage();
        // The right limit is the scroll bar's left edge in view coordinates when it shows, else
        // the viewport width.
        const int end = view.verticalScrollBar()->isVisible() ? view.verticalScrollBar()->mapTo(&view, QPoint(0, 0)).x()
                                                              : view.viewport()->width();
        int reddest = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < end; ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts as red when red exceeds both green and blue by more than 60.
                if (c.red() > c.green() + 60 && c.red() > c.blue() + 60)
                    reddest = qMax(reddest, x);
            }
        // -1 when no red pixel was found; otherwise the distance from the rightmost red pixel to
        // the limit.
        return reddest < 0 ? -1 : end - reddest;
    };
    model.setChanges(changesOf(2));
    QTest::qWait(20);
    ASSERT_FALSE(view.verticalScrollBar()->isVisible());
    const int gap = gapAfterCounts();
    // More than 4 pixels proves a count was painted and set in from the edge.
    ASSERT_GT(gap, 4) << "no deletion count painted, or none inset";

    model.setChanges(changesOf(30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.verticalScrollBar()->isVisible(); }, 1000));
    // With 30 rows the scroll bar shows; the gap measured from its edge must not change, so rows
    // end before it.
    EXPECT_EQ(gapAfterCounts(), gap) << "the rows run on under the scroll bar";
}
