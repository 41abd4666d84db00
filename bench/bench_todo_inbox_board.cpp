// The to-do board over 5,000 actions from 50 repositories: the four lane models built from
// the view model (the first show and every new snapshot), a search typed one key at a time
// (each keystroke filters the four lanes again and keeps the selection among what matches),
// and the longest GUI stall over the typing. Baseline in the same run: a bare QListView over a
// QStringListModel of the 5,000 searchable texts, filled and laid out, and filtered per
// keystroke by a QSortFilterProxyModel.
#include "Platform/UserDefaults.h"
#include "Services/TodoInbox/TodoInboxService.h"
#include "Utilities/HostingPreferenceStore.h"
#include "ViewModels/TodoInboxViewModel.h"
#include "Views/TodoInbox/TodoInboxBoardView.h"

#include "BenchGuiTiming.h"
#include "BenchTodoInboxActions.h"
#include "RatioReporter.h"

#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString kTyped = QStringLiteral("project-4 切换");

struct Board
{
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath(QStringLiteral("defaults.ini"))};
    std::unique_ptr<TodoInboxViewModel> viewModel;
    std::unique_ptr<TodoInboxBoardView> view;

    Board()
    {
        TodoInboxViewModel::Dependencies dependencies;
        dependencies.defaults = &defaults;
        dependencies.service = std::make_shared<BenchTodoInbox::ReadyService>(defaults);
        viewModel = std::make_unique<TodoInboxViewModel>(std::move(dependencies));
        view = std::make_unique<TodoInboxBoardView>(*viewModel, BenchTodoInbox::repositories(), QString(),
                                                    TodoInboxBoardView::OpenInRavidiv());
        view->resize(1100, 720);
        view->show();
    }

    void load()
    {
        QFuture<void> refreshed = viewModel->refresh(BenchTodoInbox::repositories());
        BenchGuiTiming::spinUntil([&] { return refreshed.isFinished(); });
    }
};

QStringList titles()
{
    QStringList list;
    for (const TodoInboxAction &action : BenchTodoInbox::actions())
        list.append(action.searchableText());
    return list;
}

// A new snapshot of 5,000 actions reaches the board: four lane lists, four keyed models.
void buildLanes(benchmark::State &state)
{
    Board board;
    board.load();
    for (auto _ : state) {
        // The same actions under another search and back: every lane model rebuilt twice.
        board.view->setSearchText(QStringLiteral("切换"));
        board.view->setSearchText(QString());
    }
}

void bareListFill(benchmark::State &state)
{
    QStringListModel model;
    QListView view;
    view.setModel(&model);
    view.resize(300, 600);
    view.show();
    const QStringList list = titles();
    for (auto _ : state) {
        model.setStringList(list.mid(0, 2000));
        view.doItemsLayout();
        model.setStringList(list);
        view.doItemsLayout();
    }
}

void typeSearch(benchmark::State &state)
{
    Board board;
    board.load();
    for (auto _ : state) {
        for (qsizetype n = 1; n <= kTyped.size(); ++n)
            board.view->setSearchText(kTyped.left(n));
        board.view->setSearchText(QString());
    }
}

void bareListSearch(benchmark::State &state)
{
    QStringListModel model(titles());
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    QListView view;
    view.setModel(&proxy);
    view.resize(300, 600);
    view.show();
    for (auto _ : state) {
        for (qsizetype n = 1; n <= kTyped.size(); ++n) {
            proxy.setFilterFixedString(kTyped.left(n));
            view.doItemsLayout();
        }
        proxy.setFilterFixedString(QString());
        view.doItemsLayout();
    }
}

// Each keystroke as the event loop delivers it, the longest gap of a 1 ms timer.
void reportStall()
{
    Board board;
    board.load();
    std::vector<double> stalls;
    std::vector<double> events;
    for (int run = 0; run < 5; ++run) {
        BenchGuiTiming::Heartbeat heartbeat;
        BenchGuiTiming::TimedApplication::instance()->resetLongestEvent();
        heartbeat.start();
        for (qsizetype n = 1; n <= kTyped.size() + 1; ++n) {
            bool done = false;
            QTimer::singleShot(0, board.view.get(), [&] {
                board.view->setSearchText(n <= kTyped.size() ? kTyped.left(n) : QString());
                done = true;
            });
            BenchGuiTiming::spinUntil([&] { return done; });
        }
        stalls.push_back(heartbeat.stop());
        events.push_back(BenchGuiTiming::TimedApplication::instance()->longestEvent());
    }
    std::printf("typing \"%s\" over %d actions: longest GUI stall %.1f ms median, longest event %.1f ms of GUI-thread "
                "CPU\n",
                kTyped.toUtf8().constData(), BenchTodoInbox::kActions, BenchGuiTiming::median(stalls),
                BenchGuiTiming::median(events));
}

BENCHMARK(buildLanes)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bareListFill)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(typeSearch)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bareListSearch)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return BenchGuiTiming::runBenchOrDemo(
        argc, argv,
        [&] {
            RatioReporter reporter;
            runBenchmarks(argc, argv, reporter);
            reporter.printRatio("lanes rebuilt twice / a bare list filled twice", "buildLanes", "bareListFill");
            reporter.printRatio("search typed / a bare filtered list", "typeSearch", "bareListSearch");
            reportStall();
            return 0;
        },
        [] {
            Board board;
            board.load();
            board.view->hide();
            QWidget *window = board.view.release();
            window->show();
            return QApplication::exec();
        });
}
