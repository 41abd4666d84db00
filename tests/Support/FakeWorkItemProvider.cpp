/*
 * Implements an in-memory issue host. Every provider method builds a Call and passes it to
 * enter(), which records it, blocks while its requirement is held, then sleeps its delay and
 * throws its failure with the mutex unlocked. Afterwards the method locks m_mutex again to read or
 * change m_issues. held() finds an issue by number and is only called with the mutex held. The
 * free helpers build issues with fixed timestamps and a URL pattern, and acmeApp() supplies a
 * shared identity for them.
 */
#include "Support/FakeWorkItemProvider.h"

#include "Services/Hosting/HostingMapping.h"
#include "Services/Hosting/HostingProviderError.h"

#include <QMutexLocker>
#include <QThread>

namespace {

// Labels are stored by name only, with the second field empty. Status and priority are recomputed
// from the new labels, so they always follow the label list.
void relabel(WorkItem &item, const QList<QString> &labels)
{
    item.labels.clear();
    for (const QString &name : labels)
        item.labels.append(PlatformLabel{name, std::nullopt});
    item.workflowStatus = HostingMapping::workflowStatus(item.labels);
    item.priority = HostingMapping::priority(item.labels);
}

} // namespace

WorkItem fakeIssue(const RemoteRepositoryIdentity &identity, qint64 number, const QList<QString> &labels,
                   WorkItemLifecycleState state)
{
    WorkItem item;
    item.id = {identity.platform, identity.host, identity.repositoryPath(), number};
    item.title = QStringLiteral("Issue ") + QString::number(number);
    item.lifecycleState = state;
    relabel(item, labels);
    item.webURL = QUrl(QStringLiteral("https://") + identity.host + u'/' + identity.repositoryPath()
                       + QStringLiteral("/issues/") + QString::number(number));
    item.createdAt = QDateTime(QDate(2024, 5, 1), QTime(8, 30), Qt::UTC);
    item.updatedAt = QDateTime(QDate(2024, 5, 2), QTime(9, 0), Qt::UTC);
    return item;
}

void FakeWorkItemProvider::setIssues(const QList<WorkItem> &issues)
{
    QMutexLocker lock(&m_mutex);
    m_issues = issues;
}

QList<WorkItem> FakeWorkItemProvider::issues() const
{
    QMutexLocker lock(&m_mutex);
    return m_issues;
}

WorkItem FakeWorkItemProvider::issue(qint64 number) const
{
    QMutexLocker lock(&m_mutex);
    for (const WorkItem &item : m_issues) {
        if (item.id.number == number)
            return item;
    }
    // An unknown number gives a default-constructed WorkItem, whereas held() throws.
    return {};
}

QList<FakeWorkItemProvider::Call> FakeWorkItemProvider::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

QList<FakeWorkItemProvider::Call> FakeWorkItemProvider::callsTo(const QString &requirement) const
{
    QList<Call> matching;
    // Takes a locked snapshot through calls(), then filters it outside the lock while keeping call
    // order.
    for (const Call &call : calls()) {
        if (call.requirement == requirement)
            matching.append(call);
    }
    return matching;
}

void FakeWorkItemProvider::setDelay(const QString &requirement, int milliseconds)
{
    QMutexLocker lock(&m_mutex);
    // A later value replaces an earlier one, and 0 turns the delay off because enter() sleeps only
    // when it is positive.
    m_delays.insert(requirement, milliseconds);
}

void FakeWorkItemProvider::hold(const QString &requirement)
{
    QMutexLocker lock(&m_mutex);
    m_held.insert(requirement);
}

void FakeWorkItemProvider::release(const QString &requirement)
{
    QMutexLocker lock(&m_mutex);
    m_held.remove(requirement);
    // Wakes every waiter. Each one re-checks m_held in its loop, so calls for requirements that
    // are still held go back to waiting.
    m_released.wakeAll();
}

void FakeWorkItemProvider::setFailure(const QString &requirement, std::exception_ptr error)
{
    QMutexLocker lock(&m_mutex);
    // A null pointer clears the failure.
    if (error)
        m_failures.insert(requirement, error);
    else
        m_failures.remove(requirement);
}

void FakeWorkItemProvider::enter(const Call &call)
{
    int delay = 0;
    std::exception_ptr failure;
    {
        QMutexLocker lock(&m_mutex);
        // Recorded before waiting, so a test can see a held call in calls() while it is still
        // blocked.
        m_calls.append(call);
        while (m_held.contains(call.requirement))
            m_released.wait(&m_mutex);
        // Delay and failure are read after the wait, so values set while the call was held still
        // apply to it.
        delay = m_delays.value(call.requirement);
        failure = m_failures.value(call.requirement);
    }
    // Sleeping and throwing happen after the lock is released, so other calls and the test's
    // setters are not blocked.
    if (delay > 0)
        QThread::msleep(delay);
    if (failure)
        std::rethrow_exception(failure);
}

// The caller must hold m_mutex. The returned reference points into m_issues and stays valid only
// while the list is not changed. An unknown number throws a HostingProviderError, so the lookup,
// close, reopen and label calls fail the way a host error would.
WorkItem &FakeWorkItemProvider::held(qint64 number)
{
    for (WorkItem &item : m_issues) {
        if (item.id.number == number)
            return item;
    }
    throw HostingProviderError::unsupportedOperation(HostingPlatform::github,
                                                     QStringLiteral("no issue #") + QString::number(number));
}

QList<WorkItem> FakeWorkItemProvider::listWorkItems(const RemoteRepositoryIdentity &identity,
                                                    const QString &repositoryFolder, const WorkItemQuery &query,
                                                    const Async::CancellationToken &)
{
    Call call{QStringLiteral("listWorkItems")};
    call.query = query;
    call.identity = identity;
    call.folder = repositoryFolder;
    enter(call);
    QMutexLocker lock(&m_mutex);
    QList<WorkItem> listed;
    // Only the lifecycle state filters the list; the other query fields are recorded but ignored.
    for (const WorkItem &item : std::as_const(m_issues)) {
        if (!query.lifecycleState || item.lifecycleState == *query.lifecycleState)
            listed.append(item);
    }
    // The result is cut to query.limit; a limit at or beyond the count returns everything.
    return listed.mid(0, query.limit);
}

WorkItem FakeWorkItemProvider::workItem(qint64 number, const RemoteRepositoryIdentity &identity,
                                        const QString &repositoryFolder, const Async::CancellationToken &)
{
    Call call{QStringLiteral("workItem"), number};
    call.identity = identity;
    call.folder = repositoryFolder;
    enter(call);
    QMutexLocker lock(&m_mutex);
    return held(number);
}

WorkItem FakeWorkItemProvider::createWorkItem(const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                                              const CreateWorkItemInput &input, const Async::CancellationToken &)
{
    Call call{QStringLiteral("createWorkItem")};
    call.input = input;
    call.identity = identity;
    call.folder = repositoryFolder;
    enter(call);
    QMutexLocker lock(&m_mutex);
    // The new number is one past the highest existing number, and at least 1. With issues 3 and 8
    // it is 9; with none it is 1.
    qint64 number = 1;
    for (const WorkItem &item : std::as_const(m_issues))
        number = std::max(number, item.id.number + 1);
    WorkItem created = fakeIssue(identity, number, input.labels);
    created.title = input.title;
    created.body = input.body;
    created.milestone = input.milestone;
    for (const QString &name : input.assignees)
        created.assignees.append(PlatformUser{name});
    // Appended so that later list, lookup and update calls see the new issue.
    m_issues.append(created);
    return created;
}

void FakeWorkItemProvider::closeWorkItem(qint64 number, const RemoteRepositoryIdentity &identity,
                                         const QString &repositoryFolder, const Async::CancellationToken &)
{
    Call call{QStringLiteral("closeWorkItem"), number};
    call.identity = identity;
    call.folder = repositoryFolder;
    enter(call);
    QMutexLocker lock(&m_mutex);
    held(number).lifecycleState = WorkItemLifecycleState::closed;
}

void FakeWorkItemProvider::reopenWorkItem(qint64 number, const RemoteRepositoryIdentity &identity,
                                          const QString &repositoryFolder, const Async::CancellationToken &)
{
    Call call{QStringLiteral("reopenWorkItem"), number};
    call.identity = identity;
    call.folder = repositoryFolder;
    enter(call);
    QMutexLocker lock(&m_mutex);
    held(number).lifecycleState = WorkItemLifecycleState::opened;
}

// Only recorded: no comment is stored and the number is not looked up, so an unknown issue does
// not throw here.
void FakeWorkItemProvider::addWorkItemComment(qint64 number, const QString &body,
                                              const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                                              const Async::CancellationToken &)
{
    Call call{QStringLiteral("addWorkItemComment"), number};
    call.text = body;
    call.identity = identity;
    call.folder = repositoryFolder;
    enter(call);
}

WorkItem FakeWorkItemProvider::updateWorkItemLabels(qint64 number, const QList<QString> &labels,
                                                    const RemoteRepositoryIdentity &identity,
                                                    const QString &repositoryFolder, const Async::CancellationToken &)
{
    Call call{QStringLiteral("updateWorkItemLabels"), number};
    call.labels = labels;
    call.identity = identity;
    call.folder = repositoryFolder;
    enter(call);
    QMutexLocker lock(&m_mutex);
    WorkItem &item = held(number);
    relabel(item, labels);
    // Returns a copy of the issue with the new labels and the status and priority recomputed from
    // them.
    return item;
}

const RemoteRepositoryIdentity &acmeApp()
{
    // A function-local static, built once on first use; later calls return the same object.
    static const RemoteRepositoryIdentity identity{HostingPlatform::github, QStringLiteral("github.com"),
                                                   QStringLiteral("acme"), QStringLiteral("app"),
                                                   QStringLiteral("origin")};
    return identity;
}

WorkItem acmeIssue(qint64 number, const QList<QString> &labels, WorkItemLifecycleState state)
{
    return fakeIssue(acmeApp(), number, labels, state);
}

QStringList labelNamesOf(const WorkItem &item)
{
    QStringList names;
    for (const PlatformLabel &label : item.labels)
        names << label.name;
    return names;
}
