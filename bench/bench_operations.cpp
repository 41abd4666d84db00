// The operation screens under load: the conflict resolver opened on a merge conflict in a
// 20,000-line file (sheet built, both sides read off the GUI thread, panes and editor
// filled and painted) against `git show :2:<path>` of the same file in the same run; and
// 10,000 git progress lines fed one by one to the remote progress banner. Both print the
// longest stall of the GUI thread.
//
//   build/bench/bench_operations                  (the repository is built once under /tmp)
//   build/bench/bench_operations --demo [--dark]  the resolver over that repository

#include "BenchGuiTiming.h"
#include "BenchSupport.h"
#include "Platform/UserDefaults.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Operations/GitConflictResolverSheet.h"
#include "Views/Operations/GitRemoteProgressBanner.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

using namespace BenchGuiTiming;

// The repository lives at a fixed path so that later runs reuse it. ensureRepository builds it
// only when BenchSupport::startRepository returns true.
const QString kRepository = QStringLiteral("/tmp/ravidiv-bench-conflict-v1");
const QString kPath = QStringLiteral("src/large.txt");
constexpr int kLines = 20000;
constexpr int kProgressLines = 10000;

QByteArray lines(const QByteArray &side)
{
    QByteArray text;
    text.reserve(kLines * 48);
    for (int i = 0; i < kLines; ++i)
        text += "line " + QByteArray::number(i) + " of the large file, " + side + "\n";
    return text;
}

// A merge stopped on one conflict: every line of the file changed on both sides.
void ensureRepository()
{
    if (!BenchSupport::startRepository(kRepository))
        return;
    // Returns the output of the git command, which the unmerged-path check below compares with
    // kPath.
    const auto git = [](const QStringList &args) { return BenchSupport::runGitOrDie(kRepository, args); };
    QDir(kRepository).mkpath(QStringLiteral("src"));
    const QString file = kRepository + u'/' + kPath;
    BenchSupport::writeFileOrDie(file, lines("as it was"));
    git({QStringLiteral("add"), QStringLiteral("-A")});
    git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("base")});
    // The branch starts at the base commit, so both sides later diverge from the same ancestor.
    git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("incoming")});
    BenchSupport::writeFileOrDie(file, lines("as the incoming branch has it"));
    git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"), QStringLiteral("incoming")});
    // Back on main, the file still holds the base text until the next write.
    git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main")});
    BenchSupport::writeFileOrDie(file, lines("as main has it"));
    git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"), QStringLiteral("current")});
    // Expected to stop on the conflict, so not through runGitOrDie.
    Process::Request merge =
        GitWorkspaceService::gitCommand({QStringLiteral("merge"), QStringLiteral("incoming")}, kRepository).request();
    // Keeps the system and global git configuration out of the merge, so a user's merge settings
    // cannot change how it stops.
    merge.environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    merge.environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
    // The exit status is ignored because the merge is meant to fail. The check below decides
    // whether it stopped where expected.
    Process::run(merge);
    // Exactly kPath must be unmerged. Otherwise the process exits before markReady, so the
    // repository is never marked ready.
    if (git({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")}) != kPath) {
        std::fprintf(stderr, "the merge did not stop on %s\n", qPrintable(kPath));
        std::exit(1);
    }
    BenchSupport::markReady(kRepository);
}

void openRepository(GitWorkspaceViewModel &model)
{
    bool opened = false;
    // The continuation sets the flag, and spinUntil keeps waiting until it does. The flag is
    // captured by reference, and this function stays on the stack while it waits.
    model.setRepository(kRepository).then(&model, [&opened] { opened = true; });
    spinUntil([&] { return opened; });
    // The resolver works from the snapshot's operation status, so it must list kPath as the only
    // conflict path.
    if (!model.snapshot().operationStatus || model.snapshot().operationStatus->conflictPaths != QList<QString>{kPath}) {
        std::fprintf(stderr, "%s is not in conflict\n", qPrintable(kRepository));
        std::exit(1);
    }
}

void benchResolver(GitWorkspaceViewModel &model)
{
    // The window is shown and its events are processed before any timing, so the first show is not
    // counted in a run.
    QWidget window;
    window.resize(1100, 720);
    window.show();
    QApplication::processEvents();

    // Each vector gets one entry per run.
    std::vector<double> gitMs, openMs, ratios, stalls, events;
    Heartbeat heartbeat;
    // Nine runs, so each median is the fifth value in sorted order.
    for (int run = 0; run < 9; ++run) {
        // Stage 2 of the index is the current branch's side of the conflict. It is timed right
        // before each open, so every ratio compares a back-to-back pair.
        gitMs.push_back(BenchSupport::millisecondsOf([] {
            BenchSupport::runGitOrDie(kRepository, {QStringLiteral("show"), QStringLiteral(":2:") + kPath});
        }));
        // The longest-event figure is cleared so that each run records only its own events.
        TimedApplication::instance()->resetLongestEvent();
        heartbeat.start();
        const auto t0 = Clock::now();
        // The QPointer turns null once the sheet is deleted, which the wait after reject relies
        // on.
        QPointer<GitConflictResolverSheet> sheet = new GitConflictResolverSheet(&model, &window);
        sheet->open();
        // The open counts as finished once the result editor holds at least kLines blocks.
        spinUntil([&] { return sheet->resultEditor()->blockCount() >= kLines; });
        // A synchronous repaint puts the painting inside openMs.
        sheet->repaint();
        openMs.push_back(msSince(t0));
        stalls.push_back(heartbeat.stop());
        events.push_back(TimedApplication::instance()->longestEvent());
        // For example, an open of 120 ms against a git show of 8 ms gives a ratio of 15.
        ratios.push_back(openMs.back() / gitMs.back());
        sheet->reject();
        // Waits until the sheet is gone, so the next run does not share the GUI thread with the
        // old one.
        spinUntil([&] { return sheet.isNull(); });
    }
    std::printf("Conflict resolver on a %d-line conflicted file\n", kLines);
    // The medians and worst cases of the nine runs follow.
    std::printf("  %-46s %8.2f ms median\n", "git show :2:<path>", median(gitMs));
    std::printf("  %-46s %8.2f ms median\n", "resolver opened, sides and editor filled", median(openMs));
    std::printf("  %-46s %8.2f median of back-to-back pairs\n", "ratio resolver / git show", median(ratios));
    std::printf("  %-46s %8.2f ms worst of %zu\n", "longest GUI-thread stall (heartbeat gap)",
                *std::max_element(stalls.begin(), stalls.end()), stalls.size());
    std::printf("  %-46s %8.2f ms worst of %zu\n", "longest single GUI event (thread CPU)",
                *std::max_element(events.begin(), events.end()), events.size());
}

void benchBanner(GitWorkspaceViewModel &model)
{
    QWidget window;
    window.resize(1100, 120);
    // The banner is a child of the window, so showing the window shows and sizes it too.
    GitRemoteProgressBanner banner(&model, &window);
    banner.resize(1100, 56);
    window.show();
    QApplication::processEvents();

    // Lines as git prints them while it fetches: counting, then percentages with counts.
    std::vector<double> each;
    each.reserve(kProgressLines);
    Heartbeat heartbeat;
    TimedApplication::instance()->resetLongestEvent();
    heartbeat.start();
    const auto t0 = Clock::now();
    for (int i = 0; i < kProgressLines; ++i) {
        // The first tenth (1,000 lines) are counting lines and the rest are receiving lines. For
        // example, i = 5000 gives "Receiving objects:  50% (5000/10000), 12.0 MiB | 3.20 MiB/s".
        const QString detail = i < kProgressLines / 10
            ? QStringLiteral("remote: Counting objects: %1, done.").arg(i)
            : QStringLiteral("Receiving objects:  %1% (%2/%3), 12.%4 MiB | 3.2%4 MiB/s")
                  .arg(i * 100 / kProgressLines)
                  .arg(i)
                  .arg(kProgressLines)
                  .arg(i % 100);
        const auto s = Clock::now();
        // The title stays the same while the detail changes on every line.
        banner.showProgress(WorkspaceOperationProgress{QStringLiteral("正在拉取 origin/main"), detail});
        // Events are processed after each line, so its handling and painting fall inside that
        // line's time.
        QApplication::processEvents();
        each.push_back(msSince(s));
    }
    // The total also includes building the strings.
    const double total = msSince(t0);
    const double stall = heartbeat.stop();
    std::printf("Remote progress banner fed %d progress lines\n", kProgressLines);
    std::printf("  %-46s %8.2f ms\n", "all lines shown", total);
    std::printf("  %-46s %8.3f ms median, %.3f ms p99\n", "one line shown and painted", median(each),
                percentile(each, 0.99));
    std::printf("  %-46s %8.2f ms\n", "longest GUI-thread stall (heartbeat gap)", stall);
    std::printf("  %-46s %8.2f ms\n", "longest single GUI event (thread CPU)",
                TimedApplication::instance()->longestEvent());
}

int runBench()
{
    ensureRepository();
    QTemporaryDir settings;
    // The settings file sits in a temporary directory that is removed on return, so the benchmark
    // writes no lasting settings.
    UserDefaults defaults(settings.filePath(QStringLiteral("bench.ini")));
    GitWorkspaceViewModel::Dependencies dependencies;
    dependencies.defaults = &defaults;
    GitWorkspaceViewModel model(dependencies);
    openRepository(model);
    std::printf("\nOperation screens (%s)\n", qPrintable(kRepository));
    // Both screens use the same model, which is already on the conflicted repository.
    benchResolver(model);
    benchBanner(model);
    return 0;
}

int runDemo()
{
    ensureRepository();
    // These are static because the model made below keeps a pointer to them while the event loop
    // runs.
    static QTemporaryDir settings;
    static UserDefaults defaults(settings.filePath(QStringLiteral("demo.ini")));
    GitWorkspaceViewModel::Dependencies dependencies;
    dependencies.defaults = &defaults;
    // The model and sheet are created with new and no owner, so they last until the process ends.
    auto *model = new GitWorkspaceViewModel(dependencies);
    openRepository(*model);
    auto *sheet = new GitConflictResolverSheet(model);
    // The modality is set before show, so the resolver opens as a free-standing, non-modal window.
    sheet->setWindowModality(Qt::NonModal);
    sheet->show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    // Depending on the arguments, runs either the benchmarks or the demo.
    return BenchGuiTiming::runBenchOrDemo(argc, argv, runBench, runDemo);
}
