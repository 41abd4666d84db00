/*
 * Tests the home screen that lists recent repositories in a sidebar and shows beside it the
 * dashboard's lane board or the action inbox board. The first tests run it standalone over a
 * repository view model, a dashboard view model and an inbox whose answers the tests set; later
 * ones run it inside a full window harness with real repositories. The standalone fixture saves
 * the repositories to the store, then show() builds the view, which starts the refresh of the
 * chosen source. Tests steer it through the dashboard's source and filter, the inbox's fields and
 * signals, the search field and resizes. The header tests cover the wide and compact forms the
 * view switches between by width.
 */
#include "Views/Dashboard/RepositoryListView.h"

#include "Services/Dashboard/DashboardServiceFixture.h"
#include "Services/Git/GitError.h"
#include "Support/AwaitFuture.h"
#include "Support/InMemoryKeychain.h"
#include "Support/MessageBoxButtons.h"
#include "Support/TempUserDefaults.h"
#include "Support/TestRepo.h"
#include "Utilities/KeychainManager.h"
#include "Utilities/RavidivAppVersion.h"
#include "Utilities/UserDefaultsManager.h"
#include "ViewModels/HomeInbox.h"
#include "ViewModels/RepositoryDashboardViewModel.h"
#include "ViewModels/RepositoryViewModel.h"
#include "Views/Common/SegmentedControl.h"
#include "Views/Dashboard/CloneRepositorySheet.h"
#include "Views/Dashboard/DashboardDestinations.h"
#include "Views/Dashboard/DashboardEmptyLaneSummary.h"
#include "Views/Dashboard/DashboardLaneBoard.h"
#include "Views/Dashboard/DashboardLaneColumn.h"
#include "Views/Dashboard/DashboardRepositorySidebarRow.h"
#include "Views/Dashboard/DashboardSourceRow.h"
#include "Views/Dashboard/DashboardWorkRow.h"
#include "Views/Dashboard/RepositoryListHeader.h"
#include "Views/Shell/MainWindowTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMutex>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Destination = RepositoryDashboardDestination;
using Source = RepositoryDashboardSource;
using Lane = RepositoryDashboardLane;
using DashboardKind = RepositoryDashboardItemKind;

// Answers every entry at once with what the test set for the repository (a plain summary
// otherwise) and records whom it was asked for.
class RecordingService : public RepositoryDashboardService
{
public:
    using RepositoryDashboardService::RepositoryDashboardService;

    // Records the repository's name, then answers with the entry set for that name or a default
    // one, stamped with the repository and given a status when it has none. With hold set, the
    // entry is parked behind a started promise and the returned future stays pending until
    // release().
    QFuture<RepositoryDashboardEntry> loadEntryAsync(const Repository &repository, const Refresh &) const override
    {
        // The mutex guards asked and held, which release() and askedCount() also touch from the
        // test.
        QMutexLocker lock(&mutex);
        asked.append(repository.name);
        RepositoryDashboardEntry entry = entries.value(repository.name);
        entry.summary.repository = repository;
        // A default entry has an empty status; filling it gives every summary a status chip.
        if (entry.summary.status.isEmpty())
            entry.summary.status = QStringLiteral("干净");
        if (!hold)
            return QtFuture::makeReadyFuture(entry);
        // Shared so the parked pair outlives this call; start() puts the future in the running
        // state before it is returned.
        auto promise = std::make_shared<QPromise<RepositoryDashboardEntry>>();
        promise->start();
        held.append({promise, entry});
        return promise->future();
    }

    // Answers every held entry.
    void release()
    {
        QMutexLocker lock(&mutex);
        // Each parked entry is answered and finished; loads requested after release() while hold
        // is still set are parked again.
        for (auto &[promise, entry] : held) {
            promise->addResult(entry);
            promise->finish();
        }
        held.clear();
    }

    qsizetype askedCount() const
    {
        QMutexLocker lock(&mutex);
        return asked.size();
    }

    QHash<QString, RepositoryDashboardEntry> entries;
    // Entries wait for release().
    bool hold = false;
    // Mutable because loadEntryAsync is const in the service interface.
    mutable QList<std::pair<std::shared_ptr<QPromise<RepositoryDashboardEntry>>, RepositoryDashboardEntry>> held;
    mutable QStringList asked;
    mutable QMutex mutex;
};

// The inbox stand-in with counts the test sets, recording each refresh.
class RecordingInbox : public EmptyHomeInbox
{
public:
    RecordingInbox()
    {
        // Replaces the inbox board with a label named inboxBoard whose text is the repository
        // count and the search, e.g. "2|" for two repositories and no search, so tests can find it
        // by name.
        setBoardFactory([](const QList<Repository> &repositories, const QString &search, OpenAction, QWidget *parent) {
            auto *board = new QLabel(QStringLiteral("%1|%2").arg(repositories.size()).arg(search), parent);
            board->setObjectName(QStringLiteral("inboxBoard"));
            return board;
        });
    }

    int actionCount() const override { return total; }
    std::optional<QDateTime> refreshedAt() const override { return refreshed; }
    bool isRefreshing() const override { return refreshing; }
    int visibleActionCount() const override { return visible; }
    int actionCount(const QUuid &id, const QString &search) const override
    {
        // A per-repository count exists only while no search is given; any search gives 0.
        return search.isEmpty() ? perRepository.value(id) : 0;
    }
    QFuture<void> refresh(const QList<Repository> &repositories) override
    {
        // Records how many repositories each refresh was asked for, then runs the base refresh.
        refreshes.append(repositories.size());
        return EmptyHomeInbox::refresh(repositories);
    }

    // Values the overrides return; tests set them directly and emit the inbox's signals themselves
    // to make the view read them again.
    int total = 0;
    int visible = 0;
    bool refreshing = false;
    std::optional<QDateTime> refreshed;
    QHash<QUuid, int> perRepository;
    QList<qsizetype> refreshes;
};

// Builds a repository with its last access given in milliseconds since the epoch; that time enters
// the refresh key.
Repository known(const QString &name, const QString &path, std::optional<QString> branch, qint64 accessedMs)
{
    Repository repository{.path = path, .name = name, .currentBranch = std::move(branch)};
    repository.lastAccessed = QDateTime::fromMSecsSinceEpoch(accessedMs, Qt::UTC);
    return repository;
}

RepositoryDashboardItem card(const Repository &repository, const QString &title, Lane lane, DashboardKind kind,
                             Source source)
{
    // The id joins the repository id and the title, so cards of different repositories or titles
    // never collide.
    return {.id = repository.id.toString() + u':' + title,
            .repositoryID = repository.id,
            .repositoryName = repository.name,
            .lane = lane,
            .source = source,
            .kind = kind,
            .title = title,
            .subtitle = QStringLiteral("说明"),
            .status = QStringLiteral("待处理")};
}

// The home screen alone over a repository view model whose add the test answers, the
// dashboard over the recording service, and the recording inbox.
struct HomeFixture
{
    // Members are built in declaration order: the keychain needs the keyring, the store needs the
    // defaults and the keychain, the service needs the hosting fixture. view comes last, so it is
    // destroyed first, before the view models and the inbox it refers to.
    TempUserDefaults defaults;
    InMemoryKeychain keyring;
    KeychainManager keychain{keyring};
    UserDefaultsManager store{defaults, keychain};
    DashboardServiceFixture hosting;
    std::shared_ptr<RecordingService> service = std::make_shared<RecordingService>(hosting.dependencies());
    std::unique_ptr<RepositoryDashboardViewModel> dashboard;
    RecordingInbox inbox;
    std::unique_ptr<RepositoryViewModel> viewModel;
    // Set by each test before an add; the gateway calls it through the fixture.
    std::function<QFuture<Repository>(const QString &)> opener;
    QList<Destination> reported;
    std::unique_ptr<RepositoryListView> view;

    explicit HomeFixture(const QList<Repository> &repositories = {})
    {
        // Saved first, so the repositories are in the store whenever the view model reads it.
        store.saveRecentRepositories(repositories);
        RepositoryDashboardViewModel::Dependencies parts;
        parts.defaults = &hosting.defaults.defaults();
        parts.service = service;
        dashboard = std::make_unique<RepositoryDashboardViewModel>(std::move(parts));
        RepositoryViewModel::Dependencies gateway;
        gateway.store = &store;
        gateway.openRepository = [this](const QString &path) { return opener(path); };
        // Loading a path answers at once with a repository named after its folder.
        gateway.loadRepository = [](const QString &path) {
            return QtFuture::makeReadyFuture(Repository{.path = path, .name = QDir(path).dirName()});
        };
        viewModel = std::make_unique<RepositoryViewModel>(std::move(gateway));
    }

    // Each call builds a new view, replacing and destroying any earlier one; destinations the view
    // reports are appended to reported.
    RepositoryListView &show(QSize size = {1100, 720})
    {
        view = std::make_unique<RepositoryListView>(*viewModel, *dashboard, inbox,
                                                    [this](Destination destination) { reported.append(destination); });
        view->resize(size);
        view->show();
        return *view;
    }

    bool settled()
    {
        // True once the dashboard is no longer refreshing, within waitUntil's limit.
        return waitUntil([&] { return !dashboard->isRefreshing(); });
    }
};

DashboardSourceRow *sourceRow(RepositoryListView &view, Source source)
{
    // Finds the sidebar row for a source, or nullptr when the view has none for it.
    for (DashboardSourceRow *row : view.sourceRows()) {
        if (row->source() == source)
            return row;
    }
    return nullptr;
}

QStringList names(const QList<Repository> &repositories)
{
    QStringList out;
    for (const Repository &repository : repositories)
        out << repository.name;
    return out;
}

QWidget *currentPage(RepositoryListView &view)
{
    // The page the board region shows at the moment: the empty state, the lane board, the inbox
    // page or the no-results page.
    return view.boardRegion()->currentWidget();
}

} // namespace

TEST(RepositoryListViewTest, TheRefreshKeyNamesTheSourceAndEachRepositorysIdAndLastAccess)
{
    // Fixed ids and access times make the whole key predictable.
    Repository first = known("a", "/tmp/a", "main", 1700000000123);
    first.id = QUuid(QStringLiteral("{8d1f0c2e-5b7a-4c1e-9f3a-2b6d4e8a1c00}"));
    Repository second = known("b", "/tmp/b", std::nullopt, 1600000000000);
    second.id = QUuid(QStringLiteral("{00000000-0000-4000-8000-0000000000ab}"));
    HomeFixture fixture({first, second});
    RepositoryListView &view = fixture.show();

    // The source name, then each repository in stored order as its uppercase id without braces and
    // its last access in seconds; milliseconds follow a dot only when non-zero, so 1700000000123
    // becomes 1700000000.123 and 1600000000000 becomes 1600000000.
    EXPECT_EQ(view.refreshKey(),
              QStringLiteral("allWork|8D1F0C2E-5B7A-4C1E-9F3A-2B6D4E8A1C00:1700000000.123|"
                             "00000000-0000-4000-8000-0000000000AB:1600000000"));
    fixture.dashboard->setSelectedSource(Source::actionInbox);
    // Only the leading source name changes with the source.
    EXPECT_TRUE(view.refreshKey().startsWith(QStringLiteral("actionInbox|8D1F0C2E")));
}

TEST(RepositoryListViewTest, ShowingAndEveryChangeOfSourceRefreshTheChosenSourceAgain)
{
    HomeFixture fixture({known("a", "/tmp/a", "main", 1000), known("b", "/tmp/b", "main", 2000)});
    RepositoryListView &view = fixture.show();
    // Showing the view loads each of the two repositories once.
    ASSERT_TRUE(waitUntil([&] { return fixture.service->askedCount() == 2; }));
    ASSERT_TRUE(fixture.settled());

    // Between two dashboard sources the dashboard loads again.
    fixture.dashboard->setSelectedSource(Source::workItems);
    // Switching between two dashboard sources asks for both repositories again, four in all, and
    // never touches the inbox.
    ASSERT_TRUE(waitUntil([&] { return fixture.service->askedCount() == 4; }));
    ASSERT_TRUE(fixture.settled());
    EXPECT_TRUE(fixture.inbox.refreshes.isEmpty());

    // The inbox refreshes in its place, and its board replaces the lanes.
    fixture.dashboard->setSelectedSource(Source::actionInbox);
    ASSERT_TRUE(waitUntil([&] { return fixture.inbox.refreshes.size() == 1; }));
    // The inbox is refreshed with both repositories and the service is not asked again.
    EXPECT_EQ(fixture.inbox.refreshes.first(), 2);
    EXPECT_EQ(fixture.service->askedCount(), 4);
    ASSERT_TRUE(view.inboxBoard());
    // The inbox's board is shown inside the current page of the board region.
    EXPECT_EQ(currentPage(view)->findChild<QLabel *>(QStringLiteral("inboxBoard")), view.inboxBoard());

    // The window coming back refreshes what is shown: here the inbox.
    view.refreshHomeData();
    // refreshHomeData refreshes the inbox before returning: the count is checked without waiting.
    EXPECT_EQ(fixture.inbox.refreshes.size(), 2);
    // Returning to all work loads the dashboard again: six requests.
    fixture.dashboard->setSelectedSource(Source::allWork);
    ASSERT_TRUE(waitUntil([&] { return fixture.service->askedCount() == 6; }));
}

TEST(RepositoryListViewTest, WithNoRepositoryTheEmptyStateShowsForEverySourceAndTheRefreshStillRuns)
{
    HomeFixture fixture;
    // The source is chosen before the view exists, so show() starts on the inbox.
    fixture.dashboard->setSelectedSource(Source::actionInbox);
    RepositoryListView &view = fixture.show();
    EXPECT_EQ(currentPage(view), view.emptyState());
    // With no repositories the inbox is still refreshed, with an empty list, but no board is built
    // and the empty state with its add button shows.
    EXPECT_EQ(fixture.inbox.refreshes, QList<qsizetype>{0});
    EXPECT_FALSE(view.inboxBoard());
    EXPECT_TRUE(view.emptyStateAddButton()->isVisible());

    fixture.dashboard->setSelectedSource(Source::allWork);
    EXPECT_EQ(currentPage(view), view.emptyState());
}

TEST(RepositoryListViewTest, TheSidebarWidthFollowsTheScreensWidth)
{
    HomeFixture fixture({known("a", "/tmp/a", "main", 1000)});
    RepositoryListView &view = fixture.show();
    // Sidebar widths by screen width: below 840 gives 220, 840 to 999 gives 240, 1000 and above
    // gives 280; each pair checks a boundary or a value inside a band.
    const QList<std::pair<int, int>> cases{{839, 220}, {840, 240}, {999, 240}, {1000, 280}, {1400, 280}};
    for (const auto &[width, sidebar] : cases) {
        view.resize(width, 600);
        // Processes the resize so the layout has applied the new width before it is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(view.sidebarColumn()->width(), sidebar) << width;
    }
}

TEST(RepositoryListViewTest, TheSearchFindsRepositoriesByNamePathOrBranchWhateverTheCase)
{
    const QList<Repository> repositories{
        known("alpha", "/work/PROJECTS/Alpha", "main", 3000),
        known("beta", "/work/other/beta", "Feature/ProJects-Board", 2000),
        known("gamma", "/work/gamma", std::nullopt, 1000),
    };
    HomeFixture fixture(repositories);
    RepositoryListView &view = fixture.show();

    // Matching ignores case and looks in name, path and branch: "projects" finds alpha's path and
    // beta's branch, "main" only alpha's branch. A single space matches nothing, so the text is
    // not trimmed to empty. Results keep the stored order.
    const QList<std::pair<QString, QStringList>> cases{
        {"", {"alpha", "beta", "gamma"}},
        {"projects", {"alpha", "beta"}},
        {"GAM", {"gamma"}},
        {"main", {"alpha"}},
        {" ", {}},
        {"nothing", {}},
    };
    for (const auto &[text, expected] : cases) {
        view.searchField()->setText(text);
        EXPECT_EQ(names(view.visibleRepositories()), expected) << text.toStdString();
        // The sidebar's model holds exactly the visible repositories.
        EXPECT_EQ(view.repositoryList()->listModel()->rowCount(), expected.size()) << text.toStdString();
    }
}

TEST(RepositoryListViewTest, NoSearchResultsShowsOnlyForATextThatMatchesNeitherRepositoryNorItem)
{
    Repository alpha = known("alpha", "/work/alpha", "main", 2000);
    Repository beta = known("beta", "/work/beta", "main", 1000);
    HomeFixture fixture({alpha, beta});
    // Only alpha gets a card, a pending work item; beta's entry is the default one, with no items.
    RepositoryDashboardEntry entry;
    entry.items = {card(alpha, QStringLiteral("修复登录"), Lane::pending, DashboardKind::workItem, Source::workItems)};
    fixture.service->entries.insert(QStringLiteral("alpha"), entry);
    RepositoryListView &view = fixture.show();
    // Waits for the card to reach the snapshot and for the refresh to end before reading pages.
    ASSERT_TRUE(waitUntil([&] { return fixture.dashboard->snapshot().items.size() == 1; }));
    ASSERT_TRUE(fixture.settled());
    EXPECT_EQ(currentPage(view), view.laneBoard());
    EXPECT_TRUE(view.laneBoard()->laneColumn(Lane::pending));

    // No text: never the view, even when the filter leaves nothing.
    fixture.dashboard->setSelectedFilter(RepositoryDashboardFilter::localRisk);
    // A filter that hides every card still keeps the board.
    EXPECT_EQ(currentPage(view), view.laneBoard());
    fixture.dashboard->setSelectedFilter(RepositoryDashboardFilter::all);

    // A repository's name alone keeps the board, its lanes empty.
    view.setSearchText(QStringLiteral("beta"));
    EXPECT_EQ(currentPage(view), view.laneBoard());
    // The pending lane has no column, only an empty summary, because no card matches.
    EXPECT_FALSE(view.laneBoard()->laneColumn(Lane::pending));
    EXPECT_TRUE(view.laneBoard()->emptyLaneSummary(Lane::pending));

    // An item's title keeps its lane.
    view.setSearchText(QStringLiteral("登录"));
    EXPECT_TRUE(view.laneBoard()->laneColumn(Lane::pending));

    // A text matching no repository and no card replaces the board with the no-results page, which
    // quotes the text.
    view.setSearchText(QStringLiteral("x"));
    EXPECT_EQ(currentPage(view), view.noSearchResults());
    EXPECT_EQ(view.noSearchResultsText()->text(), QStringLiteral("没有找到与“x”匹配的项目或事项。"));
}

TEST(RepositoryListViewTest, SourceCountsIgnoreTheFilterAndTheSearch)
{
    Repository alpha = known("alpha", "/work/alpha", "main", 1000);
    HomeFixture fixture({alpha});
    RepositoryDashboardEntry entry;
    // Four cards across three sources: two work items, one change request, one local change.
    entry.items = {
        card(alpha, QStringLiteral("一"), Lane::pending, DashboardKind::workItem, Source::workItems),
        card(alpha, QStringLiteral("二"), Lane::pending, DashboardKind::workItem, Source::workItems),
        card(alpha, QStringLiteral("三"), Lane::review, DashboardKind::changeRequest, Source::changeRequests),
        card(alpha, QStringLiteral("四"), Lane::localRisk, DashboardKind::localChange, Source::localChanges),
    };
    fixture.service->entries.insert(QStringLiteral("alpha"), entry);
    fixture.inbox.total = 7;
    RepositoryListView &view = fixture.show();
    // Waits until all four cards are in the snapshot.
    ASSERT_TRUE(waitUntil([&] { return fixture.dashboard->snapshot().items.size() == 4; }));

    const auto counts = [&] {
        QList<qint64> out;
        for (Source source : allCases<Source>())
            out << sourceRow(view, source)->count();
        return out;
    };
    // In the order of allCases: 7 is the inbox's total and 4 is every card; the rest count cards
    // per source, the last one none.
    const QList<qint64> expected{7, 4, 2, 1, 1, 0};
    EXPECT_EQ(counts(), expected);
    // Neither the filter nor a search that matches one card changes any count.
    fixture.dashboard->setSelectedFilter(RepositoryDashboardFilter::localRisk);
    view.setSearchText(QStringLiteral("一"));
    EXPECT_EQ(counts(), expected);

    // A source row chooses its source.
    QTest::mouseClick(sourceRow(view, Source::changeRequests), Qt::LeftButton);
    EXPECT_EQ(fixture.dashboard->selectedSource(), Source::changeRequests);
    EXPECT_TRUE(sourceRow(view, Source::changeRequests)->isSelected());
    EXPECT_FALSE(sourceRow(view, Source::allWork)->isSelected());
}

TEST(RepositoryListViewTest, TheStatusLineFollowsTheRefreshOfTheChosenSource)
{
    Repository alpha = known("alpha", "/work/alpha", "main", 1000);
    HomeFixture fixture({alpha});
    // Held entries keep the dashboard refreshing until release(), so the in-progress texts can be
    // read.
    fixture.service->hold = true;
    RepositoryListView &view = fixture.show();
    ASSERT_TRUE(waitUntil([&] { return fixture.dashboard->isRefreshing(); }));
    EXPECT_EQ(view.syncStatusLabel()->text(), QStringLiteral("正在同步项目状态"));
    // With no snapshot yet, the lane's empty summary is in its first-load state.
    EXPECT_TRUE(view.laneBoard()->emptyLaneSummary(Lane::pending)->isFirstLoad());
    ASSERT_TRUE(waitUntil([&] { return fixture.service->askedCount() == 1; }));
    fixture.service->release();
    ASSERT_TRUE(fixture.settled());
    EXPECT_FALSE(view.laneBoard()->emptyLaneSummary(Lane::pending)->isFirstLoad());
    // After the refresh the line tells the last sync time; only its start is fixed because the
    // time varies.
    EXPECT_TRUE(view.syncStatusLabel()->text().startsWith(QStringLiteral("最后同步 ")))
        << view.syncStatusLabel()->text().toStdString();

    HomeFixture fresh({alpha});
    // Built directly rather than through show(), so no refresh starts and the line shows the
    // local-connection text.
    fresh.view =
        std::make_unique<RepositoryListView>(*fresh.viewModel, *fresh.dashboard, fresh.inbox, [](Destination) {});
    EXPECT_EQ(fresh.view->syncStatus(), QStringLiteral("已连接本地 Git"));

    fixture.dashboard->setSelectedSource(Source::actionInbox);
    // The inbox, never refreshed, shows its waiting text.
    EXPECT_EQ(view.syncStatus(), QStringLiteral("等待同步 GitHub / GitLab"));
    // Three hours ago with 5 visible of 9 in total: the line uses the visible count and the
    // relative time.
    fixture.inbox.refreshed = QDateTime::currentDateTimeUtc().addSecs(-3 * 3600);
    fixture.inbox.visible = 5;
    fixture.inbox.total = 9;
    // The fields are plain members, so the signal must be emitted for the view to read them again.
    emit fixture.inbox.snapshotChanged();
    EXPECT_EQ(view.syncStatusLabel()->text(), QStringLiteral("共 5 项 · 3小时前"));
    fixture.inbox.refreshing = true;
    emit fixture.inbox.isRefreshingChanged();
    // While the inbox refreshes the line says so, whatever its last refresh time.
    EXPECT_EQ(view.syncStatusLabel()->text(), QStringLiteral("正在同步行动项"));
}

TEST(RepositoryListViewTest, EntriesThatArriveTogetherReachTheBoardInOneUpdate)
{
    // Each merged entry publishes a whole board; drawn one by one, a refresh of many
    // repositories would keep the screen from painting until every merge had been drawn.
    QList<Repository> repositories;
    for (int i = 0; i < 5; ++i)
        repositories.append(known(QStringLiteral("r%1").arg(i), QStringLiteral("/work/r%1").arg(i), "main", 1000 - i));
    HomeFixture fixture(repositories);
    // Five repositories with one pending card each, all held so that their answers arrive in one
    // release.
    for (const Repository &repository : repositories) {
        RepositoryDashboardEntry entry;
        entry.items = {
            card(repository, QStringLiteral("Issue"), Lane::pending, DashboardKind::workItem, Source::workItems)};
        fixture.service->entries.insert(repository.name, entry);
    }
    fixture.service->hold = true;
    RepositoryListView &view = fixture.show();
    ASSERT_TRUE(waitUntil([&] { return fixture.service->askedCount() == 5; }));
    DashboardLaneColumn *pending = nullptr;
    // Finds the pending lane's column among the board's children.
    for (DashboardLaneColumn *column : view.laneBoard()->findChildren<DashboardLaneColumn *>())
        if (column->lane() == Lane::pending)
            pending = column;
    ASSERT_TRUE(pending);
    // Counts published snapshots and changes to the pending lane's model separately.
    int snapshots = 0;
    QObject::connect(fixture.dashboard.get(), &RepositoryDashboardViewModel::snapshotChanged, [&] { ++snapshots; });
    // The lane's cards change by a reset (the first cards of an empty lane) or an insertion.
    int cardUpdates = 0;
    QObject::connect(pending->laneModel(), &QAbstractItemModel::modelReset, [&] { ++cardUpdates; });
    QObject::connect(pending->laneModel(), &QAbstractItemModel::rowsInserted, [&] { ++cardUpdates; });

    fixture.service->release();
    ASSERT_TRUE(fixture.settled());
    // Five snapshots, one per answered repository, yet a single card update in the lane model.
    EXPECT_EQ(snapshots, 5);
    EXPECT_EQ(cardUpdates, 1);
    EXPECT_EQ(pending->itemCount(), 5);
    // The all-work source row counts the five cards.
    EXPECT_EQ(sourceRow(view, Source::allWork)->count(), 5);
    // The rows show the summaries that came with the entries.
    const DashboardRepositorySidebarRow *row = view.repositoryList()->listModel()->rowAt(4);
    ASSERT_TRUE(row);
    // Outside the inbox, the row's chips are those chipsFor gives for the row's summary with no
    // count.
    EXPECT_EQ(row->chips,
              DashboardRepositorySidebarRow::chipsFor(&fixture.dashboard->snapshot().summaries.at(4), std::nullopt));
}

TEST(RepositoryListViewTest, InTheInboxARepositoryRowNarrowsTheInboxAndASecondClickWidensIt)
{
    Repository alpha = known("alpha", "/work/alpha", "main", 2000);
    Repository beta = known("beta", "/work/beta", "main", 1000);
    HomeFixture fixture({alpha, beta});
    // Only beta has actions in the inbox; alpha has none.
    fixture.inbox.perRepository.insert(beta.id, 12);
    fixture.dashboard->setSelectedSource(Source::actionInbox);
    RepositoryListView &view = fixture.show();
    QListView *list = view.repositoryList();
    ASSERT_EQ(list->model()->rowCount(), 2);
    const auto row = [&](int index) { return *view.repositoryList()->listModel()->rowAt(index); };
    // In the inbox each row's first chip is the inbox count: 12 for beta, the no-action chip for
    // alpha at 0.
    EXPECT_EQ(row(1).chips.first().text, QStringLiteral("行动项 12"));
    EXPECT_EQ(row(0).chips.first().text, QStringLiteral("无行动项"));

    const QRect second = list->visualRect(list->model()->index(1, 0));
    // A first click on beta narrows the inbox to it and marks the row; a second click on the same
    // row clears both.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(fixture.inbox.selectedRepositoryID(), beta.id);
    EXPECT_TRUE(row(1).isSelected);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(fixture.inbox.selectedRepositoryID(), std::nullopt);
    EXPECT_FALSE(row(1).isSelected);
    // Rows in the inbox only narrow: no destination is reported and no repository opens.
    EXPECT_TRUE(fixture.reported.isEmpty()) << "nothing opens from the inbox's rows";
    EXPECT_FALSE(fixture.viewModel->currentRepository());

    // On the dashboard no row is chosen and none has a count.
    fixture.dashboard->setSelectedSource(Source::allWork);
    EXPECT_FALSE(row(1).isSelected);
    // The first chip no longer shows the inbox count.
    EXPECT_NE(row(1).chips.first().text, QStringLiteral("行动项 12"));
}

TEST(RepositoryListViewTest, AddingShowsTheOverlayAndReportsCommitsOnlyForTheChosenFolder)
{
    // A real repository gives the add a path that exists.
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    HomeFixture fixture;
    RepositoryListView &view = fixture.show();

    struct Case
    {
        const char *name;
        QString openedPath; // empty: the add fails
        bool reports;
    };
    // The opened repository's path decides the report: only a repository at the added folder
    // reports the destination; another folder or a failure reports nothing.
    const QList<Case> cases{
        {"the folder itself", repo.path(), true},
        {"another folder", QDir::tempPath(), false},
        {"a failure", QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fixture.reported.clear();
        // Closing clears the current repository left by the previous case.
        fixture.viewModel->closeRepository();
        QPromise<Repository> promise;
        promise.start();
        // Each case answers the open through its own promise, after the overlay has been checked.
        fixture.opener = [&](const QString &) { return promise.future(); };

        const QFuture<void> added = view.addAndOpenRepository(repo.path(), Destination::commits);
        EXPECT_TRUE(view.overlay()->isVisible());
        // While the open is pending, the overlay covers the whole view.
        EXPECT_EQ(view.overlay()->geometry(), view.rect());
        if (c.openedPath.isEmpty()) {
            // The open fails with an invalid-path error.
            promise.setException(std::make_exception_ptr(GitError::invalidPath()));
        } else {
            promise.addResult(Repository{.path = c.openedPath, .name = QStringLiteral("x")});
        }
        promise.finish();
        // The add's future ends in every case, and the overlay is gone afterwards.
        ASSERT_TRUE(awaitFuture(added));
        EXPECT_FALSE(view.overlay()->isVisible());
        EXPECT_EQ(fixture.reported, c.reports ? QList<Destination>{Destination::commits} : QList<Destination>{});
        // A failure may leave an alert; closing it keeps it out of the next case.
        if (view.alert())
            view.alert()->close();
    }
}

TEST(RepositoryListViewTest, TheAddStillReportsWhenTheScreenIsGoneBeforeItEnds)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    HomeFixture fixture;
    fixture.show();
    QPromise<Repository> promise;
    promise.start();
    fixture.opener = [&](const QString &) { return promise.future(); };
    // The add is started, then the view destroyed before the open is answered.
    const QFuture<void> added = fixture.view->addAndOpenRepository(repo.path(), Destination::commits);
    // As the window does when a repository becomes current.
    fixture.view.reset();
    promise.addResult(Repository{.path = repo.path(), .name = QStringLiteral("repo")});
    promise.finish();
    ASSERT_TRUE(awaitFuture(added));
    // The destination still reaches the callback, which belongs to the fixture and outlives the
    // view.
    EXPECT_EQ(fixture.reported, QList<Destination>{Destination::commits});
}

// ---- The header ---------------------------------------------------------------------------

namespace {

QStringList itemTexts(QComboBox *picker)
{
    QStringList texts;
    for (int i = 0; i < picker->count(); ++i)
        texts << picker->itemText(i);
    return texts;
}

// Shows the screen at `width` and says which form the header took.
RepositoryListHeader::Form formAt(RepositoryListView &view, int width)
{
    view.resize(width, 600);
    // Resizes and processes events so that the header form is chosen before it is read.
    QCoreApplication::processEvents();
    return view.shownHeader()->form();
}

} // namespace

TEST(RepositoryListHeaderTest, TheWideFormShowsWhenItFitsAndTheCompactOneOtherwiseInBothSources)
{
    HomeFixture fixture({known("a", "/tmp/a", "main", 1000)});
    RepositoryListView &view = fixture.show();
    using Form = RepositoryListHeader::Form;
    for (Source source : {Source::allWork, Source::actionInbox}) {
        SCOPED_TRACE(rawValue(source).toStdString());
        fixture.dashboard->setSelectedSource(source);
        // The wide form needs the view to be its size hint plus 28 wide: at exactly that width it
        // shows, one pixel less gives the compact form.
        const int needed = view.wideHeader()->sizeHint().width() + 28;
        EXPECT_EQ(formAt(view, needed), Form::wide);
        EXPECT_TRUE(view.wideHeader()->isVisible());
        EXPECT_FALSE(view.compactHeader()->isVisible());
        EXPECT_EQ(formAt(view, needed - 1), Form::compact);
        EXPECT_TRUE(view.compactHeader()->isVisible());
        EXPECT_FALSE(view.wideHeader()->isVisible());
        // The smallest window still takes the compact form whole.
        EXPECT_LE(view.compactHeader()->minimumSizeHint().width() + 28, 720);
        // searchField returns the shown form's field, the compact one after the last resize.
        EXPECT_EQ(view.searchField(), view.compactHeader()->searchField());
    }
}

TEST(RepositoryListHeaderTest, WithNoRepositoryRefreshIsDisabledInBothSourcesWhileAddAndCloneStay)
{
    HomeFixture fixture;
    RepositoryListView &view = fixture.show();
    for (Source source : {Source::allWork, Source::actionInbox}) {
        fixture.dashboard->setSelectedSource(source);
        for (RepositoryListHeader *header : {view.wideHeader(), view.compactHeader()}) {
            SCOPED_TRACE(rawValue(source).toStdString() + (header == view.wideHeader() ? " wide" : " compact"));
            EXPECT_FALSE(header->refreshButton()->isEnabled());
            // Add and clone show only on the all-work source and are hidden in the inbox, but are
            // enabled in both; refresh is disabled with no repository.
            const bool dashboard = source == Source::allWork;
            EXPECT_EQ(!header->addButton()->isHidden(), dashboard);
            EXPECT_EQ(!header->cloneButton()->isHidden(), dashboard);
            EXPECT_TRUE(header->addButton()->isEnabled());
            EXPECT_TRUE(header->cloneButton()->isEnabled());
        }
    }
}

TEST(RepositoryListHeaderTest, RefreshFollowsTheRefreshOfTheSourceShownAndRunsIt)
{
    HomeFixture fixture({known("a", "/tmp/a", "main", 1000)});
    fixture.service->hold = true;
    // At 1400 wide the wide form shows.
    RepositoryListView &view = fixture.show({1400, 720});
    QAbstractButton *refresh = view.shownHeader()->refreshButton();
    ASSERT_TRUE(waitUntil([&] { return fixture.dashboard->isRefreshing(); }));
    // While the dashboard refreshes, refresh is disabled in both forms.
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_FALSE(view.compactHeader()->refreshButton()->isEnabled());

    // The inbox does not wait for the dashboard.
    fixture.dashboard->setSelectedSource(Source::actionInbox);
    ASSERT_TRUE(waitUntil([&] { return fixture.inbox.refreshes.size() == 1; }));
    // The dashboard is still refreshing, yet the button is enabled in the inbox: each source's
    // button follows that source's own refresh.
    EXPECT_TRUE(fixture.dashboard->isRefreshing());
    // The shown header is read again after the source change.
    refresh = view.shownHeader()->refreshButton();
    EXPECT_TRUE(refresh->isEnabled());
    refresh->click();
    // A click refreshes the inbox before returning.
    EXPECT_EQ(fixture.inbox.refreshes.size(), 2) << "the button refreshes the inbox";
    fixture.inbox.refreshing = true;
    emit fixture.inbox.isRefreshingChanged();
    // An inbox refresh in progress disables the button.
    EXPECT_FALSE(refresh->isEnabled());

    // And the reverse: the dashboard done, its button is back while the inbox still loads.
    fixture.service->hold = false;
    fixture.service->release();
    fixture.dashboard->setSelectedSource(Source::allWork);
    ASSERT_TRUE(fixture.settled());
    refresh = view.shownHeader()->refreshButton();
    EXPECT_TRUE(refresh->isEnabled());
    const qsizetype asked = fixture.service->askedCount();
    refresh->click();
    // The click asks the service for the one repository again.
    EXPECT_TRUE(waitUntil([&] { return fixture.service->askedCount() == asked + 1; }))
        << "the button refreshes the dashboard";
}

TEST(RepositoryListHeaderTest, TheScopesWriteTheirOwnViewModelAndFollowIt)
{
    HomeFixture fixture({known("a", "/tmp/a", "main", 1000)});
    RepositoryListView &view = fixture.show({1400, 720});
    // The dashboard scope's segments start with all and have local risk fourth.
    SegmentedControl *dashboardScope = view.wideHeader()->dashboardScope();
    EXPECT_EQ(dashboardScope->segment(0)->text(), QStringLiteral("全部"));
    EXPECT_EQ(dashboardScope->segment(3)->text(), QStringLiteral("本地风险"));
    // Segment 2 sets the blocked filter on the dashboard view model; the compact form's scope
    // follows and the inbox's filter is untouched.
    QTest::mouseClick(dashboardScope->segment(2), Qt::LeftButton);
    EXPECT_EQ(fixture.dashboard->selectedFilter(), RepositoryDashboardFilter::blocked);
    EXPECT_EQ(view.compactHeader()->dashboardScope()->currentIndex(), 2) << "the other form follows";
    EXPECT_EQ(fixture.inbox.selectedFilter(), RepositoryDashboardFilter::all);

    fixture.dashboard->setSelectedSource(Source::actionInbox);
    // In the inbox the dashboard scope hides and the inbox scope shows, starting at all.
    EXPECT_FALSE(view.wideHeader()->dashboardScope()->isVisible());
    SegmentedControl *inboxScope = view.wideHeader()->inboxScope();
    EXPECT_TRUE(inboxScope->isVisible());
    EXPECT_EQ(inboxScope->currentIndex(), 0);
    // Each scope writes only its own view model: the inbox becomes mine, the dashboard stays
    // blocked.
    QTest::mouseClick(inboxScope->segment(1), Qt::LeftButton);
    EXPECT_EQ(fixture.inbox.selectedFilter(), RepositoryDashboardFilter::mine);
    EXPECT_EQ(fixture.dashboard->selectedFilter(), RepositoryDashboardFilter::blocked);
    // The inbox scope follows a filter set from code: local risk is segment 3.
    fixture.inbox.setSelectedFilter(RepositoryDashboardFilter::localRisk);
    EXPECT_EQ(inboxScope->currentIndex(), 3);
}

TEST(RepositoryListHeaderTest, TheCompactInboxHasNoPlatformPickerAndAPlatformChosenWideStaysApplied)
{
    HomeFixture fixture({known("a", "/tmp/a", "main", 1000)});
    fixture.dashboard->setSelectedSource(Source::actionInbox);
    RepositoryListView &view = fixture.show({1400, 720});
    ASSERT_EQ(view.shownHeader(), view.wideHeader());
    QComboBox *platform = view.wideHeader()->platformPicker();
    ASSERT_TRUE(platform);
    EXPECT_TRUE(platform->isVisible());
    EXPECT_EQ(platform->toolTip(), QStringLiteral("按代码托管平台筛选行动项"));
    EXPECT_EQ(itemTexts(platform), (QStringList{"全部平台", "GitHub", "GitLab"}));
    platform->setFocus();
    // Two Down keys move from all platforms to GitLab, the third item, which is applied to the
    // inbox at once.
    QTest::keyClick(platform, Qt::Key_Down);
    QTest::keyClick(platform, Qt::Key_Down);
    EXPECT_EQ(fixture.inbox.selectedPlatform(), HostingPlatform::gitlab);

    view.resize(720, 480);
    QCoreApplication::processEvents();
    RepositoryListHeader *compact = view.shownHeader();
    ASSERT_EQ(compact, view.compactHeader());
    // The compact inbox header has neither the platform picker nor the trailing text; its only
    // combo box is the repository picker.
    EXPECT_FALSE(compact->platformPicker());
    EXPECT_FALSE(compact->trailingText());
    EXPECT_TRUE(compact->inboxScope()->isVisible());
    EXPECT_TRUE(compact->repositoryPicker()->isVisible());
    EXPECT_EQ(compact->findChildren<QComboBox *>().size(), 1);
    // The platform chosen in the wide form stays applied in the compact one.
    EXPECT_EQ(fixture.inbox.selectedPlatform(), HostingPlatform::gitlab);

    // Back in the wide form the picker shows the platform; "全部平台" clears it.
    view.resize(1400, 720);
    QCoreApplication::processEvents();
    EXPECT_EQ(platform->currentText(), QStringLiteral("GitLab"));
    // Home selects the first item, all platforms, which clears the inbox's platform.
    QTest::keyClick(platform, Qt::Key_Home);
    EXPECT_EQ(fixture.inbox.selectedPlatform(), std::nullopt);
}

TEST(RepositoryListHeaderTest, TheRepositoryPickerListsAllThenTheRepositoriesInOrderAndAllClearsTheChoice)
{
    Repository alpha = known("alpha", "/work/alpha", "main", 3000);
    Repository beta = known("beta", "/work/beta", "main", 2000);
    Repository gamma = known("gamma", "/work/gamma", "main", 1000);
    HomeFixture fixture({alpha, beta, gamma});
    fixture.dashboard->setSelectedSource(Source::actionInbox);
    RepositoryListView &view = fixture.show({1400, 720});
    for (RepositoryListHeader *header : {view.wideHeader(), view.compactHeader()}) {
        QComboBox *picker = header->repositoryPicker();
        // Both forms list the all item first, then the repositories in stored order, and start on
        // all.
        EXPECT_EQ(itemTexts(picker), (QStringList{"全部仓库", "alpha", "beta", "gamma"}));
        EXPECT_EQ(picker->currentIndex(), 0);
        EXPECT_EQ(picker->toolTip(), QStringLiteral("按仓库筛选行动项"));
    }
    QComboBox *picker = view.wideHeader()->repositoryPicker();
    picker->setFocus();
    // Two Down keys pass alpha and stop on beta, which becomes the inbox's repository; the compact
    // picker follows.
    QTest::keyClick(picker, Qt::Key_Down);
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(fixture.inbox.selectedRepositoryID(), beta.id);
    EXPECT_EQ(view.compactHeader()->repositoryPicker()->currentText(), QStringLiteral("beta"));

    // A row of the sidebar narrows the same choice.
    fixture.inbox.toggleRepository(gamma.id);
    EXPECT_EQ(picker->currentText(), QStringLiteral("gamma"));
    QTest::keyClick(picker, Qt::Key_Home);
    EXPECT_EQ(fixture.inbox.selectedRepositoryID(), std::nullopt);

    // A new repository joins the list at its place, the choice kept.
    fixture.inbox.setSelectedRepositoryID(alpha.id);
    fixture.store.saveRecentRepositories({known("delta", "/work/delta", "main", 4000), alpha, beta, gamma});
    fixture.viewModel->loadRepositories();
    EXPECT_EQ(itemTexts(picker), (QStringList{"全部仓库", "delta", "alpha", "beta", "gamma"}));
    EXPECT_EQ(picker->currentText(), QStringLiteral("alpha"));
}

TEST(RepositoryListHeaderTest, TheTrailingTextIsTheVersionOnTheDashboardAndACountThatIgnoresTheSearchInTheInbox)
{
    HomeFixture fixture({known("a", "/tmp/a", "main", 1000)});
    RepositoryListView &view = fixture.show({1400, 720});
    QLabel *trailing = view.wideHeader()->trailingText();
    ASSERT_TRUE(trailing);
    // On the dashboard the trailing text is the running version.
    EXPECT_EQ(trailing->text(), RavidivAppVersion::current());
    EXPECT_EQ(trailing->toolTip(), QStringLiteral("当前安装版本，用于确认是否打开了最新包"));
    EXPECT_TRUE(trailing->isVisible());

    fixture.inbox.visible = 5;
    fixture.dashboard->setSelectedSource(Source::actionInbox);
    // In the inbox it shows the visible action count.
    EXPECT_EQ(trailing->text(), QStringLiteral("共 5 项待处理"));
    // Typing a search leaves the count as it was.
    QTest::keyClicks(view.searchField(), QStringLiteral("alpha"));
    EXPECT_EQ(view.searchText(), QStringLiteral("alpha"));
    EXPECT_EQ(trailing->text(), QStringLiteral("共 5 项待处理"));
    // The new visible count shows only once something prompts an update, here choosing a
    // repository.
    fixture.inbox.visible = 2;
    fixture.inbox.setSelectedRepositoryID(QUuid::createUuid());
    EXPECT_EQ(trailing->text(), QStringLiteral("共 2 项待处理"));
}

TEST(RepositoryListHeaderTest, TheSearchFollowsTheSourceInItsPromptKeepsItsTextAndItsKeysAcrossTheForms)
{
    HomeFixture fixture({known("alpha", "/work/alpha", "main", 2000), known("beta", "/work/beta", "main", 1000)});
    RepositoryListView &view = fixture.show({1400, 720});
    QLineEdit *wide = view.wideHeader()->searchField();
    // The dashboard prompt; the field has a clear button and filters on each key.
    EXPECT_EQ(wide->placeholderText(), QStringLiteral("搜索项目、仓库、Issue、MR/PR…"));
    EXPECT_TRUE(wide->isClearButtonEnabled());
    wide->setFocus();
    QTest::keyClicks(wide, QStringLiteral("be"));
    EXPECT_EQ(names(view.visibleRepositories()), QStringList{"beta"}) << "each key filters";

    fixture.dashboard->setSelectedSource(Source::actionInbox);
    // The prompt follows the source while the text and the search stay.
    EXPECT_EQ(wide->placeholderText(), QStringLiteral("搜索行动项、仓库、Issue、PR/MR…"));
    EXPECT_EQ(wide->text(), QStringLiteral("be"));
    EXPECT_EQ(view.searchText(), QStringLiteral("be"));

    // Narrowed while typing: the compact field has the text and the keys.
    view.resize(720, 480);
    QCoreApplication::processEvents();
    QLineEdit *compact = view.searchField();
    ASSERT_EQ(compact, view.compactHeader()->searchField());
    EXPECT_EQ(compact->text(), QStringLiteral("be"));
    EXPECT_EQ(compact->placeholderText(), QStringLiteral("搜索行动项、仓库、Issue、PR/MR…"));
    // The compact field takes over the focus, and keys typed there reach the wide field too.
    EXPECT_TRUE(compact->hasFocus());
    QTest::keyClicks(compact, QStringLiteral("ta"));
    EXPECT_EQ(view.searchText(), QStringLiteral("beta"));
    EXPECT_EQ(wide->text(), QStringLiteral("beta"));
}

TEST(RepositoryListHeaderTest, TheCompactButtonsAreSymbolsWithTheirHelpAndTheAddButtonOpensTheChooser)
{
    HomeFixture fixture({known("a", "/tmp/a", "main", 1000)});
    RepositoryListView &view = fixture.show({720, 480});
    RepositoryListHeader *compact = view.shownHeader();
    ASSERT_EQ(compact, view.compactHeader());
    // Each compact button is an icon with no text and its help as tooltip.
    const QList<std::pair<QAbstractButton *, QString>> buttons{{compact->addButton(), "添加本地仓库"},
                                                               {compact->cloneButton(), "克隆远程仓库"},
                                                               {compact->refreshButton(), "刷新状态"}};
    for (const auto &[button, help] : buttons) {
        EXPECT_TRUE(button->text().isEmpty()) << help.toStdString();
        EXPECT_FALSE(button->icon().isNull()) << help.toStdString();
        EXPECT_EQ(button->toolTip(), help);
    }
    RepositoryListHeader *wide = view.wideHeader();
    // The wide form uses the same help as button text.
    EXPECT_EQ(wide->addButton()->text(), QStringLiteral("添加本地仓库"));
    EXPECT_EQ(wide->cloneButton()->text(), QStringLiteral("克隆远程仓库"));
    EXPECT_EQ(wide->refreshButton()->text(), QStringLiteral("刷新状态"));

    compact->addButton()->click();
    QFileDialog *chooser = nullptr;
    // The chooser is found as a child of the view once it appears, then dismissed.
    ASSERT_TRUE(waitUntil([&] { return (chooser = view.findChild<QFileDialog *>()) != nullptr; }));
    chooser->reject();
    compact->cloneButton()->click();
    // The clone button opens the clone sheet, which is then dismissed.
    ASSERT_TRUE(view.cloneSheet());
    EXPECT_TRUE(view.cloneSheet()->isVisible());
    view.cloneSheet()->reject();
}

// ---- In the window ------------------------------------------------------------------------

namespace {

// A project window whose home screen is the program's, with the window's view models.
struct HomeWindow
{
    // The window harness with the dashboard destinations registered, so its home screen is the
    // program's.
    MainWindowHarness window{[](DestinationFactory &factory) { registerDashboardDestinations(factory); }};

    // Null whenever the window shows a repository instead of the home stage.
    RepositoryListView *home() const { return qobject_cast<RepositoryListView *>(window.content()->homeStage()); }

    // Opens the repository once so the window knows it, then comes back home.
    bool remember(const QString &path)
    {
        // Opening records the repository among the recent ones; closing brings the home screen
        // back.
        if (!window.open(path))
            return false;
        window.repositories().closeRepository();
        return waitUntil([&] { return home() != nullptr; });
    }
};

} // namespace

TEST(RepositoryListViewWindowTest, OpeningAnItemEndsOnTheScreenItsKindLeadsTo)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    HomeWindow fixture;
    ASSERT_TRUE(fixture.remember(repo.path()));
    const Repository repository = fixture.window.repositories().repositories().first();

    using K = SidebarItem::Kind;
    // Work items open tasks, change requests reviews, notifications their screen, and every local
    // kind the file status.
    const QList<std::pair<DashboardKind, K>> cases{
        {DashboardKind::workItem, K::tasks},
        {DashboardKind::changeRequest, K::reviews},
        {DashboardKind::notification, K::notifications},
        {DashboardKind::localChange, K::fileStatus},
        {DashboardKind::conflict, K::fileStatus},
        {DashboardKind::sync, K::fileStatus},
    };
    for (const auto &[kind, screen] : cases) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        RepositoryListView *home = fixture.home();
        ASSERT_TRUE(home);
        // The card belongs to the remembered repository; opening it makes that repository current.
        home->openItem(card(repository, QStringLiteral("x"), Lane::pending, kind, Source::allWork));
        ASSERT_TRUE(waitUntil([&] { return fixture.window.content()->repositoryLayout() != nullptr; }));
        EXPECT_EQ(fixture.window.content()->selectedView().kind(), screen);
        EXPECT_EQ(fixture.window.repositories().currentRepository()->id, repository.id);
        // Closing returns home for the next kind.
        fixture.window.repositories().closeRepository();
        ASSERT_TRUE(waitUntil([&] { return fixture.home() != nullptr; }));
    }

    // An item of a repository no longer known opens nothing.
    Repository gone = repository;
    // A new id that no repository carries: the item opens nothing and no repository becomes
    // current.
    gone.id = QUuid::createUuid();
    fixture.home()->openItem(card(gone, QStringLiteral("x"), Lane::pending, DashboardKind::workItem, Source::allWork));
    EXPECT_FALSE(fixture.window.repositories().currentRepository());
}

TEST(RepositoryListViewWindowTest, ARepositoryWhoseGitFolderIsGoneShowsTheAlertAndOkClearsIt)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    HomeWindow fixture;
    ASSERT_TRUE(fixture.remember(repo.path()));
    // Removing the .git folder keeps the folder but not the repository, so opening it fails.
    ASSERT_TRUE(QDir(repo.path() + QStringLiteral("/.git")).removeRecursively());

    RepositoryListView *home = fixture.home();
    QListView *list = home->repositoryList();
    ASSERT_EQ(list->model()->rowCount(), 1);
    // A click on the only row tries to open it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());

    ASSERT_TRUE(waitUntil([&] { return home->alert() != nullptr; }));
    QMessageBox *alert = home->alert();
    EXPECT_EQ(alert->text(), QStringLiteral("无法打开仓库"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("无效的路径"));
    // The alert shows its texts as plain text.
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    EXPECT_FALSE(fixture.window.repositories().currentRepository());
    QAbstractButton *ok = buttonWithText(alert, QStringLiteral("好"));
    ASSERT_TRUE(ok);
    ok->click();
    // OK clears the window's error message, and the same home screen stays.
    EXPECT_TRUE(waitUntil([&] { return !fixture.window.repositories().errorMessage(); }));
    EXPECT_EQ(fixture.home(), home) << "the screen stays";
}

TEST(RepositoryListViewWindowTest, AddingThroughTheChooserOpensTheRepositoryAtItsHistoryEvenAfterTheReviews)
{
    TestRepo first, second;
    first.commitFile("a.txt", "a\n", "first");
    second.commitFile("b.txt", "b\n", "second");
    HomeWindow fixture;
    ASSERT_TRUE(fixture.remember(first.path()));
    // The window was last on the reviews of a repository.
    fixture.home()->openInboxAction(fixture.window.repositories().repositories().first().id, Destination::reviews);
    ASSERT_TRUE(waitUntil([&] { return fixture.window.content()->repositoryLayout() != nullptr; }));
    EXPECT_EQ(fixture.window.content()->selectedView().kind(), SidebarItem::Kind::reviews);
    fixture.window.repositories().closeRepository();
    ASSERT_TRUE(waitUntil([&] { return fixture.home() != nullptr; }));

    RepositoryListView *home = fixture.home();
    home->sidebarAddButton()->click();
    QFileDialog *chooser = nullptr;
    // The chooser is a child of the window frame.
    ASSERT_TRUE(waitUntil([&] { return (chooser = fixture.window.frame->findChild<QFileDialog *>()) != nullptr; }));
    // As the chooser does when a folder is chosen.
    emit chooser->fileSelected(second.path());
    // Rejecting afterwards closes the dialog; the selection has already been reported.
    chooser->reject();
    ASSERT_TRUE(waitUntil([&] { return fixture.window.repositories().currentRepository().has_value(); }));
    ASSERT_TRUE(fixture.window.settle());
    // Paths are compared normalised, since the open may spell the same folder differently.
    EXPECT_EQ(fixture.window.repositories().currentRepository()->normalizedPath(),
              Repository::normalizePath(second.path()));
    // The added repository opens at its history, not at the reviews shown last.
    EXPECT_TRUE(
        waitUntil([&] { return fixture.window.content()->selectedView().kind() == SidebarItem::Kind::commits; }));
}

TEST(RepositoryListViewWindowTest, TheInboxDestinationOfTheWindowBringsTheHomeScreenBackOnTheInbox)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    HomeWindow fixture;
    ASSERT_TRUE(fixture.window.open(repo.path()));
    // Choosing the inbox screen in the repository window returns home on the inbox source.
    fixture.window.content()->setSelectedView(SidebarItem::Kind::todoInbox);
    ASSERT_TRUE(waitUntil([&] { return fixture.home() != nullptr; }));
    EXPECT_EQ(fixture.window.context->dashboardViewModel().selectedSource(), Source::actionInbox);
    EXPECT_TRUE(fixture.home()->isShowingInbox());
    QWidget *board = fixture.home()->inboxBoard();
    ASSERT_NE(board, nullptr);
    // The inbox board lies inside the board region's current page.
    EXPECT_TRUE(fixture.home()->boardRegion()->currentWidget()->isAncestorOf(board));
}

// Typing in the search field filters the inbox's board in place: the same board, so its
// lanes keep their scroll and the chosen action.
TEST(RepositoryListViewWindowTest, TypingFiltersTheInboxBoardWithoutMakingItAgain)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    HomeWindow fixture;
    ASSERT_TRUE(fixture.remember(repo.path()));
    fixture.window.content()->setSelectedView(SidebarItem::Kind::todoInbox);
    ASSERT_TRUE(waitUntil([&] { return fixture.home() != nullptr && fixture.home()->inboxBoard() != nullptr; }));
    // QPointer turns null if the board is deleted, so the identity check and the later assertion
    // prove the same board survived.
    const QPointer<QWidget> board = fixture.home()->inboxBoard();
    fixture.home()->setSearchText(QStringLiteral("登录"));
    EXPECT_EQ(fixture.home()->inboxBoard(), board.data());
    ASSERT_TRUE(board);
    // The search reaches the board through its searchText property.
    EXPECT_EQ(board->property("searchText").toString(), QStringLiteral("登录"));
}

TEST(RepositoryListViewWindowTest, AnActivatedWindowRefreshesTheDashboard)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    HomeWindow fixture;
    ASSERT_TRUE(fixture.remember(repo.path()));
    RepositoryDashboardViewModel &dashboard = fixture.window.context->dashboardViewModel();
    // Starts from a dashboard at rest, so the spy sees only what activation causes.
    ASSERT_TRUE(waitUntil([&] { return !dashboard.isRefreshing(); }));
    QSignalSpy changes(&dashboard, &RepositoryDashboardViewModel::isRefreshingChanged);
    fixture.window.content()->windowActivated();
    // Activation starts a refresh that then ends: two changes.
    EXPECT_TRUE(waitUntil([&] { return changes.count() == 2; })) << "on, then off";
}

// The clone sheet of the home screen, against a real bare repository: a failure stays with its
// texts and the alert tells why; a success opens the clone at its history.
TEST(RepositoryListViewWindowTest, CloningFromTheEmptyStateShowsFailuresAndOpensTheCloneAtItsHistory)
{
    TestRepo source;
    source.commitFile("a.txt", "a\n", "first");
    std::unique_ptr<TestRepo> remote = TestRepo::bare();
    // The bare remote gets main pushed from the source, so a clone of it holds a.txt.
    source.addRemote("origin", remote->path()).pushUpstream("origin", "main");
    QTemporaryDir target;
    HomeWindow fixture;
    RepositoryListView *home = fixture.home();
    ASSERT_TRUE(home);
    // With no repository known, the home screen starts on its empty state, whose clone button
    // opens the sheet.
    ASSERT_EQ(home->boardRegion()->currentWidget(), home->emptyState());
    ASSERT_TRUE(home->emptyStateCloneButton()->isVisible());
    home->emptyStateCloneButton()->click();
    QPointer<CloneRepositorySheet> sheet = home->cloneSheet();
    ASSERT_TRUE(sheet);

    // A path in the temporary folder that holds no repository, so the clone fails.
    const QString missing = target.path() + QStringLiteral("/no-such-remote");
    sheet->urlField()->setText(missing);
    sheet->pathField()->setText(target.path() + QStringLiteral("/bad"));
    sheet->primaryButton()->click();
    EXPECT_TRUE(home->overlay()->isVisible()) << "the overlay shows while the clone runs";
    ASSERT_TRUE(waitUntil([&] { return home->alert() != nullptr; }));
    EXPECT_EQ(home->alert()->text(), QStringLiteral("无法打开仓库"));
    // The alert's detail is the window's error message, which is not empty.
    EXPECT_EQ(home->alert()->informativeText(), *fixture.window.repositories().errorMessage());
    EXPECT_FALSE(home->alert()->informativeText().isEmpty());
    // Once the clone stops, the overlay hides and the sheet stays open with both fields as typed.
    ASSERT_TRUE(waitUntil([&] { return !sheet->isRunning(); }));
    EXPECT_FALSE(home->overlay()->isVisible());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->urlField()->text(), missing);
    EXPECT_EQ(sheet->pathField()->text(), target.path() + QStringLiteral("/bad"));
    buttonWithText(home->alert(), QStringLiteral("好"))->click();

    sheet->urlField()->setText(remote->path());
    sheet->pathField()->setText(target.path() + QStringLiteral("/clone"));
    sheet->primaryButton()->click();
    // The second attempt clones the bare remote; the clone opens at its history and the sheet is
    // destroyed.
    ASSERT_TRUE(waitUntil([&] { return fixture.window.content()->repositoryLayout() != nullptr; }));
    EXPECT_EQ(fixture.window.repositories().currentRepository()->path, target.path() + QStringLiteral("/clone"));
    EXPECT_EQ(fixture.window.content()->selectedView().kind(), SidebarItem::Kind::commits);
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
    EXPECT_TRUE(QFileInfo::exists(target.path() + QStringLiteral("/clone/a.txt")));
}
