#pragma once

#include "Services/Hosting/CLICommandRunner.h"
#include "Services/Hosting/CLIExecutableLocator.h"
#include "Services/Hosting/HostingCLITool.h"
#include "Services/Hosting/HostingProvider.h"

#include <QSet>
#include <QString>
#include <QStringList>

// GitHub through the gh command-line tool: every operation is one or a few gh command lines
// (argument arrays, never a shell line) run through the shared runner, and what gh prints
// read into the shared records. A copyable value without state of its own: copies are
// interchangeable and calls may overlap.
class GitHubCLIProvider final : public HostingProvider
{
public:
    static constexpr double kDefaultTimeoutSeconds = 60;

    // `timeoutSeconds` applies to every gh child (tests shorten it).
    explicit GitHubCLIProvider(CLICommandRunning &runner = defaultCommandRunner(),
                               CLIExecutableLocator locator = CLIExecutableLocator(),
                               double timeoutSeconds = kDefaultTimeoutSeconds);

    HostingPlatform platform() const override { return HostingPlatform::github; }
    // How it runs its tool (its runner and locator).
    const HostingCLITool &tool() const { return m_tool; }

    // What a ready status offers: every capability but inline comments.
    static const QSet<ProviderCapability> &capabilities();

    // Runs gh with `arguments` in `repositoryFolder` (environment unchanged, exit status 0
    // required) and returns its standard output. Throws HostingProviderError::executableMissing
    // before any process when gh is not found; the runner's errors pass through unchanged.
    QString runGH(const QStringList &arguments, const QString &repositoryFolder,
                  const Async::CancellationToken &cancellation = {}) const;

    // The fields "issue list" and "issue view" ask for after "--json".
    static const QString &issueJSONFields();

    // Makes sure the status and priority labels among `labels` exist on the host, with their
    // colours ("label create NAME --color C --force", which also repaints an existing label
    // and keeps its description), each distinct name once, in ascending order; other names
    // are left alone. The first failure ends it.
    void ensureLabel(const QList<QString> &labels, const RemoteRepositoryIdentity &identity,
                     const QString &repositoryFolder, const Async::CancellationToken &cancellation = {}) const;

    // WorkItemProviding. A number below 1 is refused before any process (it would reach gh
    // as an option).
    QList<WorkItem> listWorkItems(const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                                  const WorkItemQuery &query,
                                  const Async::CancellationToken &cancellation = {}) override;
    WorkItem workItem(qint64 number, const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                      const Async::CancellationToken &cancellation = {}) override;
    // Labels ensured, "issue create", then the new issue read back.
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
    // Labels ensured, the issue read, one edit that removes only the labels that go and adds
    // only those that come (none: no edit), and the issue read again.
    WorkItem updateWorkItemLabels(qint64 number, const QList<QString> &labels, const RemoteRepositoryIdentity &identity,
                                  const QString &repositoryFolder,
                                  const Async::CancellationToken &cancellation = {}) override;

    // The fields "pr list" and "pr view" ask for after "--json".
    static const QString &changeRequestJSONFields();

    // ChangeRequestProviding. "@me" as author or reviewer reaches gh unchanged; a reviewer
    // becomes the search term "review-requested:R" ahead of the search text.
    QList<ChangeRequest> listChangeRequests(const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                                            const ChangeRequestQuery &query,
                                            const Async::CancellationToken &cancellation = {}) override;
    ChangeRequest changeRequest(qint64 number, const RemoteRepositoryIdentity &identity,
                                const QString &repositoryFolder,
                                const Async::CancellationToken &cancellation = {}) override;
    // "pr create", then the new request read back.
    ChangeRequest createChangeRequest(const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                                      const CreateChangeRequestInput &input,
                                      const Async::CancellationToken &cancellation = {}) override;
    void approveChangeRequest(qint64 number, const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                              const Async::CancellationToken &cancellation = {}) override;
    void requestChanges(qint64 number, const QString &body, const RemoteRepositoryIdentity &identity,
                        const QString &repositoryFolder, const Async::CancellationToken &cancellation = {}) override;
    // Always a merge commit; the branch stays.
    void mergeChangeRequest(qint64 number, const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                            const Async::CancellationToken &cancellation = {}) override;
    // What gh printed, untouched.
    QString changeRequestDiff(qint64 number, const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                              const Async::CancellationToken &cancellation = {}) override;
    // The host's GitHub-flavoured rendering in the project's context, untouched.
    QString renderMarkdown(const QString &markdown, const RemoteRepositoryIdentity &identity,
                           const QString &repositoryFolder, const Async::CancellationToken &cancellation = {}) override;
    void addChangeRequestComment(qint64 number, const QString &body, const RemoteRepositoryIdentity &identity,
                                 const QString &repositoryFolder,
                                 const Async::CancellationToken &cancellation = {}) override;

    // NotificationProviding: the first 100 unread threads of the host, in gh's order.
    QList<ProviderNotification> hostNotifications(const QString &host, const QString &repositoryFolder,
                                                  const Async::CancellationToken &cancellation = {}) override;
    // `notificationID` must be ASCII digits: gh expands "{owner}" in an api path and passes
    // "../" through. Anything else is refused before any process.
    void markNotificationRead(const QString &notificationID, const RemoteRepositoryIdentity &identity,
                              const QString &repositoryFolder,
                              const Async::CancellationToken &cancellation = {}) override;

protected:
    // "gh --version", then "gh api user --hostname H". A runner error (gh refused, timed
    // out, could not start) is unauthenticated, any other failure failed; never throws.
    ProviderStatus checkStatus(const QString &host, const Async::CancellationToken &cancellation) override;

private:
    // `number` in decimal for a command line, or CLICommandError::invalidOutput("gh " +
    // `command`, "编号无效") when it is below 1.
    static QString numberArgument(qint64 number, const QString &command);
    // A value of a gh flag that takes a list ("--label", "--add-label", "--assignee" of a
    // create, "--reviewer"): gh reads it as a CSV line, so a name with a comma would become
    // two and one with a quote is refused. Such a name goes as one quoted CSV field.
    static QString listFlagValue(const QString &name);

    // What gh printed, read with `read`; a failure is HostingProviderError::decodingFailed.
    template<typename F> auto decode(const QString &output, F &&read) const
    {
        return m_tool.decode(output, std::forward<F>(read));
    }

    HostingCLITool m_tool;
};
