/*
 * Covers the gh api calls outside issues and pull requests: Markdown rendering, listing unread
 * notifications and marking one thread read. Each call names the host with --hostname and returns
 * gh's output either raw or decoded into the shared records.
 */
#include "Services/Hosting/GitHubCLIProvider.h"

#include "Platform/CLICommandError.h"
#include "Services/Hosting/GitHubRecords.h"
#include "Services/Hosting/HostingCLIOutput.h"

QString GitHubCLIProvider::renderMarkdown(const QString &markdown, const RemoteRepositoryIdentity &identity,
                                          const QString &repositoryFolder, const Async::CancellationToken &cancellation)
{
    // Checked before any process starts.
    m_tool.requireText(QStringLiteral("Markdown 内容"), markdown);
    // Raw fields: gh neither reads "@file" nor expands "{owner}" in them.
    return runGH({QStringLiteral("api"), QStringLiteral("markdown"), QStringLiteral("--hostname"), identity.host,
                  QStringLiteral("--method"), QStringLiteral("POST"), QStringLiteral("--raw-field"),
                  QStringLiteral("text=") + markdown, QStringLiteral("--raw-field"), QStringLiteral("mode=gfm"),
                  QStringLiteral("--raw-field"), QStringLiteral("context=") + identity.repositoryPath()},
                 repositoryFolder, cancellation);
}

QList<ProviderNotification> GitHubCLIProvider::hostNotifications(const QString &host, const QString &repositoryFolder,
                                                                 const Async::CancellationToken &cancellation)
{
    // The query asks for unread threads only, whether or not the user participates, in a single
    // page of at most 100; later pages are not fetched.
    const QString output =
        runGH({QStringLiteral("api"), QStringLiteral("notifications?all=false&participating=false&per_page=100"),
               QStringLiteral("--hostname"), host},
              repositoryFolder, cancellation);
    const QList<GitHubNotificationDTO> threads =
        decode(output, [](const JsonValueReader &list) { return list.list(GitHubNotificationDTO::read); });
    QList<ProviderNotification> notifications;
    notifications.reserve(threads.size());
    for (const GitHubNotificationDTO &thread : threads)
        notifications.append(thread.toProviderNotification(host));
    return notifications;
}

void GitHubCLIProvider::markNotificationRead(const QString &notificationID, const RemoteRepositoryIdentity &identity,
                                             const QString &repositoryFolder,
                                             const Async::CancellationToken &cancellation)
{
    // The ID is checked before it is joined into the api path.
    if (!HostingCLIOutput::isDecimalDigits(notificationID))
        throw CLICommandError::invalidOutput(QStringLiteral("gh api notifications"), QStringLiteral("通知 ID 无效"));
    // PATCH on the thread marks it read; its output is not read.
    runGH({QStringLiteral("api"), QStringLiteral("notifications/threads/") + notificationID,
           QStringLiteral("--hostname"), identity.host, QStringLiteral("--method"), QStringLiteral("PATCH")},
          repositoryFolder, cancellation);
}
