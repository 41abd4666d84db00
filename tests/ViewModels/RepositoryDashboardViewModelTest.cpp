/*
 * Tests RepositoryDashboardViewModel with a scripted service whose per-repository loads the test
 * finishes one at a time. It also uses a cache that records reads and saves, a save timer fired by
 * hand, and a clock that moves one second per reading. A refresh first shows the cached board,
 * then fans out one load per repository and merges each entry as it arrives; the board stays
 * sorted and is saved on a spaced timer and at the end. Tests cover warnings, repositories leaving
 * the list, overlapping refreshes, selection, filters and sources. Two tests run against real git
 * repositories and a fake gh, one of them checking that destroying the model mid-load leaves no
 * child process.
 */
#include "ViewModels/RepositoryDashboardViewModel.h"

#include "Models/JsonCoding.h"
#include "Models/StoredJson.h"
#include "Services/Dashboard/DashboardServiceFixture.h"
#include "Services/Hosting/GitHubProviderFixture.h"
#include "Support/AwaitFuture.h"
#include "Support/ManualDebounceTimer.h"
#include "Support/TestRepo.h"
#include "Utilities/RepositoryDashboardCache.h"

#include <QDir>
#include <QDirIterator>
#include <QMutex>
#include <QPromise>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Filter = RepositoryDashboardFilter;
using Source = RepositoryDashboardSource;
using Lane = RepositoryDashboardLane;
using Tone = RepositoryDashboardTone;
using Kind = RepositoryDashboardItemKind;

// The fixed reference time. Repository access times and card times count back from it.
const QDateTime kStart = QDateTime::fromString("2024-05-02T12:00:00Z", Qt::ISODate);

// Answers each loadEntryAsync with a future the test finishes when it chooses.
class ScriptedService : public RepositoryDashboardService
{
public:
    using RepositoryDashboardService::RepositoryDashboardService;

    // One load request: the repository asked for, the refresh's cancellation token, and the
    // promise the test finishes. The promise is reset once answered.
    struct Call
    {
        Repository repository;
        Async::CancellationToken cancellation;
        std::shared_ptr<QPromise<RepositoryDashboardEntry>> promise;
    };

    QFuture<RepositoryDashboardEntry> loadEntryAsync(const Repository &repository,
                                                     const Refresh &refresh) const override
    {
        // The promise is started, so its future stays running until answer(). The shared_ptr in
        // calls keeps it alive after this returns.
        auto promise = std::make_shared<QPromise<RepositoryDashboardEntry>>();
        promise->start();
        // calls is mutable because this override is const.
        calls.append({repository, refresh.cancellation(), promise});
        return promise->future();
    }

    // Finishes the oldest open call for the repository with `entry`.
    void answer(const Repository &repository, const RepositoryDashboardEntry &entry)
    {
        // Matches by id, not by name, so a renamed copy matches its original. Answered calls have
        // a null promise and are skipped, so repeated loads of one repository are answered oldest
        // first.
        for (Call &call : calls) {
            if (call.repository.id == repository.id && call.promise) {
                call.promise->addResult(entry);
                call.promise->finish();
                call.promise.reset();
                return;
            }
        }
        // Records a failure but lets the test go on.
        ADD_FAILURE() << "no open call for " << repository.name.toStdString();
    }

    mutable QList<Call> calls;
};

// Counts reads and keeps what was saved (saves run on a pool thread).
class RecordingCache : public RepositoryDashboardCache
{
public:
    using RepositoryDashboardCache::RepositoryDashboardCache;

    void save(const RepositoryDashboardSnapshot &snapshot) override
    {
        // Saves through the base cache first, so a fresh RepositoryDashboardCache over the same
        // defaults can read the save. The compact JSON is then recorded under the mutex, because
        // saves come from a pool thread.
        RepositoryDashboardCache::save(snapshot);
        QMutexLocker lock(&mutex);
        saved.append(JsonCoding::compact(snapshot.toJson()));
    }
    std::optional<RepositoryDashboardSnapshot> load(const QList<Repository> &repositories) const override
    {
        // Every read is counted; tests use this to check when a refresh goes to the cache.
        ++loads;
        return RepositoryDashboardCache::load(repositories);
    }
    QList<QByteArray> savedSoFar()
    {
        QMutexLocker lock(&mutex);
        return saved;
    }

    mutable int loads = 0;
    QMutex mutex;
    QList<QByteArray> saved;
};

// The path is under /work/ and the branch is main. lastAccessed is hoursAgo before kStart; for
// example, 2 gives 10:00.
Repository named(const QString &name, int hoursAgo = 1)
{
    Repository repository{.path = "/work/" + name, .name = name, .currentBranch = QString("main")};
    repository.lastAccessed = kStart.addSecs(-hoursAgo * 3600);
    return repository;
}

RepositoryDashboardItem card(const Repository &repository, const QString &suffix, Lane lane, Kind kind, Tone tone,
                             Source source, int minutesAgo)
{
    // The id is the repository's uuid text plus the suffix, so equal suffixes stay distinct across
    // repositories; the title is the suffix. updatedAt is minutesAgo before kStart; for example,
    // 30 gives 11:30.
    return {.id = StoredJson::uuidText(repository.id) + suffix,
            .repositoryID = repository.id,
            .repositoryName = repository.name,
            .lane = lane,
            .source = source,
            .kind = kind,
            .title = suffix,
            .tone = tone,
            .updatedAt = kStart.addSecs(-minutesAgo * 60)};
}

// An entry with a change card, an issue and a request, tagged so a test can tell versions apart.
RepositoryDashboardEntry entryFor(const Repository &repository, const QString &status,
                                  std::optional<QString> warning = std::nullopt)
{
    // The status is written into the summary and into the work-item and request ids. Entries from
    // different loads therefore differ by id, not just by summary.
    RepositoryDashboardEntry entry;
    entry.summary = {
        .repository = repository, .branch = "main", .localChangeCount = 2, .status = status, .tone = Tone::warning};
    // The entry's own items are already in sortDashboardItems order.
    entry.items = sortDashboardItems({
        card(repository, ":local-changes", Lane::localRisk, Kind::localChange, Tone::warning, Source::localChanges, 5),
        card(repository, ":work-item:" + status, Lane::pending, Kind::workItem, Tone::accent, Source::workItems, 30),
        card(repository, ":change-request:" + status, Lane::review, Kind::changeRequest, Tone::danger,
             Source::changeRequests, 60),
    });
    entry.warningMessage = std::move(warning);
    return entry;
}

// One "name=status" string per summary, in snapshot order.
QStringList summaryStatuses(const RepositoryDashboardSnapshot &snapshot)
{
    QStringList statuses;
    for (const RepositoryDashboardSummary &summary : snapshot.summaries)
        statuses << summary.repository.name + u'=' + summary.status;
    return statuses;
}

QStringList itemIDs(const QList<RepositoryDashboardItem> &items)
{
    QStringList ids;
    for (const RepositoryDashboardItem &item : items)
        ids << item.id;
    return ids;
}

// A view model over a scripted service, a recording cache, a manual save timer and a clock
// that moves one second per reading.
struct DashboardViewModelFixture
{
    DashboardServiceFixture hosting;
    // Both the service and the cache are shared_ptrs. The view model holds copies, and the test
    // keeps these to script and inspect them.
    std::shared_ptr<ScriptedService> service = std::make_shared<ScriptedService>(hosting.dependencies());
    std::shared_ptr<RecordingCache> cache = std::make_shared<RecordingCache>(hosting.defaults.defaults());
    ManualDebounceTimer *saveTimer = nullptr;
    int ticks = 0;
    // model is declared last so that saveTimer and ticks are initialised before makeModel runs.
    // Otherwise their defaults would overwrite what makeModel set.
    std::unique_ptr<RepositoryDashboardViewModel> model = makeModel();

    std::unique_ptr<RepositoryDashboardViewModel> makeModel()
    {
        RepositoryDashboardViewModel::Dependencies dependencies;
        dependencies.defaults = &hosting.defaults.defaults();
        dependencies.service = service;
        dependencies.cache = cache;
        // Each reading adds one second, giving kStart+1s, then +2s, so every merge gets a later
        // refreshedAt.
        dependencies.clock = [this] { return kStart.addSecs(++ticks); };
        auto timer = std::make_unique<ManualDebounceTimer>();
        // A raw pointer is kept before ownership moves into the view model; it stays valid while
        // that model lives.
        saveTimer = timer.get();
        dependencies.saveTimer = std::move(timer);
        return std::make_unique<RepositoryDashboardViewModel>(std::move(dependencies));
    }

    // Waits until the load has fanned out to `count` calls in all.
    void awaitCalls(qsizetype count)
    {
        // Counts accumulate across refreshes, so a second two-repository load waits for a total of
        // four.
        ASSERT_TRUE(waitUntil([&] { return service->calls.size() >= count; }));
    }

    // Fires the save timer and waits for the save to land; the saved text.
    QByteArray savedNow()
    {
        // Counts the saves before firing; value(before) is then the first save made after the
        // fire, or empty on timeout.
        const qsizetype before = cache->savedSoFar().size();
        saveTimer->fireNow();
        EXPECT_TRUE(waitUntil([&] { return cache->savedSoFar().size() > before; }));
        return cache->savedSoFar().value(before);
    }
};

QByteArray stored(const RepositoryDashboardSnapshot &snapshot)
{
    return JsonCoding::compact(snapshot.toJson());
}

} // namespace

TEST(RepositoryDashboardViewModelTest, EntriesMergeAsTheyArriveInTheOrderOfTheList)
{
    DashboardViewModelFixture fixture;
    const Repository a = named("a", 1), b = named("b", 2);
    // The cache knows A from an earlier launch, with a warning that is never shown again.
    RepositoryDashboardSnapshot cached{.summaries = {entryFor(a, "cached").summary},
                                       .items = entryFor(a, "cached").items,
                                       .refreshedAt = kStart.addDays(-1),
                                       .warningMessage = QString("old warning")};
    // Saved through a separate cache over the same defaults, so the recording cache sees it only
    // as a load, not among its saves.
    RepositoryDashboardCache(fixture.hosting.defaults.defaults()).save(cached);

    // The cache is read synchronously, inside refresh.
    QFuture<void> refresh = fixture.model->refresh({a, b});
    // The cached board is shown at once, before anything is asked.
    EXPECT_EQ(summaryStatuses(fixture.model->snapshot()), QStringList({"a=cached"}));
    // The cached warning is dropped when the cached board is shown.
    EXPECT_FALSE(fixture.model->snapshot().warningMessage.has_value());
    // Right after refresh returns, there are no calls and no refreshing flag; the loads start
    // afterwards, off this call.
    EXPECT_FALSE(fixture.model->isRefreshing());
    EXPECT_TRUE(fixture.service->calls.isEmpty());
    fixture.awaitCalls(2);
    EXPECT_TRUE(fixture.model->isRefreshing());
    // Calls start in list order, so a is first.
    EXPECT_EQ(fixture.service->calls.at(0).repository.id, a.id);

    // b finishes first, but the summaries stay in list order: a (still cached), then b.
    fixture.service->answer(b, entryFor(b, "new"));
    ASSERT_TRUE(waitUntil([&] { return fixture.model->snapshot().summaries.size() == 2; }));
    EXPECT_EQ(summaryStatuses(fixture.model->snapshot()), QStringList({"a=cached", "b=new"}));
    const QList<RepositoryDashboardItem> afterB = fixture.model->snapshot().items;
    EXPECT_EQ(afterB, sortDashboardItems(afterB));
    // Three cached cards of a plus three of b.
    EXPECT_EQ(afterB.size(), 6);
    const QDateTime firstMerge = *fixture.model->snapshot().refreshedAt;
    // The first merge started the save timer. Firing it saves exactly the board published at that
    // moment.
    EXPECT_EQ(fixture.savedNow(), stored(fixture.model->snapshot()));

    fixture.service->answer(a, entryFor(a, "new"));
    ASSERT_TRUE(awaitFuture(refresh));
    EXPECT_EQ(summaryStatuses(fixture.model->snapshot()), QStringList({"a=new", "b=new"}));
    EXPECT_EQ(fixture.model->snapshot().items, sortDashboardItems(fixture.model->snapshot().items));
    // a's new entry replaces all of its cached cards.
    EXPECT_FALSE(itemIDs(fixture.model->snapshot().items).join(' ').contains("cached"));
    EXPECT_GT(*fixture.model->snapshot().refreshedAt, firstMerge);
    EXPECT_FALSE(fixture.model->isRefreshing());
    // The end saves what the last merge published.
    ASSERT_TRUE(waitUntil([&] { return fixture.cache->savedSoFar().size() == 2; }));
    EXPECT_EQ(fixture.cache->savedSoFar().last(), stored(fixture.model->snapshot()));
}

TEST(RepositoryDashboardViewModelTest, SavesAreSpacedAndEachCarriesTheBoardAsPublished)
{
    DashboardViewModelFixture fixture;
    const Repository a = named("a"), b = named("b"), c = named("c");
    QFuture<void> refresh = fixture.model->refresh({a, b, c});
    fixture.awaitCalls(3);
    fixture.service->answer(a, entryFor(a, "1"));
    ASSERT_TRUE(waitUntil([&] { return fixture.model->snapshot().summaries.size() == 1; }));
    // The first merge of a load starts the save timer.
    EXPECT_TRUE(fixture.saveTimer->isPending());
    fixture.service->answer(b, entryFor(b, "1"));
    ASSERT_TRUE(waitUntil([&] { return fixture.model->snapshot().summaries.size() == 2; }));
    // A second merge inside the interval neither saves nor puts the save off.
    EXPECT_EQ(fixture.saveTimer->restarts, 1);
    EXPECT_TRUE(fixture.cache->savedSoFar().isEmpty());
    EXPECT_EQ(fixture.savedNow(), stored(fixture.model->snapshot()));
    EXPECT_EQ(fixture.saveTimer->interval, RepositoryDashboardViewModel::kSaveIntervalMs);

    fixture.service->answer(c, entryFor(c, "1"));
    ASSERT_TRUE(awaitFuture(refresh));
    ASSERT_TRUE(waitUntil([&] { return fixture.cache->savedSoFar().size() == 2; }));
    EXPECT_EQ(fixture.cache->savedSoFar().last(), stored(fixture.model->snapshot()));
    // The end-of-load save leaves no timer pending, even though c's merge came after the fired
    // save.
    EXPECT_FALSE(fixture.saveTimer->isPending());
}

TEST(RepositoryDashboardViewModelTest, TheFirstWarningToArriveIsKept)
{
    DashboardViewModelFixture fixture;
    const Repository a = named("a"), b = named("b"), c = named("c"), d = named("d");
    QFuture<void> refresh = fixture.model->refresh({a, b, c, d});
    fixture.awaitCalls(4);
    // Finishing order c, b, d, a: a later warning and a later entry without one change nothing.
    fixture.service->answer(c, entryFor(c, "1"));
    fixture.service->answer(b, entryFor(b, "1", QString("无法自动判断 b.example.com 使用 GitHub 还是 GitLab")));
    fixture.service->answer(d, entryFor(d, "1"));
    fixture.service->answer(a, entryFor(a, "1", QString("无法自动判断 a.example.com 使用 GitHub 还是 GitLab")));
    ASSERT_TRUE(awaitFuture(refresh));
    // b's warning is kept because it arrived first, although a comes first in the list and also
    // has one.
    EXPECT_EQ(fixture.model->snapshot().warningMessage, QString("无法自动判断 b.example.com 使用 GitHub 还是 GitLab"));

    // A load whose entries carry none has none; the previous one is not carried over.
    refresh = fixture.model->refresh({a, b, c, d});
    // Four more calls, eight in all.
    fixture.awaitCalls(8);
    fixture.service->answer(a, entryFor(a, "2"));
    // Waits until a's new entry has merged.
    ASSERT_TRUE(waitUntil([&] { return fixture.model->snapshot().summaries.first().status == "2"; }));
    // The warning is already gone after the first merge, which carried none.
    EXPECT_FALSE(fixture.model->snapshot().warningMessage.has_value());
    fixture.service->answer(b, entryFor(b, "2"));
    fixture.service->answer(c, entryFor(c, "2"));
    fixture.service->answer(d, entryFor(d, "2"));
    ASSERT_TRUE(awaitFuture(refresh));
}

TEST(RepositoryDashboardViewModelTest, ARepositoryLeftOutGoesAtTheNextLoadsFirstMergeAndAnIDCountsOnce)
{
    DashboardViewModelFixture fixture;
    const Repository a = named("a"), b = named("b");
    QFuture<void> refresh = fixture.model->refresh({a, b});
    fixture.awaitCalls(2);
    fixture.service->answer(a, entryFor(a, "1"));
    fixture.service->answer(b, entryFor(b, "1"));
    ASSERT_TRUE(awaitFuture(refresh));

    // renamed has the same id as a and a different name.
    Repository renamed = a;
    renamed.name = "a2";
    // Both list entries share one id, so only one call is made: three in all after the earlier
    // two.
    refresh = fixture.model->refresh({a, renamed});
    fixture.awaitCalls(3);
    EXPECT_EQ(fixture.service->calls.size(), 3);
    // Until this load's first merge, the board still shows the earlier load's a and b.
    EXPECT_EQ(summaryStatuses(fixture.model->snapshot()), QStringList({"a=1", "b=1"}));
    fixture.service->answer(a, entryFor(a, "2"));
    ASSERT_TRUE(awaitFuture(refresh));
    // The first merge drops b, which is no longer listed, and a appears once.
    EXPECT_EQ(summaryStatuses(fixture.model->snapshot()), QStringList({"a=2"}));
    for (const RepositoryDashboardItem &item : fixture.model->snapshot().items)
        EXPECT_EQ(item.repositoryID, a.id);
}

TEST(RepositoryDashboardViewModelTest, ANewerRefreshStopsTheOlderOneWhichThenPublishesNothing)
{
    DashboardViewModelFixture fixture;
    const Repository a = named("a"), b = named("b");
    QFuture<void> first = fixture.model->refresh({a, b});
    fixture.awaitCalls(2);
    fixture.service->answer(a, entryFor(a, "1"));
    ASSERT_TRUE(waitUntil([&] { return fixture.model->snapshot().summaries.size() == 1; }));
    // Selects an id that no card has.
    fixture.model->setSelectedItemID(QString("gone"));

    QSignalSpy published(fixture.model.get(), &RepositoryDashboardViewModel::snapshotChanged);
    QSignalSpy refreshing(fixture.model.get(), &RepositoryDashboardViewModel::isRefreshingChanged);
    QFuture<void> second = fixture.model->refresh({a, b});
    // Starting the newer refresh cancels the older one's token synchronously, inside refresh.
    EXPECT_TRUE(fixture.service->calls.at(0).cancellation.isCancelled());
    fixture.awaitCalls(4);
    // The newer load's calls are the third and fourth; they are not cancelled.
    EXPECT_FALSE(fixture.service->calls.at(2).cancellation.isCancelled());

    // The older load's late entry is dropped, and its end leaves the flag and selection alone.
    fixture.service->answer(b, entryFor(b, "old"));
    ASSERT_TRUE(awaitFuture(first));
    // No snapshotChanged and no isRefreshingChanged were emitted for the older load's end.
    EXPECT_EQ(published.count(), 0);
    EXPECT_TRUE(fixture.model->isRefreshing());
    EXPECT_EQ(refreshing.count(), 0);
    EXPECT_EQ(fixture.model->selectedItemID(), QString("gone"));

    // The newer load starts from the board as the older one left it.
    fixture.service->answer(b, entryFor(b, "2"));
    ASSERT_TRUE(waitUntil([&] { return published.count() == 1; }));
    EXPECT_EQ(summaryStatuses(fixture.model->snapshot()), QStringList({"a=1", "b=2"}));
    fixture.service->answer(a, entryFor(a, "2"));
    ASSERT_TRUE(awaitFuture(second));
    EXPECT_FALSE(fixture.model->isRefreshing());
    // At the newer load's end, the selection is dropped because no card has the id "gone".
    EXPECT_EQ(fixture.model->selectedItemID(), std::nullopt);
}

TEST(RepositoryDashboardViewModelTest, TheSelectionSurvivesWhileItsCardDoes)
{
    DashboardViewModelFixture fixture;
    const Repository a = named("a");
    const RepositoryDashboardEntry entry = entryFor(a, "1");
    QFuture<void> refresh = fixture.model->refresh({a});
    fixture.awaitCalls(1);
    // The work-item card's id is selected before its entry arrives.
    fixture.model->setSelectedItemID(entry.items.at(1).id);
    fixture.service->answer(a, entry);
    ASSERT_TRUE(awaitFuture(refresh));
    EXPECT_EQ(fixture.model->selectedItemID(), entry.items.at(1).id);
    EXPECT_EQ(fixture.model->selectedItem(), entry.items.at(1));
}

TEST(RepositoryDashboardViewModelTest, AnEmptyListReadsNothingAndTheNextRefreshReadsTheCacheAgain)
{
    DashboardViewModelFixture fixture;
    const Repository a = named("a");
    QFuture<void> refresh = fixture.model->refresh({a});
    // Starting from an empty board, the refresh reads the cache once.
    EXPECT_EQ(fixture.cache->loads, 1);
    fixture.awaitCalls(1);
    fixture.model->setSelectedItemID(QString("x"));

    // A load stopped by an empty list: the newest clears the flag, and nothing is read.
    ASSERT_TRUE(awaitFuture(fixture.model->refresh({})));
    EXPECT_EQ(fixture.cache->loads, 1);
    EXPECT_TRUE(fixture.model->snapshot().summaries.isEmpty());
    EXPECT_TRUE(fixture.model->snapshot().items.isEmpty());
    EXPECT_EQ(fixture.model->selectedItemID(), std::nullopt);
    EXPECT_FALSE(fixture.model->isRefreshing());
    EXPECT_EQ(fixture.service->calls.size(), 1);
    // The stopped load's late answer publishes nothing.
    fixture.service->answer(a, entryFor(a, "late"));
    ASSERT_TRUE(awaitFuture(refresh));
    EXPECT_TRUE(fixture.model->snapshot().summaries.isEmpty());

    refresh = fixture.model->refresh({a});
    // The board is empty again, so this refresh reads the cache.
    EXPECT_EQ(fixture.cache->loads, 2);
    fixture.awaitCalls(2);
    fixture.service->answer(a, entryFor(a, "1"));
    ASSERT_TRUE(awaitFuture(refresh));
    // With a board shown, a later refresh does not read the cache again.
    refresh = fixture.model->refresh({a});
    EXPECT_EQ(fixture.cache->loads, 2);
    fixture.awaitCalls(3);
    fixture.service->answer(a, entryFor(a, "2"));
    ASSERT_TRUE(awaitFuture(refresh));
}

TEST(RepositoryDashboardViewModelTest, FiltersAndSources)
{
    DashboardViewModelFixture fixture;
    const Repository a = named("a"), b = named("b"), c = named("c");
    // a has three cards plus conflict, sync and notification cards, b has three and c none: nine
    // in all.
    RepositoryDashboardEntry conflicted = entryFor(a, "1");
    conflicted.summary.localChangeCount = 0;
    conflicted.summary.conflictCount = 1;
    conflicted.items.append(
        card(a, ":conflicts", Lane::localRisk, Kind::conflict, Tone::danger, Source::localChanges, 1));
    conflicted.items.append(card(a, ":sync", Lane::sync, Kind::sync, Tone::warning, Source::allWork, 1));
    conflicted.items.append(
        card(a, ":notification:1", Lane::pending, Kind::notification, Tone::neutral, Source::notifications, 2));
    conflicted.items = sortDashboardItems(conflicted.items);
    RepositoryDashboardEntry changed = entryFor(b, "1");
    RepositoryDashboardEntry clean = entryFor(c, "1");
    clean.summary.localChangeCount = 0;
    clean.items.clear();
    QFuture<void> refresh = fixture.model->refresh({a, b, c});
    fixture.awaitCalls(3);
    fixture.service->answer(a, conflicted);
    fixture.service->answer(b, changed);
    fixture.service->answer(c, clean);
    ASSERT_TRUE(awaitFuture(refresh));
    RepositoryDashboardViewModel &model = *fixture.model;
    const QList<RepositoryDashboardItem> all = model.snapshot().items;
    ASSERT_EQ(all.size(), 9);

    auto kinds = [](const QList<RepositoryDashboardItem> &items) {
        QSet<Kind> found;
        for (const RepositoryDashboardItem &item : items)
            found.insert(item.kind);
        return found;
    };
    struct Case
    {
        const char *name;
        Filter filter;
        Source source;
        std::function<bool(const RepositoryDashboardItem &)> expected;
    };
    // Each predicate is applied to the full board. filteredItems must equal the matching items in
    // board order.
    const Case cases[] = {
        {"all", Filter::all, Source::allWork, [](const auto &) { return true; }},
        {"action inbox shows nothing", Filter::all, Source::actionInbox, [](const auto &) { return false; }},
        {"action inbox whatever the filter", Filter::mine, Source::actionInbox, [](const auto &) { return false; }},
        {"blocked: danger only", Filter::blocked, Source::allWork,
         [](const auto &item) { return item.tone == Tone::danger; }},
        {"mine drops the local kinds", Filter::mine, Source::allWork,
         [](const auto &item) {
             return item.kind == Kind::workItem || item.kind == Kind::changeRequest || item.kind == Kind::notification;
         }},
        {"local risk lane", Filter::localRisk, Source::allWork,
         [](const auto &item) { return item.lane == Lane::localRisk; }},
        {"one source", Filter::all, Source::workItems,
         [](const auto &item) { return item.source == Source::workItems; }},
        {"source and filter", Filter::blocked, Source::changeRequests,
         [](const auto &item) { return item.source == Source::changeRequests && item.tone == Tone::danger; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model.setSelectedFilter(c.filter);
        model.setSelectedSource(c.source);
        QList<RepositoryDashboardItem> expected;
        for (const RepositoryDashboardItem &item : all)
            if (c.expected(item))
                expected.append(item);
        EXPECT_EQ(model.filteredItems(), expected);
        // firstVisibleItem is the first filtered item, or nullopt when none match.
        EXPECT_EQ(model.firstVisibleItem(), expected.isEmpty() ? std::nullopt : std::optional(expected.first()));
    }
    model.setSelectedSource(Source::allWork);
    model.setSelectedFilter(Filter::mine);
    EXPECT_FALSE(kinds(model.filteredItems()).contains(Kind::sync));

    // The summaries each filter keeps, in list order. c has no local change and no cards, so it
    // leaves localRisk; only a, with its conflict count, stays under blocked.
    const std::pair<Filter, QStringList> summaries[] = {
        {Filter::all, {"a", "b", "c"}},
        {Filter::mine, {"a", "b", "c"}},
        {Filter::blocked, {"a"}},
        {Filter::localRisk, {"a", "b"}},
    };
    for (const auto &[filter, names] : summaries) {
        SCOPED_TRACE(rawValue(filter).toStdString());
        model.setSelectedFilter(filter);
        QStringList found;
        for (const RepositoryDashboardSummary &summary : model.filteredSummaries())
            found << summary.repository.name;
        EXPECT_EQ(found, names);
    }
    // Nothing has been selected in this test yet.
    EXPECT_EQ(model.selectedItem(), std::nullopt);
    model.setSelectedItemID(all.at(3).id);
    EXPECT_EQ(model.selectedItem(), all.at(3));
}

namespace {

// The command lines of our own processes still running whose arguments mention `text`.
QStringList processesMentioning(const QString &text)
{
    // Reads every /proc entry's cmdline, whose arguments are separated by NUL bytes, turned here
    // into spaces. Entries that are not processes, or cannot be opened, are skipped.
    QStringList found;
    QDirIterator entries("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        QFile file(entries.next() + "/cmdline");
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = file.readAll();
        if (line.contains(text.toUtf8()))
            found << QString::fromUtf8(line).replace(QChar(0), u' ');
    }
    return found;
}

} // namespace

TEST(RepositoryDashboardViewModelTest, DestroyingItMidLoadLeavesNoChildBehind)
{
    DashboardServiceFixture hosting;
    hosting.githubReady();
    // An odd delay, so its "sleep" can be told from any other.
    FakeCli::Reply hanging = FakeCli::output("[]");
    hanging.delaySeconds = 117.25;
    hosting.gh.onPrefix({"issue", "list"}, hanging);
    const auto children = [&] {
        // Processes whose command line mentions the fake gh's directory or the delay.
        return processesMentioning(hosting.gh.directory()) + processesMentioning(QStringLiteral("117.250"));
    };
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "one");
    Repository repository{.path = repo.path(), .name = "repo"};
    repository.remotes = {GitRemote("origin", "https://github.com/octo/app.git")};

    RepositoryDashboardViewModel::Dependencies dependencies;
    dependencies.defaults = &hosting.defaults.defaults();
    dependencies.registry = &hosting.registry;
    auto model = std::make_unique<RepositoryDashboardViewModel>(std::move(dependencies));
    QFuture<void> refresh = model->refresh({repository});
    // Waits until at least two such children are running.
    ASSERT_TRUE(waitUntil([&] { return children().size() >= 2; }));
    ASSERT_TRUE(waitUntil([&] {
        for (const FakeCli::Invocation &call : hosting.gh.invocations())
            if (call.arguments.startsWith("issue"))
                return true;
        return false;
    }));

    // Destroying the model mid-load must end every child within ten seconds. The refresh future
    // must still finish afterwards.
    model.reset();
    EXPECT_TRUE(waitUntil([&] { return children().isEmpty(); }, 10000)) << children().join('\n').toStdString();
    ASSERT_TRUE(awaitFuture(refresh));
}

TEST(RepositoryDashboardViewModelTest, EndToEndWithRealRepositoriesAndFakeGh)
{
    DashboardServiceFixture hosting;
    hosting.githubReady();
    // One open issue labelled priority:p0 becomes the danger-tone work-item card.
    hosting.gh.onPrefix({"issue", "list"},
                        FakeCli::output("[" + issueJSON(3, "https://github.com/octo/app", {"priority:p0"}) + "]"));
    hosting.gh.onPrefix({"pr", "list"}, FakeCli::output("[]"));
    hosting.gh.on({"api", "notifications?all=false&participating=false&per_page=100", "--hostname", "github.com"},
                  FakeCli::output("[]"));

    TestRepo conflicted, changed, clean;
    // Three repositories: one with a merge conflict, one with an uncommitted change and one clean.
    conflicted.makeMergeConflict();
    changed.commitFile("a.txt", "1\n", "one").write("a.txt", "2\n");
    clean.commitFile("a.txt", "1\n", "one");
    QList<Repository> repositories;
    int index = 0;
    for (TestRepo *repo : {&conflicted, &changed, &clean}) {
        Repository repository{.path = repo->path(), .name = QStringLiteral("repo%1").arg(index)};
        // The name takes index before the increment (repo0 to repo2); the increment then makes
        // lastAccessed 1, 2 and 3 hours before kStart.
        repository.lastAccessed = kStart.addSecs(-3600 * ++index);
        // clean has no remote, which is why its summary has no platform name.
        if (repo != &clean)
            repository.remotes = {GitRemote("origin", "git@github.com:octo/app.git")};
        repositories << repository;
    }

    RepositoryDashboardViewModel::Dependencies dependencies;
    dependencies.defaults = &hosting.defaults.defaults();
    dependencies.registry = &hosting.registry;
    RepositoryDashboardViewModel model(std::move(dependencies));
    ASSERT_TRUE(awaitFuture(model.refresh(repositories)));

    EXPECT_EQ(summaryStatuses(model.snapshot()), QStringList({"repo0=冲突 1", "repo1=本地更改 1", "repo2=干净"}));
    EXPECT_EQ(model.snapshot().summaries.at(0).workItemCount, 1);
    EXPECT_EQ(model.snapshot().summaries.at(0).platformName, QString("GitHub"));
    EXPECT_EQ(model.snapshot().summaries.at(2).platformName, std::nullopt);
    const QList<RepositoryDashboardItem> &items = model.snapshot().items;
    // Four cards: the conflict comes first, the p0 work item second, and the local change last.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.at(0).kind, Kind::conflict);
    EXPECT_EQ(items.at(1).kind, Kind::workItem);
    EXPECT_EQ(items.at(1).tone, Tone::danger);
    EXPECT_EQ(items.at(3).kind, Kind::localChange);
    // One tool check for the one host.
    int accountQueries = 0;
    for (const FakeCli::Invocation &call : hosting.gh.invocations())
        accountQueries += call.arguments.value(1) == "user";
    // Two repositories use the same host, yet the account is checked once.
    EXPECT_EQ(accountQueries, 1);

    // Another window on the same defaults shows this board at once.
    RepositoryDashboardViewModel::Dependencies other;
    other.defaults = &hosting.defaults.defaults();
    other.registry = &hosting.registry;
    RepositoryDashboardViewModel second(std::move(other));
    // The last save runs on the pool after the refresh ends.
    ASSERT_TRUE(waitUntil([&] {
        const auto cached = RepositoryDashboardCache(hosting.defaults.defaults()).load(repositories);
        return cached && cached->summaries.size() == 3;
    }));
    QFuture<void> again = second.refresh(repositories);
    // The second model shows the first model's board from the cache, before any of its own loads
    // finish.
    EXPECT_EQ(summaryStatuses(second.snapshot()), summaryStatuses(model.snapshot()));
    ASSERT_TRUE(awaitFuture(again));
}

TEST(RepositoryDashboardViewModelTest, EachMergeGivesTheOrderOfOneSortOverTheListsCards)
{
    // A card by its key: lane and tone give the rank, then the time (none: -1).
    struct Card
    {
        const char *suffix;
        Lane lane;
        Tone tone;
        int minutesAgo;
    };
    struct Arrival
    {
        int repository;
        QList<Card> cards;
    };
    struct Case
    {
        const char *name;
        // The board an earlier load left, over repositories 0, 1, 2 in that order.
        QList<QList<Card>> before;
        // The order of the repositories in the load under test.
        QList<int> list;
        QList<Arrival> arrivals;
    };
    // Two cards with equal lane, tone and time, so only their order in the input separates them.
    const QList<Card> tiedPair = {{":p1", Lane::pending, Tone::accent, 30}, {":p2", Lane::pending, Tone::accent, 30}};
    const QList<Card> mixed = {{":r", Lane::review, Tone::danger, 10},
                               {":p", Lane::pending, Tone::accent, 30},
                               {":none", Lane::pending, Tone::accent, -1},
                               {":c", Lane::localRisk, Tone::danger, 10},
                               {":w", Lane::localRisk, Tone::warning, 10}};
    const Case cases[] = {
        {"every card ties, from an empty board, last to first",
         {},
         {0, 1, 2},
         {{2, tiedPair}, {0, tiedPair + QList<Card>{{":none", Lane::pending, Tone::accent, -1}}}, {1, tiedPair}}},
        {"cards tying with those still shown",
         {mixed, mixed, mixed},
         {0, 1, 2},
         {{1, {{":r1", Lane::review, Tone::danger, 10}, {":r2", Lane::review, Tone::danger, 10}}},
          {0, {}},
          {2, {{":none2", Lane::pending, Tone::accent, -1}, {":c2", Lane::localRisk, Tone::danger, 10}}}}},
        {"an entry out of board order with ties of its own",
         {mixed, {}, mixed},
         {0, 1, 2},
         {{1,
           {{":s", Lane::sync, Tone::warning, -1},
            {":ra", Lane::review, Tone::danger, 10},
            {":rb", Lane::review, Tone::danger, 10},
            {":old", Lane::review, Tone::danger, 20},
            {":new", Lane::review, Tone::danger, 1}}},
          {2, mixed},
          {0, tiedPair}}},
        {"the list reordered since the board was shown",
         {mixed, tiedPair, mixed},
         {2, 0, 1},
         {{0, mixed}, {1, tiedPair + mixed}, {2, {}}}},
    };

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DashboardViewModelFixture fixture;
        const QList<Repository> repositories = {named("r0"), named("r1"), named("r2")};
        auto cardsOf = [&](int repository, const QList<Card> &cards) {
            QList<RepositoryDashboardItem> items;
            for (const Card &card : cards) {
                RepositoryDashboardItem item = ::card(repositories.at(repository), card.suffix, card.lane,
                                                      Kind::workItem, card.tone, Source::workItems, card.minutesAgo);
                // A negative minutesAgo means the card has no time.
                if (card.minutesAgo < 0)
                    item.updatedAt.reset();
                items.append(item);
            }
            return items;
        };
        // The cards each repository should show at this point, filled from the earlier board and
        // then from each arrival.
        QHash<int, QList<RepositoryDashboardItem>> current;
        // When a case gives a before board, an earlier full load builds it first.
        if (!c.before.isEmpty()) {
            QFuture<void> earlier = fixture.model->refresh(repositories);
            fixture.awaitCalls(3);
            for (int repository = 0; repository < 3; ++repository) {
                RepositoryDashboardEntry entry = entryFor(repositories.at(repository), "before");
                entry.items = sortDashboardItems(cardsOf(repository, c.before.at(repository)));
                current.insert(repository, entry.items);
                fixture.service->answer(repositories.at(repository), entry);
            }
            ASSERT_TRUE(awaitFuture(earlier));
        }

        QList<Repository> list;
        for (int repository : c.list)
            list << repositories.at(repository);
        QSignalSpy published(fixture.model.get(), &RepositoryDashboardViewModel::snapshotChanged);
        const qsizetype callsBefore = fixture.service->calls.size();
        QFuture<void> refresh = fixture.model->refresh(list);
        fixture.awaitCalls(callsBefore + 3);
        for (const Arrival &arrival : c.arrivals) {
            SCOPED_TRACE(arrival.repository);
            RepositoryDashboardEntry entry = entryFor(repositories.at(arrival.repository), "new");
            entry.items = cardsOf(arrival.repository, arrival.cards);
            current.insert(arrival.repository, entry.items);
            const qsizetype count = published.count();
            fixture.service->answer(repositories.at(arrival.repository), entry);
            ASSERT_TRUE(waitUntil([&] { return published.count() > count; }));
            // Each arrival publishes exactly one snapshotChanged.
            EXPECT_EQ(published.count(), count + 1);

            // The expected board is each repository's current cards joined in list order and
            // sorted once. Ties therefore follow list order, not arrival order.
            QList<RepositoryDashboardItem> all;
            for (int repository : c.list)
                all += current.value(repository);
            // Comparing the joined ids first gives readable output when the order differs.
            EXPECT_EQ(itemIDs(fixture.model->snapshot().items).join('\n').toStdString(),
                      itemIDs(sortDashboardItems(all)).join('\n').toStdString());
            EXPECT_EQ(fixture.model->snapshot().items, sortDashboardItems(all));
        }
        ASSERT_TRUE(awaitFuture(refresh));
    }
}
