#pragma once

#include "Models/ChangeRequest.h"
#include "Models/Hosting.h"
#include "Models/WorkItem.h"
#include "Platform/Async.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// Everything the program asks of a hosting platform. Each requirement is a synchronous
// call that throws CLICommandError or HostingProviderError (run it on a pool thread or in a
// test); HostingProviders::async gives the QFuture form. `repositoryFolder` is the local
// repository's folder, the tool's working directory; `cancellation` reaches the runner.

class ProviderRuntimeChecking
{
public:
    virtual ~ProviderRuntimeChecking() = default;

    virtual HostingPlatform platform() const = 0;
    // Never throws: a missing tool, a logged-out tool or a failed check is the status's state.
    ProviderStatus status(const QString &host, const Async::CancellationToken &cancellation = {});

protected:
    // status() turns any error of this into a failed state.
    virtual ProviderStatus checkStatus(const QString &host, const Async::CancellationToken &cancellation) = 0;
};

class WorkItemProviding
{
public:
    virtual ~WorkItemProviding() = default;

    virtual QList<WorkItem> listWorkItems(const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                                          const WorkItemQuery &query,
                                          const Async::CancellationToken &cancellation = {}) = 0;
    virtual WorkItem workItem(qint64 number, const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                              const Async::CancellationToken &cancellation = {}) = 0;
    virtual WorkItem createWorkItem(const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                                    const CreateWorkItemInput &input,
                                    const Async::CancellationToken &cancellation = {}) = 0;
    virtual void closeWorkItem(qint64 number, const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                               const Async::CancellationToken &cancellation = {}) = 0;
    virtual void reopenWorkItem(qint64 number, const RemoteRepositoryIdentity &identity,
                                const QString &repositoryFolder, const Async::CancellationToken &cancellation = {}) = 0;
    virtual void addWorkItemComment(qint64 number, const QString &body, const RemoteRepositoryIdentity &identity,
                                    const QString &repositoryFolder,
                                    const Async::CancellationToken &cancellation = {}) = 0;
    // `labels` is the complete new list; the answer is the issue as read back afterwards.
    virtual WorkItem updateWorkItemLabels(qint64 number, const QList<QString> &labels,
                                          const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                                          const Async::CancellationToken &cancellation = {}) = 0;
};

class ChangeRequestProviding
{
public:
    virtual ~ChangeRequestProviding() = default;

    virtual QList<ChangeRequest> listChangeRequests(const RemoteRepositoryIdentity &identity,
                                                    const QString &repositoryFolder, const ChangeRequestQuery &query,
                                                    const Async::CancellationToken &cancellation = {}) = 0;
    virtual ChangeRequest changeRequest(qint64 number, const RemoteRepositoryIdentity &identity,
                                        const QString &repositoryFolder,
                                        const Async::CancellationToken &cancellation = {}) = 0;
    virtual ChangeRequest createChangeRequest(const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                                              const CreateChangeRequestInput &input,
                                              const Async::CancellationToken &cancellation = {}) = 0;
    virtual void approveChangeRequest(qint64 number, const RemoteRepositoryIdentity &identity,
                                      const QString &repositoryFolder,
                                      const Async::CancellationToken &cancellation = {}) = 0;
    virtual void requestChanges(qint64 number, const QString &body, const RemoteRepositoryIdentity &identity,
                                const QString &repositoryFolder, const Async::CancellationToken &cancellation = {}) = 0;
    virtual void mergeChangeRequest(qint64 number, const RemoteRepositoryIdentity &identity,
                                    const QString &repositoryFolder,
                                    const Async::CancellationToken &cancellation = {}) = 0;
    // The unified diff text.
    virtual QString changeRequestDiff(qint64 number, const RemoteRepositoryIdentity &identity,
                                      const QString &repositoryFolder,
                                      const Async::CancellationToken &cancellation = {}) = 0;
    // HTML of the Markdown text, as the host renders it.
    virtual QString renderMarkdown(const QString &markdown, const RemoteRepositoryIdentity &identity,
                                   const QString &repositoryFolder,
                                   const Async::CancellationToken &cancellation = {}) = 0;
    virtual void addChangeRequestComment(qint64 number, const QString &body, const RemoteRepositoryIdentity &identity,
                                         const QString &repositoryFolder,
                                         const Async::CancellationToken &cancellation = {}) = 0;
};

class NotificationProviding
{
public:
    virtual ~NotificationProviding() = default;

    // The signed-in user's unread notifications (GitHub) or pending to-dos (GitLab) on the
    // host, for every project.
    virtual QList<ProviderNotification> hostNotifications(const QString &host, const QString &repositoryFolder,
                                                          const Async::CancellationToken &cancellation = {}) = 0;
    // Those of one repository: the host's list, kept in order where the repository path
    // matches without regard to letter case. Errors pass through unchanged.
    virtual QList<ProviderNotification> notifications(const RemoteRepositoryIdentity &identity,
                                                      const QString &repositoryFolder,
                                                      const Async::CancellationToken &cancellation = {});
    // The identity's host selects the host.
    virtual void markNotificationRead(const QString &notificationID, const RemoteRepositoryIdentity &identity,
                                      const QString &repositoryFolder,
                                      const Async::CancellationToken &cancellation = {}) = 0;
};

// A provider of one platform: all four at once, held through a shared_ptr.
class HostingProvider
    : public ProviderRuntimeChecking
    , public WorkItemProviding
    , public ChangeRequestProviding
    , public NotificationProviding
{
};

namespace HostingProviders {

// The QFuture form of any requirement, on the process pool. The task holds its own copy of
// the shared_ptr, so the provider lives as long as the call, whoever drops theirs:
//   HostingProviders::async(provider, &WorkItemProviding::workItem, 7, identity, folder, token)
template<typename Provider, typename Method, typename... Args>
auto async(std::shared_ptr<Provider> provider, Method method, Args... arguments)
{
    return Async::run([provider = std::move(provider), method, arguments...] {
        return std::invoke(method, *provider, arguments...);
    });
}

} // namespace HostingProviders
