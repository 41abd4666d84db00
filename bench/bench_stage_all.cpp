// Stage all as the user sees it: the workbench over a working tree of 5,000 modified files,
// its "全部暂存" clicked, until the staged list holds every change and is painted; then until
// the window's spinner (a load or an operation running) has gone for good. Against one
// `git add` of the same paths plus one `git status` as the workbench runs it, in the same
// iteration. The view model runs as in a window, its file-event monitor included, so the
// refreshes the index writes cause are part of what is measured.
//
// The repository (10,000 files of 120 lines in 400 folders, every other file changed in
// three lines) is built once and cached under /tmp. Printed at the end, medians of the
// pairs: click to final list / (git add + git status) (aim <= 1.5), click to the spinner's
// end, refresh passes per click (aim 1), and the longest GUI-thread event and stall.
//
//   build/bench/bench_stage_all              (RAVIDIV_BENCH_ROUNDS=N for another count)

#include "BenchGuiTiming.h"
#include "BenchSupport.h"
#include "Platform/Process.h"
#include "Platform/UserDefaults.h"
#include "Services/Git/GitWorkspaceService.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "Views/Workspace/GitWorkspaceView.h"
#include "Views/Workspace/WorkingTreeChangeListModel.h"
#include "Views/Workspace/WorkingTreeChangeListView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using namespace BenchGuiTiming;
using BenchSupport::writeFileOrDie;

const QString kRepo = QStringLiteral("/tmp/ravidiv-bench-stage-all-v1");
constexpr int kFolders = 400;
constexpr int kFilesPerFolder = 25;
constexpr int kLines = 120;
constexpr int kChanged = kFolders * kFilesPerFolder / 2;

QString runOrDie(const QStringList &args)
{
    return BenchSupport::runGitOrDie(kRepo, args);
}

QString filePath(int folder, int file)
{
    return QStringLiteral("module%1/file%2.c").arg(folder, 3, 10, QLatin1Char('0')).arg(file, 2, 10, QLatin1Char('0'));
}

QByteArray content(int folder, int file, bool changed)
{
    QByteArray out;
    for (int line = 0; line < kLines; ++line) {
        const bool edited = changed && line % 40 == 7;
        out += "static int " + QByteArray(edited ? "renamed_" : "helper_") + QByteArray::number(folder) + "_"
            + QByteArray::number(file) + "_" + QByteArray::number(line) + "(int x) { return x + "
            + QByteArray::number(line) + "; }\n";
    }
    return out;
}

void buildRepository()
{
    if (!BenchSupport::startRepository(kRepo))
        return;
    for (int d = 0; d < kFolders; ++d) {
        QDir().mkpath(kRepo + QStringLiteral("/module%1").arg(d, 3, 10, QLatin1Char('0')));
        for (int f = 0; f < kFilesPerFolder; ++f)
            writeFileOrDie(kRepo + u'/' + filePath(d, f), content(d, f, false));
    }
    runOrDie({QStringLiteral("add"), QStringLiteral("-A")});
    runOrDie({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("initial")});
    for (int d = 0; d < kFolders; ++d)
        for (int f = d % 2; f < kFilesPerFolder; f += 2)
            writeFileOrDie(kRepo + u'/' + filePath(d, f), content(d, f, true));
    // Files written in the same second as the index stay "racily clean"; let them age.
    QThread::sleep(2);
    runOrDie({QStringLiteral("update-index"), QStringLiteral("-q"), QStringLiteral("--really-refresh")});
    BenchSupport::markReady(kRepo);
}

// One `git add` of every path, read from a NUL-separated file, and one `git status` as the
// workbench runs it.
double gitAddAndStatus(const QStringList &paths)
{
    QTemporaryFile list;
    list.open();
    for (const QString &path : paths) {
        list.write(path.toUtf8());
        list.write("", 1);
    }
    list.flush();
    const auto add = GitWorkspaceService::gitCommand({QStringLiteral("--literal-pathspecs"), QStringLiteral("add"),
                                                      QStringLiteral("--pathspec-from-file=") + list.fileName(),
                                                      QStringLiteral("--pathspec-file-nul")},
                                                     kRepo)
                         .request();
    const auto status = GitWorkspaceService::gitCommand({QStringLiteral("status"), QStringLiteral("--porcelain=v1"),
                                                         QStringLiteral("-z"), QStringLiteral("--untracked-files=all")},
                                                        kRepo)
                            .request();
    const auto t0 = Clock::now();
    if (!Process::run(add).succeeded() || !Process::run(status).succeeded()) {
        std::fprintf(stderr, "git add or git status failed\n");
        std::exit(1);
    }
    return msSince(t0);
}

void click(QWidget *button)
{
    const QPointF at = QRectF(button->rect()).center();
    const QPointF global = button->mapToGlobal(at);
    QApplication::postEvent(
        button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QApplication::postEvent(
        button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

int runBench()
{
    buildRepository();
    const int rounds =
        qEnvironmentVariableIsSet("RAVIDIV_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("RAVIDIV_BENCH_ROUNDS") : 5;
    runOrDie({QStringLiteral("reset"), QStringLiteral("-q")});

    QTemporaryDir settings;
    UserDefaults defaults(settings.filePath(QStringLiteral("bench.ini")));
    std::atomic_int passes{0};
    GitWorkspaceViewModel::Dependencies dependencies;
    dependencies.defaults = &defaults;
    dependencies.loadSnapshot = [&passes](const QString &path,
                                          const GitWorkspaceViewModel::Dependencies::ChangesListed &listed) {
        ++passes;
        return GitWorkspaceService::loadSnapshot(path, listed);
    };
    dependencies.refreshWorkingTree = [&passes](const QString &path, const GitWorkspaceSnapshot &previous,
                                                const GitWorkspaceViewModel::Dependencies::ChangesListed &listed) {
        ++passes;
        return GitWorkspaceService::refreshWorkingTree(path, previous, listed);
    };
    GitWorkspaceViewModel model(dependencies);
    GitWorkspaceView view(&model);
    view.resize(1200, 800);
    view.show();
    WorkingTreeChangeListModel *staged = view.stagedList()->changeModel();
    WorkingTreeChangeListModel *unstaged = view.unstagedList()->changeModel();
    PaintWatch stagedPaints(view.stagedList()->viewport());

    // The list counts as final once the staged list holds every change with no change left
    // unstaged; the moment is taken right after the screen has updated its models.
    std::optional<Clock::time_point> listed;
    QObject::connect(&model, &GitWorkspaceViewModel::snapshotChanged, &view, [&] {
        if (!listed && unstaged->changes().isEmpty() && staged->changes().size() == kChanged) {
            listed = Clock::now();
            stagedPaints.arm();
        }
    });
    // The toolbar's spinner shows while a load or an operation runs.
    const auto spinning = [&model] { return model.isLoading() || model.isRunningOperation(); };
    std::optional<Clock::time_point> spinnerEnd;
    for (auto signal : {&GitWorkspaceViewModel::isLoadingChanged, &GitWorkspaceViewModel::isRunningOperationChanged})
        QObject::connect(&model, signal, &view, [&] {
            if (!spinning())
                spinnerEnd = Clock::now();
        });

    // Opened and quiet: the full list unstaged, nothing loading, the monitor's first events gone.
    const auto settleUnstaged = [&] {
        spinUntil([&] { return !spinning() && unstaged->changes().size() == kChanged && staged->changes().isEmpty(); });
        spinFor(600);
        spinUntil([&] { return !spinning(); });
    };
    bool opened = false;
    model.setRepository(kRepo).then(&model, [&opened] { opened = true; });
    spinUntil([&] { return opened; });
    settleUnstaged();
    QStringList paths;
    for (const WorkingTreeChange &change : model.snapshot().unstagedChanges)
        paths << change.path;

    std::vector<double> gitMs, listMs, paintedMs, spinnerMs, ratios, spinnerRatios, stalls, events;
    std::vector<int> passCounts;
    QString worstEvent;
    QStringList worstParts;
    Heartbeat heartbeat;
    for (int round = 0; round < rounds; ++round) {
        gitMs.push_back(gitAddAndStatus(paths));
        runOrDie({QStringLiteral("reset"), QStringLiteral("-q")});
        settleUnstaged();

        listed.reset();
        spinnerEnd.reset();
        passes = 0;
        heartbeat.start();
        TimedApplication::instance()->resetLongestEvent();
        const auto t0 = Clock::now();
        click(view.stageAllButton());
        spinUntil([&] { return listed.has_value() && stagedPaints.painted().has_value(); });
        // The spinner's end: it has gone and stays gone past the monitor's quiet period.
        spinUntil([&] { return !spinning(); });
        for (;;) {
            spinFor(1000);
            if (!spinning())
                break;
            spinUntil([&] { return !spinning(); });
        }
        stalls.push_back(heartbeat.stop());
        events.push_back(TimedApplication::instance()->longestEvent());
        if (events.back() >= *std::max_element(events.begin(), events.end())) {
            worstEvent = TimedApplication::instance()->longestEventWhat();
            worstParts = TimedApplication::instance()->longestEventParts();
        }
        const auto since = [t0](Clock::time_point t) {
            return std::chrono::duration<double, std::milli>(t - t0).count();
        };
        listMs.push_back(since(*listed));
        paintedMs.push_back(since(*stagedPaints.painted()));
        spinnerMs.push_back(spinnerEnd ? since(*spinnerEnd) : 0);
        ratios.push_back(paintedMs.back() / gitMs.back());
        spinnerRatios.push_back(spinnerMs.back() / gitMs.back());
        passCounts.push_back(passes);
        std::fprintf(stderr,
                     "round %d: git add + status %.0f ms, list %.0f ms, painted %.0f ms, spinner %.0f ms, %d "
                     "refresh passes, longest event %.1f ms CPU\n",
                     round, gitMs.back(), listMs.back(), paintedMs.back(), spinnerMs.back(), passCounts.back(),
                     events.back());
        runOrDie({QStringLiteral("reset"), QStringLiteral("-q")});
        settleUnstaged();
    }

    std::printf("\nStage all of %d modified files from the workbench (%s), %d rounds\n", kChanged, qPrintable(kRepo),
                rounds);
    std::printf("  git add of the same paths + git status      %8.1f ms median\n", median(gitMs));
    std::printf("  click to the staged list updated            %8.1f ms median\n", median(listMs));
    std::printf("  click to the final list painted             %8.1f ms median\n", median(paintedMs));
    std::printf("  ratio final list / (git add + git status)   %8.3f median of back-to-back pairs (aim <= 1.5)\n",
                median(ratios));
    std::printf("  click to the spinner's end                  %8.1f ms median (ratio %.3f)\n", median(spinnerMs),
                median(spinnerRatios));
    std::printf("  refresh passes per click                    %8d most (aim 1)\n",
                *std::max_element(passCounts.begin(), passCounts.end()));
    std::printf("  longest GUI-thread event                    %8.1f ms CPU, worst (aim <= 50; %s)\n",
                *std::max_element(events.begin(), events.end()), qPrintable(worstEvent));
    for (const QString &part : worstParts)
        std::printf("      %s\n", qPrintable(part));
    std::printf("  longest GUI-thread stall                    %8.1f ms worst (wall clock)\n",
                *std::max_element(stalls.begin(), stalls.end()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchGuiTiming::TimedApplication app(argc, argv);
    return runBench();
}
