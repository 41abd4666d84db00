// Opening a repository of 5,000 modified files in the program's own window, as the user does:
// the window (frame, home page, then toolbar, sidebar and workbench) built as the program builds
// it, the repository remembered in the home page's recent list and opened at the file-status
// screen the way an entry of the home page does it (the destination recorded, then the
// repository view model's selection). Timed from that activation:
// - until the workbench's change list is painted with every change, against `git status` as the
//   workbench runs it, alone, right before (pairs alternate, one of each per round);
// - until the snapshot is complete (nothing loading, the branch known);
// - the longest GUI-thread event (CPU time of the thread) and the longest gap of a 1 ms heartbeat
//   (wall clock) from activation until both have happened, and in the second after;
// against the same window left idle on the workbench for as long, and a bare window of the same
// size shown (its first expose). Each round is a process of its own (as the program is when the
// user starts it and opens a repository): its first opening, then a later one in a new window.
//
// The repository is bench_workspace's (50,000 files, 5,000 of them modified, 1,000 untracked,
// 1,000 branches, 500 tags), built once under /tmp. Aim: no GUI-thread event over 50 ms.
//
//   build/bench/bench_opening        (RAVIDIV_BENCH_ROUNDS=N for another count, 7 by default)

#include "App/AppEnvironment.h"
#include "App/ProjectWindowContext.h"
#include "App/ProjectWindowFrame.h"
#include "BenchGuiTiming.h"
#include "BenchSupport.h"
#include "BenchWorkspaceRepository.h"
#include "Platform/GitCommandRunner.h"
#include "Platform/UserDefaults.h"
#include "Services/Git/GitWorkspaceService.h"
#include "Services/Hosting/CLICommandRunner.h"
#include "Services/Hosting/CLIExecutableLocator.h"
#include "Services/Hosting/HostingProviderRegistry.h"
#include "Utilities/UserDefaultsManager.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "ViewModels/RepositoryViewModel.h"
#include "Views/Shell/ContentView.h"
#include "Views/Shell/RootView.h"
#include "Views/Workspace/GitWorkspaceView.h"
#include "Views/Workspace/WorkingTreeChangeListModel.h"
#include "Views/Workspace/WorkingTreeChangeListView.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace BenchGuiTiming;
using BenchWorkspaceRepository::kRepo;

constexpr int kChanges = 6000; // 5,000 modified, 1,000 untracked
const QSize kWindow(1100, 720);

QString machineLoad()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

double gitStatusAlone()
{
    const auto status = GitWorkspaceService::gitCommand({QStringLiteral("status"), QStringLiteral("--porcelain=v1"),
                                                         QStringLiteral("-z"), QStringLiteral("--untracked-files=all")},
                                                        kRepo)
                            .request();
    const auto t0 = Clock::now();
    if (!Process::run(status).succeeded()) {
        std::fprintf(stderr, "git status failed\n");
        std::exit(1);
    }
    return msSince(t0);
}

// The worst value and what it was, kept with its parts.
struct Worst
{
    double ms = -1;
    QString what;
    QStringList parts;

    void take(double value, const QString &about, const QStringList &inside)
    {
        if (value <= ms)
            return;
        ms = value;
        what = about;
        parts = inside;
    }
};

void printRow(const char *label, const std::vector<double> &values, const char *unit, const char *aim = "",
              int decimals = 1)
{
    std::printf("  %-46s %8.*f median %8.*f worst %s%s\n", label, decimals, median(values), decimals,
                *std::max_element(values.begin(), values.end()), unit, aim);
}

// One opening's figures, as a child prints them and the parent reads them.
struct Opening
{
    double statusMs = 0, listMs = 0, snapshotMs = 0, eventMs = 0, gapMs = 0, tailEventMs = 0, tailGapMs = 0,
           idleEventMs = 0, idleGapMs = 0, bareMs = 0;
    QString eventWhat, tailWhat;
    QStringList eventParts, tailParts;
};

struct Figures
{
    std::vector<double> statusMs, listMs, ratios, snapshotMs, eventMs, gapMs, tailEventMs, tailGapMs, idleEventMs,
        idleGapMs, bareMs;
    Worst worstEvent, worstTail;

    void add(const Opening &o)
    {
        statusMs.push_back(o.statusMs);
        listMs.push_back(o.listMs);
        ratios.push_back(o.listMs / o.statusMs);
        snapshotMs.push_back(o.snapshotMs);
        eventMs.push_back(o.eventMs);
        gapMs.push_back(o.gapMs);
        tailEventMs.push_back(o.tailEventMs);
        tailGapMs.push_back(o.tailGapMs);
        idleEventMs.push_back(o.idleEventMs);
        idleGapMs.push_back(o.idleGapMs);
        bareMs.push_back(o.bareMs);
        worstEvent.take(o.eventMs, o.eventWhat, o.eventParts);
        worstTail.take(o.tailEventMs, o.tailWhat, o.tailParts);
    }
};

// The program's environment over its own defaults, an empty keyring and gh/glab that are never
// found (the repository has no host to ask), with the repository remembered.
struct ProgramEnvironment
{
    QTemporaryDir settings;
    UserDefaults defaults{settings.filePath(QStringLiteral("bench.ini"))};
    BenchSupport::NoKeychain keyring;
    CLIExecutableLocator nowhere{{}, [](const QString &) { return false; }};
    HostingProviderRegistry providers{GitHubCLIProvider(CLICommandRunner::shared(), nowhere),
                                      GitLabCLIProvider(CLICommandRunner::shared(), nowhere)};
    std::unique_ptr<AppEnvironment> environment;

    ProgramEnvironment()
    {
        AppEnvironment::Dependencies parts;
        parts.defaults = &defaults;
        parts.keychain = &keyring;
        parts.gitRunner = &GitCommandRunner::shared();
        parts.cliRunner = &CLICommandRunner::shared();
        parts.hostingProviders = &providers;
        environment = std::make_unique<AppEnvironment>(parts);
        environment->registerScreens();
        defaults.setValue(QStringLiteral("hasCompletedOnboarding"), true);
        Repository remembered;
        remembered.path = kRepo;
        remembered.name = QFileInfo(kRepo).fileName();
        environment->store().saveRecentRepositories({remembered});
    }
};

// A new window on the home page, the repository opened from it at the workbench.
Opening openOnce(AppEnvironment &environment, PaintWatch &listPainted)
{
    Opening o;
    o.statusMs = gitStatusAlone();
    auto frame = std::make_unique<ProjectWindowFrame>();
    auto *context = new ProjectWindowContext(environment, {}, frame.get());
    frame->setContext(context);
    frame->resize(kWindow);
    PaintWatch homePainted(qApp, [window = frame.get()](QWidget *widget) { return widget->window() == window; });
    frame->show();
    spinUntil([&] { return homePainted.painted().has_value(); });
    spinFor(500);
    ContentView *content = frame->rootView()->content();
    GitWorkspaceViewModel &workspace = context->workspaceViewModel();
    RepositoryViewModel &repositories = context->repositoryViewModel();

    // Activation: what an entry of the home page does with its destination.
    Heartbeat heartbeat;
    auto *app = TimedApplication::instance();
    listPainted.arm();
    heartbeat.start();
    app->resetLongestEvent();
    const auto t0 = Clock::now();
    content->setSelectedView(SidebarItem::Kind::fileStatus);
    repositories.selectRepository(repositories.repositories().first());
    std::optional<Clock::time_point> complete;
    spinUntil([&] {
        if (!complete && workspace.repositoryPath() && !workspace.isLoading()
            && !workspace.snapshot().currentBranch.isEmpty())
            complete = Clock::now();
        return complete && listPainted.painted();
    });
    const double spent = msSince(t0);
    o.gapMs = heartbeat.stop();
    o.eventMs = app->longestEvent();
    o.eventWhat = app->longestEventWhat();
    o.eventParts = app->longestEventParts();
    const auto since = [t0](Clock::time_point t) { return std::chrono::duration<double, std::milli>(t - t0).count(); };
    o.listMs = since(*listPainted.painted());
    o.snapshotMs = since(*complete);

    // The second after: what the opening leaves behind (the file monitor's start, late reads).
    heartbeat.start();
    app->resetLongestEvent();
    spinFor(1000);
    o.tailGapMs = heartbeat.stop();
    o.tailEventMs = app->longestEvent();
    o.tailWhat = app->longestEventWhat();
    o.tailParts = app->longestEventParts();
    spinUntil([&] { return !workspace.isLoading() && !workspace.isLoadingDiff(); });
    spinFor(300);

    // The same window idle on the workbench for as long as the opening took.
    heartbeat.start();
    app->resetLongestEvent();
    spinFor(spent);
    o.idleGapMs = heartbeat.stop();
    o.idleEventMs = app->longestEvent();
    {
        QWidget bare;
        bare.resize(frame->size());
        PaintWatch barePaints(&bare);
        app->resetLongestEvent();
        bare.show();
        spinUntil([&] { return barePaints.painted().has_value(); });
        o.bareMs = app->longestEvent();
    }
    frame.reset();
    spinFor(300);
    return o;
}

// In a process of its own: the process's first opening, then a later one, each printed as
// "opening first|later" and its figures, then its longest events and their parts.
int runOpenings()
{
    ProgramEnvironment program;
    // The workbench's unstaged list painted with every change in it.
    PaintWatch listPainted(qApp, [](QWidget *widget) {
        const auto *list = qobject_cast<WorkingTreeChangeListView *>(widget->parentWidget());
        return list && list->viewport() == widget && list->changeModel()->changes().size() == kChanges;
    });
    for (const char *kind : {"first", "later"}) {
        const Opening o = openOnce(*program.environment, listPainted);
        std::printf("opening %s %f %f %f %f %f %f %f %f %f %f\n", kind, o.statusMs, o.listMs, o.snapshotMs, o.eventMs,
                    o.gapMs, o.tailEventMs, o.tailGapMs, o.idleEventMs, o.idleGapMs, o.bareMs);
        std::printf("event %s\n", qPrintable(o.eventWhat));
        for (const QString &part : o.eventParts)
            std::printf("part %s\n", qPrintable(part));
        std::printf("tail %s\n", qPrintable(o.tailWhat));
        for (const QString &part : o.tailParts)
            std::printf("tailpart %s\n", qPrintable(part));
    }
    return 0;
}

// Reads what runOpenings printed.
std::vector<Opening> readOpenings(const QByteArray &output)
{
    std::vector<Opening> openings;
    for (const QByteArray &line : output.split('\n')) {
        const int space = line.indexOf(' ');
        const QByteArray tag = line.left(space);
        const QString rest = QString::fromUtf8(line.mid(space + 1));
        if (tag == "opening") {
            const QStringList v = rest.split(u' ');
            Opening o;
            double *fields[] = {&o.statusMs,    &o.listMs,    &o.snapshotMs,  &o.eventMs,   &o.gapMs,
                                &o.tailEventMs, &o.tailGapMs, &o.idleEventMs, &o.idleGapMs, &o.bareMs};
            for (int i = 0; i < 10 && i + 1 < v.size(); ++i)
                *fields[i] = v[i + 1].toDouble();
            openings.push_back(o);
        } else if (openings.empty()) {
            continue;
        } else if (tag == "event") {
            openings.back().eventWhat = rest;
        } else if (tag == "part") {
            openings.back().eventParts << rest;
        } else if (tag == "tail") {
            openings.back().tailWhat = rest;
        } else if (tag == "tailpart") {
            openings.back().tailParts << rest;
        }
    }
    return openings;
}

void printFigures(const char *title, const Figures &f)
{
    std::printf("%s\n", title);
    printRow("git status alone", f.statusMs, "ms");
    printRow("activation to the change list painted", f.listMs, "ms");
    printRow("ratio change list painted / git status alone", f.ratios, "", "(pairs)", 2);
    printRow("activation to the snapshot complete", f.snapshotMs, "ms");
    printRow("longest GUI-thread event until then", f.eventMs, "ms CPU", " (aim <= 50)");
    std::printf("      worst: %s\n", qPrintable(f.worstEvent.what));
    for (const QString &part : f.worstEvent.parts)
        std::printf("        %s\n", qPrintable(part));
    printRow("longest heartbeat gap until then", f.gapMs, "ms");
    printRow("longest GUI-thread event in the second after", f.tailEventMs, "ms CPU");
    std::printf("      worst: %s\n", qPrintable(f.worstTail.what));
    for (const QString &part : f.worstTail.parts)
        std::printf("        %s\n", qPrintable(part));
    printRow("longest heartbeat gap in the second after", f.tailGapMs, "ms");
    printRow("idle window: longest GUI-thread event", f.idleEventMs, "ms CPU");
    printRow("idle window: longest heartbeat gap", f.idleGapMs, "ms");
    printRow("a bare window's first expose, same size", f.bareMs, "ms CPU");
}

int runBench(const QString &program)
{
    BenchWorkspaceRepository::buildRepository();
    const int rounds =
        qEnvironmentVariableIsSet("RAVIDIV_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("RAVIDIV_BENCH_ROUNDS") : 7;
    const QString loadBefore = machineLoad();
    Figures first, later;
    for (int round = 0; round < rounds; ++round) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(program, {QStringLiteral("--openings")});
        if (!child.waitForFinished(600000) || child.exitCode() != 0) {
            std::fprintf(stderr, "the openings' process failed\n");
            return 1;
        }
        const std::vector<Opening> openings = readOpenings(child.readAllStandardOutput());
        if (openings.size() != 2) {
            std::fprintf(stderr, "the openings' process printed %zu openings\n", openings.size());
            return 1;
        }
        first.add(openings[0]);
        later.add(openings[1]);
        for (const Opening &o : openings)
            std::fprintf(stderr,
                         "round %d: git status %.0f ms, list painted %.0f ms, snapshot %.0f ms, longest event %.1f ms "
                         "CPU (%s), heartbeat gap %.1f ms\n",
                         round, o.statusMs, o.listMs, o.snapshotMs, o.eventMs, qPrintable(o.eventWhat), o.gapMs);
    }
    std::printf("\nOpening %s (%d changes) at the workbench in the program's window, %d processes, load %s -> %s\n",
                qPrintable(kRepo), kChanges, rounds, qPrintable(loadBefore), qPrintable(machineLoad()));
    printFigures("The first opening of each process", first);
    printFigures("A later opening in the same process (a new window)", later);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchGuiTiming::TimedApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--openings")
        return runOpenings();
    return runBench(QCoreApplication::applicationFilePath());
}
