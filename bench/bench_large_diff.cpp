// The workbench diff of a file too large to show, against git producing that diff.
//
// A 200 MB generated log, untracked and (in a second repository) modified after being
// committed. Ours stops at the diff limits and reports the size; git writes the whole diff.
// git's output is thrown away as it comes, so the peak memory printed at the end is ours.
// Printed at the end: ours / git ratios (goal <= 1: never slower than git writing the diff)
// and this process's peak memory (goal: well under the file's 200 MB).

#include "BenchSupport.h"
#include "Models/WorkingTreeChange.h"
#include "Platform/GitCommandRunner.h"
#include "Services/Git/GitWorkspaceService.h"

#include <benchmark/benchmark.h>

#include <QDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

using BenchSupport::median;
using BenchSupport::millisecondsOf;

const QString kRepo = QStringLiteral("/tmp/ravidiv-bench-large-diff-v1");
constexpr qint64 kFileBytes = 200LL * 1024 * 1024;

QByteArray generatedLog(char variant)
{
    QByteArray line =
        "2024-01-01T00:00:00Z worker-" + QByteArray(1, variant) + " processed request with a payload of some length\n";
    return line.repeated(kFileBytes / line.size());
}

void buildRepository()
{
    if (!BenchSupport::startRepository(kRepo))
        return;
    BenchSupport::writeFileOrDie(kRepo + QStringLiteral("/tracked.log"), generatedLog('a'));
    BenchSupport::runGitOrDie(kRepo, {QStringLiteral("add"), QStringLiteral("tracked.log")});
    BenchSupport::runGitOrDie(
        kRepo, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("log")});
    BenchSupport::writeFileOrDie(kRepo + QStringLiteral("/tracked.log"), generatedLog('b'));
    BenchSupport::writeFileOrDie(kRepo + QStringLiteral("/untracked.log"), generatedLog('c'));
    BenchSupport::markReady(kRepo);
}

WorkingTreeChange changeOf(const QString &path, FileStatus status)
{
    WorkingTreeChange change;
    change.path = path;
    change.status = status;
    change.area = WorkingTreeArea::unstaged;
    return change;
}

void gitDiff(const QStringList &arguments)
{
    GitCommand command = GitWorkspaceService::gitCommand(arguments, kRepo, {0, 1});
    command.onStandardOutputChunk = [](QByteArrayView) {};
    GitCommandRunner::shared().run(command);
}

void run(benchmark::State &state, const WorkingTreeChange &change, const QStringList &gitArguments)
{
    std::vector<double> ours, git;
    for (auto _ : state) {
        ours.push_back(millisecondsOf([&] {
            const FileDiff diff = GitWorkspaceService::fileDiff(change, kRepo);
            benchmark::DoNotOptimize(diff.omittedFileSize);
        }));
        git.push_back(millisecondsOf([&] { gitDiff(gitArguments); }));
        state.SetIterationTime(ours.back() / 1000.0);
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["git_ms"] = median(git);
    state.counters["ratio"] = median(ours) / median(git);
}

void BM_UntrackedLargeFile(benchmark::State &state)
{
    run(state, changeOf(QStringLiteral("untracked.log"), FileStatus::untracked),
        {QStringLiteral("diff"), QStringLiteral("--no-index"), QStringLiteral("--"), QStringLiteral("/dev/null"),
         QStringLiteral("untracked.log")});
}

void BM_ModifiedLargeFile(benchmark::State &state)
{
    run(state, changeOf(QStringLiteral("tracked.log"), FileStatus::modified),
        {QStringLiteral("diff"), QStringLiteral("--"), QStringLiteral("tracked.log")});
}

BENCHMARK(BM_UntrackedLargeFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ModifiedLargeFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    buildRepository();
    benchmark::Initialize(&argc, argv);
    BenchSupport::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nmedians (goal: ours / git writing the whole diff <= 1)\n");
    for (const std::string &name : reporter.names) {
        const double ratio = reporter.counter(name + ".ratio");
        std::printf("%-24s ours %8.1f ms, git %8.1f ms, ratio %.3f %s\n", name.c_str(),
                    reporter.counter(name + ".ours_ms"), reporter.counter(name + ".git_ms"), ratio,
                    ratio <= 1 ? "(goal met)" : "(goal missed)");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory of this process: %.0f MB (file: %lld MB)\n", double(usage.ru_maxrss) / 1024,
                kFileBytes >> 20);
    benchmark::Shutdown();
    return 0;
}
