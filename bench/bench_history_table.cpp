// The history table over the generated 200,000-commit repository: model reset plus first
// paint against git's own log time in the same run, the paint of one viewport over a
// 1,000-step scroll through the whole list, the re-dim of the rows per search keystroke, and
// the longest stall of the GUI thread (a 1 ms heartbeat timer) while all of it runs driven
// by the event loop.
//
//   build/bench/bench_history_table      (RAVIDIV_BENCH_COMMITS=N for another size)
//   build/bench/bench_history_table --demo [--dark]   a window with the table over a small
//                                                     generated history, for looking at

#include "BenchGuiTiming.h"
#include "BenchHistoryRepository.h"
#include "Platform/Async.h"
#include "Platform/UserDefaults.h"
#include "Services/Git/GitGraphLayoutEngine.h"
#include "Views/History/GitHistoryTable.h"

#include <QApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace BenchHistoryRepository;
using namespace BenchGuiTiming;

struct Loaded
{
    std::shared_ptr<const HistoryStore> store;
    std::shared_ptr<const GitGraphLayout> layout;
};

Loaded load(const QString &path)
{
    auto store = std::make_shared<const HistoryStore>(
        CommitService::loadHistory(path, std::nullopt, GitHistoryScope::allReferences));
    auto layout = std::make_shared<const GitGraphLayout>(GitGraphLayoutEngine::layout(store));
    return {store, layout};
}

// Runs `step(i)` for i in [0, count) from zero-time timers, so the event loop (and the
// heartbeat) runs between steps; returns when all have run.
template<typename Step> void eventDriven(int count, Step step)
{
    QEventLoop loop;
    int i = 0;
    std::function<void()> next = [&] {
        if (i == count) {
            loop.quit();
            return;
        }
        step(i++);
        QTimer::singleShot(0, next);
    };
    QTimer::singleShot(0, next);
    loop.exec();
}

int runDemo()
{
    const QString path = ensureDemoRepository();
    static QTemporaryDir settings;
    static UserDefaults defaults(settings.filePath(QStringLiteral("demo.ini")));
    auto *table = new GitHistoryTable(defaults);
    table->setWindowTitle(QStringLiteral("Ravidiv 提交历史表格演示"));
    const Loaded loaded = load(path);
    const GitHistoryTableContent content = GitHistoryTableContent::prepare(loaded.store, loaded.layout);
    table->setContent(content);
    table->setCurrentCommitHash(content.currentCommitHash);
    table->setSelectedHash(loaded.store->hash(3));
    table->resize(1100, 700);
    table->show();
    return QApplication::exec();
}

int runBench()
{
    const QString path = ensureRepository();
    load(path); // warm the page cache

    QTemporaryDir settings;
    UserDefaults defaults(settings.filePath(QStringLiteral("bench.ini")));
    GitHistoryTable table(defaults);
    table.resize(1400, 800);
    table.show();
    QApplication::processEvents();

    // 1. Model reset plus first paint, against git log of the same history.
    std::vector<double> gitMs, resetMs, ratios;
    Loaded loaded;
    int lanes = 0;
    for (int run = 0; run < 5; ++run) {
        gitMs.push_back(gitLogToDevNull() * 1000);
        loaded = load(path);
        lanes = loaded.layout->maximumLaneCount();
        const auto t = Clock::now();
        table.setContent(GitHistoryTableContent::prepare(loaded.store, loaded.layout));
        table.viewport()->repaint();
        resetMs.push_back(msSince(t));
        ratios.push_back(resetMs.back() / gitMs.back());
        table.setContent({});
    }
    table.setContent(GitHistoryTableContent::prepare(loaded.store, loaded.layout));
    QApplication::processEvents();

    // 2. A 1,000-step scroll from the top to the bottom, one viewport painted per step.
    QScrollBar *bar = table.verticalScrollBar();
    std::vector<double> paintMs;
    for (int step = 0; step <= 1000; ++step) {
        const auto t = Clock::now();
        bar->setValue(int(qint64(bar->maximum()) * step / 1000));
        table.viewport()->repaint();
        paintMs.push_back(msSince(t));
    }
    // The same with the description column in view (the graph column of a wide layout
    // otherwise fills the viewport).
    table.horizontalScrollBar()->setValue(table.horizontalHeader()->sectionViewportPosition(1)
                                          + table.horizontalScrollBar()->value());
    std::vector<double> paintTextMs;
    for (int step = 0; step <= 1000; ++step) {
        const auto t = Clock::now();
        bar->setValue(int(qint64(bar->maximum()) * step / 1000));
        table.viewport()->repaint();
        paintTextMs.push_back(msSince(t));
    }

    // 3. Re-dim per search keystroke: the rows in view are matched as they are painted.
    const QString typed = QStringLiteral("parser for case #1234");
    std::vector<double> keyMs;
    bar->setValue(bar->maximum() / 2);
    for (int n = 1; n <= typed.size(); ++n) {
        const auto t = Clock::now();
        table.setSearchText(typed.left(n));
        table.viewport()->repaint();
        keyMs.push_back(msSince(t));
    }
    table.setSearchText({});

    // 4. Everything again, event-driven, with a heartbeat: load on the pool, reset, scroll, type.
    Heartbeat heartbeat;
    heartbeat.start();
    TimedApplication::instance()->resetLongestEvent();
    {
        QEventLoop wait;
        QFutureWatcher<Loaded> watcher;
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &wait, &QEventLoop::quit);
        watcher.setFuture(Async::run([path] { return load(path); }));
        wait.exec();
        const Loaded again = watcher.result();
        table.setContent(GitHistoryTableContent::prepare(again.store, again.layout));
        table.viewport()->repaint();
    }
    eventDriven(1001, [&](int step) {
        bar->setValue(int(qint64(bar->maximum()) * step / 1000));
        table.viewport()->repaint();
    });
    eventDriven(int(typed.size()), [&](int n) {
        table.setSearchText(typed.left(n + 1));
        table.viewport()->repaint();
    });
    const double stall = heartbeat.stop();
    const double longestEvent = TimedApplication::instance()->longestEvent();

    std::printf("\nHistory table over %d commits (%s), widest row %d lanes\n", loaded.store->size(), qPrintable(path),
                lanes);
    std::printf("  git log to /dev/null                     %8.1f ms median\n", percentile(gitMs, 0.5));
    std::printf("  model reset + first paint                %8.2f ms median (%.2f best)\n", percentile(resetMs, 0.5),
                percentile(resetMs, 0));
    std::printf("  ratio reset + paint / git log            %8.4f median of back-to-back pairs\n",
                percentile(ratios, 0.5));
    std::printf(
        "  paint per viewport, 1,000-step scroll     %7.2f ms median, %.2f ms p95, %.2f ms max (graph in view)\n",
        percentile(paintMs, 0.5), percentile(paintMs, 0.95), percentile(paintMs, 1));
    std::printf("                                            %7.2f ms median, %.2f ms p95, %.2f ms max (text columns "
                "in view)\n",
                percentile(paintTextMs, 0.5), percentile(paintTextMs, 0.95), percentile(paintTextMs, 1));
    std::printf("  re-dim per search keystroke              %8.2f ms median, %.2f ms max\n", percentile(keyMs, 0.5),
                percentile(keyMs, 1));
    std::printf(
        "  longest GUI-thread stall (1 ms heartbeat) %7.1f ms  (load on the pool, reset, scroll, typing; wall clock)\n",
        stall);
    std::printf("  longest GUI-thread event                  %7.1f ms  CPU time of the GUI thread\n", longestEvent);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return BenchGuiTiming::runBenchOrDemo(argc, argv, runBench, runDemo);
}
