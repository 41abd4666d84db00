#pragma once

#include "Services/Hosting/GitLabRecords.h"
#include "Services/Hosting/HostingCLITool.h"
#include "Services/Hosting/HostingProvider.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// GitLab through "glab api": every request is one run of the tool with a REST path relative
// to the host's API root and string parameters; what it prints is read into GitLabRecords
// and mapped to the program's records. Logging in, tokens and hosts stay with glab.
//
// A copyable value: copies share only the runner, which must outlive them.
class GitLabCLIProvider final : public HostingProvider
{
public:
    // String parameters, sent sorted by key.
    using Fields = QHash<QString, QString>;
    // Parameters in a fixed order, sent after the sorted ones.
    using FieldPairs = QList<std::pair<QString, QString>>;

    struct QueryItem
    {
        QString name;
        std::optional<QString> value;
    };

    explicit GitLabCLIProvider(CLICommandRunning &runner = defaultCommandRunner(), CLIExecutableLocator locator = {});

    // 60 seconds unless a test shortens it.
    void setTimeoutSeconds(double seconds) { m_tool.setTimeoutSeconds(seconds); }

    HostingPlatform platform() const override { return HostingPlatform::gitlab; }
    // How it runs its tool (its runner and locator).
    const HostingCLITool &tool() const { return m_tool; }

    // Everything but a changes-requested review and inline comments.
    static const QSet<ProviderCapability> &capabilities();

    // One path segment: every character but Unicode letters, marks, digits and "-._~"
    // becomes %XX per UTF-8 byte ("group/sub/app" -> "group%2Fsub%2Fapp").
    static QString encodedProjectPath(const QString &repositoryPath);
    // `path` unchanged, then "?" and the items in order as name=value (the name alone without
    // a value). Names and values escape every byte but A-Z a-z 0-9 "-._~": GitLab reads "+"
    // as a blank, and glab fills in ":id", ":fullpath", ":branch"… anywhere in an endpoint
    // from the working folder's repository. No items: the path itself.
    static QString endpoint(const QString &path, const QList<QueryItem> &queryItems);
    // By key, in code-point order.
    static FieldPairs sortedFields(const Fields &fields);
    // "api", path, "--hostname", host, "--method" and the method unless it is exactly "GET",
    // then "--raw-field" and "key=value" per sorted field, then per pair in order.
    static QStringList apiArguments(const QString &path, const QString &host, const QString &method,
                                    const Fields &fields, const FieldPairs &arrayFields);

    // One request: the arguments above, run in `workingDirectory` (empty: none), standard
    // output read with `read`. Throws executableMissing, the runner's CLICommandError
    // unchanged, or decodingFailed.
    template<typename F>
    auto api(const QString &path, const QString &host, const QString &workingDirectory, const QString &method,
             const Fields &fields, const FieldPairs &arrayFields, F &&read,
             const Async::CancellationToken &cancellation = {}) const
    {
        const QString output =
            m_tool.run(apiArguments(path, host, method, fields, arrayFields), workingDirectory, cancellation);
        return m_tool.decode(output, std::forward<F>(read));
    }

    // "api user" on the host, without a working folder.
    GitLabUserDTO fetchCurrentUser(const QString &host, const Async::CancellationToken &cancellation = {}) const;

    // ---- issues ----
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

    // "@me" exactly is the signed-in user's name (one "user" request); any other name as given.
    QString resolveCurrentUsername(const QString &name, const RemoteRepositoryIdentity &identity,
                                   const QString &repositoryFolder,
                                   const Async::CancellationToken &cancellation = {}) const;
    // The id of the user whose name matches without regard to case; none found is
    // CLICommandError::invalidOutput("glab api users", "找不到 GitLab 用户 " + name).
    qint64 userID(const QString &username, const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                  const Async::CancellationToken &cancellation = {}) const;
    // None for no title or an empty one (no request); an exact title match, else
    // CLICommandError::invalidOutput("glab api milestones", "找不到里程碑 " + title).
    std::optional<qint64> milestoneID(const std::optional<QString> &title, const RemoteRepositoryIdentity &identity,
                                      const QString &repositoryFolder,
                                      const Async::CancellationToken &cancellation = {}) const;
    // Creates, in name order, the status and priority labels among `labels` that the
    // project's first 100 labels lack (compared without case), with their default colours.
    void ensureLabels(const QList<QString> &labels, const RemoteRepositoryIdentity &identity,
                      const QString &repositoryFolder, const Async::CancellationToken &cancellation = {}) const;

    // ---- merge requests ----
    QList<ChangeRequest> listChangeRequests(const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                                            const ChangeRequestQuery &query,
                                            const Async::CancellationToken &cancellation = {}) override;
    ChangeRequest changeRequest(qint64 number, const RemoteRepositoryIdentity &identity,
                                const QString &repositoryFolder,
                                const Async::CancellationToken &cancellation = {}) override;
    ChangeRequest createChangeRequest(const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                                      const CreateChangeRequestInput &input,
                                      const Async::CancellationToken &cancellation = {}) override;
    void approveChangeRequest(qint64 number, const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                              const Async::CancellationToken &cancellation = {}) override;
    // GitLab has no such review state: always unsupportedOperation, nothing runs.
    void requestChanges(qint64 number, const QString &body, const RemoteRepositoryIdentity &identity,
                        const QString &repositoryFolder, const Async::CancellationToken &cancellation = {}) override;
    // Keeps the source branch.
    void mergeChangeRequest(qint64 number, const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                            const Async::CancellationToken &cancellation = {}) override;
    QString changeRequestDiff(qint64 number, const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                              const Async::CancellationToken &cancellation = {}) override;
    QString renderMarkdown(const QString &markdown, const RemoteRepositoryIdentity &identity,
                           const QString &repositoryFolder, const Async::CancellationToken &cancellation = {}) override;
    void addChangeRequestComment(qint64 number, const QString &body, const RemoteRepositoryIdentity &identity,
                                 const QString &repositoryFolder,
                                 const Async::CancellationToken &cancellation = {}) override;

    // ---- to-dos ----
    // The first 100 pending to-dos, in the host's order.
    QList<ProviderNotification> hostNotifications(const QString &host, const QString &repositoryFolder,
                                                  const Async::CancellationToken &cancellation = {}) override;
    // Marks the to-do done. An id that is not ASCII digits of at least 1 is refused before
    // anything runs: CLICommandError::invalidOutput("glab api todos", "通知 ID 无效").
    void markNotificationRead(const QString &notificationID, const RemoteRepositoryIdentity &identity,
                              const QString &repositoryFolder,
                              const Async::CancellationToken &cancellation = {}) override;

protected:
    ProviderStatus checkStatus(const QString &host, const Async::CancellationToken &cancellation) override;

private:
    HostingCLITool m_tool;
};
