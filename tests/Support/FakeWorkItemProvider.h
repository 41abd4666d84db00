#pragma once

#include "Services/Hosting/HostingProvider.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <exception>
#include <memory>

// A WorkItemProviding that keeps its project's issues in memory, as a host would: label
// updates, closing and creating change them, and the list reads them back (filtered by state
// only). Every call is recorded with its arguments; a requirement can be told to wait before
// it acts (a slow host) or to fail. Safe to call from pool threads.
class FakeWorkItemProvider : public WorkItemProviding
{
public:
    struct Call
    {
        QString requirement{}; // "listWorkItems", "updateWorkItemLabels", …
        qint64 number = 0;
        QList<QString> labels{};
        QString text{}; // the comment
        WorkItemQuery query{};
        CreateWorkItemInput input{};
        RemoteRepositoryIdentity identity{};
        QString folder{};
    };

    // Issues of `identity`'s project, numbered as given.
    void setIssues(const QList<WorkItem> &issues);
    QList<WorkItem> issues() const;
    // The issue with `number` as the host holds it now.
    WorkItem issue(qint64 number) const;

    QList<Call> calls() const;
    QList<Call> callsTo(const QString &requirement) const;
    // Calls to `requirement` wait `milliseconds` before they act.
    void setDelay(const QString &requirement, int milliseconds);
    // Calls to `requirement` wait from now until release(requirement), whatever the clock
    // says (a host that answers when the test lets it). A test releases what it held.
    void hold(const QString &requirement);
    void release(const QString &requirement);
    // Calls to `requirement` throw `error` (none: they act again).
    void setFailure(const QString &requirement, std::exception_ptr error);
    template<typename E> void fail(const QString &requirement, const E &error)
    {
        setFailure(requirement, std::make_exception_ptr(error));
    }

    QList<WorkItem> listWorkItems(const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                                  const WorkItemQuery &query,
                                  const Async::CancellationToken &cancellation = {}) override;
    WorkItem workItem(qint64 number, const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                      const Async::CancellationToken &cancellation = {}) override;
    WorkItem createWorkItem(const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                            const CreateWorkItemInput &input,
                            const Async::CancellationToken &cancellation = {}) override;
    void closeWorkItem(qint64 number, const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                       const Async::CancellationToken &cancellation = {}) override;
    void reopenWorkItem(qint64 number, const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                        const Async::CancellationToken &cancellation = {}) override;
    void addWorkItemComment(qint64 number, const QString &body, const RemoteRepositoryIdentity &identity,
                            const QString &repositoryFolder,
                            const Async::CancellationToken &cancellation = {}) override;
    WorkItem updateWorkItemLabels(qint64 number, const QList<QString> &labels, const RemoteRepositoryIdentity &identity,
                                  const QString &repositoryFolder,
                                  const Async::CancellationToken &cancellation = {}) override;

private:
    // Records the call, waits its delay, throws its failure.
    void enter(const Call &call);
    WorkItem &held(qint64 number);

    mutable QMutex m_mutex;
    QList<WorkItem> m_issues;
    QList<Call> m_calls;
    QHash<QString, int> m_delays;
    QSet<QString> m_held;
    QWaitCondition m_released;
    QHash<QString, std::exception_ptr> m_failures;
};

// An issue of `identity`'s project: open, the labels as given (status and priority read
// from them as the hosts' mapping does), updated 2024-05-02.
WorkItem fakeIssue(const RemoteRepositoryIdentity &identity, qint64 number, const QList<QString> &labels = {},
                   WorkItemLifecycleState state = WorkItemLifecycleState::opened);

// github.com/acme/app (remote "origin"): the project the issue tests' windows resolve to.
const RemoteRepositoryIdentity &acmeApp();
// An issue of acme/app, as fakeIssue makes it.
WorkItem acmeIssue(qint64 number, const QList<QString> &labels = {},
                   WorkItemLifecycleState state = WorkItemLifecycleState::opened);
// The names of the issue's labels, in order.
QStringList labelNamesOf(const WorkItem &item);
