// Workspace snapshot loads against the git commands they run, on a large repository.
//
// The repository (50,000 files in 2,000 folders, 5,000 of them modified, 1,000 untracked,
// 1,000 branches, 500 tags) is built once and cached under /tmp. The "driver" benchmarks
// start the same git commands straight from Process::runAll, all at once: that is the
// physical limit a load can reach. Printed at the end: load / driver ratios (goal <= 1.15).

#include "BenchSupport.h"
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

using BenchSupport::median;
using BenchSupport::millisecondsOf;
using BenchSupport::writeFileOrDie;

const QString kRepo = QStringLiteral("/tmp/ravidiv-bench-workspace-v2");
constexpr int kFolders = 2000;
constexpr int kFilesPerFolder = 25;
constexpr int kModifiedEvery = 10;       // 5,000 of 50,000
constexpr int kUntracked = 1000;
constexpr int kBranches = 1000;
constexpr int kTags = 500;

QString runOrDie(const QStringList &args)
{
    return BenchSupport::runGitOrDie(kRepo, args);
}

QByteArray fileContent(int folder, int file)
{
    QByteArray out;
    for (int line = 0; line < 8; ++line)
        out += "folder " + QByteArray::number(folder) + " file " + QByteArray::number(file) + " line " + QByteArray::number(line) + '\n';
    return out;
}

void buildRepository()
{
    if (!BenchSupport::startRepository(kRepo))
        return;

    for (int d = 0; d < kFolders; ++d) {
        const QString folder = kRepo + QStringLiteral("/dir%1").arg(d, 4, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int f = 0; f < kFilesPerFolder; ++f)
            writeFileOrDie(folder + QStringLiteral("/file%1.txt").arg(f), fileContent(d, f));
    }
    runOrDie({QStringLiteral("add"), QStringLiteral("-A")});
    runOrDie({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("initial")});
    QStringList commits{runOrDie({QStringLiteral("rev-parse"), QStringLiteral("HEAD")})};
    for (int i = 0; i < 4; ++i) {
        writeFileOrDie(kRepo + QStringLiteral("/dir0000/chain.txt"), QByteArray::number(i));
        runOrDie({QStringLiteral("add"), QStringLiteral("dir0000/chain.txt")});
        runOrDie({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("chain %1").arg(i)});
        commits << runOrDie({QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
    }

    // Files written in the same second as the index stay "racily clean" and git would read
    // all 50,000 on every status; refresh the index once they are older than it.
    QThread::sleep(2);
    runOrDie({QStringLiteral("update-index"), QStringLiteral("--really-refresh")});

    // References go straight into packed-refs: a thousand update-ref runs would add nothing.
    QByteArray packed = "# pack-refs with: peeled fully-peeled sorted \n";
    QStringList refs;
    for (int b = 0; b < kBranches; ++b)
        refs << commits[b % commits.size()] + QStringLiteral(" refs/heads/branch%1").arg(b, 4, 10, QLatin1Char('0'));
    for (int b = 0; b < 200; ++b)
        refs << commits[b % commits.size()] + QStringLiteral(" refs/remotes/origin/branch%1").arg(b, 4, 10, QLatin1Char('0'));
    refs << commits[commits.size() - 2] + QStringLiteral(" refs/remotes/origin/main");
    for (int t = 0; t < kTags; ++t)
        refs << commits[t % commits.size()] + QStringLiteral(" refs/tags/v%1").arg(t, 4, 10, QLatin1Char('0'));
    std::sort(refs.begin(), refs.end(), [](const QString &a, const QString &b) { return a.section(u' ', 1) < b.section(u' ', 1); });
    for (const QString &ref : refs)
        packed += ref.toUtf8() + '\n';
    writeFileOrDie(kRepo + QStringLiteral("/.git/packed-refs"), packed);
    runOrDie({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), QStringLiteral("/nonexistent/origin.git")});
    runOrDie({QStringLiteral("config"), QStringLiteral("branch.main.remote"), QStringLiteral("origin")});
    runOrDie({QStringLiteral("config"), QStringLiteral("branch.main.merge"), QStringLiteral("refs/heads/main")});

    int modified = 0;
    for (int d = 0; d < kFolders; ++d) {
        for (int f = 0; f < kFilesPerFolder; ++f) {
            if ((d * kFilesPerFolder + f) % kModifiedEvery != 0)
                continue;
            const QString path = kRepo + QStringLiteral("/dir%1/file%2.txt").arg(d, 4, 10, QLatin1Char('0')).arg(f);
            writeFileOrDie(path, fileContent(d, f) + "changed\n");
            ++modified;
        }
    }
    for (int u = 0; u < kUntracked; ++u)
        writeFileOrDie(kRepo + QStringLiteral("/dir%1/untracked.txt").arg(u * 2, 4, 10, QLatin1Char('0')), "new\n");
    std::fprintf(stderr, "modified %d, untracked %d\n", modified, kUntracked);
    BenchSupport::markReady(kRepo);
}

const QStringList kStatus{QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-z"), QStringLiteral("--untracked-files=all")};
const QStringList kStaged{QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--numstat"), QStringLiteral("-z"), QStringLiteral("--no-renames")};
const QStringList kUnstaged{QStringLiteral("diff"), QStringLiteral("--numstat"), QStringLiteral("-z"), QStringLiteral("--no-renames")};
const QStringList kCurrent{QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"), QStringLiteral("HEAD")};
const QStringList kHead{QStringLiteral("rev-parse"), QStringLiteral("HEAD")};
const QStringList kUpstream{QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("--symbolic-full-name"), QStringLiteral("@{upstream}")};
const QStringList kAheadBehind{QStringLiteral("rev-list"), QStringLiteral("--left-right"), QStringLiteral("--count"), QStringLiteral("@{upstream}...HEAD")};
const QStringList kMarkers{QStringLiteral("rev-parse"), QStringLiteral("--git-path"), QStringLiteral("MERGE_HEAD"), QStringLiteral("--git-path"),
                           QStringLiteral("rebase-merge"), QStringLiteral("--git-path"), QStringLiteral("rebase-apply"), QStringLiteral("--git-path"),
                           QStringLiteral("CHERRY_PICK_HEAD"), QStringLiteral("--git-path"), QStringLiteral("REVERT_HEAD")};

QStringList branches(const QString &prefix)
{
    return {QStringLiteral("for-each-ref"), QStringLiteral("--sort=-committerdate"),
            QStringLiteral("--format=%(refname:short)%00%(objectname:short)%00%(subject)%00%(committerdate:unix)%00%(upstream:short)"), prefix};
}

// Every command a full load runs on this repository.
std::vector<QStringList> snapshotCommands()
{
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
             QStringLiteral("--format=%(refname:short)%00%(objectname:short)%00%(creatordate:unix)%00%(subject)"), QStringLiteral("refs/tags")},
            {QStringLiteral("stash"), QStringLiteral("list"), QStringLiteral("--format=%gd%x1f%H%x1f%P%x1f%an%x1f%at%x1f%gs%x1e")},
            {QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain"), QStringLiteral("-z")},
            kMarkers,
            {QStringLiteral("config"), QStringLiteral("--local"), QStringLiteral("-z"), QStringLiteral("--get-regexp"), QStringLiteral("^gitflow\\.")},
            kHead,
            kUpstream,
            kAheadBehind};
}

std::vector<QStringList> refreshCommands()
{
    return {kStatus, kStaged, kUnstaged, kCurrent, kMarkers, kHead, kUpstream, kAheadBehind};
}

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
        const double ours = millisecondsOf(load);
        const double theirs = millisecondsOf([&reqs] { benchmark::DoNotOptimize(Process::runAll(reqs)); });
        loads.push_back(ours);
        drivers.push_back(theirs);
        state.SetIterationTime(ours / 1000.0);
    }
    state.counters["load_ms"] = median(loads);
    state.counters["driver_ms"] = median(drivers);
    state.counters["ratio"] = median(loads) / median(drivers);
}

void BM_FullSnapshotVsDriver(benchmark::State &state)
{
    runPaired(state, [&state] {
        const GitWorkspaceSnapshot s = GitWorkspaceService::loadSnapshot(kRepo);
        if (s.unstagedChanges.size() != 6000 || s.localBranches.size() != kBranches + 1 || s.tags.size() != kTags)
            state.SkipWithError("unexpected snapshot");
    }, snapshotCommands());
}

void BM_WorkingTreeRefreshVsDriver(benchmark::State &state)
{
    const GitWorkspaceSnapshot previous = GitWorkspaceService::loadSnapshot(kRepo);
    runPaired(state, [&previous] {
        benchmark::DoNotOptimize(GitWorkspaceService::refreshWorkingTree(kRepo, previous).unstagedChanges.size());
    }, refreshCommands());
}

void BM_SnapshotCommandsSequential(benchmark::State &state)
{
    const auto reqs = requests(snapshotCommands());
    for (auto _ : state)
        for (const auto &req : reqs)
            benchmark::DoNotOptimize(Process::run(req));
}

void BM_SnapshotCommandsConcurrent(benchmark::State &state)
{
    const auto reqs = requests(snapshotCommands());
    for (auto _ : state)
        benchmark::DoNotOptimize(Process::runAll(reqs));
}

void BM_DiffNumstatAlone(benchmark::State &state)
{
    const auto req = GitWorkspaceService::gitCommand(kUnstaged, kRepo).request();
    for (auto _ : state)
        benchmark::DoNotOptimize(Process::run(req));
}

constexpr int kIterations = 8;
BENCHMARK(BM_FullSnapshotVsDriver)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);
BENCHMARK(BM_WorkingTreeRefreshVsDriver)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);
BENCHMARK(BM_SnapshotCommandsSequential)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_SnapshotCommandsConcurrent)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_DiffNumstatAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);

} // namespace

int main(int argc, char **argv)
{
    buildRepository();
    benchmark::Initialize(&argc, argv);
    BenchSupport::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto counter = [&reporter](const std::string &key) { return reporter.counter(key); };
    auto time = [&reporter](const std::string &name) { return reporter.time(name); };
    std::printf("\nmedians (goal: a load / its own commands started together <= 1.15)\n");
    for (const char *name : {"BM_FullSnapshotVsDriver", "BM_WorkingTreeRefreshVsDriver"}) {
        const std::string n = name;
        const double ratio = counter(n + ".ratio");
        std::printf("%-32s load %8.1f ms, driver %8.1f ms, ratio %.2f %s\n", name, counter(n + ".load_ms"), counter(n + ".driver_ms"),
                    ratio, ratio <= 1.15 ? "(goal met)" : "(goal missed)");
    }
    const double concurrent = time("BM_SnapshotCommandsConcurrent");
    if (concurrent > 0) {
        std::printf("snapshot commands in sequence / started together: %.2f\n", time("BM_SnapshotCommandsSequential") / concurrent);
        std::printf("snapshot commands started together / diff --numstat alone: %.2f\n", concurrent / time("BM_DiffNumstatAlone"));
    }
    benchmark::Shutdown();
    return 0;
}
