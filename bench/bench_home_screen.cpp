// The home screen over 200 repositories and 2,000 cards (BenchDashboardBoard), at 1100 × 720:
//
// - the cached board's first paint: from making the screen in a window whose defaults hold
//   the board to the first paint of its cards, against the plain way to show the same cache
//   (the cache read, then a bare QListView of the 2,000 titles shown and painted);
// - the 200 entries merging into the shown board, answered evenly over 400 ms (about what a
//   local refresh of 200 repositories takes): the longest GUI stall (a 16 ms heartbeat), the
//   longest single event and the GUI-thread CPU time, against the same merges into the view
//   model with no screen;
// - a search typed key by key over the board: the longest stall and the CPU per keystroke,
//   against a bare QListView over the same cards' texts filtered by a QSortFilterProxyModel.
//
// Aim: no stall over 50 ms. With --demo [--dark] it opens the screen over the cached board.
#include "Platform/KeychainStore.h"
#include "Platform/UserDefaults.h"
#include "Utilities/KeychainManager.h"
#include "Utilities/RepositoryDashboardCache.h"
#include "Utilities/UserDefaultsManager.h"
#include "ViewModels/HomeInbox.h"
#include "ViewModels/RepositoryDashboardViewModel.h"
#include "ViewModels/RepositoryViewModel.h"
#include "Views/Dashboard/DashboardLaneColumn.h"
#include "Views/Dashboard/RepositoryListView.h"

#include "BenchDashboardBoard.h"
#include "BenchGuiTiming.h"
#include "BenchSupport.h"

#include <QFile>
#include <QListView>
#include <QMutex>
#include <QPromise>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QThread>
#include <QWaitCondition>

#include <cstdio>
#include <thread>

namespace {

using namespace BenchGuiTiming;
using BenchDashboardBoard::board;

constexpr double kSpreadMs = 400;
const QSize kWindow(1100, 720);
// A repository's name as a user would type it: each key narrows the board further.
const QString kTyped = QStringLiteral("project-12");

// Runs the event loop until `condition` holds, asleep between checks (spinUntil keeps the
// thread busy, which would count as the GUI thread's CPU time).
template<typename Condition> void waitFor(Condition condition)
{
    if (condition())
        return;
    QEventLoop loop;
    QTimer check;
    check.setInterval(2);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    check.start();
    loop.exec();
}

// Answers each repository with its entry of the board once answer() is called: in the order
// asked, spread evenly over the given time, from a thread of its own, as pool tasks would.
class SpreadService final : public RepositoryDashboardService
{
public:
    using RepositoryDashboardService::RepositoryDashboardService;
    ~SpreadService() override { stop(); }

    QFuture<RepositoryDashboardEntry> loadEntryAsync(const Repository &repository, const Refresh &) const override
    {
        auto promise = std::make_shared<QPromise<RepositoryDashboardEntry>>();
        promise->start();
        RepositoryDashboardEntry entry;
        entry.summary = board().summaries.value(repository.id);
        entry.items = board().items.value(repository.id);
        QMutexLocker lock(&m_mutex);
        m_asked.append({promise, entry});
        m_changed.wakeAll();
        return promise->future();
    }

    qsizetype askedCount() const
    {
        QMutexLocker lock(&m_mutex);
        return m_asked.size();
    }

    // Answers the first `count` requests, the i-th at i × spreadMs / count from now.
    void answer(int count, double spreadMs)
    {
        stop();
        m_stopping = false;
        m_feeder = std::thread([this, count, spreadMs] {
            const auto start = Clock::now();
            for (int i = 0; i < count; ++i) {
                std::this_thread::sleep_until(start + std::chrono::duration<double, std::milli>(spreadMs * i / count));
                QMutexLocker lock(&m_mutex);
                while (m_asked.size() <= i && !m_stopping)
                    m_changed.wait(&m_mutex);
                if (m_stopping)
                    return;
                auto &[promise, entry] = m_asked[i];
                promise->addResult(entry);
                promise->finish();
            }
        });
    }

    void stop()
    {
        {
            QMutexLocker lock(&m_mutex);
            m_stopping = true;
            m_changed.wakeAll();
        }
        if (m_feeder.joinable())
            m_feeder.join();
    }

private:
    mutable QMutex m_mutex;
    mutable QWaitCondition m_changed;
    mutable QList<std::pair<std::shared_ptr<QPromise<RepositoryDashboardEntry>>, RepositoryDashboardEntry>> m_asked;
    bool m_stopping = false;
    std::thread m_feeder;
};

// A window's home: defaults that remember the 200 repositories and hold the cached board, the
// view models over the spread service, and the screen once made.
struct Home
{
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
    BenchSupport::NoKeychain keyring;
    KeychainManager keychain{keyring};
    UserDefaultsManager store{defaults, keychain};
    std::shared_ptr<SpreadService> service;
    std::unique_ptr<RepositoryDashboardViewModel> dashboard;
    EmptyHomeInbox inbox;
    std::unique_ptr<RepositoryViewModel> viewModel;
    std::unique_ptr<RepositoryListView> view;

    Home()
    {
        store.saveRecentRepositories(board().repositories);
        RepositoryDashboardCache(defaults).save(board().snapshot);
        RepositoryDashboardService::Dependencies serviceParts;
        serviceParts.preferences.emplace(defaults);
        service = std::make_shared<SpreadService>(std::move(serviceParts));
        RepositoryDashboardViewModel::Dependencies parts;
        parts.defaults = &defaults;
        parts.service = service;
        dashboard = std::make_unique<RepositoryDashboardViewModel>(std::move(parts));
        RepositoryViewModel::Dependencies gateway;
        gateway.store = &store;
        viewModel = std::make_unique<RepositoryViewModel>(std::move(gateway));
    }

    ~Home()
    {
        view.reset();
        service->stop();
        viewModel.reset();
        dashboard.reset();
        defaults.flush();
    }

    void makeScreen()
    {
        view =
            std::make_unique<RepositoryListView>(*viewModel, *dashboard, inbox, [](RepositoryDashboardDestination) {});
        view->resize(kWindow);
    }

    // Until every repository was asked for: the fan-out ran, and the cached board is up.
    void awaitFanOut()
    {
        waitFor([&] { return service->askedCount() >= board().repositories.size(); });
        QApplication::processEvents();
    }
};

// The time of the first paint of a widget.
class PaintWatch : public QObject
{
public:
    void watch(QWidget *widget) { widget->installEventFilter(this); }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    bool m_painted = false;
};

QStringList cardTexts()
{
    QStringList texts;
    for (const RepositoryDashboardItem &item : board().snapshot.items)
        texts.append(QStringList{item.repositoryName, item.title, item.subtitle, item.status}.join(u' '));
    return texts;
}

struct Paint
{
    double wallMs = 0;
    double cpuMs = 0;
};

// From making the screen to its cards' first paint; the clock stops once the event that
// painted them is done.
Paint screenFirstPaint()
{
    Home home;
    const double cpu0 = threadCpuMs();
    const auto t0 = Clock::now();
    home.makeScreen();
    PaintWatch watch;
    for (DashboardLaneColumn *column : home.view->findChildren<DashboardLaneColumn *>())
        watch.watch(column->listView()->viewport());
    home.view->show();
    waitFor([&] { return watch.painted(); });
    const Paint paint{msSince(t0), threadCpuMs() - cpu0};
    if (home.view->findChild<DashboardLaneColumn *>()->listView()->model()->rowCount() == 0)
        std::fprintf(stderr, "the cached board was not shown\n");
    return paint;
}

// The cache read and a bare list of the same cards' titles, shown and painted.
Paint bareFirstPaint()
{
    Home home;
    const double cpu0 = threadCpuMs();
    const auto t0 = Clock::now();
    const std::optional<RepositoryDashboardSnapshot> cached =
        RepositoryDashboardCache(home.defaults).load(home.viewModel->repositories());
    QStringList titles;
    for (const RepositoryDashboardItem &item : cached->items)
        titles.append(item.title);
    QListView list;
    QStringListModel model(titles);
    list.setModel(&model);
    list.resize(kWindow);
    PaintWatch watch;
    watch.watch(list.viewport());
    list.show();
    waitFor([&] { return watch.painted(); });
    return {msSince(t0), threadCpuMs() - cpu0};
}

struct Stall
{
    double gapMs = 0; // longest gap of the 16 ms heartbeat
    double eventMs = 0; // longest single event, GUI-thread CPU
    QString eventWhat;
    double cpuMs = 0; // GUI-thread CPU over the whole run
};

template<typename Work> Stall measureStall(Work work)
{
    Heartbeat heartbeat(16);
    TimedApplication::instance()->resetLongestEvent();
    const double cpu0 = threadCpuMs();
    heartbeat.start();
    work();
    Stall stall;
    stall.gapMs = heartbeat.stop();
    stall.cpuMs = threadCpuMs() - cpu0;
    stall.eventMs = TimedApplication::instance()->longestEvent();
    stall.eventWhat = TimedApplication::instance()->longestEventWhat();
    return stall;
}

// The same heartbeat on a GUI thread with nothing to do, for as long as the merges run: what
// the machine's load alone costs.
Stall idle()
{
    return measureStall([] {
        const auto t0 = Clock::now();
        waitFor([&] { return msSince(t0) >= kSpreadMs; });
    });
}

// The 200 entries merging into the cached board, shown or not.
Stall merges(bool withScreen)
{
    Home home;
    QFuture<void> refresh;
    if (withScreen) {
        home.makeScreen();
        home.view->show();
    } else {
        refresh = home.dashboard->refresh(home.viewModel->repositories());
    }
    home.awaitFanOut();
    const int count = int(board().repositories.size());
    int merged = 0;
    QObject::connect(home.dashboard.get(), &RepositoryDashboardViewModel::snapshotChanged, [&] { ++merged; });
    return measureStall([&] {
        home.service->answer(count, kSpreadMs);
        waitFor([&] { return merged >= count && !home.dashboard->isRefreshing(); });
        QApplication::processEvents();
    });
}

// Types kTyped into the screen's search one key per turn of the event loop, then clears it.
template<typename SetText> void typeSearch(QObject *context, SetText setText)
{
    for (qsizetype n = 1; n <= kTyped.size() + 1; ++n) {
        bool done = false;
        QTimer::singleShot(0, context, [&] {
            setText(n <= kTyped.size() ? kTyped.left(n) : QString());
            done = true;
        });
        waitFor([&] { return done; });
        QApplication::processEvents();
    }
}

Stall screenSearch()
{
    Home home;
    home.makeScreen();
    home.view->show();
    home.awaitFanOut();
    home.service->answer(int(board().repositories.size()), 0);
    waitFor([&] { return !home.dashboard->isRefreshing(); });
    QApplication::processEvents();
    return measureStall(
        [&] { typeSearch(home.view.get(), [&](const QString &text) { home.view->setSearchText(text); }); });
}

Stall bareSearch()
{
    QStringListModel model(cardTexts());
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    QListView list;
    list.setModel(&proxy);
    list.resize(kWindow);
    list.show();
    waitFor([&] { return list.isVisible(); });
    QApplication::processEvents();
    return measureStall([&] { typeSearch(&list, [&](const QString &text) { proxy.setFilterFixedString(text); }); });
}

template<typename Run> std::vector<Stall> repeat(int times, Run run)
{
    std::vector<Stall> stalls;
    for (int i = 0; i < times; ++i)
        stalls.push_back(run());
    return stalls;
}

struct StallFigures
{
    double worstGap = 0;
    double medianGap = 0;
    double worstEvent = 0;
    QString worstEventWhat;
    double medianCpu = 0;
};

StallFigures figures(const std::vector<Stall> &stalls)
{
    StallFigures f;
    std::vector<double> gaps, cpu;
    for (const Stall &stall : stalls) {
        gaps.push_back(stall.gapMs);
        cpu.push_back(stall.cpuMs);
        f.worstGap = std::max(f.worstGap, stall.gapMs);
        if (stall.eventMs > f.worstEvent) {
            f.worstEvent = stall.eventMs;
            f.worstEventWhat = stall.eventWhat;
        }
    }
    f.medianGap = median(gaps);
    f.medianCpu = median(cpu);
    return f;
}

void printStall(const char *what, const StallFigures &f)
{
    std::printf(
        "%s: longest stall %.1f ms worst, %.1f ms median; longest event %.1f ms CPU (%s); GUI-thread CPU %.1f ms "
        "median\n",
        what, f.worstGap, f.medianGap, f.worstEvent, qPrintable(f.worstEventWhat), f.medianCpu);
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readAll().split(' ').value(0).toDouble();
}

int bench()
{
    constexpr int kRuns = 5;
    std::printf("%d repositories, %lld cards; load average %.2f on %d cores\n", int(board().repositories.size()),
                qlonglong(board().snapshot.items.size()), loadAverage(), QThread::idealThreadCount());

    std::vector<double> screenWall, screenCpu, bareWall, bareCpu;
    for (int run = 0; run < kRuns; ++run) {
        const Paint screen = screenFirstPaint();
        const Paint bare = bareFirstPaint();
        screenWall.push_back(screen.wallMs);
        screenCpu.push_back(screen.cpuMs);
        bareWall.push_back(bare.wallMs);
        bareCpu.push_back(bare.cpuMs);
    }
    std::printf("cached board's first paint: %.1f ms (%.1f ms CPU), medians of %d; cache read + bare QListView of the "
                "titles: %.1f ms (%.1f ms CPU)\n",
                median(screenWall), median(screenCpu), kRuns, median(bareWall), median(bareCpu));
    std::printf("ratio first paint / cache read + bare list: %.2f\n", median(screenWall) / median(bareWall));

    const StallFigures shown = figures(repeat(kRuns, [] { return merges(true); }));
    const StallFigures alone = figures(repeat(kRuns, [] { return merges(false); }));
    const StallFigures nothing = figures(repeat(kRuns, idle));
    printStall("200 entries merging over 400 ms into the shown board", shown);
    printStall("the same merges into the view model alone", alone);
    printStall("an idle GUI thread for 400 ms", nothing);
    std::printf("ratio merge CPU, screen shown / view model alone: %.2f\n", shown.medianCpu / alone.medianCpu);

    const StallFigures typed = figures(repeat(kRuns, screenSearch));
    const StallFigures bare = figures(repeat(kRuns, bareSearch));
    const int keys = int(kTyped.size()) + 1;
    printStall(qPrintable(QStringLiteral("typing \"%1\" and clearing it (%2 keys)").arg(kTyped).arg(keys)), typed);
    printStall("the same keys into a bare filtered QListView of the cards' texts", bare);
    std::printf("CPU per key: %.1f ms, bare %.1f ms; ratio %.2f\n", typed.medianCpu / keys, bare.medianCpu / keys,
                typed.medianCpu / bare.medianCpu);

    const double worst = std::max({shown.worstGap, typed.worstGap});
    std::printf("aim: no stall over 50 ms: %s (worst %.1f ms, against %.1f ms on the idle GUI thread); load average "
                "%.2f\n",
                worst <= 50 ? "met" : "NOT met", worst, nothing.worstGap, loadAverage());
    return 0;
}

int demo()
{
    auto *home = new Home;
    home->makeScreen();
    home->view->show();
    home->awaitFanOut();
    home->service->answer(int(board().repositories.size()), kSpreadMs);
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    return runBenchOrDemo(argc, argv, bench, demo);
}
