// History loading and commit-graph layout against git's own time, on a generated
// repository of 200,000 commits (about 200 branches, a quarter of the commits merges).
// The repository is built once with git fast-import and kept under /tmp between runs. A
// made-up log of commits whose hashes share a long prefix is read too, against spread hashes.
//
//   build/bench/bench_history            (RAVIDIV_BENCH_COMMITS=N for another size)

#include "BenchHistoryRepository.h"
#include "Services/Git/GitGraphLayoutEngine.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using namespace BenchHistoryRepository;
using Clock = std::chrono::steady_clock;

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

// A log as git prints it for `rows` commits in one chain. Shared: every hash is the same 34
// digits followed by the row number, as in made-up or imported histories; otherwise the
// digits are spread as real hashes are.
QByteArray chainLog(int rows, bool sharedPrefix)
{
    const auto hashOf = [sharedPrefix](uint64_t n) {
        if (sharedPrefix)
            return QByteArray(34, 'e') + QByteArray::number(qulonglong(n), 16).rightJustified(6, '0');
        uint64_t x = n + 1;
        QByteArray out;
        while (out.size() < 40) {
            x ^= x >> 12, x ^= x << 25, x ^= x >> 27;
            out += QByteArray::number(qulonglong(x * 0x2545f4914f6cdd1dULL), 16).rightJustified(16, '0');
        }
        return out.left(40);
    };
    QByteArray text;
    text.reserve(qsizetype(rows) * 130);
    for (int n = 0; n < rows; ++n)
        text += hashOf(n) + '\x1f' + hashOf(n).left(12)
            + "\x1f"
              "subject\x1f"
              "Ann\x1f"
              "ann@example.com\x1f"
              "1700000000\x1f"
            + hashOf(n + 1) + '\x1e' + '\n';
    return text;
}

double parseTime(const QByteArray &text, int rows)
{
    const auto t0 = Clock::now();
    HistoryStore::Parser parser;
    parser.feed(text);
    const HistoryStore store = parser.finish();
    if (store.size() != rows)
        qFatal("read %d of %d commits", store.size(), rows);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The same parse of hashes sharing a long prefix and of spread hashes, at two lengths: the
// ratio stays near 1 and the time per row stays flat when the lookup does not scan.
struct SharedPrefixFigures
{
    int rows = 0;
    std::vector<double> shared, spread, pairRatios;
};
std::vector<SharedPrefixFigures> sharedPrefixFigures;

void BM_SharedHashPrefixes(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QByteArray shared = chainLog(rows, true);
    const QByteArray spread = chainLog(rows, false);
    SharedPrefixFigures f;
    f.rows = rows;
    for (auto _ : state) {
        f.spread.push_back(parseTime(spread, rows));
        f.shared.push_back(parseTime(shared, rows));
        f.pairRatios.push_back(f.shared.back() / f.spread.back());
        state.SetIterationTime(f.shared.back());
    }
    sharedPrefixFigures.push_back(f);
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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
    ensureRepository();

    // Warm the page cache and the pack before anything is timed.
    CommitService::loadHistory(repositoryPath(), 10, GitHistoryScope::allReferences);
    measureMemory();

    benchmark::RegisterBenchmark("getHistory_loadAll_plus_layout", BM_LoadAllAndLayout)
        ->UseManualTime()
        ->Iterations(7)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("layout_1M_synthetic_500_lanes", BM_Layout1MSynthetic)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("parse_shared_hash_prefixes", BM_SharedHashPrefixes)
        ->Arg(20000)
        ->Arg(80000)
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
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
    std::printf("  layout, 1,000,000 synthetic, 500 lanes %7.1f ms   (goal < 1000 ms)\n",
                best(figures.layout1M) * 1000);
    std::printf("  memory per loaded commit (heap delta)  %7.0f B    (goal <= 400 B; store %.0f B + layout %.0f B)\n",
                figures.bytesPerCommit, figures.storeBytesPerCommit, figures.layoutBytesPerCommit);
    for (const SharedPrefixFigures &f : sharedPrefixFigures) {
        std::printf("  %6d commits sharing a 34-digit hash prefix %7.1f ms (%.2f us a row), spread hashes %.1f ms;"
                    " ratio per pair %.2f median (goal <= 1.5)\n",
                    f.rows, median(f.shared) * 1000, median(f.shared) * 1e6 / f.rows, median(f.spread) * 1000,
                    median(f.pairRatios));
    }
    return 0;
}
