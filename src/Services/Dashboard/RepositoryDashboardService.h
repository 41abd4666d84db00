#pragma once

#include "Models/ChangeRequest.h"
#include "Models/Hosting.h"
#include "Models/Repository.h"
#include "Models/RepositoryDashboard.h"
#include "Models/WorkItem.h"
#include "Platform/Async.h"
#include "Services/Hosting/HostingProviderRegistry.h"
#include "Services/Hosting/RemoteRepositoryResolver.h"
#include "Utilities/HostingPreferenceStore.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class GitCommandRunner;

// The working copy of one repository as the workbench shows it.
struct LocalRepositoryDashboardStatus
{
    // As git reports it; none when the command failed or HEAD is detached.
    std::optional<QString> branch{};
    qint64 localChangeCount = 0;
    qint64 conflictCount = 0;
    qint64 ahead = 0;
    qint64 behind = 0;
    // At most two: conflicts or uncommitted changes, then synchronisation.
    QList<RepositoryDashboardItem> items{};
    // False when the status command did not run to an accepted end (folder gone, not a
    // repository, time-out): nothing is known about the changes, so nothing reads as clean.
    bool statusRead = true;
};

// The hosting project of one repository as the workbench shows it.
struct RemoteRepositoryDashboardStatus
{
    // "GitHub" or "GitLab"; none when no hosting project was found.
    std::optional<QString> platformName{};
    qint64 workItemCount = 0;
    qint64 changeRequestCount = 0;
    // Unread notifications of the project, not capped by the cards shown.
    qint64 notificationCount = 0;
    // Issues, then requests, then notifications.
    QList<RepositoryDashboardItem> items{};
    // Why the remote was not matched to a hosting project.
    std::optional<QString> warningMessage{};
};

// What the service gives per repository.
struct RepositoryDashboardEntry
{
    RepositoryDashboardSummary summary{};
    // In board order.
    QList<RepositoryDashboardItem> items{};
    std::optional<QString> warningMessage{};
};

// Board order, stable: conflicts, review, pending, uncommitted changes, sync; within a rank
// the newest first, a card without a time last.
QList<RepositoryDashboardItem> sortDashboardItems(QList<RepositoryDashboardItem> items);
// The order sortDashboardItems keeps: whether `left` goes before `right`.
bool dashboardItemPrecedes(const RepositoryDashboardItem &left, const RepositoryDashboardItem &right);

// The synchronisation card's title: "当前分支领先 2，落后 3", "本地有 2 个提交未推送",
// "当前分支落后 3 个提交".
QString syncDescription(qint64 ahead, qint64 behind);

// The hosting cards, one per record; `now` is what their detail's relative time counts from.
namespace RepositoryDashboardCards {

RepositoryDashboardItem item(const WorkItem &issue, const Repository &repository, const QDateTime &now);
RepositoryDashboardItem item(const ChangeRequest &request, const Repository &repository, const QDateTime &now);
RepositoryDashboardItem item(const ProviderNotification &notification, const Repository &repository,
                             const QDateTime &now);
// "@a、@b" (the first two assignees), else "@" + the author, else "未指派".
QString assigneeSummary(const WorkItem &issue);

} // namespace RepositoryDashboardCards

// Readers of the three git commands' output; pure.
namespace RepositoryDashboardParsing {

// The entries of `git status --porcelain=v1`: its non-empty lines.
QList<QStringView> statusEntries(QStringView output);
// Whether an entry's two-letter code is a conflict: it holds "U", or is "AA" or "DD".
bool isConflict(QStringView entry);
// The first two base-10 numbers of `git rev-list --left-right --count`; 0 and 0 when
// there are fewer.
std::pair<qint64, qint64> aheadBehind(QStringView output);
// `git branch --show-current` trimmed; none when empty (detached HEAD).
std::optional<QString> currentBranch(QStringView output);

} // namespace RepositoryDashboardParsing

// The local and hosting state of each known repository for the cross-project workbench.
// Every operation gives an answer: a git command or a hosting query that fails only leaves
// its part empty.
//
// The synchronous forms run on the calling thread, one step after another (tests, tools).
// The QFuture forms never block a thread on another: each repository's local part is one
// pool task through a limiter of git children; its hosting part asks the tool's status once
// per (platform, host) and refresh, then runs its three queries side by side through a small
// limiter per host. Tasks wait in those limiters in the order they were asked for.
class RepositoryDashboardService
{
public:
    static constexpr double kGitTimeoutSeconds = 10;
    static constexpr int kHostCalls = 3;
    static constexpr int kQueryLimit = 5;

    struct Dependencies
    {
        // Runs the git reads; must outlive every call. None: GitCommandRunner::shared().
        GitCommandRunner *gitRunner = nullptr;
        // Copied. None: HostingProviderRegistry() (both providers over the shared runner).
        const HostingProviderRegistry *registry = nullptr;
        // The platform chosen per host. Required: over the window's defaults.
        std::optional<HostingPreferenceStore> preferences{};
        RemoteRepositoryResolver resolver{};
        // Git children at once. 0: the number of cores.
        int gitChildren = 0;
        // gh / glab calls at once per host. 0: kHostCalls.
        int hostCalls = 0;
        // The time cards are told relative to, and a snapshot's refresh time. None: now.
        std::function<QDateTime()> clock{};
    };

    // What the repositories of one refresh share: one cancellation that reaches every child,
    // and the tool status of each (platform, host), asked once. Copies share it.
    class Refresh
    {
    public:
        explicit Refresh(Async::CancellationToken cancellation = {});
        const Async::CancellationToken &cancellation() const;

    private:
        friend class RepositoryDashboardService;
        struct State;
        std::shared_ptr<State> m_state;
    };

    explicit RepositoryDashboardService(Dependencies dependencies);
    virtual ~RepositoryDashboardService();

    // ---- Synchronous forms: block the calling thread ---------------------------------
    // The three reads one after another, each in the repository's folder (read-only, 10 s).
    LocalRepositoryDashboardStatus localStatus(const Repository &repository,
                                               const Async::CancellationToken &cancellation = {}) const;
    RemoteRepositoryDashboardStatus remoteStatus(const Repository &repository,
                                                 const Async::CancellationToken &cancellation = {}) const;
    RepositoryDashboardEntry loadEntry(const Repository &repository,
                                       const Async::CancellationToken &cancellation = {}) const;
    // Every entry, newest access first: summaries in that order, all cards sorted, the
    // first warning, the current time.
    RepositoryDashboardSnapshot loadEntries(const QList<Repository> &repositories,
                                            const Async::CancellationToken &cancellation = {}) const;

    // ---- QFuture forms: never fail; answered on a pool thread -------------------------
    QFuture<LocalRepositoryDashboardStatus> localStatusAsync(const Repository &repository,
                                                             const Refresh &refresh = Refresh()) const;
    QFuture<RemoteRepositoryDashboardStatus> remoteStatusAsync(const Repository &repository,
                                                               const Refresh &refresh = Refresh()) const;
    // The local and hosting parts side by side. Virtual so that a view model's tests can
    // answer entries in an order of their own.
    virtual QFuture<RepositoryDashboardEntry> loadEntryAsync(const Repository &repository,
                                                             const Refresh &refresh) const;
    QFuture<RepositoryDashboardSnapshot> loadEntriesAsync(const QList<Repository> &repositories,
                                                          const Refresh &refresh = Refresh()) const;

    // The entry of a repository whose two parts are known: the summary's branch, status and
    // tone, and the cards of both parts in board order.
    static RepositoryDashboardEntry entry(const Repository &repository, const LocalRepositoryDashboardStatus &local,
                                          const RemoteRepositoryDashboardStatus &remote);

    // What every call shares; pool tasks hold it, so a call may outlive the service.
    struct Core;

private:
    std::shared_ptr<Core> m_core;
};
