// History loading and commit-graph layout against git's own time, on a generated
// repository of 200,000 commits (about 200 branches, a quarter of the commits merges).
// The repository is built once with git fast-import and kept under /tmp between runs.
//
//   build/bench/bench_history            (RAVIDIV_BENCH_COMMITS=N for another size)

#include "Platform/Process.h"
#include "Services/Git/CommitService.h"
#include "Services/Git/GitGraphLayoutEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

int commitCount()
{
    const int n = qEnvironmentVariableIntValue("RAVIDIV_BENCH_COMMITS");
    return n > 0 ? n : 200000;
}

QString repositoryPath()
{
    return QStringLiteral("/tmp/ravidiv-bench-history-%1").arg(commitCount());
}

bool runGit(const QStringList &args, const QString &dir)
{
    Process::Request r;
    r.program = QStringLiteral("/usr/bin/git");
    r.arguments = args;
    r.workingDirectory = dir;
    const auto result = Process::run(r);
    if (!result.succeeded())
        std::fprintf(stderr, "git %s failed: %s\n", qPrintable(args.join(u' ')), result.standardError.constData());
    return result.succeeded();
}

// Branches start from a linear trunk; each later commit goes on a random branch, and a
// quarter of them also merge the tip of another branch.
void generateRepository(const QString &path)
{
    const int total = commitCount();
    const int branches = 200;
    const int trunk = std::min(1000, total / 4);
    std::fprintf(stderr, "generating %d commits in %s ...\n", total, qPrintable(path));
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    runGit({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")}, path);

    const QByteArray command = "git -C '" + path.toLocal8Bit() + "' fast-import --quiet";
    FILE *pipe = ::popen(command.constData(), "w");
    std::mt19937 rng(42);
    static const char *verbs[] = {"Fix", "Add", "Refactor", "Update", "Remove", "Improve", "Document", "Test"};
    static const char *things[] = {"parser", "network layer", "settings screen", "commit graph", "cache",
                                   "diff view", "branch list", "build scripts", "README", "error texts"};
    std::vector<int> tip(branches, 0);
    QByteArray out;
    out.reserve(1 << 20);
    for (int i = 1; i <= total; ++i) {
        int branch = 0;
        int from = i - 1;
        int merge = 0;
        if (i > trunk) {
            branch = int(rng() % branches);
            from = tip[branch] ? tip[branch] : 1 + int(rng() % trunk);
            const int other = int(rng() % branches);
            if (rng() % 4 == 0 && other != branch && tip[other] && tip[other] != from)
                merge = tip[other];
        }
        const int author = int(rng() % 500);
        const QByteArray subject = QByteArray(verbs[rng() % 8]) + ' ' + things[rng() % 10] + " for case #"
            + QByteArray::number(i) + (merge ? " (merge)" : "");
        const QByteArray when = QByteArray::number(1500000000 + qint64(i) * 60) + " +0000";
        const QByteArray who = "Developer " + QByteArray::number(author) + " <dev" + QByteArray::number(author)
            + "@example.com> ";
        out += "commit refs/heads/" + (branch ? "branch-" + QByteArray::number(branch) : QByteArray("main")) + "\n";
        out += "mark :" + QByteArray::number(i) + "\n";
        out += "author " + who + when + "\ncommitter " + who + when + "\n";
        out += "data " + QByteArray::number(subject.size() + 1) + "\n" + subject + "\n";
        if (i == 1)
            out += "M 644 inline README\ndata 6\nhello\n";
        else
            out += "from :" + QByteArray::number(from) + "\n";
        if (merge)
            out += "merge :" + QByteArray::number(merge) + "\n";
        out += "\n";
        if (i > trunk)
            tip[branch] = i;
        if (i % 500 == 0)
            out += "tag v" + QByteArray::number(i) + "\nfrom :" + QByteArray::number(i)
                + "\ntagger Release <rel@example.com> " + when + "\ndata 4\nrel\n\n";
        if (out.size() > (1 << 20)) {
            std::fwrite(out.constData(), 1, size_t(out.size()), pipe);
            out.clear();
        }
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), pipe);
    if (::pclose(pipe) != 0) {
        std::fprintf(stderr, "fast-import failed\n");
        std::exit(1);
    }
    runGit({QStringLiteral("update-ref"), QStringLiteral("refs/remotes/origin/main"), QStringLiteral("main")}, path);
    // What gc leaves in a real repository: reachability data that speeds up --topo-order.
    runGit({QStringLiteral("commit-graph"), QStringLiteral("write"), QStringLiteral("--reachable")}, path);
    QFile marker(path + QStringLiteral("/.bench-complete"));
    marker.open(QIODevice::WriteOnly);
}

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

double best(std::vector<double> v)
{
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

struct Figures
{
    std::vector<double> pairRatios;
    std::vector<double> gitLogDevNull, loadAndLayout, load, layout1M;
    int commits = 0;
    int lanes = 0;
    double bytesPerCommit = 0;
    double storeBytesPerCommit = 0;
    double layoutBytesPerCommit = 0;
} figures;

// git's own time: the same command writing straight to /dev/null, no reader at all, and
// without per-commit flushes (git's fastest way of writing this log).
double gitLogToDevNull()
{
    std::vector<QByteArray> args{"/usr/bin/git"};
    for (const QString &a : CommitService::logArguments(std::nullopt, GitHistoryScope::allReferences))
        args.push_back(a.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray dir = repositoryPath().toLocal8Bit();
    qputenv("GIT_FLUSH", "0");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    const auto t0 = Clock::now();
    pid_t pid = 0;
    posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&actions);
    qunsetenv("GIT_FLUSH");
    return seconds;
}

void BM_LoadAllAndLayout(benchmark::State &state)
{
    for (auto _ : state) {
        // git alone and ours back to back, so both see the same load on the machine.
        state.PauseTiming();
        figures.gitLogDevNull.push_back(gitLogToDevNull());
        state.ResumeTiming();
        const auto t0 = Clock::now();
        auto store = std::make_shared<const HistoryStore>(
            CommitService::loadHistory(repositoryPath(), std::nullopt, GitHistoryScope::allReferences));
        const auto t1 = Clock::now();
        const GitGraphLayout layout = GitGraphLayoutEngine::layout(store);
        const auto t2 = Clock::now();
        figures.commits = store->size();
        figures.lanes = layout.maximumLaneCount();
        figures.load.push_back(std::chrono::duration<double>(t1 - t0).count());
        figures.loadAndLayout.push_back(std::chrono::duration<double>(t2 - t0).count());
        state.SetIterationTime(figures.loadAndLayout.back());
        figures.pairRatios.push_back(figures.loadAndLayout.back() / figures.gitLogDevNull.back());
    }
}

// 500 interleaved lines of development, every fourth commit also merging its neighbour.
void BM_Layout1MSynthetic(benchmark::State &state)
{
    const uint32_t rows = 1000000;
    const uint32_t width = 500;
    std::vector<uint32_t> offsets{0};
    std::vector<uint32_t> parents;
    offsets.reserve(rows + 1);
    parents.reserve(rows + rows / 4);
    for (uint32_t r = 0; r < rows; ++r) {
        parents.push_back(r + width);
        if (r % 4 == 0)
            parents.push_back(r + width + 1);
        offsets.push_back(uint32_t(parents.size()));
    }
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const GitGraphLayout layout = GitGraphLayoutEngine::layoutNodes(rows, rows + width + 1, offsets, parents);
        figures.layout1M.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        state.SetIterationTime(figures.layout1M.back());
        state.counters["lanes"] = layout.maximumLaneCount();
        benchmark::DoNotOptimize(layout.segments(rows / 2, 50));
    }
}

void measureMemory()
{
    malloc_trim(0);
    const size_t before = heapInUse();
    {
        auto store = std::make_shared<const HistoryStore>(
            CommitService::loadHistory(repositoryPath(), std::nullopt, GitHistoryScope::allReferences));
        const GitGraphLayout layout = GitGraphLayoutEngine::layout(store);
        malloc_trim(0);
        const size_t after = heapInUse();
        figures.bytesPerCommit = double(after - before) / store->size();
        figures.storeBytesPerCommit = double(store->memoryUsage()) / store->size();
        figures.layoutBytesPerCommit = double(layout.memoryUsage()) / store->size();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!QFile::exists(repositoryPath() + QStringLiteral("/.bench-complete")))
        generateRepository(repositoryPath());

    // Warm the page cache and the pack before anything is timed.
    CommitService::loadHistory(repositoryPath(), 10, GitHistoryScope::allReferences);
    measureMemory();

    benchmark::RegisterBenchmark("getHistory_loadAll_plus_layout", BM_LoadAllAndLayout)
        ->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("layout_1M_synthetic_500_lanes", BM_Layout1MSynthetic)
        ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double git = best(figures.gitLogDevNull);
    const double ours = best(figures.loadAndLayout);
    std::printf("\nHistory of %d commits (%s), best of several runs, widest row %d lanes\n", figures.commits,
                qPrintable(repositoryPath()), figures.lanes);
    std::printf("  git log, our arguments, to /dev/null  %8.1f ms\n", git * 1000);
    std::printf("  getHistory (load all) + layout        %8.1f ms   (load %.1f ms, then layout %.1f ms)\n", ours * 1000,
                best(figures.load) * 1000, (ours - best(figures.load)) * 1000);
    std::vector<double> ratios = figures.pairRatios;
    std::sort(ratios.begin(), ratios.end());
    std::printf("  ratio ours / git to /dev/null         %8.3f   (goal <= 1.10; best against best)\n", ours / git);
    std::printf("  ratio per back-to-back pair           %8.3f median, %.3f best\n",
                ratios.empty() ? 0.0 : ratios[ratios.size() / 2], ratios.empty() ? 0.0 : ratios.front());
    std::printf("  layout, 1,000,000 synthetic, 500 lanes %7.1f ms   (goal < 1000 ms)\n", best(figures.layout1M) * 1000);
    std::printf("  memory per loaded commit (heap delta)  %7.0f B    (goal <= 400 B; store %.0f B + layout %.0f B)\n",
                figures.bytesPerCommit, figures.storeBytesPerCommit, figures.layoutBytesPerCommit);
    return 0;
}
