#include "ViewModels/RepositoryDashboardViewModel.h"

#include "Platform/LatestRequest.h"
#include "Platform/Outcome.h"
#include "Platform/Published.h"
#include "Services/Dashboard/RepositoryDashboardService.h"
#include "Utilities/HostingPreferenceStore.h"
#include "Utilities/RepositoryDashboardCache.h"

#include <QHash>
#include <QSet>
#include <QTimer>

#include <algorithm>

// What one load merges into: the repositories it was asked for, and per repository the
// summary and cards the board shows, starting from the board as the load found it.
struct RepositoryDashboardViewModel::Load
{
    RequestTicket ticket;
    QList<Repository> repositories;
    // Each listed repository's place in the list.
    QHash<QUuid, qsizetype> places;
    QHash<QUuid, RepositoryDashboardSummary> summaries;
    // The listed repositories' cards in board order, and beside each the place of the
    // repository it came with. A merge swaps one repository's cards in a single pass instead
    // of sorting them all again; equal cards stay in the order of the list, as that sort kept.
    QList<RepositoryDashboardItem> items;
    QList<qsizetype> itemPlaces;
    // The first warning to arrive; a stored one is never carried over.
    std::optional<QString> warning;
};

namespace {

QList<Repository> firstOfEachID(const QList<Repository> &repositories)
{
    QList<Repository> unique;
    QSet<QUuid> seen;
    for (const Repository &repository : repositories) {
        if (!seen.contains(repository.id)) {
            seen.insert(repository.id);
            unique.append(repository);
        }
    }
    return unique;
}

bool passesFilter(const RepositoryDashboardItem &item, RepositoryDashboardFilter filter)
{
    using K = RepositoryDashboardItemKind;
    switch (filter) {
    case RepositoryDashboardFilter::all: return true;
    case RepositoryDashboardFilter::mine:
        return item.kind == K::workItem || item.kind == K::changeRequest || item.kind == K::notification;
    case RepositoryDashboardFilter::blocked: return item.tone == RepositoryDashboardTone::danger;
    case RepositoryDashboardFilter::localRisk: return item.lane == RepositoryDashboardLane::localRisk;
    }
    return true;
}

bool passesFilter(const RepositoryDashboardSummary &summary, RepositoryDashboardFilter filter)
{
    switch (filter) {
    case RepositoryDashboardFilter::all:
    case RepositoryDashboardFilter::mine: return true;
    case RepositoryDashboardFilter::blocked: return summary.conflictCount >= 1;
    case RepositoryDashboardFilter::localRisk: return summary.localChangeCount > 0 || summary.conflictCount >= 1;
    }
    return true;
}

} // namespace

RepositoryDashboardViewModel::RepositoryDashboardViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_defaults(dependencies.defaults)
    , m_service(std::move(dependencies.service))
    , m_cache(std::move(dependencies.cache))
    , m_clock(std::move(dependencies.clock))
    , m_saveTimer(std::move(dependencies.saveTimer))
{
    Q_ASSERT(m_defaults);
    if (!m_service) {
        RepositoryDashboardService::Dependencies parts;
        parts.gitRunner = dependencies.gitRunner;
        parts.registry = dependencies.registry;
        parts.preferences.emplace(*m_defaults);
        m_service = std::make_shared<RepositoryDashboardService>(std::move(parts));
    }
    if (!m_cache)
        m_cache = std::make_shared<RepositoryDashboardCache>(*m_defaults);
    if (!m_saveTimer)
        m_saveTimer = std::make_unique<QtDebounceTimer>();
    m_saveTimer->setInterval(kSaveIntervalMs);
    m_saveTimer->setTimeout([this] { save(); });
}

RepositoryDashboardViewModel::~RepositoryDashboardViewModel()
{
    m_cancellation.cancel();
    flushSave();
    // The save holds the window's defaults; it ends before they may go.
    m_lastSave.waitForFinished();
}

void RepositoryDashboardViewModel::setSnapshot(const RepositoryDashboardSnapshot &snapshot)
{
    publishAlways(this, m_snapshot, snapshot, &RepositoryDashboardViewModel::snapshotChanged);
}

void RepositoryDashboardViewModel::setIsRefreshing(bool refreshing)
{
    publish(this, m_isRefreshing, refreshing, &RepositoryDashboardViewModel::isRefreshingChanged);
}

void RepositoryDashboardViewModel::setSelectedFilter(RepositoryDashboardFilter filter)
{
    publish(this, m_selectedFilter, filter, &RepositoryDashboardViewModel::selectedFilterChanged);
}

void RepositoryDashboardViewModel::setSelectedSource(RepositoryDashboardSource source)
{
    publish(this, m_selectedSource, source, &RepositoryDashboardViewModel::selectedSourceChanged);
}

void RepositoryDashboardViewModel::setSelectedItemID(const std::optional<QString> &id)
{
    publish(this, m_selectedItemID, id, &RepositoryDashboardViewModel::selectedItemIDChanged);
}

QList<RepositoryDashboardItem> RepositoryDashboardViewModel::filteredItems() const
{
    QList<RepositoryDashboardItem> items;
    for (const RepositoryDashboardItem &item : m_snapshot.items) {
        const bool inSource = m_selectedSource == RepositoryDashboardSource::allWork || item.source == m_selectedSource;
        if (inSource && passesFilter(item, m_selectedFilter))
            items.append(item);
    }
    return items;
}

QList<RepositoryDashboardSummary> RepositoryDashboardViewModel::filteredSummaries() const
{
    QList<RepositoryDashboardSummary> summaries;
    for (const RepositoryDashboardSummary &summary : m_snapshot.summaries) {
        if (passesFilter(summary, m_selectedFilter))
            summaries.append(summary);
    }
    return summaries;
}

std::optional<RepositoryDashboardItem> RepositoryDashboardViewModel::selectedItem() const
{
    if (!m_selectedItemID)
        return std::nullopt;
    for (const RepositoryDashboardItem &item : m_snapshot.items) {
        if (item.id == *m_selectedItemID)
            return item;
    }
    return std::nullopt;
}

std::optional<RepositoryDashboardItem> RepositoryDashboardViewModel::firstVisibleItem() const
{
    const QList<RepositoryDashboardItem> items = filteredItems();
    if (items.isEmpty())
        return std::nullopt;
    return items.first();
}

QFuture<void> RepositoryDashboardViewModel::refresh(const QList<Repository> &repositories)
{
    // The running load stops here: its children are killed, its late entries dropped, and
    // what it merged is saved.
    m_cancellation.cancel();
    m_cancellation = Async::CancellationToken();
    flushSave();
    auto load = std::make_shared<Load>();
    load->ticket = RequestTicket::next(m_loads);
    load->repositories = firstOfEachID(repositories);

    if (load->repositories.isEmpty()) {
        setSnapshot(RepositoryDashboardSnapshot::empty());
        setSelectedItemID(std::nullopt);
        m_hasRestoredCache = false;
        // No load runs now; a stopped one left this to the newest.
        setIsRefreshing(false);
        return QtFuture::makeReadyFuture();
    }

    restoreCacheIfNeeded(load->repositories);
    const Async::CancellationToken cancellation = m_cancellation;
    // One turn of the event loop first, so the restored board is painted before the fan-out.
    return futureFromCallback([this](const std::function<void()> &done) { QTimer::singleShot(0, this, done); })
        .then(this, [this, load, cancellation] { return fanOut(load, cancellation); })
        .unwrap();
}

void RepositoryDashboardViewModel::restoreCacheIfNeeded(const QList<Repository> &repositories)
{
    if (m_hasRestoredCache && !m_snapshot.summaries.isEmpty())
        return;
    if (const std::optional<RepositoryDashboardSnapshot> cached = m_cache->load(repositories))
        setSnapshot(*cached);
    m_hasRestoredCache = true;
}

QFuture<void> RepositoryDashboardViewModel::fanOut(const std::shared_ptr<Load> &load,
                                                   const Async::CancellationToken &cancellation)
{
    if (!load->ticket.isCurrent())
        return QtFuture::makeReadyFuture();
    setIsRefreshing(true);

    // Repositories not refreshed yet keep what the board shows for them.
    for (const RepositoryDashboardSummary &summary : m_snapshot.summaries)
        load->summaries.insert(summary.id(), summary);
    for (qsizetype place = 0; place < load->repositories.size(); ++place)
        load->places.insert(load->repositories.at(place).id, place);
    // The board as found, in the list's order, sorted once.
    QHash<QUuid, QList<RepositoryDashboardItem>> shown;
    for (const RepositoryDashboardItem &item : m_snapshot.items)
        shown[item.repositoryID].append(item);
    QList<std::pair<qsizetype, RepositoryDashboardItem>> found;
    for (qsizetype place = 0; place < load->repositories.size(); ++place) {
        for (const RepositoryDashboardItem &item : shown.value(load->repositories.at(place).id))
            found.append({place, item});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto &left, const auto &right) {
        return dashboardItemPrecedes(left.second, right.second);
    });
    load->items.reserve(found.size());
    load->itemPlaces.reserve(found.size());
    for (const auto &[place, item] : found) {
        load->items.append(item);
        load->itemPlaces.append(place);
    }

    const RepositoryDashboardService::Refresh refresh(cancellation);
    QList<QFuture<void>> merges;
    merges.reserve(load->repositories.size());
    for (const Repository &repository : load->repositories) {
        merges.append(Async::whenLatest(this, load->ticket, m_service->loadEntryAsync(repository, refresh),
                                        [this, load](const Outcome<RepositoryDashboardEntry> &entry) {
                                            if (entry.value)
                                                merge(*load, *entry.value);
                                        }));
    }
    return QtFuture::whenAll(merges.begin(), merges.end()).then(this, [this, load](const QList<QFuture<void>> &) {
        finish(*load);
    });
}

void RepositoryDashboardViewModel::merge(Load &load, const RepositoryDashboardEntry &entry)
{
    const QUuid id = entry.summary.id();
    load.summaries.insert(id, entry.summary);
    if (!load.warning)
        load.warning = entry.warningMessage;

    const auto place = load.places.constFind(id);
    if (place != load.places.constEnd()) {
        // The repository's old cards go, its new ones are merged in: one arriving goes before
        // an equal card only if that card's repository comes later in the list.
        const QList<RepositoryDashboardItem> arriving = sortDashboardItems(entry.items);
        QList<RepositoryDashboardItem> items;
        QList<qsizetype> itemPlaces;
        items.reserve(load.items.size() + arriving.size());
        itemPlaces.reserve(load.items.size() + arriving.size());
        qsizetype next = 0;
        for (qsizetype index = 0; index < load.items.size(); ++index) {
            const qsizetype keptPlace = load.itemPlaces.at(index);
            if (keptPlace == *place)
                continue;
            const RepositoryDashboardItem &kept = load.items.at(index);
            while (next < arriving.size()
                   && (dashboardItemPrecedes(arriving.at(next), kept)
                       || (*place < keptPlace && !dashboardItemPrecedes(kept, arriving.at(next))))) {
                items.append(arriving.at(next++));
                itemPlaces.append(*place);
            }
            items.append(kept);
            itemPlaces.append(keptPlace);
        }
        for (; next < arriving.size(); ++next) {
            items.append(arriving.at(next));
            itemPlaces.append(*place);
        }
        load.items = std::move(items);
        load.itemPlaces = std::move(itemPlaces);
    }

    // The summaries are rebuilt from the list each time, so a repository no longer listed is
    // gone at the first merge and they follow the list's order.
    RepositoryDashboardSnapshot snapshot;
    for (const Repository &repository : load.repositories) {
        const auto summary = load.summaries.constFind(repository.id);
        if (summary != load.summaries.constEnd())
            snapshot.summaries.append(*summary);
    }
    snapshot.items = load.items;
    snapshot.refreshedAt = now();
    snapshot.warningMessage = load.warning;
    setSnapshot(snapshot);
    scheduleSave();
}

void RepositoryDashboardViewModel::finish(const Load &load)
{
    // A stopped load leaves the flag and the selection to the newer one.
    if (!load.ticket.isCurrent())
        return;
    flushSave();
    if (m_selectedItemID && !selectedItem())
        setSelectedItemID(std::nullopt);
    setIsRefreshing(false);
}

void RepositoryDashboardViewModel::scheduleSave()
{
    // Spaced, not put off: a long refresh still saves every interval.
    if (!m_saveTimer->isPending())
        m_saveTimer->restart();
}

void RepositoryDashboardViewModel::flushSave()
{
    if (!m_saveTimer->isPending())
        return;
    m_saveTimer->stop();
    save();
}

void RepositoryDashboardViewModel::save()
{
    // Encoding a large board takes tens of milliseconds: it runs on the pool, one save after
    // the other. The snapshot is an implicitly shared copy.
    m_lastSave = m_saves.run([cache = m_cache, snapshot = m_snapshot] { cache->save(snapshot); });
}

QDateTime RepositoryDashboardViewModel::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}
