/*
 * Keeps a project window's to-do inbox: the snapshot on show, the item, repository and platform
 * filters, the selected action and the IDs of actions being marked handled. refresh cancels any
 * running load, restores the cached inbox once, yields one event-loop turn, then asks the service.
 * Only the load whose ticket is still current publishes its snapshot and clears isRefreshing. A
 * finished load and markHandled both rebuild the snapshot without dismissed actions, queue a save
 * off the GUI thread, then reconcile filters and selection. Each filter setter reconciles
 * afterwards, so a hidden selection gives way to the first visible action, or to none.
 */
#include "ViewModels/TodoInboxViewModel.h"

#include "Platform/AppError.h"
#include "Platform/LatestRequest.h"
#include "Platform/Outcome.h"
#include "Platform/Published.h"
#include "Services/TodoInbox/TodoInboxService.h"
#include "Utilities/HostingPreferenceStore.h"
#include "Utilities/TextFilter.h"
#include "Utilities/TodoInboxCache.h"
#include "Utilities/TodoInboxDismissalStore.h"

#include <QTimer>

#include <algorithm>

namespace {

bool passesItemFilter(const TodoInboxAction &action, RepositoryDashboardFilter filter)
{
    using S = TodoInboxActionSource;
    switch (filter) {
    case RepositoryDashboardFilter::all: return true;
    case RepositoryDashboardFilter::mine:
        // For "mine", only an assigned issue, a review request or a failed check counts; an action
        // reached through other sources alone fails this filter.
        return action.sources.contains(S::assignedIssue) || action.sources.contains(S::reviewRequest)
            || action.sources.contains(S::failedCheck);
    case RepositoryDashboardFilter::blocked: return action.lane == TodoInboxLane::blocked;
    // The inbox holds no local risks.
    case RepositoryDashboardFilter::localRisk: return false;
    }
    // Reached only for a value outside the listed cases; such a filter hides nothing.
    return true;
}

bool matchesSearch(const TodoInboxAction &action, const QString &searchText)
{
    // An empty search keeps every action without calling TextFilter; otherwise only the action's
    // searchable text is matched.
    return searchText.isEmpty() || TextFilter::matches(searchText, {action.searchableText()});
}

} // namespace

TodoInboxViewModel::TodoInboxViewModel(Dependencies dependencies, QObject *parent)
    : HomeInbox(parent)
    , m_service(std::move(dependencies.service))
    , m_cache(std::move(dependencies.cache))
    , m_dismissals(std::move(dependencies.dismissals))
    , m_clock(std::move(dependencies.clock))
{
    // Given parts are used as they are; a missing service, cache or dismissal store is built over
    // these defaults, which must be non-null (the assert checks this only in debug builds).
    UserDefaults *defaults = dependencies.defaults;
    Q_ASSERT(defaults);
    if (!m_service) {
        TodoInboxService::Dependencies parts;
        if (dependencies.registry)
            parts.registry = *dependencies.registry;
        // Without a registry the service keeps its own default for it, but its preferences are
        // still read from these defaults.
        parts.preferences.emplace(*defaults);
        m_service = std::make_shared<TodoInboxService>(std::move(parts));
    }
    if (!m_cache)
        m_cache = std::make_shared<TodoInboxCache>(*defaults);
    if (!m_dismissals)
        m_dismissals = std::make_shared<TodoInboxDismissalStore>(*defaults);
}

TodoInboxViewModel::~TodoInboxViewModel()
{
    // Cancelling first stops a running load's children, so the wait that follows covers only the
    // save.
    m_cancellation.cancel();
    // The save holds the program's defaults; it ends before they may go.
    m_lastSave.waitForFinished();
}

void TodoInboxViewModel::setSnapshot(const TodoInboxSnapshot &snapshot)
{
    publishAlways(this, m_snapshot, snapshot, &HomeInbox::snapshotChanged);
}

void TodoInboxViewModel::setIsRefreshing(bool refreshing)
{
    publish(this, m_isRefreshing, refreshing, &HomeInbox::isRefreshingChanged);
}

void TodoInboxViewModel::setHandlingActionIDs(const QSet<QString> &ids)
{
    publish(this, m_handlingActionIDs, ids, &TodoInboxViewModel::handlingActionIDsChanged);
}

void TodoInboxViewModel::setSelectedActionID(const std::optional<QString> &id)
{
    publish(this, m_selectedActionID, id, &TodoInboxViewModel::selectedActionIDChanged);
}

void TodoInboxViewModel::setSelectedRepositoryID(const std::optional<QUuid> &id)
{
    publish(this, m_selectedRepositoryID, id, &HomeInbox::selectedRepositoryIDChanged);
    // Reconciles even when publish left the value unchanged.
    reconcileSelection();
}

void TodoInboxViewModel::setSelectedPlatform(const std::optional<HostingPlatform> &platform)
{
    publish(this, m_selectedPlatform, platform, &HomeInbox::selectedPlatformChanged);
    reconcileSelection();
}

void TodoInboxViewModel::setSelectedFilter(RepositoryDashboardFilter filter)
{
    publish(this, m_selectedFilter, filter, &HomeInbox::selectedFilterChanged);
    reconcileSelection();
}

bool TodoInboxViewModel::passesFilters(const TodoInboxAction &action) const
{
    // An unset repository or platform filter lets every action through; an action must pass all
    // three tests.
    return passesItemFilter(action, m_selectedFilter)
        && (!m_selectedRepositoryID || *m_selectedRepositoryID == action.repositoryID)
        && (!m_selectedPlatform || *m_selectedPlatform == action.platform);
}

QList<TodoInboxAction> TodoInboxViewModel::filteredActions(const QString &searchText) const
{
    QList<TodoInboxAction> kept;
    for (const TodoInboxAction &action : m_snapshot.actions) {
        if (passesFilters(action) && matchesSearch(action, searchText))
            kept.append(action);
    }
    return kept;
}

QList<TodoInboxAction> TodoInboxViewModel::actions(TodoInboxLane lane, const QString &searchText) const
{
    QList<TodoInboxAction> kept;
    for (const TodoInboxAction &action : m_snapshot.actions) {
        // The same tests as filteredActions, plus the lane, keeping inbox order.
        if (action.lane == lane && passesFilters(action) && matchesSearch(action, searchText))
            kept.append(action);
    }
    return kept;
}

int TodoInboxViewModel::visibleActionCount() const
{
    // Counts under the three filters only; the search text plays no part.
    return int(std::count_if(m_snapshot.actions.cbegin(), m_snapshot.actions.cend(),
                             [this](const TodoInboxAction &action) { return passesFilters(action); }));
}

int TodoInboxViewModel::actionCount(const QUuid &repositoryID, const QString &searchText) const
{
    return int(
        std::count_if(m_snapshot.actions.cbegin(), m_snapshot.actions.cend(), [&](const TodoInboxAction &action) {
            // The item filter and the chosen repository are ignored, so each repository's count
            // shows its own actions even while another repository is chosen; only the platform
            // filter and the search apply.
            return action.repositoryID == repositoryID
                && (!m_selectedPlatform || *m_selectedPlatform == action.platform) && matchesSearch(action, searchText);
        }));
}

std::optional<TodoInboxAction> TodoInboxViewModel::selectedAction() const
{
    if (!m_selectedActionID)
        return std::nullopt;
    for (const TodoInboxAction &action : m_snapshot.actions) {
        if (action.id == *m_selectedActionID)
            return action;
    }
    return std::nullopt;
}

void TodoInboxViewModel::select(const TodoInboxAction &action)
{
    setSelectedActionID(action.id);
}

void TodoInboxViewModel::toggleRepositoryFilter(const QUuid &repositoryID)
{
    // Choosing the repository already chosen clears the filter; any other ID replaces it. Both go
    // through the setter, which reconciles.
    setSelectedRepositoryID(m_selectedRepositoryID == repositoryID ? std::nullopt : std::optional<QUuid>(repositoryID));
}

void TodoInboxViewModel::clearRepositoryFilter()
{
    setSelectedRepositoryID(std::nullopt);
}

void TodoInboxViewModel::reconcileSelection()
{
    std::optional<QString> first;
    bool selectionVisible = false;
    // One pass records the first visible action and stops once the selection is seen visible. With
    // visible a, b, c and b selected, nothing changes; with b filtered out, a is selected; with
    // nothing visible, the selection becomes none.
    for (const TodoInboxAction &action : m_snapshot.actions) {
        if (!passesFilters(action))
            continue;
        if (!first)
            first = action.id;
        if (m_selectedActionID && action.id == *m_selectedActionID) {
            selectionVisible = true;
            break;
        }
    }
    if (!selectionVisible)
        setSelectedActionID(first);
}

QFuture<void> TodoInboxViewModel::refresh(const QList<Repository> &repositories)
{
    // The running load is not waited for: its children are killed and what it loaded dropped.
    m_cancellation.cancel();
    // A fresh token per load, so the cancel above reaches only older loads; the copy below is the
    // one the service sees.
    m_cancellation = Async::CancellationToken();
    // A later refresh takes the next ticket, making this one stale by the time its answer arrives.
    const RequestTicket ticket = RequestTicket::next(m_loads);
    const Async::CancellationToken cancellation = m_cancellation;

    // No repositories: the inbox, selection and repository filter clear at once, and the cache
    // restore is re-armed for the next non-empty refresh; the item and platform filters stay.
    if (repositories.isEmpty()) {
        setSnapshot(TodoInboxSnapshot::empty());
        setSelectedActionID(std::nullopt);
        setSelectedRepositoryID(std::nullopt);
        m_hasRestoredCache = false;
        // The load this one cancelled would leave the flag to the newest load; none runs now.
        setIsRefreshing(false);
        return QtFuture::makeReadyFuture();
    }

    // Runs synchronously, before the yield, so the stored inbox is what gets painted.
    restoreCacheIfNeeded(repositories);
    // One turn of the event loop first, so the restored inbox is painted before the load.
    return futureFromCallback([this](const std::function<void()> &done) { QTimer::singleShot(0, this, done); })
        .then(this,
              [this, repositories, ticket, cancellation]() -> QFuture<void> {
                  // A refresh made during the yielded turn cancels this token; returning here
                  // keeps a load that never started from raising the flag.
                  if (cancellation.isCancelled())
                      return QtFuture::makeReadyFuture();
                  setIsRefreshing(true);
                  return m_service->load(repositories, cancellation)
                      .then(this, [this, repositories, ticket](QFuture<TodoInboxSnapshot> finished) {
                          const Outcome<TodoInboxSnapshot> loaded = outcomeOf(finished);
                          // A cancelled load leaves the flag to the newer one, which set it.
                          if (!ticket.isCurrent())
                              return;
                          // With no value, as on failure, the shown inbox stays; the flag still
                          // clears.
                          if (loaded.value)
                              finishLoad(repositories, *loaded.value);
                          setIsRefreshing(false);
                      });
              })
        .unwrap();
}

void TodoInboxViewModel::restoreCacheIfNeeded(const QList<Repository> &repositories)
{
    // Set once per series of loads; only an empty refresh resets it.
    if (m_hasRestoredCache)
        return;
    // With nothing cached the snapshot stays, but the restore still counts as done and the
    // selection is reconciled.
    if (const std::optional<TodoInboxSnapshot> cached = m_cache->load(repositories)) {
        TodoInboxSnapshot restored;
        // Dismissed actions are dropped from the cached copy as well; cached warnings are not
        // carried over.
        restored.actions = m_dismissals->withoutDismissed(cached->actions);
        restored.refreshedAt = cached->refreshedAt;
        setSnapshot(restored);
    }
    m_hasRestoredCache = true;
    reconcileSelection();
}

void TodoInboxViewModel::finishLoad(const QList<Repository> &repositories, const TodoInboxSnapshot &loaded)
{
    TodoInboxSnapshot shown;
    shown.actions = m_dismissals->withoutDismissed(loaded.actions);
    shown.refreshedAt = loaded.refreshedAt;
    shown.warnings = loaded.warnings;
    setSnapshot(shown);
    // Filters reconcile before the selection, so the selection is chosen under the filters that
    // remain.
    save();
    reconcileFilters(repositories);
    reconcileSelection();
}

void TodoInboxViewModel::reconcileFilters(const QList<Repository> &repositories)
{
    // A repository filter survives only if its repository is still listed; a platform filter only
    // if some loaded action is on that platform.
    if (m_selectedRepositoryID) {
        const bool listed =
            std::any_of(repositories.cbegin(), repositories.cend(),
                        [this](const Repository &repository) { return repository.id == *m_selectedRepositoryID; });
        if (!listed)
            setSelectedRepositoryID(std::nullopt);
    }
    if (m_selectedPlatform) {
        const bool present =
            std::any_of(m_snapshot.actions.cbegin(), m_snapshot.actions.cend(),
                        [this](const TodoInboxAction &action) { return action.platform == *m_selectedPlatform; });
        if (!present)
            setSelectedPlatform(std::nullopt);
    }
}

QFuture<void> TodoInboxViewModel::markHandled(const TodoInboxAction &action, const QList<Repository> &repositories)
{
    if (m_handlingActionIDs.contains(action.id))
        return QtFuture::makeReadyFuture();
    // Marked in flight before the host call, so a second call for the same action returns at once.
    setHandlingActionIDs(m_handlingActionIDs + QSet<QString>{action.id});
    return m_service->markRead(action, repositories).then(this, [this, action](QFuture<void> finished) {
        const Outcome<void> marked = outcomeOf(finished);
        // The warnings as they are now: a refresh may have replaced them during the wait.
        QList<QString> warnings = m_snapshot.warnings;
        // A cancelled call adds no warning; any other failure adds one naming the error.
        if (marked.error && !isCancellation(marked.error))
            warnings.append(QStringLiteral("平台状态未能同步：") + describeError(marked.error));
        // Sorted by code point and deduplicated, so the same failure twice leaves one warning;
        // ["b", "a", "b"] becomes ["a", "b"].
        std::sort(warnings.begin(), warnings.end(),
                  [](const QString &left, const QString &right) { return left.toUcs4() < right.toUcs4(); });
        warnings.erase(std::unique(warnings.begin(), warnings.end()), warnings.end());
        // Dismissed whether or not the host call succeeded, stamped with now(), so later loads and
        // cache restores hide it through withoutDismissed.
        m_dismissals->dismiss(action, now());

        TodoInboxSnapshot remaining;
        // Rebuilt from the snapshot as it is now, so actions a refresh brought during the wait are
        // kept.
        for (const TodoInboxAction &shown : m_snapshot.actions) {
            if (shown.id != action.id)
                remaining.actions.append(shown);
        }
        remaining.refreshedAt = m_snapshot.refreshedAt;
        remaining.warnings = warnings;
        setSnapshot(remaining);
        save();
        reconcileSelection();
        // Cleared last, once the snapshot no longer holds the action.
        QSet<QString> handling = m_handlingActionIDs;
        handling.remove(action.id);
        setHandlingActionIDs(handling);
    });
}

void TodoInboxViewModel::save()
{
    // Encoding a large inbox takes a long while: on the pool, one save after the other. The
    // snapshot is an implicitly shared copy.
    m_lastSave = m_saves.run([cache = m_cache, snapshot = m_snapshot] { cache->save(snapshot); });
}

QDateTime TodoInboxViewModel::now() const
{
    // An injected clock wins; otherwise the current time in UTC.
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}
