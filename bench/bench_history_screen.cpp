// The history screen over the generated 200,000-commit repository: openings as the window
// makes them (history loads counted, rows painted against git log alone); a whole reload (load,
// layout, model reset) against git's own log time in the same run, the longest stall of
// the GUI thread while it runs, and how soon the first rows are painted once the history
// has arrived; and opening a commit of 5,000 changed files (list and first diff shown)
// against `git diff-tree` --name-status and --numstat of that commit.
//
//   build/bench/bench_history_screen                 (RAVIDIV_BENCH_COMMITS=N for another size;
//                                                    RAVIDIV_BENCH_OPENINGS_ONLY=1 stops after the
//                                                    openings, each one's longest event on stderr)
//   build/bench/bench_history_screen --demo [--dark] the history screen in a window over a
//                                                    small generated history, for looking at

#include "BenchGuiTiming.h"
#include "BenchHistoryRepository.h"
#include "Platform/UserDefaults.h"
#include "Services/Git/GitManager.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/History/CommitChangesSplitView.h"
#include "Views/History/CommitDetailView.h"
#include "Views/History/CommitHistoryView.h"
#include "Views/History/GitHistoryTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace BenchHistoryRepository;
using namespace BenchGuiTiming;

// A repository whose last commit changes 5,000 files, made once with fast-import.
QString wideRepository()
{
    const int files = 5000;
    const QString path = QStringLiteral("/tmp/ravidiv-bench-wide-commit-%1").arg(files);
    // The marker is written only after fast-import and the reset have finished, so a generation
    // that was cut short finds no marker and is done again from the start. The count in the path
    // gives a different file count its own directory.
    if (QFile::exists(path + QStringLiteral("/.bench-complete")))
        return path;
    std::fprintf(stderr, "generating a commit of %d files in %s ...\n", files, qPrintable(path));
    // This clears whatever a cut-short run left behind, so the new repository starts with no
    // objects or refs.
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    runGit({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")}, path);
    // The path is fixed under /tmp and has no quote in it, so wrapping it in single quotes is
    // enough for the shell that popen starts.
    const QByteArray command = "git -C '" + path.toLocal8Bit() + "' fast-import --quiet";
    // The pipe is opened for writing: the whole fast-import stream is built in `out` and fed to
    // git's standard input.
    FILE *pipe = ::popen(command.constData(), "w");
    QByteArray out;
    // Commit 1 adds every file. Commit 2 names commit 1 as its parent with `from :1` and writes
    // every file again with three lines changed. The diff of HEAD~1 to HEAD is therefore 5,000
    // modified files.
    for (int commit = 1; commit <= 2; ++commit) {
        // The timestamps are fixed at 1700000000 + 60 × commit seconds, UTC: 1700000060 for the
        // first commit and 1700000120 for the second. With the fixed author and contents, each
        // generation makes the same commits.
        const QByteArray when = QByteArray::number(1700000000 + commit * 60) + " +0000";
        const QByteArray subject = commit == 1 ? "Add the modules" : "Rename the helpers in every module";
        out += "commit refs/heads/main\nmark :" + QByteArray::number(commit) + "\n";
        out += "author Dev <dev@example.com> " + when + "\ncommitter Dev <dev@example.com> " + when + "\n";
        // fast-import's `data <n>` reads exactly n bytes after the newline, so the length is the
        // subject's byte count. The trailing newline is optional padding.
        out += "data " + QByteArray::number(subject.size()) + "\n" + subject + "\n";
        if (commit == 2)
            out += "from :1\n";
        // Files are spread over 50 directories by f % 50. For example, f = 123 is written as
        // src/module23/file123.c.
        for (int f = 0; f < files; ++f) {
            QByteArray body;
            for (int line = 0; line < 40; ++line) {
                const bool changed = commit == 2 && line % 13 == 5;
                // Each line reads like `int helper_5_7(int x) { return x + 5; }`, with the `_v2_`
                // prefix on the changed lines. The file index in the name makes every blob
                // different.
                body += "int " + QByteArray(changed ? "helper_v2_" : "helper_") + QByteArray::number(line) + "_"
                    + QByteArray::number(f) + "(int x) { return x + " + QByteArray::number(line) + "; }\n";
            }
            // `M 644 inline` sets a regular file's contents from the data block that follows,
            // prefixed with its byte count.
            out += "M 644 inline src/module" + QByteArray::number(f % 50) + "/file" + QByteArray::number(f)
                + ".c\ndata " + QByteArray::number(body.size()) + "\n" + body + "\n";
        }
        // A blank line ends the commit's command list before the next `commit` begins.
        out += "\n";
    }
    // The whole stream goes in one write. pclose waits for fast-import to exit, so the objects and
    // refs exist before the reset.
    std::fwrite(out.constData(), 1, size_t(out.size()), pipe);
    ::pclose(pipe);
    // fast-import writes objects and refs only. The hard reset makes the index and work tree match
    // main's HEAD.
    runGit({QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")}, path);
    QFile marker(path + QStringLiteral("/.bench-complete"));
    // Opening the file for writing creates it empty; its existence alone marks the repository
    // complete.
    marker.open(QIODevice::WriteOnly);
    return path;
}

// The two diff-tree runs happen back to back and their total is returned in milliseconds. -r
// descends into the module directories and -z gives NUL-separated output.
double gitDiffTreeBoth(const QString &path)
{
    const auto t0 = Clock::now();
    for (const char *mode : {"--name-status", "--numstat"})
        runGit({QStringLiteral("diff-tree"), QStringLiteral("-r"), QStringLiteral("-z"), QString::fromLatin1(mode),
                QStringLiteral("HEAD~1"), QStringLiteral("HEAD")},
               path);
    return msSince(t0);
}

int runDemo()
{
    const QString path = ensureDemoRepository();
    // These are static so the settings file and the defaults outlive the model and screen, which
    // hold pointers to them until exec returns.
    static QTemporaryDir settings;
    static UserDefaults defaults(settings.filePath(QStringLiteral("demo.ini")));
    GitWorkspaceViewModel::Dependencies modelDependencies;
    modelDependencies.defaults = &defaults;
    auto *model = new GitWorkspaceViewModel(modelDependencies);
    model->setRepository(path);
    auto *window = new QMainWindow;
    CommitHistoryView::Dependencies dependencies;
    dependencies.defaults = &defaults;
    auto *screen = new CommitHistoryView(model, dependencies);
    auto *toolbar = window->addToolBar(QStringLiteral("toolbar"));
    auto *title = new QLabel;
    toolbar->addWidget(title);
    toolbar->addSeparator();
    // The toolbar carries the screen's own actions, its title and a search field, as the
    // application window lays them out.
    toolbar->addActions(screen->toolbarActions());
    auto *search = new QLineEdit;
    search->setPlaceholderText(screen->searchPlaceholder());
    search->setClearButtonEnabled(true);
    search->setFixedWidth(200);
    toolbar->addWidget(search);
    // Each text change, keystroke by keystroke, goes straight to the screen's search.
    QObject::connect(search, &QLineEdit::textChanged, screen, &CommitHistoryView::setSearchText);
    const auto header = [screen, title] {
        title->setText(screen->title() + QStringLiteral("  ") + screen->subtitle());
    };
    QObject::connect(screen, &ScreenPage::headerChanged, header);
    // The title is filled once here, because headerChanged only fires on a later change.
    header();
    // Only a notice with a value is shown; an empty one leaves the status bar's last message as it
    // was.
    QObject::connect(model, &GitWorkspaceViewModel::noticeMessageChanged, model, [model, window] {
        if (model->noticeMessage())
            window->statusBar()->showMessage(*model->noticeMessage());
    });
    window->setCentralWidget(screen);
    window->setWindowTitle(QStringLiteral("Ravidiv 提交历史演示"));
    window->resize(1100, 720);
    window->show();
    return QApplication::exec();
}

// Openings as the window makes them: the snapshot load starts, then the history screen is
// built and shown. Counts the history loads each one starts (aim 1) and times the rows painted
// from the opening against git's log alone, right before it. The window reads the history
// between the change list and the rest of the snapshot (`screenFirst`); openings that read the
// snapshot whole beside it (`snapshotFirst`) alternate with them, for the pair.
struct OpeningFigures
{
    // bareCpu: the first expose of a bare window of the same size, shown while the screen is
    // still open (a new window's first paint touches its fresh backing store).
    std::vector<double> gitMs, rowsMs, ratios, allRowsMs, allRatios, eventCpu, bareCpu, snapshotMs;
    // This is set only by an opening whose longest event exceeds every earlier opening's.
    QString worstEvent; // the receiver and type of the longest event of all openings
    // The highest load count seen in any single opening, which printOpenings compares against the
    // aim of 1.
    int mostLoads = 0;
};

// Each call appends exactly one value to every vector in `figures`. The git log time is taken
// first, so each ratio pairs an opening with a git run made just before it, under the same cache
// state.
void measureOpening(const QString &path, UserDefaults &defaults, GitWorkspaceViewModel::OpeningOrder order,
                    OpeningFigures &figures)
{
    // The value is scaled by 1000 to milliseconds, like the other figures.
    figures.gitMs.push_back(gitLogToDevNull() * 1000);
    GitWorkspaceViewModel::Dependencies modelDependencies;
    modelDependencies.defaults = &defaults;
    GitWorkspaceViewModel model(modelDependencies);
    int loads = 0;
    CommitHistoryView::Dependencies dependencies;
    dependencies.defaults = &defaults;
    // This wraps the real loader and counts each history load the view asks for; `loads` lives
    // until the function returns, after the view is gone.
    dependencies.loadHistory = [&loads](const QString &repository, GitHistoryScope scope,
                                        CommitService::FirstPage firstPage) {
        ++loads;
        return GitManager::shared().loadHistory(std::nullopt, scope, repository, std::move(firstPage));
    };
    // Resetting here makes the longest event cover this opening only.
    TimedApplication::instance()->resetLongestEvent();
    const auto t0 = Clock::now();
    bool opened = false;
    std::optional<Clock::time_point> snapshotDone;
    // The snapshot load starts before the view exists, as the window does it. The continuation
    // records when the whole snapshot has been read.
    model.setRepository(path, order).then(&model, [&opened, &snapshotDone] {
        opened = true;
        snapshotDone = Clock::now();
    });
    CommitHistoryView view(&model, dependencies);
    std::optional<Clock::time_point> allRows;
    // Only the first loadFinished is kept, so a second load does not move the every-row time.
    QObject::connect(&view, &CommitHistoryView::loadFinished, [&] {
        if (!allRows)
            allRows = Clock::now();
    });
    view.resize(1400, 900);
    // The watch goes on the viewport before show so that the very first paint of rows is caught.
    PaintWatch paints(view.table()->viewport());
    view.show();
    model.openingScreenShown();
    // Rows counted from t0 to paint include the snapshot start, the view's construction and the
    // history load.
    spinUntil([&] { return view.commitCount() > 0 && paints.painted().has_value(); });
    figures.rowsMs.push_back(std::chrono::duration<double, std::milli>(*paints.painted() - t0).count());
    // For example, 230 ms to rows against 200 ms of git log gives 1.15, the printed aim.
    figures.ratios.push_back(figures.rowsMs.back() / figures.gitMs.back());
    // A second load, if any, is asked for by the time both reads have ended.
    spinUntil([&] { return opened && !model.isLoading() && !view.isLoading(); });
    // By now `opened` is true, so snapshotDone has been set.
    figures.snapshotMs.push_back(std::chrono::duration<double, std::milli>(*snapshotDone - t0).count());
    figures.allRowsMs.push_back(std::chrono::duration<double, std::milli>(*allRows - t0).count());
    figures.allRatios.push_back(figures.allRowsMs.back() / figures.gitMs.back());
    // Processing pending events lets a load that is still queued start before the last wait, so it
    // is counted and finished before the view is destroyed.
    QCoreApplication::processEvents();
    spinUntil([&] { return !view.isLoading(); });
    // The comparison happens before this opening's value is pushed at the end, so it is checked
    // against earlier openings only. The first opening always sets worstEvent.
    if (figures.eventCpu.empty()
        || TimedApplication::instance()->longestEvent()
            > *std::max_element(figures.eventCpu.begin(), figures.eventCpu.end()))
        figures.worstEvent = TimedApplication::instance()->longestEventWhat();
    std::fprintf(stderr, "opening (%s): longest event %.1f ms CPU (%s)\n",
                 order == GitWorkspaceViewModel::OpeningOrder::screenFirst ? "history first" : "snapshot first",
                 TimedApplication::instance()->longestEvent(),
                 qPrintable(TimedApplication::instance()->longestEventWhat()));
    for (const QString &part : TimedApplication::instance()->longestEventParts())
        std::fprintf(stderr, "   %s\n", qPrintable(part));
    figures.eventCpu.push_back(TimedApplication::instance()->longestEvent());
    {
        // The bare window is shown while the view still exists, so its first expose is measured
        // under the same conditions. Its longest event is recorded apart from the opening's.
        QWidget bare;
        bare.resize(view.size());
        PaintWatch barePaints(&bare);
        TimedApplication::instance()->resetLongestEvent();
        bare.show();
        spinUntil([&] { return barePaints.painted().has_value(); });
        figures.bareCpu.push_back(TimedApplication::instance()->longestEvent());
        std::fprintf(stderr, "  a bare window's first expose: %.1f ms CPU (%s)\n", figures.bareCpu.back(),
                     qPrintable(TimedApplication::instance()->longestEventWhat()));
    }
    // Keep the largest load count across all openings.
    figures.mostLoads = std::max(figures.mostLoads, loads);
}

// `opening` holds the screenFirst figures and `whole` the snapshotFirst ones, of which only a
// subset is printed. The max_element dereferences need at least one opening in each; runBench
// makes four of each.
void printOpenings(const OpeningFigures &opening, const OpeningFigures &whole)
{
    std::printf("\nOpening the repository with the history screen shown (%zu openings, history read first)\n",
                opening.rowsMs.size());
    std::printf("  history loads started by one opening        %8d most (aim 1)\n", opening.mostLoads);
    std::printf("  git log to /dev/null alone                  %8.1f ms median\n", median(opening.gitMs));
    std::printf("  opening to rows painted                     %8.1f ms median\n", median(opening.rowsMs));
    // This is the median of per-opening ratios, not the ratio of the two medians, so each opening
    // is weighed only against its own git run.
    std::printf("  ratio rows painted / git log alone          %8.3f median of back-to-back pairs (aim <= 1.15)\n",
                median(opening.ratios));
    std::printf("  opening to every row read and shown         %8.1f ms median\n", median(opening.allRowsMs));
    std::printf("  ratio every row / git log alone             %8.3f median of back-to-back pairs\n",
                median(opening.allRatios));
    std::printf("  opening to the whole snapshot               %8.1f ms median\n", median(opening.snapshotMs));
    std::printf("  longest GUI-thread event while opening      %8.1f ms CPU, worst (aim <= 50; %s)\n",
                *std::max_element(opening.eventCpu.begin(), opening.eventCpu.end()), qPrintable(opening.worstEvent));
    std::printf("  a bare window's first expose, same size     %8.1f ms CPU, worst (the platform's share)\n",
                *std::max_element(opening.bareCpu.begin(), opening.bareCpu.end()));
    std::printf("  the same, snapshot read whole beside it:\n");
    std::printf("    history loads started by one opening      %8d most\n", whole.mostLoads);
    std::printf("    ratio rows painted / git log alone        %8.3f median of back-to-back pairs\n",
                median(whole.ratios));
    std::printf("    ratio every row / git log alone           %8.3f median of back-to-back pairs\n",
                median(whole.allRatios));
    std::printf("    opening to the whole snapshot             %8.1f ms median\n", median(whole.snapshotMs));
    std::fflush(stdout);
}

int runBench()
{
    // The settings directory and its ini file are removed when runBench returns.
    QTemporaryDir settings;
    UserDefaults defaults(settings.filePath(QStringLiteral("bench.ini")));

    // 1. Reloads of the whole history against git log, with a heartbeat on the GUI thread.
    const QString path = ensureRepository();
    // Loading ten commits once keeps first-touch cost out of the first measured opening.
    CommitService::loadHistory(path, 10, GitHistoryScope::allReferences); // warm the caches
    OpeningFigures opening, whole;
    // The two orders alternate within each of the four runs, so both see similar system state;
    // that makes eight openings in all.
    for (int run = 0; run < 4; ++run) {
        measureOpening(path, defaults, GitWorkspaceViewModel::OpeningOrder::screenFirst, opening);
        measureOpening(path, defaults, GitWorkspaceViewModel::OpeningOrder::snapshotFirst, whole);
    }
    printOpenings(opening, whole);
    if (qEnvironmentVariableIsSet("RAVIDIV_BENCH_OPENINGS_ONLY"))
        return 0;
    GitWorkspaceViewModel::Dependencies modelDependencies;
    modelDependencies.defaults = &defaults;
    GitWorkspaceViewModel model(modelDependencies);
    {
        bool opened = false;
        // The repository is opened with the default order, and the loop waits for the snapshot
        // before the view is built.
        model.setRepository(path).then(&model, [&opened] { opened = true; });
        spinUntil([&] { return opened; });
    }
    std::optional<Clock::time_point> storeArrived;
    CommitHistoryView::Dependencies dependencies;
    dependencies.defaults = &defaults;
    // This wraps the loader to stamp the time the store arrives. The store itself is passed on
    // unchanged.
    dependencies.loadHistory = [&storeArrived](const QString &repository, GitHistoryScope scope,
                                               CommitService::FirstPage firstPage) {
        return GitManager::shared()
            .loadHistory(std::nullopt, scope, repository, std::move(firstPage))
            .then([&storeArrived](std::shared_ptr<const HistoryStore> store) {
                storeArrived = Clock::now();
                return store;
            });
    };
    CommitHistoryView view(&model, dependencies);
    view.resize(1400, 900);
    view.show();
    // The initial load finishes before the watch on painting is created, so that load is not
    // timed; each run arms the watch afresh.
    spinUntil([&] { return view.commitCount() > 0 && !view.isLoading(); });
    PaintWatch paints(view.table()->viewport());

    std::vector<double> gitMs, reloadMs, ratios, stalls, firstPaintMs, afterStoreMs, eventCpu;
    Heartbeat heartbeat;
    for (int run = 0; run < 5; ++run) {
        gitMs.push_back(gitLogToDevNull() * 1000);
        paints.arm();
        // Cleared per run so an earlier run's time is never used. If no load reports a store, this
        // run adds nothing to afterStoreMs or firstPaintMs.
        storeArrived.reset();
        heartbeat.start();
        TimedApplication::instance()->resetLongestEvent();
        const auto t0 = Clock::now();
        bool finished = false;
        // The connection is made per run and dropped at the end of the iteration, so no lambda
        // holding this run's `finished` stays connected.
        QMetaObject::Connection done =
            QObject::connect(&view, &CommitHistoryView::loadFinished, [&] { finished = true; });
        view.reload();
        spinUntil([&] { return finished; });
        reloadMs.push_back(msSince(t0));
        // The time after the history came is the reload minus the store's arrival. For example, a
        // 260 ms reload with the store at 210 ms gives 50 ms.
        if (storeArrived)
            afterStoreMs.push_back(reloadMs.back()
                                   - std::chrono::duration<double, std::milli>(*storeArrived - t0).count());
        // The heartbeat keeps running until the first paint, so the stall figure includes painting
        // after loadFinished.
        spinUntil([&] { return paints.painted().has_value(); });
        stalls.push_back(heartbeat.stop());
        eventCpu.push_back(TimedApplication::instance()->longestEvent());
        QObject::disconnect(done);
        ratios.push_back(reloadMs.back() / gitMs.back());
        if (storeArrived)
            firstPaintMs.push_back(
                std::chrono::duration<double, std::milli>(*paints.painted() - *storeArrived).count());
    }

    // 2. A commit of 5,000 changed files: the list and the first diff on screen.
    const QString wide = wideRepository();
    // Reading one commit from the current branch gives HEAD, the 5,000-file commit, at index 0.
    const Commit commit = CommitService::loadHistory(wide, 1, GitHistoryScope::currentBranch).commit(0);
    std::vector<double> gitDiffMs, openMs, openRatios, openStalls, openEventCpu;
    int fileCount = 0;
    for (int run = 0; run < 5; ++run) {
        gitDiffMs.push_back(gitDiffTreeBoth(wide));
        heartbeat.start();
        TimedApplication::instance()->resetLongestEvent();
        const auto t0 = Clock::now();
        // A new split view is built in every run and destroyed at the end of the iteration, so
        // each open starts empty.
        CommitChangesSplitView split(commit, wide);
        split.resize(1000, 600);
        split.show();
        // The wait is for both the file list and a diff to be loaded with a diff selected. repaint
        // then paints synchronously before the clock stops.
        spinUntil([&] { return !split.isLoadingFiles() && !split.isLoadingDiff() && split.selectedDiff(); });
        split.repaint();
        openMs.push_back(msSince(t0));
        openStalls.push_back(heartbeat.stop());
        openEventCpu.push_back(TimedApplication::instance()->longestEvent());
        openRatios.push_back(openMs.back() / gitDiffMs.back());
        // Taken from the last run; with the wide repository it should be 5,000.
        fileCount = int(split.changedFiles().size());
    }

    // 3. The commit detail of the same commit: its files read (off the GUI thread), the page
    //    built and painted, against git diff-tree --numstat of it.
    std::vector<double> numstatMs, detailMs, detailRatios, detailStalls, detailBuildMs, detailEventCpu;
    for (int run = 0; run < 5; ++run) {
        // Only the numstat run is timed here, matching what the detail page reads.
        const auto g0 = Clock::now();
        runGit({QStringLiteral("diff-tree"), QStringLiteral("-r"), QStringLiteral("-z"), QStringLiteral("--numstat"),
                QStringLiteral("HEAD~1"), QStringLiteral("HEAD")},
               wide);
        numstatMs.push_back(msSince(g0));
        heartbeat.start();
        TimedApplication::instance()->resetLongestEvent();
        const auto t0 = Clock::now();
        std::optional<Commit> withFiles;
        // The files are read asynchronously. The continuation runs on the application object and
        // fills a copy of the commit, which was captured by value.
        GitManager::shared()
            .getChangedFiles(commit.hash, wide)
            .then(qApp, [&withFiles, commit](QList<ChangedFile> files) {
                Commit loaded = commit;
                loaded.changedFiles = std::move(files);
                withFiles = std::move(loaded);
            });
        spinUntil([&] { return withFiles.has_value(); });
        // b0 separates building and painting the page from reading its files.
        const auto b0 = Clock::now();
        CommitDetailView detail(*withFiles, wide);
        detail.resize(900, 700);
        detail.show();
        // The synchronous repaint puts painting inside both the page-only and the total time.
        detail.repaint();
        detailBuildMs.push_back(msSince(b0));
        detailMs.push_back(msSince(t0));
        detailStalls.push_back(heartbeat.stop());
        detailEventCpu.push_back(TimedApplication::instance()->longestEvent());
        // Like the other ratios, this pairs the run with its own git time from just before.
        detailRatios.push_back(detailMs.back() / numstatMs.back());
    }

    std::printf("\n");
    std::printf("History screen over %d commits (%s)\n", view.commitCount(), qPrintable(path));
    std::printf("  git log to /dev/null                       %8.1f ms median\n", median(gitMs));
    std::printf("  reload (load, layout, model reset)          %8.1f ms median\n", median(reloadMs));
    std::printf("  ratio reload / git log                      %8.3f median of back-to-back pairs (aim <= 1.15)\n",
                median(ratios));
    // One figure is printed with its label wrapped onto a second output line.
    std::printf("  of which after the history came (layout,     %8.1f ms median\n"
                "  table content, model reset, selection)\n",
                median(afterStoreMs));
    // The max_element dereferences rely on the five runs above having filled each vector.
    std::printf("  longest GUI-thread stall during a reload    %8.1f ms worst of %zu (aim <= 50; wall clock)\n",
                *std::max_element(stalls.begin(), stalls.end()), stalls.size());
    std::printf("  longest GUI-thread event during a reload    %8.1f ms CPU, worst\n",
                *std::max_element(eventCpu.begin(), eventCpu.end()));
    std::printf("  first rows painted after the history came   %8.1f ms median (aim <= 100)\n", median(firstPaintMs));
    std::printf("Commit of %d changed files (%s)\n", fileCount, qPrintable(wide));
    std::printf("  git diff-tree --name-status + --numstat     %8.1f ms median\n", median(gitDiffMs));
    std::printf("  list and first diff shown                   %8.1f ms median\n", median(openMs));
    std::printf("  ratio open / git diff-tree                  %8.3f median of back-to-back pairs\n",
                median(openRatios));
    std::printf("  longest GUI-thread stall while opening      %8.1f ms worst (wall clock; %.1f ms CPU in one event)\n",
                *std::max_element(openStalls.begin(), openStalls.end()),
                *std::max_element(openEventCpu.begin(), openEventCpu.end()));
    std::printf("Commit detail of the same commit\n");
    std::printf("  git diff-tree --numstat                     %8.1f ms median\n", median(numstatMs));
    std::printf("  files read, page built and painted          %8.1f ms median (page alone %.1f ms)\n",
                median(detailMs), median(detailBuildMs));
    std::printf("  ratio detail / git diff-tree --numstat      %8.3f median of back-to-back pairs\n",
                median(detailRatios));
    std::printf("  longest GUI-thread stall while opening      %8.1f ms worst (wall clock; %.1f ms CPU in one event)\n",
                *std::max_element(detailStalls.begin(), detailStalls.end()),
                *std::max_element(detailEventCpu.begin(), detailEventCpu.end()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Both entry points are passed without being called; which one runs is chosen inside
    // runBenchOrDemo.
    return BenchGuiTiming::runBenchOrDemo(argc, argv, runBench, runDemo);
}
