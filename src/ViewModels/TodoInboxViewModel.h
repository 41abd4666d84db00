#pragma once

#include "Models/Repository.h"
#include "Models/TodoInbox.h"
#include "Platform/Async.h"
#include "Platform/TaskLimiter.h"
#include "ViewModels/HomeInbox.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class HostingProviderRegistry;
class TodoInboxCache;
class TodoInboxDismissalStore;
class TodoInboxService;
class UserDefaults;

// The to-do inbox of one project window: the inbox on show, the item, repository and platform
// filters the home screen binds, the action the inspector shows and the actions being marked
// handled.
//
// A refresh shows the stored inbox first (once per series of loads), lets the screens paint
// it, then asks the service; a newer refresh cancels the running load (its children are
// killed) and only the newest writes isRefreshing. Actions marked handled stay hidden until
// their host reports a newer update. The inbox is saved off the GUI thread, one save after
// the other.
class TodoInboxViewModel : public HomeInbox
{
    Q_OBJECT
public:
    struct Dependencies
    {
        // The program's defaults: the stored inbox, the dismissals and the platform chosen per
        // host. Required; must outlive the view model.
        UserDefaults *defaults = nullptr;
        // For the default service. None: HostingProviderRegistry().
        const HostingProviderRegistry *registry = nullptr;
        // None: a TodoInboxService over registry and defaults.
        std::shared_ptr<TodoInboxService> service{};
        // None: over defaults.
        std::shared_ptr<TodoInboxCache> cache{};
        std::shared_ptr<TodoInboxDismissalStore> dismissals{};
        // The time a dismissal records. None: now.
        std::function<QDateTime()> clock{};
    };

    explicit TodoInboxViewModel(Dependencies dependencies, QObject *parent = nullptr);
    // Cancels a running load and waits for the last save.
    ~TodoInboxViewModel() override;

    // ---- Published state --------------------------------------------------------------
    const TodoInboxSnapshot &snapshot() const { return m_snapshot; }
    bool isRefreshing() const override { return m_isRefreshing; }
    const QSet<QString> &handlingActionIDs() const { return m_handlingActionIDs; }
    const std::optional<QString> &selectedActionID() const { return m_selectedActionID; }
    // A plain write, as the board makes it: no reconciliation.
    void setSelectedActionID(const std::optional<QString> &id);
    // Each filter write reconciles the selection, also when the value stays.
    std::optional<QUuid> selectedRepositoryID() const override { return m_selectedRepositoryID; }
    void setSelectedRepositoryID(const std::optional<QUuid> &id) override;
    std::optional<HostingPlatform> selectedPlatform() const override { return m_selectedPlatform; }
    void setSelectedPlatform(const std::optional<HostingPlatform> &platform) override;
    RepositoryDashboardFilter selectedFilter() const override { return m_selectedFilter; }
    void setSelectedFilter(RepositoryDashboardFilter filter) override;

    // ---- Derived, worked out on every call -------------------------------------------
    // The snapshot's actions that pass the item, repository and platform filters and contain
    // `searchText` (as typed, case ignored), in inbox order.
    QList<TodoInboxAction> filteredActions(const QString &searchText) const;
    QList<TodoInboxAction> actions(TodoInboxLane lane, const QString &searchText) const;
    int visibleActionCount() const override;
    // Follows the platform filter and the search only.
    int actionCount(const QUuid &repositoryID, const QString &searchText) const override;
    int actionCount() const override { return int(m_snapshot.actions.size()); }
    std::optional<QDateTime> refreshedAt() const override { return m_snapshot.refreshedAt; }
    // Looked up in the whole snapshot: found also when the filters hide it.
    std::optional<TodoInboxAction> selectedAction() const;

    // ---- Operations ------------------------------------------------------------------
    void select(const TodoInboxAction &action);
    void toggleRepositoryFilter(const QUuid &repositoryID);
    void toggleRepository(const QUuid &repositoryID) override { toggleRepositoryFilter(repositoryID); }
    void clearRepositoryFilter();
    // Drops a selection the filters hide, then selects the first visible action if none is.
    void reconcileSelection();
    // Replaces a running load by one for `repositories`; the future ends with this load,
    // whether it finished or a newer refresh cancelled it.
    QFuture<void> refresh(const QList<Repository> &repositories) override;
    // Marks the action's notifications read on its host and hides it until it changes there;
    // a failed host call becomes a warning, the action goes all the same. A second call for
    // an action in flight does nothing.
    QFuture<void> markHandled(const TodoInboxAction &action, const QList<Repository> &repositories);

signals:
    void handlingActionIDsChanged();
    void selectedActionIDChanged();

private:
    void setSnapshot(const TodoInboxSnapshot &snapshot);
    void setIsRefreshing(bool refreshing);
    void setHandlingActionIDs(const QSet<QString> &ids);
    void restoreCacheIfNeeded(const QList<Repository> &repositories);
    void finishLoad(const QList<Repository> &repositories, const TodoInboxSnapshot &loaded);
    void reconcileFilters(const QList<Repository> &repositories);
    bool passesFilters(const TodoInboxAction &action) const;
    void save();
    QDateTime now() const;

    std::shared_ptr<TodoInboxService> m_service;
    std::shared_ptr<TodoInboxCache> m_cache;
    std::shared_ptr<TodoInboxDismissalStore> m_dismissals;
    std::function<QDateTime()> m_clock;
    // One save at a time, in order, so an older inbox never lands after a newer one.
    Async::TaskLimiter m_saves{1};
    QFuture<void> m_lastSave;

    TodoInboxSnapshot m_snapshot;
    bool m_isRefreshing = false;
    QSet<QString> m_handlingActionIDs;
    std::optional<QString> m_selectedActionID;
    std::optional<QUuid> m_selectedRepositoryID;
    std::optional<HostingPlatform> m_selectedPlatform;
    RepositoryDashboardFilter m_selectedFilter = RepositoryDashboardFilter::all;
    bool m_hasRestoredCache = false;

    Async::Generation m_loads;
    Async::CancellationToken m_cancellation;
};
