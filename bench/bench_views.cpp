// Change-list model builds and refreshes at 20,000 changes, a list of 6,000 shown before
// its line counts and then with them, and the diff view scrolling a
// 50,000-line diff page by page (the longest single paint is the stall that matters).
// With --demo it opens a small window with a change list and a diff instead.
#include "BenchGuiTiming.h"
#include "Views/History/DiffContentView.h"
#include "Views/Shell/ThemeManager.h"
#include "Utilities/ChangeListGrouping.h"
#include "Views/Workspace/WorkingTreeChangeListModel.h"
#include "Views/Workspace/WorkingTreeChangeListView.h"
#include "Views/Common/EmptyStateView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Status cycles through five values. Every tenth path sits at the root and the rest fall under 300
// module folders. For i = 123: module123/src/part4/file123.cpp, renamed (123 % 5 = 3), 23
// additions, 6 deletions.
QList<WorkingTreeChange> makeChanges(int count)
{
    QList<WorkingTreeChange> changes;
    changes.reserve(count);
    const FileStatus statuses[] = {FileStatus::modified, FileStatus::added, FileStatus::deleted, FileStatus::renamed,
                                   FileStatus::untracked};
    for (int i = 0; i < count; ++i) {
        WorkingTreeChange change;
        // A tenth at the root, the rest spread over 300 top-level folders.
        change.path = i % 10 == 0 ? QStringLiteral("file%1.txt").arg(i)
                                  : QStringLiteral("module%1/src/part%2/file%3.cpp").arg(i % 300).arg(i % 7).arg(i);
        change.status = statuses[i % 5];
        change.additions = i % 50;
        change.deletions = i % 13;
        changes.append(change);
    }
    return changes;
}

// Lines with i % 40 == 0 become hunk headers. Otherwise i % 5 picks the kind: 0 to 2 unchanged, 3
// context, 4 added when i is odd and removed when it is even. So i = 40 is a header, 43 is
// context, 44 is removed and 49 is added.
FileDiff makeDiff(int lineCount)
{
    FileDiff diff;
    diff.path = QStringLiteral("src/big.cpp");
    diff.lines.reserve(lineCount);
    // Each counter advances only for the side a line has. Context lines carry no numbers, and an
    // added line takes only a new number.
    qint64 oldNumber = 1, newNumber = 1;
    for (int i = 0; i < lineCount; ++i) {
        DiffLine line;
        // i % 40 == 0 implies i % 5 == 0, so this turns what would be an unchanged line into a
        // header.
        switch (i % 40 == 0 ? 3 : i % 5) {
        case 0:
        case 1:
        case 2:
            line.type = DiffLineType::unchanged;
            line.oldLineNumber = oldNumber++;
            line.newLineNumber = newNumber++;
            line.content =
                QStringLiteral("    const auto value%1 = compute(left[%1], right[%1]); // unchanged line").arg(i);
            break;
        case 3:
            line.type = DiffLineType::context;
            line.content = QStringLiteral("@@ -%1,40 +%2,40 @@ namespace {").arg(oldNumber).arg(newNumber);
            break;
        case 4:
            line.type = i % 2 ? DiffLineType::added : DiffLineType::removed;
            if (line.type == DiffLineType::added)
                line.newLineNumber = newNumber++;
            else
                line.oldLineNumber = oldNumber++;
            line.content = QStringLiteral("\treturn 更新的值 %1 + std::max(a, b);").arg(i);
            break;
        }
        diff.lines.append(line);
    }
    return diff;
}

// Each iteration builds a fresh model and a view attached to it, so the time includes the view
// reacting to the 20,000 rows.
void BM_ChangeListBuild20k(benchmark::State &state)
{
    const QList<WorkingTreeChange> changes = makeChanges(20000);
    for (auto _ : state) {
        WorkingTreeChangeListModel model;
        WorkingTreeChangeListView view(&model);
        model.setChanges(changes);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_ChangeListBuild20k)->Unit(benchmark::kMillisecond);

// Alternates between the 20,000 changes and the same list plus one, so each setChanges differs
// from the one before. The extra path lies in module5, a folder left closed.
void BM_ChangeListRefreshAddOne20k(benchmark::State &state)
{
    const QList<WorkingTreeChange> changes = makeChanges(20000);
    QList<WorkingTreeChange> more = changes;
    WorkingTreeChange extra;
    extra.path = QStringLiteral("module5/new.cpp");
    more.append(extra);
    WorkingTreeChangeListModel model;
    WorkingTreeChangeListView view(&model);
    model.setChanges(changes);
    // Opens every third module folder, keys moduleN for N = 0, 3, … 297, so each refresh runs with
    // 100 open folders.
    for (int i = 0; i < 300; i += 3)
        model.setExpanded(QStringLiteral("unstaged:directory:module%1").arg(i), true);
    bool flip = false;
    for (auto _ : state) {
        model.setChanges(flip ? changes : more);
        flip = !flip;
    }
}
BENCHMARK(BM_ChangeListRefreshAddOne20k)->Unit(benchmark::kMillisecond);

void BM_ChangeListSearchToggle20k(benchmark::State &state)
{
    WorkingTreeChangeListModel model;
    WorkingTreeChangeListView view(&model);
    model.setChanges(makeChanges(20000));
    bool flip = false;
    for (auto _ : state) {
        // Alternates between no search and "part3", so each iteration either filters or unfilters
        // the 20,000 rows.
        model.setSearchText(flip ? QString() : QStringLiteral("part3"));
        flip = !flip;
    }
}
BENCHMARK(BM_ChangeListSearchToggle20k)->Unit(benchmark::kMillisecond);

void BM_DiffViewSetDiff50k(benchmark::State &state)
{
    const FileDiff diff = makeDiff(50000);
    const FileDiff other = makeDiff(10);
    DiffContentView view;
    view.resize(1000, 700);
    for (auto _ : state) {
        view.setDiff(diff);
        // The switch to the 10-line diff is not timed, so each timed call replaces a small diff
        // with the large one instead of setting the same diff again.
        state.PauseTiming();
        view.setDiff(other);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DiffViewSetDiff50k)->Unit(benchmark::kMillisecond);

// A big working tree as it loads: 6,000 changes in 2,000 top-level folders (as in
// bench_workspace's repository), listed first without their line counts, then with them.
// Both steps run on the GUI thread against a shown, laid-out list, one folder open.
QList<WorkingTreeChange> loadingChanges(bool counted)
{
    QList<WorkingTreeChange> changes;
    // Even folders get files 0, 10 and 20 plus an untracked file, and odd folders get files 5 and
    // 15. That is 1,000 × 4 + 1,000 × 2 = 6,000 changes, in folders named with four digits such as
    // dir0003.
    for (int folder = 0; folder < 2000; ++folder) {
        for (int file = folder % 2 ? 5 : 0; file < 25; file += 10) {
            WorkingTreeChange change;
            change.path = QStringLiteral("dir%1/file%2.txt").arg(folder, 4, 10, QLatin1Char('0')).arg(file);
            // Without counts, both counts are empty and lineCountsPending is set, the state before
            // line counts arrive.
            change.additions = counted ? std::optional<qint64>(1) : std::nullopt;
            change.deletions = counted ? std::optional<qint64>(0) : std::nullopt;
            change.lineCountsPending = !counted;
            changes.append(change);
        }
        if (folder % 2 == 0) {
            WorkingTreeChange untracked;
            untracked.path = QStringLiteral("dir%1/untracked.txt").arg(folder, 4, 10, QLatin1Char('0'));
            untracked.status = FileStatus::untracked;
            untracked.additions = counted ? std::optional<qint64>(1) : std::nullopt;
            untracked.deletions = counted ? std::optional<qint64>(0) : std::nullopt;
            untracked.lineCountsPending = !counted;
            changes.append(untracked);
        }
    }
    return changes;
}

// Nine runs, all timed in GUI-thread CPU, so waiting does not count. Each run times the grouping
// alone, then builds two fresh lists. One gets the prepared grouping and, after that, the counted
// list. The other gets an empty ChangeListGrouping for the "grouped on the GUI thread" figure.
void reportCountsArriving()
{
    const QList<WorkingTreeChange> early = loadingChanges(false);
    const QList<WorkingTreeChange> whole = loadingChanges(true);
    std::vector<double> listedMs, sortedHereMs, countedMs, groupingMs;
    for (int run = 0; run < 9; ++run) {
        // The program works the grouping out on the pool, before the list reaches the GUI thread.
        double t0 = BenchGuiTiming::threadCpuMs();
        const ChangeListGrouping prepared(early);
        groupingMs.push_back(BenchGuiTiming::threadCpuMs() - t0);
        for (const bool isPrepared : {true, false}) {
            WorkingTreeChangeListModel model;
            WorkingTreeChangeListView view(&model);
            view.resize(360, 700);
            view.show();
            // dir0003 is an odd folder, so two files show under it. It is opened before the first
            // paint.
            model.setExpanded(QStringLiteral("unstaged:directory:dir0003"), true);
            // Lets the show and layout finish before the timer starts, so their paint is not
            // counted.
            QApplication::processEvents();
            t0 = BenchGuiTiming::threadCpuMs();
            model.setChanges(early, isPrepared ? prepared : ChangeListGrouping());
            // grab() paints the viewport now, so each timed step includes its repaint.
            view.viewport()->grab();
            (isPrepared ? listedMs : sortedHereMs).push_back(BenchGuiTiming::threadCpuMs() - t0);
            // Counts arriving are measured only on the list that was given the prepared grouping.
            if (!isPrepared)
                continue;
            t0 = BenchGuiTiming::threadCpuMs();
            model.setChanges(whole);
            view.viewport()->grab();
            countedMs.push_back(BenchGuiTiming::threadCpuMs() - t0);
        }
    }
    // Sorts the vector in place and takes the middle element, index 4 of 9.
    const auto median = [](std::vector<double> &values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("change list, %lld changes in 2000 folders: listed without counts %.1f ms (grouping prepared off "
                "the GUI thread in %.1f ms; %.1f ms when grouped on the GUI thread, ratio %.2f), counts arriving "
                "%.1f ms (medians of %zu, each with a repaint; GUI-thread CPU time)\n",
                (long long)early.size(), median(listedMs), median(groupingMs), median(sortedHereMs),
                median(listedMs) / median(sortedHereMs), median(countedMs), listedMs.size());
}

// The stalls a user feels: opening a 50,000-line diff, then every page of it.
void reportDiffScrolling()
{
    const FileDiff diff = makeDiff(50000);
    DiffContentView view;
    view.resize(1000, 700);
    view.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    view.setDiff(diff);
    // prepareMs covers setDiff alone, and openMs adds the first paint on top of it.
    const double prepareMs = timer.nsecsElapsed() / 1e6;
    view.viewport()->grab();
    const double openMs = timer.nsecsElapsed() / 1e6;

    QScrollBar *bar = view.verticalScrollBar();
    double longest = 0, total = 0;
    int pages = 0;
    // value grows by one page and is clamped to the maximum. The loop stops after the step that
    // reaches it, so the last page is painted once. With a maximum of 250 and a page step of 100,
    // it paints at 0, 100, 200 and 250, which is 4 pages.
    for (int value = 0;; value += bar->pageStep()) {
        timer.restart();
        bar->setValue(qMin(value, bar->maximum()));
        view.viewport()->grab(); // one full repaint of the visible rows
        const double ms = timer.nsecsElapsed() / 1e6;
        longest = qMax(longest, ms);
        total += ms;
        ++pages;
        if (value >= bar->maximum())
            break;
    }
    timer.restart();
    // One jump to the far right, timed with its repaint.
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    view.viewport()->grab();
    const double sidewaysMs = timer.nsecsElapsed() / 1e6;

    std::printf("diff view, 50000 lines: open + first paint %.1f ms (rows prepared in %.1f ms); %d pages, paint per "
                "page mean %.2f ms, "
                "longest %.2f ms; sideways scroll %.2f ms (goal: no stall over 100 ms)\n",
                openMs, prepareMs, pages, total / pages, longest, sidewaysMs);
}

// A small window for a screenshot: the unstaged list with an open folder, and a diff.
int runDemo()
{
    // A window with a splitter holding the change list and an empty-state panel on the left and a
    // diff on the right. It runs until the event loop quits.
    auto *window = new QWidget;
    window->setWindowTitle(QStringLiteral("Ravidiv 工作台演示"));
    auto *splitter = new QSplitter(window);
    auto *layout = new QHBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    auto *model = new WorkingTreeChangeListModel(window);
    auto *list = new WorkingTreeChangeListView(model);
    auto make = [](const QString &path, FileStatus status, std::optional<qint64> add, std::optional<qint64> del,
                   WorkingTreeArea area = WorkingTreeArea::unstaged) {
        WorkingTreeChange change;
        change.path = path;
        change.status = status;
        change.area = area;
        change.additions = add;
        change.deletions = del;
        return change;
    };
    // A rename needs oldPath as well as its new path.
    WorkingTreeChange renamed = make(QStringLiteral("docs/使用说明.md"), FileStatus::renamed, 3, 1);
    renamed.oldPath = QStringLiteral("docs/guide.md");
    // Untracked entries carry no counts, and the list is passed in unsorted order.
    model->setChanges({make("src/b.c", FileStatus::modified, 12, 3), make("README.md", FileStatus::modified, 4, 0),
                       make("src/a.c", FileStatus::added, 40, 0), make("lib/x/y.c", FileStatus::deleted, 0, 27),
                       renamed, make("notes/todo10.txt", FileStatus::untracked, std::nullopt, std::nullopt),
                       make("notes/todo2.txt", FileStatus::untracked, std::nullopt, std::nullopt),
                       make("build.sh", FileStatus::modified, 1, 1)});
    model->setExpanded(QStringLiteral("unstaged:directory:src"), true);
    // The selection id takes the form "unstaged:" plus the path, like the folder key above.
    model->setSelectedChangeId(QStringLiteral("unstaged:src/b.c"));

    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(list, 3);
    leftLayout->addWidget(new EmptyStateView(QStringLiteral("没有已暂存的变更"),
                                             QStringLiteral("勾选左侧文件即可暂存，暂存后的文件会出现在这里。"),
                                             QStringLiteral("tray")),
                          1);
    splitter->addWidget(left);

    FileDiff diff;
    diff.path = QStringLiteral("src/b.c");
    auto line = [](DiffLineType type, std::optional<qint64> o, std::optional<qint64> n, const QString &text) {
        DiffLine l;
        l.type = type;
        l.oldLineNumber = o;
        l.newLineNumber = n;
        l.content = text;
        return l;
    };
    // The numbers follow the hunk: removed 10 and 11, added 10 to 14, then unchanged old 12
    // becomes new 15.
    diff.lines = {line(DiffLineType::context, {}, {}, "@@ -8,7 +8,9 @@ static int parse(const char *text)"),
                  line(DiffLineType::unchanged, 8, 8, "{"),
                  line(DiffLineType::unchanged, 9, 9, "    int total = 0;"),
                  line(DiffLineType::removed, 10, {}, "    for (int i = 0; text[i]; i++)"),
                  line(DiffLineType::removed, 11, {}, "        total += text[i];"),
                  line(DiffLineType::added, {}, 10, "    // 按字节累加，跳过空白"),
                  line(DiffLineType::added, {}, 11, "    for (size_t i = 0; text[i] != '\\0'; ++i) {"),
                  line(DiffLineType::added, {}, 12, "        if (!isspace((unsigned char)text[i]))"),
                  line(DiffLineType::added, {}, 13, "            total += (unsigned char)text[i];"),
                  line(DiffLineType::added, {}, 14, "    }"),
                  line(DiffLineType::unchanged, 12, 15, "    return total;"),
                  line(DiffLineType::unchanged, 13, 16, "}"),
                  line(DiffLineType::context, {}, {}, "\\ No newline at end of file")};
    splitter->addWidget(new DiffContentView(diff));
    splitter->setSizes({380, 620});
    window->resize(1000, 560);
    window->show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // --demo must be the first argument, and --dark counts only as the second argument after it.
    if (argc > 1 && QByteArray(argv[1]) == "--demo") {
        QApplication::setStyle(QStringLiteral("Fusion"));
        if (argc > 2 && QByteArray(argv[2]) == "--dark") {
            // The program's own dark appearance, so the demo shows what users see.
            QApplication::setPalette(*ThemeManager::appearance(ThemeManager::AppTheme::dark));
        }
        return runDemo();
    }
    // Initialize takes the benchmark library's own flags, then the registered benchmarks run
    // before the two printed reports.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    reportCountsArriving();
    reportDiffScrolling();
    benchmark::Shutdown();
    return 0;
}
