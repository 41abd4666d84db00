#pragma once

#include "Models/Repository.h"
#include "Models/RepositoryDashboard.h"
#include "Platform/Async.h"
#include "Platform/DebounceTimer.h"
#include "Platform/TaskLimiter.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class GitCommandRunner;
class HostingProviderRegistry;
class RepositoryDashboardCache;
class RepositoryDashboardService;
struct RepositoryDashboardEntry;
class UserDefaults;

// The home board of one project window: the merged snapshot of every known repository, the
// filter, source and card the user chose, and whether a refresh runs.
//
// A refresh shows the cached board first (left by an earlier launch or another window),
// then asks the service for every repository at once (the service bounds the real work)
// and merges each entry on the GUI thread as it arrives, in the order of the list. A newer
// refresh stops the older one (its children are killed and its late entries dropped); only
// the newest writes isRefreshing and the selection. The board is saved to the cache at most
// every kSaveIntervalMs while a refresh runs, and once more at its end, encoded off the GUI
// thread.
class RepositoryDashboardViewModel : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSaveIntervalMs = 250;

    struct Dependencies
    {
        // The window's defaults: the cache and the platform chosen per host. Required; must
        // outlive the view model.
        UserDefaults *defaults = nullptr;
        // None: one over gitRunner, registry and defaults.
        std::shared_ptr<RepositoryDashboardService> service{};
        // None: RepositoryDashboardCache over defaults.
        std::shared_ptr<RepositoryDashboardCache> cache{};
        // For the default service. None: GitCommandRunner::shared() and HostingProviderRegistry().
        GitCommandRunner *gitRunner = nullptr;
        const HostingProviderRegistry *registry = nullptr;
        // The time a merge publishes. None: now.
        std::function<QDateTime()> clock{};
        // Spaces the saves. None: a QtDebounceTimer.
        std::unique_ptr<DebounceTimer> saveTimer{};
    };

    explicit RepositoryDashboardViewModel(Dependencies dependencies, QObject *parent = nullptr);
    // Stops a running load (its children are killed) and waits for the last save.
    ~RepositoryDashboardViewModel() override;

    // ---- Published state --------------------------------------------------------------
    const RepositoryDashboardSnapshot &snapshot() const { return m_snapshot; }
    // True from a load's fan-out until the newest load ends.
    bool isRefreshing() const { return m_isRefreshing; }
    RepositoryDashboardFilter selectedFilter() const { return m_selectedFilter; }
    void setSelectedFilter(RepositoryDashboardFilter filter);
    RepositoryDashboardSource selectedSource() const { return m_selectedSource; }
    void setSelectedSource(RepositoryDashboardSource source);
    const std::optional<QString> &selectedItemID() const { return m_selectedItemID; }
    void setSelectedItemID(const std::optional<QString> &id);

    // ---- Derived ---------------------------------------------------------------------
    // The snapshot's cards that pass the filter and the source, in board order.
    QList<RepositoryDashboardItem> filteredItems() const;
    // The summaries that pass the filter, in list order.
    QList<RepositoryDashboardSummary> filteredSummaries() const;
    std::optional<RepositoryDashboardItem> selectedItem() const;
    std::optional<RepositoryDashboardItem> firstVisibleItem() const;

    // ---- Operations ------------------------------------------------------------------
    // Replaces any running load by one for `repositories` (an id named twice counts once,
    // the first). The future ends with that load, whether it finished or a newer refresh
    // stopped it. An empty list shows the empty board at once and reads nothing.
    QFuture<void> refresh(const QList<Repository> &repositories);

signals:
    void snapshotChanged();
    void isRefreshingChanged();
    void selectedFilterChanged();
    void selectedSourceChanged();
    void selectedItemIDChanged();

private:
    struct Load;

    void setSnapshot(const RepositoryDashboardSnapshot &snapshot);
    void setIsRefreshing(bool refreshing);
    void restoreCacheIfNeeded(const QList<Repository> &repositories);
    QFuture<void> fanOut(const std::shared_ptr<Load> &load, const Async::CancellationToken &cancellation);
    void merge(Load &load, const RepositoryDashboardEntry &entry);
    void finish(const Load &load);
    // Saves are spaced: the first merge starts the timer, and what is published when it runs
    // is saved; flushSave() saves a board not yet saved at once.
    void scheduleSave();
    void flushSave();
    void save();
    QDateTime now() const;

    UserDefaults *m_defaults;
    std::shared_ptr<RepositoryDashboardService> m_service;
    std::shared_ptr<RepositoryDashboardCache> m_cache;
    std::function<QDateTime()> m_clock;
    std::unique_ptr<DebounceTimer> m_saveTimer;
    // One save at a time, in order, so an older board never lands after a newer one.
    Async::TaskLimiter m_saves{1};
    QFuture<void> m_lastSave;

    RepositoryDashboardSnapshot m_snapshot = RepositoryDashboardSnapshot::empty();
    bool m_isRefreshing = false;
    RepositoryDashboardFilter m_selectedFilter = RepositoryDashboardFilter::all;
    RepositoryDashboardSource m_selectedSource = RepositoryDashboardSource::allWork;
    std::optional<QString> m_selectedItemID;
    bool m_hasRestoredCache = false;

    Async::Generation m_loads;
    Async::CancellationToken m_cancellation;
};
