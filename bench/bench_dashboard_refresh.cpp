// The home board's refresh over 200 generated repositories (changes, conflicts, ahead and
// behind an upstream), one of them hung: a repository-local fsmonitor hook that sleeps
// makes its `git status` wait until the 10-second time-out.
//
// - local refresh: the view model's refresh until the 199 answering repositories are on
//   the board, against a bare driver running the same three git commands per repository
//   with the same number of children at once (the service's bound);
// - peak concurrent git children and launch failures;
// - the longest GUI stall (a 16 ms heartbeat, and the longest single event in CPU time);
// - the time until a second window shows the cached board;
// - the saves: how many, bytes written.
#include "Models/RepositoryDashboard.h"
#include "Platform/GitCommand.h"
#include "Platform/GitCommandRunner.h"
#include "Platform/Process.h"
#include "Platform/UserDefaults.h"
#include "Utilities/RepositoryDashboardCache.h"
#include "Utilities/SettingsKeys.h"
#include "ViewModels/RepositoryDashboardViewModel.h"

#include "BenchGuiTiming.h"
#include "BenchSupport.h"

#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// Index 0 is the hung repository, so 199 of the 200 answer.
constexpr int kRepositories = 200;
const QString kRoot = QStringLiteral("/tmp/ravidiv-bench-dashboard");

// Pads the index to three digits: index 7 gives ".../r007".
QString repositoryPath(int index)
{
    return kRoot + QStringLiteral("/r%1").arg(index, 3, 10, QLatin1Char('0'));
}

void commit(const QString &repository, const QString &file, const QByteArray &content, const QString &message)
{
    BenchSupport::writeFileOrDie(repository + u'/' + file, content);
    BenchSupport::runGitOrDie(repository, {QStringLiteral("add"), file});
    BenchSupport::runGitOrDie(repository,
                              {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message});
}

// Repository i: a history on main tracking the local branch "base"; every 4th is 2 ahead,
// every 4th + 1 is 3 behind, every 5th has changes, every 11th a merge conflict; r000 is hung.
void buildRepository(int index)
{
    // Already built repositories are skipped, so only missing ones are created.
    const QString repository = repositoryPath(index);
    if (!BenchSupport::startRepository(repository))
        return;
    const auto git = [&](const QStringList &arguments) { BenchSupport::runGitOrDie(repository, arguments); };
    // Commits c0..c3 on main; "base" is then created at c3.
    for (int n = 0; n < 4; ++n)
        commit(repository, QStringLiteral("file%1.txt").arg(n), QByteArray::number(n) + '\n',
               QStringLiteral("c%1").arg(n));
    git({QStringLiteral("branch"), QStringLiteral("base")});
    // Every 4th + 1 repository moves main back to c0, leaving base 3 commits ahead. Every 4th adds
    // two commits, leaving main 2 ahead. Index 5 ends 3 behind; index 8 ends 2 ahead; index 6 is
    // even with base.
    if (index % 4 == 1) {
        git({QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), QStringLiteral("HEAD~3")});
    } else if (index % 4 == 0) {
        commit(repository, QStringLiteral("ahead.txt"), "1\n", QStringLiteral("ahead 1"));
        commit(repository, QStringLiteral("ahead.txt"), "2\n", QStringLiteral("ahead 2"));
    }
    // The upstream is set after main has moved, so `HEAD...@{upstream}` counts against base.
    git({QStringLiteral("branch"), QStringLiteral("--set-upstream-to=base"), QStringLiteral("main")});
    // Every 11th repository commits different content to conflict.txt on "theirs" and on main,
    // then merges. The merge runs with GIT_CONFIG_GLOBAL set to /dev/null, so global settings do
    // not change its result, and its failing outcome is ignored.
    if (index % 11 == 0) {
        git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("theirs")});
        commit(repository, QStringLiteral("conflict.txt"), "theirs\n", QStringLiteral("theirs"));
        git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
        commit(repository, QStringLiteral("conflict.txt"), "ours\n", QStringLiteral("ours"));
        Process::Request merge = GitCommand({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("theirs")},
                                            repository, GitCommand::Profile::workspace)
                                     .request();
        merge.environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
        Process::run(merge); // conflicts by design
    }
    // Every 5th repository gets a modified tracked file and an untracked one.
    if (index % 5 == 0) {
        BenchSupport::writeFileOrDie(repository + QStringLiteral("/file1.txt"), "changed\n");
        BenchSupport::writeFileOrDie(repository + QStringLiteral("/untracked.txt"), "new\n");
    }
    // Only r000 gets the hook. Its 60-second sleep runs on each `git status` through
    // core.fsmonitor, so the 10-second time-out ends that command first. The file is made
    // executable for its owner so git can run it.
    if (index == 0) {
        const QString hook = repository + QStringLiteral("/.git/slow-fsmonitor");
        BenchSupport::writeFileOrDie(hook, "#!/bin/sh\nsleep 60\n");
        QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        git({QStringLiteral("config"), QStringLiteral("core.fsmonitor"), hook});
    }
    BenchSupport::markReady(repository);
}

// Each repository was last accessed one minute before the previous one, so r000 is the most
// recent. Names are unpadded ("r7") while paths are padded.
QList<Repository> repositories()
{
    QList<Repository> list;
    for (int index = 0; index < kRepositories; ++index) {
        Repository repository{.path = repositoryPath(index), .name = QStringLiteral("r%1").arg(index)};
        repository.lastAccessed = QDateTime::currentDateTimeUtc().addSecs(-index * 60);
        list.append(repository);
    }
    return list;
}

// The real runner, counting the children that run at once and the launches that failed.
class CountingRunner : public GitCommandRunner
{
public:
    // Raises `peak` to the new running count when it is higher. compare_exchange_weak reloads
    // `seen` on failure, so the loop ends once peak is at least `now`. A launch that throws, or
    // that returns launchFailed, counts as a failure. The throwing path also lowers `running`
    // before rethrowing.
    GitCommandResult run(const GitCommand &command) override
    {
        const int now = ++running;
        int seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        GitCommandResult result;
        try {
            result = GitCommandRunner::run(command);
        } catch (...) {
            --running;
            ++launchFailures;
            throw;
        }
        --running;
        if (result.outcome == Process::Outcome::launchFailed)
            ++launchFailures;
        return result;
    }
    // Atomic so calls on several threads can count without a lock.
    std::atomic_int running{0};
    std::atomic_int peak{0};
    std::atomic_int launchFailures{0};
};

// Counts saves and what they wrote.
class CountingCache : public RepositoryDashboardCache
{
public:
    // Keeps the defaults to read back what each save stored.
    CountingCache(UserDefaults &defaults)
        : RepositoryDashboardCache(defaults)
        , m_defaults(defaults)
    {
    }
    // After each save, the stored value's size is added, so `bytes` is the sum over all saves. A
    // missing value adds 0.
    void save(const RepositoryDashboardSnapshot &snapshot) override
    {
        RepositoryDashboardCache::save(snapshot);
        ++saves;
        bytes += m_defaults.data(SettingsKeys::repositoryDashboardSnapshot).value_or(QByteArray()).size();
    }
    std::atomic_int saves{0};
    std::atomic<qint64> bytes{0};

private:
    UserDefaults &m_defaults;
};

struct DriverRun
{
    // Time until the worker that answered the 199th non-hung repository recorded it.
    double answeringMs = 0; // the 199 that answer
    double allMs = 0;
    // The same heartbeat on a GUI thread with nothing to do while the driver runs: what the
    // machine's load alone costs.
    double idleGapMs = 0;
};

// The same three reads per repository, `bound` repositories at a time, on plain threads.
DriverRun runDriver(const QList<Repository> &list, int bound)
{
    // Workers claim repositories through this shared counter. Each value of next++ is handed out
    // once, so no repository is read twice.
    std::atomic_int next{0};
    std::atomic_int answered{0};
    QElapsedTimer timer;
    timer.start();
    std::atomic<qint64> answeringNs{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < bound; ++w) {
        workers.emplace_back([&] {
            for (int index = next++; index < list.size(); index = next++) {
                for (const QStringList &arguments :
                     {QStringList{QStringLiteral("status"), QStringLiteral("--porcelain=v1")},
                      QStringList{QStringLiteral("rev-list"), QStringLiteral("--left-right"), QStringLiteral("--count"),
                                  QStringLiteral("HEAD...@{upstream}")},
                      QStringList{QStringLiteral("branch"), QStringLiteral("--show-current")}}) {
                    GitCommand command(arguments, list.at(index).path);
                    // Ten seconds, the same time-out that stops r000's status.
                    command.timeoutSeconds = 10;
                    Process::run(command.request());
                }
                // r000 is left out of the count. The worker whose increment reaches list.size() -
                // 1 (199) records the time.
                if (index != 0 && ++answered == list.size() - 1)
                    answeringNs = timer.nsecsElapsed();
            }
        });
    }
    BenchGuiTiming::Heartbeat heartbeat(16);
    heartbeat.start();
    std::atomic_int finished{0};
    // The joins happen off the GUI thread, so the GUI thread keeps spinning its event loop and the
    // heartbeat measures load alone.
    std::thread watcher([&] {
        for (std::thread &worker : workers)
            worker.join();
        finished = 1;
    });
    BenchGuiTiming::spinUntil([&] { return finished.load() == 1; });
    watcher.join();
    const double allMs = double(timer.nsecsElapsed()) / 1e6;
    return {double(answeringNs.load()) / 1e6, allMs, heartbeat.stop()};
}

struct ModelRun
{
    double answeringMs = 0;
    double allMs = 0;
    double longestGapMs = 0;
    double longestEventMs = 0;
    int peak = 0;
    int launchFailures = 0;
    int saves = 0;
    qint64 bytes = 0;
};

// Each run gets a new temporary defaults file, so the cache starts empty and saves from earlier
// rounds do not carry over.
ModelRun runModel(const QList<Repository> &list)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    CountingRunner runner;
    auto cache = std::make_shared<CountingCache>(defaults);
    RepositoryDashboardViewModel::Dependencies dependencies;
    dependencies.defaults = &defaults;
    dependencies.gitRunner = &runner;
    dependencies.cache = cache;
    ModelRun run;
    {
        RepositoryDashboardViewModel model(std::move(dependencies));
        int merges = 0;
        QObject::connect(&model, &RepositoryDashboardViewModel::snapshotChanged, [&] { ++merges; });
        BenchGuiTiming::Heartbeat heartbeat(16);
        BenchGuiTiming::TimedApplication::instance()->resetLongestEvent();
        heartbeat.start();
        QElapsedTimer timer;
        timer.start();
        QFuture<void> refresh = model.refresh(list);
        // Takes 199 snapshotChanged signals as the point where the answering repositories are on
        // the board, then waits on for the hung one's time-out.
        BenchGuiTiming::spinUntil([&] { return merges >= list.size() - 1; });
        run.answeringMs = double(timer.nsecsElapsed()) / 1e6;
        BenchGuiTiming::spinUntil([&] { return refresh.isFinished(); });
        run.allMs = double(timer.nsecsElapsed()) / 1e6;
        run.longestGapMs = heartbeat.stop();
        run.longestEventMs = BenchGuiTiming::TimedApplication::instance()->longestEvent();
    }
    // Waits for the writer thread before the temporary folder is removed at return.
    defaults.flush();
    run.peak = runner.peak.load();
    run.launchFailures = runner.launchFailures.load();
    run.saves = cache->saves.load();
    run.bytes = cache->bytes.load();
    return run;
}

// A second window on defaults that hold the board: the time until it shows it.
double cachedBoardMs(const QList<Repository> &list)
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.ini")));
    {
        RepositoryDashboardViewModel::Dependencies dependencies;
        dependencies.defaults = &defaults;
        RepositoryDashboardViewModel first(std::move(dependencies));
        QFuture<void> refresh = first.refresh(list);
        BenchGuiTiming::spinUntil([&] { return first.snapshot().summaries.size() == list.size() - 1; });
    }
    RepositoryDashboardViewModel::Dependencies dependencies;
    dependencies.defaults = &defaults;
    // The second window uses the same defaults. The time runs from its refresh call to its first
    // snapshotChanged, and a board short of 199 summaries is reported.
    RepositoryDashboardViewModel second(std::move(dependencies));
    bool shown = false;
    QObject::connect(&second, &RepositoryDashboardViewModel::snapshotChanged, [&] { shown = true; });
    QElapsedTimer timer;
    timer.start();
    QFuture<void> refresh = second.refresh(list);
    BenchGuiTiming::spinUntil([&] { return shown; });
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (second.snapshot().summaries.size() < list.size() - 1)
        std::fprintf(stderr, "the cached board was not the whole board\n");
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    // With neither variable set, Qt uses the offscreen platform, so the bench runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchGuiTiming::TimedApplication app(argc, argv);
    for (int index = 0; index < kRepositories; ++index)
        buildRepository(index);
    const QList<Repository> list = repositories();
    // The driver uses this many workers, the same bound as the service.
    const int bound = QThread::idealThreadCount();

    std::vector<double> driverAnswering, modelAnswering, driverAll, modelAll, gaps, idleGaps, events;
    ModelRun last;
    // Three rounds, each running the driver and then the model, so the medians below are the
    // middle of three values.
    for (int round = 0; round < 3; ++round) {
        const DriverRun driver = runDriver(list, bound);
        const ModelRun model = runModel(list);
        driverAnswering.push_back(driver.answeringMs);
        driverAll.push_back(driver.allMs);
        modelAnswering.push_back(model.answeringMs);
        modelAll.push_back(model.allMs);
        gaps.push_back(model.longestGapMs);
        idleGaps.push_back(driver.idleGapMs);
        events.push_back(model.longestEventMs);
        std::printf("round %d: driver %.0f ms (all %.0f, idle GUI gap %.1f ms), refresh %.0f ms (all %.0f); longest "
                    "gap %.1f ms, longest event %.1f ms; peak children %d, launch failures %d; %d saves, %lld bytes\n",
                    round + 1, driver.answeringMs, driver.allMs, driver.idleGapMs, model.answeringMs, model.allMs,
                    model.longestGapMs, model.longestEventMs, model.peak, model.launchFailures, model.saves,
                    qlonglong(model.bytes));
        last = model;
    }
    const double driverMs = BenchSupport::median(driverAnswering);
    const double modelMs = BenchSupport::median(modelAnswering);
    std::printf("ratio local refresh of the 199 answering repositories / bare driver at %d children: %.2f (%.0f ms, "
                "%.0f ms, medians)\n",
                bound, modelMs / driverMs, modelMs, driverMs);
    std::printf("with the hung repository's 10 s time-out: refresh %.0f ms, driver %.0f ms (medians)\n",
                BenchSupport::median(modelAll), BenchSupport::median(driverAll));
    // The worst round of each measure is shown, not a median.
    std::printf("longest GUI stall (16 ms heartbeat): %.1f ms worst of 3, against %.1f ms on an idle GUI thread while "
                "the driver runs; longest single event %.1f ms CPU\n",
                *std::max_element(gaps.begin(), gaps.end()), *std::max_element(idleGaps.begin(), idleGaps.end()),
                *std::max_element(events.begin(), events.end()));
    std::printf("cached board shown by a second window after %.1f ms\n", cachedBoardMs(list));
    return 0;
}
