#pragma once

#include "Models/WorkItem.h"
#include "Platform/Async.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QQueue>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class HostingWorkspaceViewModel;
class WorkItemProviding;
struct HostingRepositoryContext;

// The issue screens' state of the open repository's hosting project: the list as the host
// filters it (lifecycle, search), the status and priority filters applied here, the selected
// issue; and the operations on issues, which reload the list after a change. Every operation
// takes the window's hosting context and asks it for the repository context anew; the
// provider runs on the pool, its answers are applied here.
//
// Only the newest list load publishes, and only while the window's identity is still the one
// it asked for; a newer load stops the child of the one before, and a cancellation is never
// shown. Status, priority, label and lifecycle changes run one at a time, each building its
// labels from the freshest copy of the issue, so a change never undoes the one before it. An
// action runs only for an issue of the context's own project.
class WorkItemViewModel : public QObject
{
    Q_OBJECT
public:
    struct Dependencies
    {
        // The provider a context's calls go to. None: the context's own (tests put a fake).
        std::function<std::shared_ptr<WorkItemProviding>(const HostingRepositoryContext &context)> provider;
    };

    explicit WorkItemViewModel(Dependencies dependencies = {}, QObject *parent = nullptr);
    ~WorkItemViewModel() override;

    // ---- Published state --------------------------------------------------------------
    // Of the last load, in the host's order; empty after a failed one.
    const QList<WorkItem> &items() const { return m_items; }
    const std::optional<WorkItem> &selectedItem() const { return m_selectedItem; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // Sent to the host; none lists open and closed issues.
    const std::optional<WorkItemLifecycleState> &lifecycleFilter() const { return m_lifecycleFilter; }
    // Applied here by filteredItems().
    const std::optional<WorkItemStatusCategory> &statusFilter() const { return m_statusFilter; }
    const std::optional<WorkItemPriorityCategory> &priorityFilter() const { return m_priorityFilter; }
    // Sent to the host as typed when not empty.
    const QString &searchText() const { return m_searchText; }

    // The items that pass the status filter (by effective status: a closed issue is done)
    // and the priority filter (no priority counts as none), in list order.
    QList<WorkItem> filteredItems() const;

    // The selection and the filters, as the screens set them; none of them loads.
    void setSelectedItem(const std::optional<WorkItem> &item);
    void setLifecycleFilter(const std::optional<WorkItemLifecycleState> &filter);
    void setStatusFilter(const std::optional<WorkItemStatusCategory> &filter);
    void setPriorityFilter(const std::optional<WorkItemPriorityCategory> &filter);
    void setSearchText(const QString &text);

    // ---- Operations (GUI thread; the future ends once the results are published) -------
    QFuture<void> loadItems(HostingWorkspaceViewModel &hosting);
    // Publishes nothing itself: a failure fails the future. On success the list is loaded
    // again and the created issue selected (the host's copy when a filter hides it) before
    // the future gives it.
    QFuture<WorkItem> createItem(const CreateWorkItemInput &input, HostingWorkspaceViewModel &hosting);
    // Closes an open issue, reopens a closed one. A failure of these goes to errorMessage; a
    // success reloads the list.
    QFuture<void> toggleLifecycle(const WorkItem &item, HostingWorkspaceViewModel &hosting);
    // Replaces the status labels (any spelling the hosts use) by the category's.
    QFuture<void> setStatus(const WorkItem &item, WorkItemStatusCategory status, HostingWorkspaceViewModel &hosting);
    // Replaces the priority labels by the category's; none and unknown leave none.
    QFuture<void> setPriority(const WorkItem &item, WorkItemPriorityCategory priority,
                              HostingWorkspaceViewModel &hosting);
    // Makes the labels exactly `labels`.
    QFuture<void> updateLabels(const WorkItem &item, const QList<QString> &labels, HostingWorkspaceViewModel &hosting);
    // True once the host took the comment (errorMessage cleared); nothing is reloaded.
    QFuture<bool> addComment(const WorkItem &item, const QString &text, HostingWorkspaceViewModel &hosting);

signals:
    void itemsChanged();
    void selectedItemChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void lifecycleFilterChanged();
    void statusFilterChanged();
    void priorityFilterChanged();
    void searchTextChanged();

private:
    struct Change
    {
        std::function<QFuture<void>()> start;
        std::shared_ptr<QPromise<void>> done;
    };

    void setItems(const QList<WorkItem> &items);
    void setIsLoading(bool loading);
    void setErrorMessage(const std::optional<QString> &message);
    // The selection becomes its copy in the list, or none.
    void reconcileSelection();

    std::shared_ptr<WorkItemProviding> providerFor(const HostingRepositoryContext &context) const;
    // The context for acting on `item`: none (errorMessage set) without one, or when the
    // issue is not of the context's project.
    std::optional<HostingRepositoryContext> contextFor(const WorkItem &item, HostingWorkspaceViewModel &hosting);
    // The list's copy of the issue when it holds one, else the caller's.
    WorkItem freshest(const WorkItem &item) const;
    // Runs `call` on the pool for the issue, then reloads; a failure goes to errorMessage.
    QFuture<void> act(const WorkItem &item, HostingWorkspaceViewModel &hosting,
                      std::function<void(WorkItemProviding &provider, const HostingRepositoryContext &context)> call);
    // Queues a change behind the ones before; `start` runs once they have ended (their
    // reloads included), so it sees the list they left.
    QFuture<void> enqueueChange(std::function<QFuture<void>()> start);
    void startNextChange();

    Dependencies m_dependencies;

    QList<WorkItem> m_items;
    std::optional<WorkItem> m_selectedItem;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<WorkItemLifecycleState> m_lifecycleFilter;
    std::optional<WorkItemStatusCategory> m_statusFilter;
    std::optional<WorkItemPriorityCategory> m_priorityFilter;
    QString m_searchText;

    Async::Generation m_loads;
    Async::CancellationToken m_loadCancellation;
    // The newest load's future, which a queued change waits for.
    QFuture<void> m_newestLoad;
    QQueue<Change> m_changes;
    bool m_changing = false;
};
