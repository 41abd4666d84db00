// Cost of keeping the dashboard board in the user defaults: a snapshot of 200 repositories
// and 2,000 cards (BenchDashboardBoard) encoded and saved, and loaded back for the same repositories, against
// QJsonDocument alone parsing and writing the same bytes. Both sides are GUI-thread time:
// UserDefaults writes the file on a writer thread of its own, timed apart with flush().
#include "Models/JsonCoding.h"
#include "Platform/UserDefaults.h"
#include "Utilities/RepositoryDashboardCache.h"
#include "Utilities/SettingsKeys.h"

#include "BenchDashboardBoard.h"
#include "RatioReporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

using BenchDashboardBoard::board;

QString defaultsPath()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("defaults.ini"));
}

void saveSnapshot(benchmark::State &state)
{
    UserDefaults defaults(defaultsPath());
    RepositoryDashboardCache cache(defaults);
    RepositoryDashboardSnapshot snapshot = board().snapshot;
    for (auto _ : state) {
        // Each save differs, as each merge does, so the store never skips an unchanged value.
        snapshot.refreshedAt = snapshot.refreshedAt->addSecs(1);
        cache.save(snapshot);
    }
    state.counters["bytes"] = double(defaults.data(SettingsKeys::repositoryDashboardSnapshot)->size());
    defaults.flush();
}

// The encoding alone, without the store.
void encodeSnapshot(benchmark::State &state)
{
    for (auto _ : state) {
        const QByteArray text = JsonCoding::compact(board().snapshot.toJson());
        benchmark::DoNotOptimize(text.size());
    }
}

void loadSnapshot(benchmark::State &state)
{
    UserDefaults defaults(defaultsPath());
    RepositoryDashboardCache cache(defaults);
    cache.save(board().snapshot);
    for (auto _ : state) {
        const std::optional<RepositoryDashboardSnapshot> loaded = cache.load(board().repositories);
        if (!loaded || loaded->items.size() != board().snapshot.items.size())
            state.SkipWithError("the board did not come back");
    }
    defaults.flush();
}

// The same bytes through QJsonDocument alone: parsed and written compact.
void documentRoundTrip(benchmark::State &state)
{
    const QByteArray text = JsonCoding::compact(board().snapshot.toJson());
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(text);
        const QByteArray back = document.toJson(QJsonDocument::Compact);
        if (back.size() != text.size())
            state.SkipWithError("document changed the text");
        benchmark::DoNotOptimize(back.size());
    }
}

BENCHMARK(saveSnapshot)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(encodeSnapshot)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(loadSnapshot)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(documentRoundTrip)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the writer thread spends on one save, apart from the caller.
void reportFlush()
{
    UserDefaults defaults(defaultsPath());
    RepositoryDashboardCache cache(defaults);
    std::vector<double> times;
    RepositoryDashboardSnapshot snapshot = board().snapshot;
    for (int round = 0; round < 10; ++round) {
        snapshot.refreshedAt = snapshot.refreshedAt->addSecs(1);
        cache.save(snapshot);
        QElapsedTimer timer;
        timer.start();
        defaults.flush();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("writer thread, one save to the file: median %.2f ms; stored value %lld bytes, file %lld bytes\n",
                times[times.size() / 2], qlonglong(defaults.data(SettingsKeys::repositoryDashboardSnapshot)->size()),
                qlonglong(QFileInfo(defaultsPath()).size()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    RatioReporter reporter;
    runBenchmarks(argc, argv, reporter);
    reporter.printRatio("save (encode + store) / QJsonDocument round trip", "saveSnapshot", "documentRoundTrip");
    reporter.printRatio("encoding alone / QJsonDocument round trip", "encodeSnapshot", "documentRoundTrip");
    reporter.printRatio("load (read + rebind) / QJsonDocument round trip", "loadSnapshot", "documentRoundTrip");
    reportFlush();
    return 0;
}
