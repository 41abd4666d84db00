// Workspace snapshot loads against the git commands they run, on a large repository.
//
// The repository (50,000 files in 2,000 folders, 5,000 of them modified, 1,000 untracked,
// 1,000 branches, 500 tags) is built once and cached under /tmp. The "driver" benchmarks
// start the same git commands straight from Process::runAll, all at once: that is the
// physical limit a load can reach. Printed at the end, each paired in the same loop:
// - the change list (told before the line counts) / "git status" alone (goal <= 1.2);
// - the complete snapshot / its commands started together by the driver (goal <= 1.1);
// - a refresh after one file changed: its list / "git status" alone (goal <= 1.2);
// - the submodule read / "git submodule status --recursive" (a small repository with
//   submodules, one of them nested).

#include "BenchSupport.h"
#include "BenchWorkspaceRepository.h"
#include "Platform/Process.h"
#include "Services/Git/GitWorkspaceService.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

using namespace BenchWorkspaceRepository;
using BenchSupport::median;
using BenchSupport::millisecondsOf;
using BenchSupport::writeFileOrDie;

// Ready-marked superproject path under /tmp; buildSubmoduleRepository puts the inner and library
// repositories beside it, with "-inner" and "-library" suffixes.
const QString kSubmoduleRepo = QStringLiteral("/tmp/ravidiv-bench-submodules-v1");
constexpr int kSubmodules = 8;

// A superproject with kSubmodules checked-out submodules of one library, which itself
// holds a submodule, all initialised recursively.
void buildSubmoduleRepository()
{
    const QString inner = kSubmoduleRepo + QStringLiteral("-inner");
    const QString library = kSubmoduleRepo + QStringLiteral("-library");
    // Only the superproject's marker is checked, and markReady runs as the last step, so a build
    // that stopped partway is redone from the top on the next start.
    if (QFileInfo::exists(kSubmoduleRepo + QStringLiteral("/.git/ravidiv-bench-ready")))
        return;
    // Git refuses submodule clones over local paths under its default protocol.file.allow, so each
    // submodule add and update that clones from inner or library is prefixed with this override.
    const QStringList allowFile{QStringLiteral("-c"), QStringLiteral("protocol.file.allow=always")};
    for (const QString &path : {inner, library}) {
        BenchSupport::startRepository(path);
        writeFileOrDie(path + QStringLiteral("/file.txt"), "x\n");
        BenchSupport::runGitOrDie(path, {QStringLiteral("add"), QStringLiteral("-A")});
        BenchSupport::runGitOrDie(
            path, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")});
    }
    // The library gets inner as its own submodule, so each of the kSubmodules copies of library in
    // the superproject carries one nested submodule: 8 + 8 = 16 entries, the 2 * kSubmodules that
    // BM_SubmodulesVsGit expects.
    BenchSupport::runGitOrDie(library,
                              allowFile
                                  + QStringList{QStringLiteral("submodule"), QStringLiteral("add"),
                                                QStringLiteral("-q"), inner, QStringLiteral("inner")});
    BenchSupport::runGitOrDie(
        library, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("inner")});
    BenchSupport::startRepository(kSubmoduleRepo);
    writeFileOrDie(kSubmoduleRepo + QStringLiteral("/file.txt"), "x\n");
    BenchSupport::runGitOrDie(kSubmoduleRepo, {QStringLiteral("add"), QStringLiteral("-A")});
    BenchSupport::runGitOrDie(
        kSubmoduleRepo,
        {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")});
    // Each copy is added from the same library path under its own folder, modules/lib0 to
    // modules/lib7.
    for (int i = 0; i < kSubmodules; ++i) {
        BenchSupport::runGitOrDie(kSubmoduleRepo,
                                  allowFile
                                      + QStringList{QStringLiteral("submodule"), QStringLiteral("add"),
                                                    QStringLiteral("-q"), library,
                                                    QStringLiteral("modules/lib%1").arg(i)});
    }
    BenchSupport::runGitOrDie(
        kSubmoduleRepo,
        {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("modules")});
    // Without --recursive the nested inner submodule of each library copy would stay uninitialised
    // and submodule status would report it as not checked out.
    BenchSupport::runGitOrDie(kSubmoduleRepo,
                              allowFile
                                  + QStringList{QStringLiteral("submodule"), QStringLiteral("update"),
                                                QStringLiteral("-q"), QStringLiteral("--init"),
                                                QStringLiteral("--recursive")});
    BenchSupport::markReady(kSubmoduleRepo);
}

// -z separates entries with NUL bytes, and --untracked-files=all lists every untracked file rather
// than collapsing a wholly untracked folder into one entry.
const QStringList kStatus{QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-z"),
                          QStringLiteral("--untracked-files=all")};
// --no-renames keeps each changed path as its own entry, and --numstat gives added and removed
// line counts per path.
const QStringList kStaged{QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--numstat"),
                          QStringLiteral("-z"), QStringLiteral("--no-renames")};
const QStringList kUnstaged{QStringLiteral("diff"), QStringLiteral("--numstat"), QStringLiteral("-z"),
                            QStringLiteral("--no-renames")};
// With --quiet the command fails without a message when HEAD is detached, instead of printing an
// error.
const QStringList kCurrent{QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"),
                           QStringLiteral("HEAD")};
const QStringList kHead{QStringLiteral("rev-parse"), QStringLiteral("HEAD")};
// Fails when the current branch has no upstream; the driver still starts it so it pays the same
// cost as the load.
const QStringList kUpstream{QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"),
                            QStringLiteral("--symbolic-full-name"), QStringLiteral("@{upstream}")};
// With --left-right and --count the output is two numbers: commits only on the upstream side, then
// commits only on HEAD's side.
const QStringList kAheadBehind{QStringLiteral("rev-list"), QStringLiteral("--left-right"), QStringLiteral("--count"),
                               QStringLiteral("@{upstream}...HEAD")};
// One rev-parse resolves all five marker paths, one per --git-path, instead of starting five
// processes.
const QStringList kMarkers{
    QStringLiteral("rev-parse"),    QStringLiteral("--git-path"),   QStringLiteral("MERGE_HEAD"),
    QStringLiteral("--git-path"),   QStringLiteral("rebase-merge"), QStringLiteral("--git-path"),
    QStringLiteral("rebase-apply"), QStringLiteral("--git-path"),   QStringLiteral("CHERRY_PICK_HEAD"),
    QStringLiteral("--git-path"),   QStringLiteral("REVERT_HEAD")};

// Fields are separated by NUL (%00) and refs come newest committer date first; the same format
// serves local and remote branches through `prefix`.
QStringList branches(const QString &prefix)
{
    return {
        QStringLiteral("for-each-ref"), QStringLiteral("--sort=-committerdate"),
        QStringLiteral(
            "--format=%(refname:short)%00%(objectname:short)%00%(subject)%00%(committerdate:unix)%00%(upstream:short)"),
        prefix};
}

// Every command a full load runs on this repository.
std::vector<QStringList> snapshotCommands()
{
    // Order does not matter to the driver, since Process::runAll starts every request at once.
    return {kCurrent,
            kStatus,
            kStaged,
            kUnstaged,
            branches(QStringLiteral("refs/heads")),
            branches(QStringLiteral("refs/remotes")),
            {QStringLiteral("remote")},
            {QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("origin")},
            {QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("--push"), QStringLiteral("origin")},
            {QStringLiteral("for-each-ref"), QStringLiteral("--sort=-creatordate"),
             QStringLiteral("--format=%(refname:short)%00%(objectname:short)%00%(creatordate:unix)%00%(subject)"),
             QStringLiteral("refs/tags")},
            {QStringLiteral("stash"), QStringLiteral("list"),
             QStringLiteral("--format=%gd%x1f%H%x1f%P%x1f%an%x1f%at%x1f%gs%x1e")},
            {QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain"), QStringLiteral("-z")},
            kMarkers,
            {QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("-z"), QStringLiteral("--get-regexp"),
             QStringLiteral("^gitflow\\.")},
            kHead,
            kUpstream,
            kAheadBehind};
}

// The subset a working-tree refresh repeats; refs, remotes, tags, stashes, worktrees and gitflow
// config are left out.
std::vector<QStringList> refreshCommands()
{
    return {kStatus, kStaged, kUnstaged, kCurrent, kMarkers, kHead, kUpstream, kAheadBehind};
}

// Requests are built once, outside any timed loop, and go through GitWorkspaceService::gitCommand
// in kRepo, so the driver's processes get whatever that builder adds.
std::vector<Process::Request> requests(const std::vector<QStringList> &commands)
{
    std::vector<Process::Request> out;
    for (const QStringList &args : commands)
        out.push_back(GitWorkspaceService::gitCommand(args, kRepo).request());
    return out;
}

// The load and the driver alternate inside one loop, so a busy machine slows both alike;
// the reported time is the load's, the counters hold both medians and their ratio.
void runPaired(benchmark::State &state, const std::function<void()> &load, const std::vector<QStringList> &commands)
{
    const auto reqs = requests(commands);
    std::vector<double> loads;
    std::vector<double> drivers;
    for (auto _ : state) {
        // The load runs first and the driver second within each iteration; both timings are kept
        // for the medians.
        const double ours = millisecondsOf(load);
        const double theirs = millisecondsOf([&reqs] { benchmark::DoNotOptimize(Process::runAll(reqs)); });
        loads.push_back(ours);
        drivers.push_back(theirs);
        // Google Benchmark takes manual time in seconds, so a 120 ms load is reported as 0.12.
        state.SetIterationTime(ours / 1000.0);
    }
    state.counters["load_ms"] = median(loads);
    state.counters["driver_ms"] = median(drivers);
    // Ratio of medians, not median of ratios: load 120 ms over driver 110 ms gives 1.09, which
    // meets the 1.1 goal printed by main.
    state.counters["ratio"] = median(loads) / median(drivers);
}

void BM_FullSnapshotVsDriver(benchmark::State &state)
{
    runPaired(
        state,
        [&state] {
            const GitWorkspaceSnapshot s = GitWorkspaceService::loadSnapshot(kRepo);
            // The expected counts are fixed by the repository buildRepository makes; a mismatch
            // ends the run as an error instead of timing a load that read something else.
            if (s.unstagedChanges.size() != 6000 || s.localBranches.size() != kBranches + 1 || s.tags.size() != kTags)
                state.SkipWithError("unexpected snapshot");
        },
        snapshotCommands());
}

void BM_WorkingTreeRefreshVsDriver(benchmark::State &state)
{
    // Loaded once, untimed; every iteration refreshes against this same earlier snapshot.
    const GitWorkspaceSnapshot previous = GitWorkspaceService::loadSnapshot(kRepo);
    runPaired(
        state,
        [&previous] {
            benchmark::DoNotOptimize(GitWorkspaceService::refreshWorkingTree(kRepo, previous).unstagedChanges.size());
        },
        refreshCommands());
}

// Runs `load` (which tells its change list through the callback it is given) and, in the
// same loop, "git status" alone, each after `before`; records the time to the list, the
// complete time and the status time.
void runListedAgainstStatus(benchmark::State &state,
                            const std::function<void(const GitWorkspaceService::ChangesListed &listed)> &load,
                            const std::function<void()> &before = {})
{
    const auto status = GitWorkspaceService::gitCommand(kStatus, kRepo).request();
    std::vector<double> listedTimes;
    std::vector<double> completeTimes;
    std::vector<double> statusTimes;
    for (auto _ : state) {
        if (before)
            before();
        QElapsedTimer timer;
        // Negative means the callback never fired; a real elapsed time is never below zero.
        double listedAt = -1;
        timer.start();
        // The callback stamps the moment the change list is told, in milliseconds (nanoseconds /
        // 1e6), while `load` keeps running to its complete result.
        load([&](const GitWorkspaceParsers::WorkingTreeChanges &) { listedAt = timer.nsecsElapsed() / 1e6; });
        const double complete = timer.nsecsElapsed() / 1e6;
        // A load that never tells its list would otherwise record -1 as its time to the list.
        if (listedAt < 0)
            state.SkipWithError("the change list was not told");
        listedTimes.push_back(listedAt);
        completeTimes.push_back(complete);
        // "git status" alone starts from the same state: the same kind of change made anew.
        if (before)
            before();
        statusTimes.push_back(millisecondsOf([&status] { benchmark::DoNotOptimize(Process::run(status)); }));
        // The reported iteration time is the time to the list, not the complete time.
        state.SetIterationTime(listedAt / 1000.0);
    }
    state.counters["listed_ms"] = median(listedTimes);
    state.counters["complete_ms"] = median(completeTimes);
    state.counters["status_ms"] = median(statusTimes);
    state.counters["ratio"] = median(listedTimes) / median(statusTimes);
}

void BM_ChangeListVsStatus(benchmark::State &state)
{
    // The lambda hands `listed` to loadSnapshot, which calls it when the change list is ready.
    runListedAgainstStatus(state, [](const GitWorkspaceService::ChangesListed &listed) {
        benchmark::DoNotOptimize(GitWorkspaceService::loadSnapshot(kRepo, listed).unstagedChanges.size());
    });
}

void BM_OneFileRefreshVsStatus(benchmark::State &state)
{
    const GitWorkspaceSnapshot previous = GitWorkspaceService::loadSnapshot(kRepo);
    // The one file that `before` rewrites in every iteration, both before the load and before git
    // status.
    const QString file = kRepo + QStringLiteral("/dir0001/file3.txt");
    // fileContent(1, 3) is the content this benchmark starts from and writes back at the end.
    const QByteArray original = fileContent(1, 3);
    int round = 0;
    runListedAgainstStatus(
        state,
        [&previous](const GitWorkspaceService::ChangesListed &listed) {
            benchmark::DoNotOptimize(
                GitWorkspaceService::refreshWorkingTree(kRepo, previous, listed).unstagedChanges.size());
        },
        [&] { writeFileOrDie(file, original + "edit " + QByteArray::number(++round) + '\n'); });
    // Writing the starting content back leaves the cached repository as later benchmarks and later
    // runs expect it.
    writeFileOrDie(file, original);
}

void BM_SubmodulesVsGit(benchmark::State &state)
{
    const auto git =
        GitWorkspaceService::gitCommand(
            {QStringLiteral("submodule"), QStringLiteral("status"), QStringLiteral("--recursive")}, kSubmoduleRepo)
            .request();
    std::vector<double> ours;
    std::vector<double> theirs;
    for (auto _ : state) {
        const double read = millisecondsOf([&state] {
            // 2 * kSubmodules counts the library copies plus one nested inner submodule in each.
            if (GitWorkspaceService::loadSubmodules(kSubmoduleRepo).size() != 2 * kSubmodules)
                state.SkipWithError("unexpected submodules");
        });
        ours.push_back(read);
        theirs.push_back(millisecondsOf([&git] { benchmark::DoNotOptimize(Process::run(git)); }));
        state.SetIterationTime(read / 1000.0);
    }
    state.counters["read_ms"] = median(ours);
    state.counters["git_ms"] = median(theirs);
    state.counters["ratio"] = median(ours) / median(theirs);
}

// Runs each snapshot command one after another; main divides this time by the concurrent one to
// show what starting them together gains.
void BM_SnapshotCommandsSequential(benchmark::State &state)
{
    const auto reqs = requests(snapshotCommands());
    for (auto _ : state)
        for (const auto &req : reqs)
            benchmark::DoNotOptimize(Process::run(req));
}

// The same requests started together through Process::runAll, the limit the paired snapshot
// benchmark is measured against.
void BM_SnapshotCommandsConcurrent(benchmark::State &state)
{
    const auto reqs = requests(snapshotCommands());
    for (auto _ : state)
        benchmark::DoNotOptimize(Process::runAll(reqs));
}

// A single unstaged numstat run; main divides the concurrent snapshot time by this one.
void BM_DiffNumstatAlone(benchmark::State &state)
{
    const auto req = GitWorkspaceService::gitCommand(kUnstaged, kRepo).request();
    for (auto _ : state)
        benchmark::DoNotOptimize(Process::run(req));
}

constexpr int kIterations = 8;
// Manual time so each paired benchmark reports only its load's part, not the driver or git run
// sharing the loop.
BENCHMARK(BM_FullSnapshotVsDriver)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);
BENCHMARK(BM_WorkingTreeRefreshVsDriver)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);
BENCHMARK(BM_ChangeListVsStatus)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);
BENCHMARK(BM_OneFileRefreshVsStatus)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);
BENCHMARK(BM_SubmodulesVsGit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);
// Real time, because the default CPU time of this process would leave out the git child processes
// doing the work.
BENCHMARK(BM_SnapshotCommandsSequential)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_SnapshotCommandsConcurrent)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_DiffNumstatAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);

} // namespace

int main(int argc, char **argv)
{
    // Both repositories are built or found cached before Initialize, so building never falls
    // inside a benchmark.
    buildRepository();
    buildSubmoduleRepository();
    benchmark::Initialize(&argc, argv);
    // The reporter keeps each benchmark's counters and times for the summary printed after the
    // runs.
    BenchSupport::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto counter = [&reporter](const std::string &key) { return reporter.counter(key); };
    auto time = [&reporter](const std::string &name) { return reporter.time(name); };
    std::printf("\nmedians, each pair measured in the same loop\n");
    for (const char *name : {"BM_FullSnapshotVsDriver", "BM_WorkingTreeRefreshVsDriver"}) {
        const std::string n = name;
        const double ratio = counter(n + ".ratio");
        if (ratio <= 0)
            continue; // not run (filtered out)
        std::printf("%-30s complete %8.1f ms / same commands started together %8.1f ms = %.2f (goal <= 1.1) %s\n", name,
                    counter(n + ".load_ms"), counter(n + ".driver_ms"), ratio, ratio <= 1.1 ? "met" : "missed");
    }
    for (const char *name : {"BM_ChangeListVsStatus", "BM_OneFileRefreshVsStatus"}) {
        const std::string n = name;
        const double ratio = counter(n + ".ratio");
        if (ratio <= 0)
            continue;
        std::printf(
            "%-30s change list %8.1f ms (complete %8.1f ms) / git status alone %8.1f ms = %.2f (goal <= 1.2) %s\n",
            name, counter(n + ".listed_ms"), counter(n + ".complete_ms"), counter(n + ".status_ms"), ratio,
            ratio <= 1.2 ? "met" : "missed");
    }
    // A ratio above zero shows the submodule benchmark ran; the summary line carries no goal for
    // it.
    if (counter("BM_SubmodulesVsGit.ratio") > 0)
        std::printf("%-30s read %8.1f ms / git submodule status --recursive %8.1f ms = %.2f\n", "BM_SubmodulesVsGit",
                    counter("BM_SubmodulesVsGit.read_ms"), counter("BM_SubmodulesVsGit.git_ms"),
                    counter("BM_SubmodulesVsGit.ratio"));
    // A time of zero means the concurrent benchmark did not run; the check also keeps 347 from
    // dividing by zero.
    const double concurrent = time("BM_SnapshotCommandsConcurrent");
    if (concurrent > 0) {
        std::printf("snapshot commands in sequence / started together: %.2f\n",
                    time("BM_SnapshotCommandsSequential") / concurrent);
        std::printf("snapshot commands started together / diff --numstat alone: %.2f\n",
                    concurrent / time("BM_DiffNumstatAlone"));
    }
    benchmark::Shutdown();
    return 0;
}
