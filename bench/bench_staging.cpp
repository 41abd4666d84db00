// Stage all and unstage all against one git run over the same paths.
//
// The repository (25,000 tracked files in 1,000 folders; 10,000 of them modified and 10,000
// new files beside them) is built once and cached under /tmp. Each benchmark stages (or
// unstages) the first N changes in list order, half modified and half new files, through
// GitWorkspaceService::stagePaths / unstagePaths, and in the same iteration the same paths
// with one `git add` (or `git restore --staged`) reading them from a file. The index is put
// back between the two, outside the timing. Printed at the end: ours / one git run
// (goal <= 1.5).

#include "BenchSupport.h"
#include "Platform/Process.h"
#include "Services/Git/GitWorkspaceService.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using BenchSupport::median;
using BenchSupport::millisecondsOf;
using BenchSupport::writeFileOrDie;

const QString kRepo = QStringLiteral("/tmp/ravidiv-bench-staging-v1");
constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 25;
constexpr int kModified = 10000;
constexpr int kNew = 10000;

QString runOrDie(const QStringList &args)
{
    return BenchSupport::runGitOrDie(kRepo, args);
}

QString folderName(int folder)
{
    return QStringLiteral("dir%1").arg(folder, 4, 10, QLatin1Char('0'));
}

void buildRepository()
{
    if (!BenchSupport::startRepository(kRepo))
        return;
    for (int d = 0; d < kFolders; ++d) {
        QDir().mkpath(kRepo + u'/' + folderName(d));
        for (int f = 0; f < kFilesPerFolder; ++f)
            writeFileOrDie(kRepo + u'/' + folderName(d) + QStringLiteral("/file%1.txt").arg(f, 2, 10, QLatin1Char('0')),
                           "folder " + QByteArray::number(d) + " file " + QByteArray::number(f) + '\n');
    }
    runOrDie({QStringLiteral("add"), QStringLiteral("-A")});
    runOrDie({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("initial")});
    // Spread over every folder: the modified files and the new ones.
    for (int i = 0; i < kModified; ++i)
        writeFileOrDie(kRepo + u'/' + folderName(i % kFolders)
                           + QStringLiteral("/file%1.txt").arg(i / kFolders, 2, 10, QLatin1Char('0')),
                       "changed " + QByteArray::number(i) + '\n');
    for (int i = 0; i < kNew; ++i)
        writeFileOrDie(kRepo + u'/' + folderName(i % kFolders)
                           + QStringLiteral("/new%1.txt").arg(i / kFolders, 2, 10, QLatin1Char('0')),
                       "new " + QByteArray::number(i) + '\n');
    // Files written in the same second as the index stay "racily clean"; let them age.
    QThread::sleep(2);
    runOrDie({QStringLiteral("update-index"), QStringLiteral("-q"), QStringLiteral("--really-refresh")});
    BenchSupport::markReady(kRepo);
}

// The changes as the workbench lists them (folder by folder), the first `count` of them,
// half modified files and half new ones.
QStringList changedPaths(int count)
{
    QStringList modified;
    QStringList added;
    for (int i = 0; i < kModified; ++i)
        modified << folderName(i % kFolders) + QStringLiteral("/file%1.txt").arg(i / kFolders, 2, 10, QLatin1Char('0'));
    for (int i = 0; i < kNew; ++i)
        added << folderName(i % kFolders) + QStringLiteral("/new%1.txt").arg(i / kFolders, 2, 10, QLatin1Char('0'));
    std::sort(modified.begin(), modified.end());
    std::sort(added.begin(), added.end());
    QStringList paths = modified.mid(0, count / 2) + added.mid(0, count - count / 2);
    std::sort(paths.begin(), paths.end());
    return paths;
}

void resetIndex()
{
    runOrDie({QStringLiteral("reset"), QStringLiteral("-q")});
}

// One git run over every path, read from a NUL-separated file written beforehand.
class OneRun
{
public:
    explicit OneRun(const QStringList &paths)
    {
        m_file.open();
        for (const QString &path : paths) {
            m_file.write(path.toUtf8());
            m_file.write("", 1);
        }
        m_file.flush();
    }
    void run(const QStringList &command) const
    {
        runOrDie(QStringList{QStringLiteral("--literal-pathspecs")} + command
                 + QStringList{QStringLiteral("--pathspec-from-file=") + m_file.fileName(),
                               QStringLiteral("--pathspec-file-nul")});
    }

private:
    mutable QTemporaryFile m_file;
};

void report(benchmark::State &state, const std::vector<double> &ours, const std::vector<double> &git)
{
    state.counters["ours_ms"] = median(ours);
    state.counters["git_ms"] = median(git);
    state.counters["ratio"] = median(ours) / median(git);
}

void BM_StageAll(benchmark::State &state)
{
    const QStringList paths = changedPaths(int(state.range(0)));
    const OneRun git(paths);
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        resetIndex();
        ours.push_back(millisecondsOf([&] { GitWorkspaceService::stagePaths(paths, kRepo); }));
        resetIndex();
        theirs.push_back(millisecondsOf([&] { git.run({QStringLiteral("add")}); }));
        state.SetIterationTime(ours.back() / 1000.0);
    }
    resetIndex();
    report(state, ours, theirs);
}

void BM_UnstageAll(benchmark::State &state)
{
    const QStringList paths = changedPaths(int(state.range(0)));
    const OneRun git(paths);
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        git.run({QStringLiteral("add")});
        ours.push_back(millisecondsOf([&] { GitWorkspaceService::unstagePaths(paths, kRepo); }));
        git.run({QStringLiteral("add")});
        theirs.push_back(millisecondsOf([&] { git.run({QStringLiteral("restore"), QStringLiteral("--staged")}); }));
        state.SetIterationTime(ours.back() / 1000.0);
    }
    resetIndex();
    report(state, ours, theirs);
}

constexpr int kIterations = 3;
BENCHMARK(BM_StageAll)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kIterations);
BENCHMARK(BM_UnstageAll)
    ->Arg(3000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kIterations);

} // namespace

int main(int argc, char **argv)
{
    buildRepository();
    benchmark::Initialize(&argc, argv);
    BenchSupport::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nmedians (goal: ours / one git run over the same paths <= 1.5)\n");
    for (const std::string &name : reporter.names) {
        const double ratio = reporter.counter(name + ".ratio");
        std::printf("%-20s ours %8.1f ms, one git run %8.1f ms, ratio %.2f %s\n", name.c_str(),
                    reporter.counter(name + ".ours_ms"), reporter.counter(name + ".git_ms"), ratio,
                    ratio <= 1.5 ? "(goal met)" : "(goal missed)");
    }
    benchmark::Shutdown();
    return 0;
}
