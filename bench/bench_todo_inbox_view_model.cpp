// What a window's to-do inbox does on the GUI thread with a stored inbox of 5,000 actions from
// 50 repositories and 1,000 dismissals: the restore at the start of a refresh (decode, keep
// the known repositories, drop the dismissed, reconcile the selection), the dismissal filter
// alone against testing each action with its own read of the dismissals (what each test cost
// before), a filter write (each reconciles the selection), and the longest GUI stall over a
// whole refresh whose service answers at once. Baselines in the same run: decoding the stored
// bytes alone, and one plain pass over the actions.
#include "Models/JsonCoding.h"
#include "Platform/UserDefaults.h"
#include "Services/TodoInbox/TodoInboxService.h"
#include "Utilities/HostingPreferenceStore.h"
#include "Utilities/SettingsKeys.h"
#include "Utilities/TodoInboxCache.h"
#include "Utilities/TodoInboxDismissalStore.h"
#include "ViewModels/TodoInboxViewModel.h"

#include "BenchGuiTiming.h"
#include "BenchTodoInboxActions.h"
#include "RatioReporter.h"

#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kDismissals = 1000;

QString defaultsPath()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("defaults.ini"));
}

UserDefaults &defaults()
{
    static UserDefaults value(defaultsPath());
    return value;
}

// The stored inbox and every fifth action dismissed (half of them updated since).
void prepareStore(UserDefaults &store)
{
    TodoInboxCache(store).save(BenchTodoInbox::snapshot());
    TodoInboxDismissalStore::Dismissals dismissals;
    const QList<TodoInboxAction> &actions = BenchTodoInbox::actions();
    for (int i = 0; i < kDismissals; ++i) {
        const TodoInboxAction &action = actions.at(i * 5);
        dismissals.insert(action.id, action.updatedAt.addSecs(i % 2 ? 60 : -60));
    }
    TodoInboxDismissalStore(store).save(dismissals);
}

std::unique_ptr<TodoInboxViewModel> viewModel(UserDefaults &store)
{
    TodoInboxViewModel::Dependencies dependencies;
    dependencies.defaults = &store;
    dependencies.service = std::make_shared<BenchTodoInbox::ReadyService>(store);
    return std::make_unique<TodoInboxViewModel>(std::move(dependencies));
}

void restore(benchmark::State &state, UserDefaults &store)
{
    qsizetype shown = 0;
    for (auto _ : state) {
        std::unique_ptr<TodoInboxViewModel> inbox = viewModel(store);
        // The restore runs before refresh() returns; the load after it is dropped with the view model.
        inbox->refresh(BenchTodoInbox::repositories());
        shown = inbox->snapshot().actions.size();
        state.PauseTiming();
        inbox.reset();
        state.ResumeTiming();
    }
    state.counters["shown"] = double(shown);
}

void decodeAlone(benchmark::State &state, UserDefaults &store)
{
    const QByteArray bytes = *store.data(SettingsKeys::todoInboxSnapshot);
    for (auto _ : state) {
        const TodoInboxSnapshot snapshot = JsonCoding::decode(bytes, TodoInboxSnapshot::read);
        benchmark::DoNotOptimize(snapshot.actions.size());
    }
}

void dismissalFilter(benchmark::State &state, UserDefaults &store)
{
    const TodoInboxDismissalStore dismissals(store);
    for (auto _ : state)
        benchmark::DoNotOptimize(dismissals.withoutDismissed(BenchTodoInbox::actions()).size());
}

void dismissalTestPerAction(benchmark::State &state, UserDefaults &store)
{
    const TodoInboxDismissalStore dismissals(store);
    for (auto _ : state) {
        qsizetype kept = 0;
        for (const TodoInboxAction &action : BenchTodoInbox::actions())
            kept += dismissals.isDismissed(action) ? 0 : 1;
        benchmark::DoNotOptimize(kept);
    }
}

void filterWrite(benchmark::State &state, UserDefaults &store)
{
    std::unique_ptr<TodoInboxViewModel> inbox = viewModel(store);
    QFuture<void> refreshed = inbox->refresh(BenchTodoInbox::repositories());
    BenchGuiTiming::spinUntil([&] { return refreshed.isFinished(); });
    // The selection is the last GitHub action, so each reconcile walks the whole inbox.
    const QList<TodoInboxAction> &actions = BenchTodoInbox::actions();
    const auto last = std::find_if(actions.crbegin(), actions.crend(), [](const TodoInboxAction &action) {
        return action.platform == HostingPlatform::github;
    });
    inbox->setSelectedActionID(last->id);
    int step = 0;
    for (auto _ : state)
        inbox->setSelectedPlatform(++step % 2 ? std::nullopt : std::optional<HostingPlatform>(HostingPlatform::github));
    if (inbox->selectedActionID() != last->id)
        state.SkipWithError("the selection moved");
}

void plainPass(benchmark::State &state, UserDefaults &)
{
    const QString wanted = BenchTodoInbox::actions().last().id;
    for (auto _ : state) {
        const auto found = std::count_if(BenchTodoInbox::actions().cbegin(), BenchTodoInbox::actions().cend(),
                                         [&](const TodoInboxAction &action) { return action.id == wanted; });
        benchmark::DoNotOptimize(found);
    }
}

// The longest gap of a 1 ms timer over whole refreshes (restore, load, dismissals, save
// queued on the pool), against the same timer on an idle GUI thread for as long.
void reportStall(UserDefaults &store)
{
    std::vector<double> stalls;
    std::vector<double> idle;
    std::vector<double> events;
    for (int run = 0; run < 5; ++run) {
        std::unique_ptr<TodoInboxViewModel> inbox = viewModel(store);
        BenchGuiTiming::Heartbeat heartbeat;
        BenchGuiTiming::TimedApplication::instance()->resetLongestEvent();
        const auto t0 = BenchGuiTiming::Clock::now();
        heartbeat.start();
        QFuture<void> refreshed = inbox->refresh(BenchTodoInbox::repositories());
        BenchGuiTiming::spinUntil([&] { return refreshed.isFinished(); });
        stalls.push_back(heartbeat.stop());
        events.push_back(BenchGuiTiming::TimedApplication::instance()->longestEvent());
        const double took = BenchGuiTiming::msSince(t0);
        inbox.reset();

        BenchGuiTiming::Heartbeat quiet;
        quiet.start();
        const auto q0 = BenchGuiTiming::Clock::now();
        BenchGuiTiming::spinUntil([&] { return BenchGuiTiming::msSince(q0) >= took; });
        idle.push_back(quiet.stop());
    }
    std::printf("refresh with a stored inbox of %d actions and %d dismissals: longest GUI stall %.1f ms median "
                "(idle GUI thread: %.1f ms), longest event %.1f ms of GUI-thread CPU\n",
                BenchTodoInbox::kActions, kDismissals, BenchGuiTiming::median(stalls), BenchGuiTiming::median(idle),
                BenchGuiTiming::median(events));
}

} // namespace

int main(int argc, char **argv)
{
    return BenchGuiTiming::runBenchOrDemo(
        argc, argv,
        [&] {
            UserDefaults &store = defaults();
            prepareStore(store);
            benchmark::RegisterBenchmark("restore", restore, std::ref(store))
                ->Repetitions(5)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark("decodeAlone", decodeAlone, std::ref(store))
                ->Repetitions(5)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark("dismissalFilter", dismissalFilter, std::ref(store))
                ->Repetitions(5)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark("dismissalTestPerAction", dismissalTestPerAction, std::ref(store))
                ->Repetitions(3)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark("filterWrite", filterWrite, std::ref(store))
                ->Repetitions(5)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark("plainPass", plainPass, std::ref(store))
                ->Repetitions(5)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            RatioReporter reporter;
            runBenchmarks(argc, argv, reporter);
            reporter.printRatio("restore / decode alone", "restore", "decodeAlone");
            reporter.printRatio("dismissal filter, one read per test / one read per list", "dismissalTestPerAction",
                                "dismissalFilter");
            reporter.printRatio("filter write with its reconcile / one plain pass", "filterWrite", "plainPass");
            reportStall(store);
            store.flush();
            return 0;
        },
        [] { return 0; });
}
