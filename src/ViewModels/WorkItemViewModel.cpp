/*
 * Holds the issue list for the repository a hosting workspace shows, together with its filters,
 * search text, selected issue, loading flag and error message, and sends changes to issues through
 * a provider. loadItems cancels any running list load and publishes an answer only while its
 * ticket is current and the workspace still shows the same project. Lifecycle, status, priority
 * and label changes pass through a queue that runs one at a time and waits out a running load, so
 * each reads its issue from the latest list. A change that succeeds reloads the list. Comments and
 * new issues are sent outside the queue.
 */
#include "ViewModels/WorkItemViewModel.h"

#include "Models/Hosting.h"
#include "Platform/AppError.h"
#include "Platform/LatestRequest.h"
#include "Platform/Published.h"
#include "Services/Hosting/HostingMapping.h"
#include "Services/Hosting/HostingProvider.h"
#include "ViewModels/HostingWorkspaceViewModel.h"

#include <QPointer>

namespace {

// What the view model says when an action names an issue of another project.
QString foreignItemText()
{
    return QStringLiteral("该 Issue 不属于当前仓库的托管项目，操作未执行");
}

// Calls `next` on `context` once `future` has ended, whether it finished, failed or was
// cancelled.
void afterEnd(QObject *context, QFuture<void> future, const std::function<void()> &next)
{
    future.then(context, [next](const QFuture<void> &) { next(); }).onCanceled(context, next);
}

QList<QString> labelNames(const WorkItem &item)
{
    QList<QString> names;
    names.reserve(item.labels.size());
    for (const PlatformLabel &label : item.labels)
        names.append(label.name);
    return names;
}

// The names left once those the mapping reads alone as `recognised` are dropped.
template<typename Recognised> QList<QString> namesWithout(const WorkItem &item, Recognised recognised)
{
    QList<QString> names;
    for (const QString &name : labelNames(item)) {
        // Each label is tested alone and without a colour, so only its name decides. Every name
        // the mapping reads as, say, a workflow status is dropped, and the rest keep their order.
        if (!recognised(QList<PlatformLabel>{PlatformLabel{name, std::nullopt}}))
            names.append(name);
    }
    return names;
}

} // namespace

WorkItemViewModel::WorkItemViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
}

WorkItemViewModel::~WorkItemViewModel()
{
    // Stops a running list load's child; its answer is never published.
    m_loadCancellation.cancel();
    // Queued changes never start; their futures end cancelled.
    m_changes.clear();
}

void WorkItemViewModel::setItems(const QList<WorkItem> &items)
{
    publish(this, m_items, items, &WorkItemViewModel::itemsChanged);
}

void WorkItemViewModel::setSelectedItem(const std::optional<WorkItem> &item)
{
    publish(this, m_selectedItem, item, &WorkItemViewModel::selectedItemChanged);
}

void WorkItemViewModel::setIsLoading(bool loading)
{
    publish(this, m_isLoading, loading, &WorkItemViewModel::isLoadingChanged);
}

void WorkItemViewModel::setErrorMessage(const std::optional<QString> &message)
{
    publish(this, m_errorMessage, message, &WorkItemViewModel::errorMessageChanged);
}

void WorkItemViewModel::setLifecycleFilter(const std::optional<WorkItemLifecycleState> &filter)
{
    publish(this, m_lifecycleFilter, filter, &WorkItemViewModel::lifecycleFilterChanged);
}

void WorkItemViewModel::setStatusFilter(const std::optional<WorkItemStatusCategory> &filter)
{
    publish(this, m_statusFilter, filter, &WorkItemViewModel::statusFilterChanged);
}

void WorkItemViewModel::setPriorityFilter(const std::optional<WorkItemPriorityCategory> &filter)
{
    publish(this, m_priorityFilter, filter, &WorkItemViewModel::priorityFilterChanged);
}

void WorkItemViewModel::setSearchText(const QString &text)
{
    publish(this, m_searchText, text, &WorkItemViewModel::searchTextChanged);
}

QList<WorkItem> WorkItemViewModel::filteredItems() const
{
    QList<WorkItem> shown;
    for (const WorkItem &item : m_items) {
        // The lifecycle filter and the search text go to the provider in the query, so only status
        // and priority are applied here. An issue without a priority counts as none, so the "none"
        // filter shows unprioritised issues.
        if (m_statusFilter && item.effectiveStatusCategory() != *m_statusFilter)
            continue;
        const WorkItemPriorityCategory priority =
            item.priority ? item.priority->category : WorkItemPriorityCategory::none;
        if (m_priorityFilter && priority != *m_priorityFilter)
            continue;
        shown.append(item);
    }
    return shown;
}

void WorkItemViewModel::reconcileSelection()
{
    // With nothing selected, nothing is reconciled.
    if (!m_selectedItem)
        return;
    std::optional<WorkItem> fresh;
    for (const WorkItem &item : std::as_const(m_items)) {
        if (item.id == m_selectedItem->id) {
            fresh = item;
            break;
        }
    }
    // The listed copy replaces the selection, so the inspector shows fresh fields; an issue
    // missing from the list clears the selection.
    setSelectedItem(fresh);
}

std::shared_ptr<WorkItemProviding> WorkItemViewModel::providerFor(const HostingRepositoryContext &context) const
{
    // An injected provider factory wins over the context's own provider.
    return m_dependencies.provider ? m_dependencies.provider(context) : context.provider;
}

QFuture<void> WorkItemViewModel::loadItems(HostingWorkspaceViewModel &hosting)
{
    // A newer list supersedes the one still loading: its child stops, its answer is dropped.
    m_loadCancellation.cancel();
    m_loadCancellation = Async::CancellationToken();
    const RequestTicket newest = RequestTicket::next(m_loads);
    // The flag is raised and the old message cleared before the context is checked, so a failing
    // check below lowers the flag again itself.
    setIsLoading(true);
    setErrorMessage(std::nullopt);
    std::optional<HostingRepositoryContext> context;
    try {
        context = hosting.requireContext();
    } catch (const AppError &error) {
        setItems({});
        setErrorMessage(error.localizedDescription());
        setIsLoading(false);
        // Stored as finished, so a queued change waiting on the newest load never waits on an
        // older one.
        m_newestLoad = Async::finished();
        return m_newestLoad;
    }
    // The list is of the project asked for: once the window shows another, it is dropped.
    const RemoteRepositoryIdentity identity = context->identity;
    const QPointer<HostingWorkspaceViewModel> host(&hosting);
    const RequestTicket ticket =
        newest & RequestTicket([host, identity] { return host && host->identity() == identity; });
    WorkItemQuery query;
    query.lifecycleState = m_lifecycleFilter;
    // The search text goes as typed: blanks are a search too.
    if (!m_searchText.isEmpty())
        query.searchText = m_searchText;
    // At most 100 issues per load.
    query.limit = 100;
    m_newestLoad =
        Async::whenLatest(this, ticket,
                          HostingProviders::async(providerFor(*context), &WorkItemProviding::listWorkItems, identity,
                                                  context->repositoryFolder(), query, m_loadCancellation),
                          [this](const Outcome<QList<WorkItem>> &outcome) {
                              // A cancelled load leaves the list, selection and message as they
                              // were.
                              if (outcome.succeeded()) {
                                  setItems(*outcome.value);
                                  reconcileSelection();
                              } else if (!isCancellation(outcome.error)) {
                                  // The selection stays: the issue may well still be there.
                                  setItems({});
                                  setErrorMessage(describeError(outcome.error));
                              }
                          })
            .then(this, [this, newest] {
                // The flag is the newest load's, even when the window moved on meanwhile.
                if (newest.isCurrent())
                    setIsLoading(false);
            });
    return m_newestLoad;
}

std::optional<HostingRepositoryContext> WorkItemViewModel::contextFor(const WorkItem &item,
                                                                      HostingWorkspaceViewModel &hosting)
{
    try {
        HostingRepositoryContext context = hosting.requireContext();
        // An issue from another project is refused with a message, and no provider call is made.
        if (!belongsToRepository(item.id, context.identity)) {
            setErrorMessage(foreignItemText());
            return std::nullopt;
        }
        return context;
    } catch (const AppError &error) {
        setErrorMessage(error.localizedDescription());
        return std::nullopt;
    }
}

WorkItem WorkItemViewModel::freshest(const WorkItem &item) const
{
    // The listed copy with the same id wins; an issue not listed is returned as passed.
    for (const WorkItem &listed : m_items) {
        if (listed.id == item.id)
            return listed;
    }
    return item;
}

QFuture<void> WorkItemViewModel::act(
    const WorkItem &item, HostingWorkspaceViewModel &hosting,
    std::function<void(WorkItemProviding &provider, const HostingRepositoryContext &context)> call)
{
    const std::optional<HostingRepositoryContext> context = contextFor(item, hosting);
    if (!context)
        return Async::finished();
    const QPointer<HostingWorkspaceViewModel> host(&hosting);
    // Provider and context are captured by value, so the call uses the context as it was when the
    // change started.
    return runCaught([provider = providerFor(*context), context = *context, call = std::move(call)] {
               call(*provider, context);
           })
        .then(this,
              [this, host](const Outcome<void> &outcome) {
                  if (!outcome.succeeded()) {
                      if (!isCancellation(outcome.error))
                          setErrorMessage(describeError(outcome.error));
                      // A failure sets the message, unless it was a cancellation, and skips the
                      // reload.
                      return Async::finished();
                  }
                  // The reload runs only while the workspace lives. Because the returned future
                  // ends with the reload, the queue's next change reads the reloaded list.
                  return host ? loadItems(*host) : Async::finished();
              })
        .unwrap();
}

QFuture<void> WorkItemViewModel::enqueueChange(std::function<QFuture<void>()> start)
{
    auto done = std::make_shared<QPromise<void>>();
    // Started now, so the caller's future is running while the change still waits in the queue.
    done->start();
    m_changes.enqueue({std::move(start), done});
    startNextChange();
    return done->future();
}

void WorkItemViewModel::startNextChange()
{
    // m_changing keeps one change running at a time; it stays set while a load is awaited, so an
    // enqueue made meanwhile starts nothing.
    if (m_changing || m_changes.isEmpty())
        return;
    // A load still running (a change's reload overtaken by a newer load, the screen's own)
    // brings the list the next change reads its issue from: wait for it.
    if (m_isLoading) {
        m_changing = true;
        afterEnd(this, m_newestLoad, [this] {
            m_changing = false;
            startNextChange();
        });
        return;
    }
    const Change change = m_changes.dequeue();
    m_changing = true;
    // The caller's future finishes however the change ended, and the next change starts only after
    // that.
    afterEnd(this, change.start(), [this, done = change.done] {
        done->finish();
        m_changing = false;
        startNextChange();
    });
}

QFuture<void> WorkItemViewModel::toggleLifecycle(const WorkItem &item, HostingWorkspaceViewModel &hosting)
{
    const QPointer<HostingWorkspaceViewModel> host(&hosting);
    return enqueueChange([this, item, host] {
        // If the workspace is gone when the change starts, it ends without a call.
        if (!host)
            return Async::finished();
        const WorkItem current = freshest(item);
        // Read when the change starts, not when it was queued: two toggles queued on an open issue
        // close it, reload, then reopen it from the reloaded list.
        const bool reopen = current.lifecycleState == WorkItemLifecycleState::closed;
        return act(
            current, *host,
            [number = current.id.number, reopen](WorkItemProviding &provider, const HostingRepositoryContext &context) {
                if (reopen)
                    provider.reopenWorkItem(number, context.identity, context.repositoryFolder());
                else
                    provider.closeWorkItem(number, context.identity, context.repositoryFolder());
            });
    });
}

QFuture<void> WorkItemViewModel::setStatus(const WorkItem &item, WorkItemStatusCategory status,
                                           HostingWorkspaceViewModel &hosting)
{
    const QPointer<HostingWorkspaceViewModel> host(&hosting);
    return enqueueChange([this, item, status, host] {
        if (!host)
            return Async::finished();
        const WorkItem current = freshest(item);
        // Labels read as a workflow status are replaced by the chosen status's label, and every
        // other label is kept; the provider receives the whole list.
        QList<QString> names = namesWithout(current, [](const QList<PlatformLabel> &label) {
            return HostingMapping::workflowStatus(label).has_value();
        });
        names.append(labelName(status));
        return act(
            current, *host,
            [number = current.id.number, names](WorkItemProviding &provider, const HostingRepositoryContext &context) {
                provider.updateWorkItemLabels(number, names, context.identity, context.repositoryFolder());
            });
    });
}

QFuture<void> WorkItemViewModel::setPriority(const WorkItem &item, WorkItemPriorityCategory priority,
                                             HostingWorkspaceViewModel &hosting)
{
    const QPointer<HostingWorkspaceViewModel> host(&hosting);
    return enqueueChange([this, item, priority, host] {
        if (!host)
            return Async::finished();
        const WorkItem current = freshest(item);
        QList<QString> names = namesWithout(
            current, [](const QList<PlatformLabel> &label) { return HostingMapping::priority(label).has_value(); });
        // A category with no label name only removes the existing priority labels.
        if (const std::optional<QString> label = labelName(priority))
            names.append(*label);
        return act(
            current, *host,
            [number = current.id.number, names](WorkItemProviding &provider, const HostingRepositoryContext &context) {
                provider.updateWorkItemLabels(number, names, context.identity, context.repositoryFolder());
            });
    });
}

QFuture<void> WorkItemViewModel::updateLabels(const WorkItem &item, const QList<QString> &labels,
                                              HostingWorkspaceViewModel &hosting)
{
    const QPointer<HostingWorkspaceViewModel> host(&hosting);
    return enqueueChange([this, item, labels, host] {
        if (!host)
            return Async::finished();
        // The given item is used as it is, not its listed copy, and the labels passed replace the
        // whole set.
        return act(
            item, *host,
            [number = item.id.number, labels](WorkItemProviding &provider, const HostingRepositoryContext &context) {
                provider.updateWorkItemLabels(number, labels, context.identity, context.repositoryFolder());
            });
    });
}

QFuture<bool> WorkItemViewModel::addComment(const WorkItem &item, const QString &text,
                                            HostingWorkspaceViewModel &hosting)
{
    // Runs outside the queue and reloads nothing; only the message changes.
    const std::optional<HostingRepositoryContext> context = contextFor(item, hosting);
    if (!context)
        return QtFuture::makeReadyFuture(false);
    return runCaught([provider = providerFor(*context), context = *context, number = item.id.number, text] {
               provider->addWorkItemComment(number, text, context.identity, context.repositoryFolder());
           })
        .then(this, [this](const Outcome<void> &outcome) {
            if (!outcome.succeeded()) {
                if (!isCancellation(outcome.error))
                    setErrorMessage(describeError(outcome.error));
                return false;
            }
            // Success clears a message left by an earlier failure.
            setErrorMessage(std::nullopt);
            return true;
        });
}

QFuture<WorkItem> WorkItemViewModel::createItem(const CreateWorkItemInput &input, HostingWorkspaceViewModel &hosting)
{
    std::optional<HostingRepositoryContext> context;
    try {
        context = hosting.requireContext();
    } catch (const AppError &error) {
        // A missing context reaches the caller as the future's exception; no message is set, and
        // the item's project is not checked here.
        return QtFuture::makeExceptionalFuture<WorkItem>(error);
    }
    const QPointer<HostingWorkspaceViewModel> host(&hosting);
    return runCaught([provider = providerFor(*context), context = *context, input] {
               return provider->createWorkItem(context.identity, context.repositoryFolder(), input);
           })
        .then(this,
              [this, host](const Outcome<WorkItem> &outcome) {
                  // A failure, including a cancellation, is passed on as the exception without
                  // setting a message.
                  if (!outcome.succeeded())
                      return QtFuture::makeExceptionalFuture<WorkItem>(outcome.error);
                  const WorkItem created = *outcome.value;
                  // With the workspace gone, the new issue is returned without a reload or a
                  // selection.
                  if (!host)
                      return QtFuture::makeReadyFuture(created);
                  // The created issue is selected only after the reload ends, so freshest can pick
                  // up its listed copy.
                  return loadItems(*host).then(this, [this, created] {
                      // A filter, the search or a failed reload may hide it: it is selected all the same.
                      setSelectedItem(freshest(created));
                      return created;
                  });
              })
        .unwrap();
}
