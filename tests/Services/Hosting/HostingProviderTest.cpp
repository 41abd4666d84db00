#include "Services/Hosting/HostingProvider.h"
#include "Services/Hosting/HostingProviderError.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Answers the host-wide list it was given, or throws the given error; every other
// requirement is unused here.
class FakeProvider final : public HostingProvider
{
public:
    QList<ProviderNotification> hostList;
    std::optional<HostingProviderError> failure;
    QStringList askedHosts;

    HostingPlatform platform() const override { return HostingPlatform::gitlab; }
    QList<ProviderNotification> hostNotifications(const QString &host, const QString &,
                                                  const Async::CancellationToken &) override
    {
        askedHosts << host;
        if (failure)
            failure->raise();
        return hostList;
    }
    void markNotificationRead(const QString &, const RemoteRepositoryIdentity &, const QString &,
                              const Async::CancellationToken &) override
    {
    }

    QList<WorkItem> listWorkItems(const RemoteRepositoryIdentity &, const QString &, const WorkItemQuery &,
                                  const Async::CancellationToken &cancellation) override
    {
        cancellation.throwIfCancelled();
        return {};
    }
    WorkItem workItem(qint64 number, const RemoteRepositoryIdentity &gitLabIdentity, const QString &,
                      const Async::CancellationToken &) override
    {
        WorkItem item;
        item.id = {gitLabIdentity.platform, gitLabIdentity.host, gitLabIdentity.repositoryPath(), number};
        return item;
    }
    WorkItem createWorkItem(const RemoteRepositoryIdentity &, const QString &, const CreateWorkItemInput &,
                            const Async::CancellationToken &) override
    {
        return {};
    }
    void closeWorkItem(qint64, const RemoteRepositoryIdentity &, const QString &,
                       const Async::CancellationToken &) override
    {
    }
    void reopenWorkItem(qint64, const RemoteRepositoryIdentity &, const QString &,
                        const Async::CancellationToken &) override
    {
    }
    void addWorkItemComment(qint64, const QString &, const RemoteRepositoryIdentity &, const QString &,
                            const Async::CancellationToken &) override
    {
    }
    WorkItem updateWorkItemLabels(qint64, const QList<QString> &, const RemoteRepositoryIdentity &, const QString &,
                                  const Async::CancellationToken &) override
    {
        return {};
    }
    QList<ChangeRequest> listChangeRequests(const RemoteRepositoryIdentity &, const QString &,
                                            const ChangeRequestQuery &, const Async::CancellationToken &) override
    {
        return {};
    }
    ChangeRequest changeRequest(qint64, const RemoteRepositoryIdentity &, const QString &,
                                const Async::CancellationToken &) override
    {
        return {};
    }
    ChangeRequest createChangeRequest(const RemoteRepositoryIdentity &, const QString &,
                                      const CreateChangeRequestInput &, const Async::CancellationToken &) override
    {
        return {};
    }
    void approveChangeRequest(qint64, const RemoteRepositoryIdentity &, const QString &,
                              const Async::CancellationToken &) override
    {
    }
    void requestChanges(qint64, const QString &, const RemoteRepositoryIdentity &, const QString &,
                        const Async::CancellationToken &) override
    {
        throw HostingProviderError::unsupportedOperation(
            HostingPlatform::gitlab, QStringLiteral("GitLab 没有与 GitHub Request changes 等价的原生评审状态"));
    }
    void mergeChangeRequest(qint64, const RemoteRepositoryIdentity &, const QString &,
                            const Async::CancellationToken &) override
    {
    }
    QString changeRequestDiff(qint64, const RemoteRepositoryIdentity &, const QString &,
                              const Async::CancellationToken &) override
    {
        return {};
    }
    QString renderMarkdown(const QString &, const RemoteRepositoryIdentity &, const QString &,
                           const Async::CancellationToken &) override
    {
        return {};
    }
    void addChangeRequestComment(qint64, const QString &, const RemoteRepositoryIdentity &, const QString &,
                                 const Async::CancellationToken &) override
    {
    }

    std::function<ProviderStatus()> statusAnswer;

protected:
    ProviderStatus checkStatus(const QString &, const Async::CancellationToken &) override { return statusAnswer(); }
};

ProviderNotification note(const char *id, const char *path)
{
    ProviderNotification n;
    n.id = id;
    n.platform = HostingPlatform::gitlab;
    n.host = "gitlab.example.com";
    n.repositoryPath = path;
    return n;
}

const RemoteRepositoryIdentity gitLabIdentity{HostingPlatform::gitlab, "gitlab.example.com", "Group/Sub", "App",
                                              "origin"};

QStringList notificationIDs(const QList<ProviderNotification> &list)
{
    QStringList result;
    for (const ProviderNotification &n : list)
        result << n.id;
    return result;
}

} // namespace

TEST(HostingProviderTest, RepositoryNotificationsKeepThisProjectInOrderWhateverTheCase)
{
    FakeProvider provider;
    provider.hostList = {note("1", "group/sub/app"), note("2", "group/sub/other"), note("3", "GROUP/SUB/APP"),
                         note("4", "group/sub/app "), note("5", "Group/Sub/App")};
    EXPECT_EQ(notificationIDs(provider.notifications(gitLabIdentity, "/repo")), QStringList({"1", "3", "5"}));
    EXPECT_EQ(provider.askedHosts, QStringList({"gitlab.example.com"}));

    provider.hostList = {note("9", "someone/else")};
    EXPECT_TRUE(provider.notifications(gitLabIdentity, "/repo").isEmpty());
}

TEST(HostingProviderTest, RepositoryNotificationsPassTheHostsErrorThrough)
{
    FakeProvider provider;
    provider.hostList = {note("1", "group/sub/app")};
    provider.failure = HostingProviderError::decodingFailed(HostingPlatform::gitlab, "缺少字段 [0].id");
    try {
        provider.notifications(gitLabIdentity, "/repo");
        FAIL() << "no error";
    } catch (const HostingProviderError &error) {
        EXPECT_EQ(error.localizedDescription(), "无法解析 GitLab 返回的数据：缺少字段 [0].id");
    }
}

TEST(HostingProviderTest, StatusNeverThrows)
{
    FakeProvider provider;
    provider.statusAnswer = []() -> ProviderStatus {
        throw HostingProviderError::executableMissing(HostingPlatform::gitlab);
    };
    const ProviderStatus status = provider.status("gitlab.example.com");
    EXPECT_EQ(status.platform, HostingPlatform::gitlab);
    EXPECT_EQ(status.host, "gitlab.example.com");
    EXPECT_EQ(status.state, ProviderConnectionState::failed("未安装 glab，无法访问 GitLab"));
    EXPECT_TRUE(status.capabilities.isEmpty());

    provider.statusAnswer = [] {
        return ProviderStatus{
            HostingPlatform::gitlab, "h", std::nullopt, ProviderConnectionState::executableMissing(), {}};
    };
    EXPECT_EQ(provider.status("h").state, ProviderConnectionState::executableMissing());
}

TEST(HostingProviderTest, AsyncFormsKeepTheProviderAliveAndCarryErrorsAndCancellation)
{
    auto provider = std::make_shared<FakeProvider>();
    std::weak_ptr<FakeProvider> watch = provider;
    QFuture<WorkItem> item = HostingProviders::async(std::move(provider), &WorkItemProviding::workItem, qint64(7),
                                                     gitLabIdentity, QString("/repo"), Async::CancellationToken());
    // The task held the only reference; it lets go once the task is done with it.
    EXPECT_EQ(item.result().id.id(), "gitlab:gitlab.example.com:Group/Sub/App#7");
    item = {};
    QDeadlineTimer deadline(5000);
    while (!watch.expired() && !deadline.hasExpired())
        QThread::msleep(5);
    EXPECT_TRUE(watch.expired());

    auto gitlab = std::make_shared<FakeProvider>();
    QFuture<void> refused =
        HostingProviders::async(gitlab, &ChangeRequestProviding::requestChanges, qint64(1), QString("body"),
                                gitLabIdentity, QString("/repo"), Async::CancellationToken());
    EXPECT_THROW(refused.waitForFinished(), HostingProviderError);

    Async::CancellationToken token;
    token.cancel();
    QFuture<QList<WorkItem>> cancelled = HostingProviders::async(
        gitlab, &WorkItemProviding::listWorkItems, gitLabIdentity, QString("/repo"), WorkItemQuery{}, token);
    EXPECT_THROW(cancelled.waitForFinished(), CancellationError);
}
