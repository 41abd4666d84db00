/*
 * Builds the repository dashboard. For each repository it reads local git state and, when the
 * provider for its preferred remote is ready, the open issues assigned to the user, the open
 * change requests awaiting the user's review and the notifications, turning them into cards sorted
 * by urgency. The synchronous path runs every step in turn on the calling thread. The async path
 * runs git reads under Core's git limiter and hosting calls under a limiter per platform and host
 * that lives as long as the service. Within one Refresh, each platform/host status is asked once
 * and shared through SharedStatus; failed reads and queries contribute nothing rather than failing
 * the refresh.
 */
#include "Services/Dashboard/RepositoryDashboardService.h"

#include "Models/StoredJson.h"
#include "Platform/GitCommandRunner.h"
#include "Platform/TaskLimiter.h"
#include "Utilities/RelativeTimeFormatter.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPromise>
#include <QThread>

#include <algorithm>
#include <variant>

// ---- Order and texts -----------------------------------------------------------------

namespace {

// Conflicts (danger local risks) come first, then reviews, pending items, other local risks, and
// sync last; e.g. an uncommitted-changes card, which is a warning, ranks 3, after a notification
// at 2.
int rank(const RepositoryDashboardItem &item)
{
    switch (item.lane) {
    case RepositoryDashboardLane::localRisk: return item.tone == RepositoryDashboardTone::danger ? 0 : 3;
    case RepositoryDashboardLane::review: return 1;
    case RepositoryDashboardLane::pending: return 2;
    case RepositoryDashboardLane::sync: return 4;
    }
    // Fallback for a lane value outside the listed cases.
    return 4;
}

} // namespace

// Orders by rank first, then by newest updatedAt; an item with a time goes before one without, and
// two items without a time are equal, so stable_sort keeps their input order.
bool dashboardItemPrecedes(const RepositoryDashboardItem &left, const RepositoryDashboardItem &right)
{
    const int leftRank = rank(left);
    const int rightRank = rank(right);
    if (leftRank != rightRank)
        return leftRank < rightRank;
    // An absent time is the distant past.
    if (!right.updatedAt)
        return bool(left.updatedAt);
    return left.updatedAt && *left.updatedAt > *right.updatedAt;
}

QList<RepositoryDashboardItem> sortDashboardItems(QList<RepositoryDashboardItem> items)
{
    std::stable_sort(items.begin(), items.end(), dashboardItemPrecedes);
    return items;
}

// E.g. (2,1) names both counts, (3,0) reports three unpushed commits and (0,4) four behind; (0,0)
// would fall to the unpushed text with 0, and the only caller shown passes a non-zero count.
QString syncDescription(qint64 ahead, qint64 behind)
{
    if (ahead >= 1 && behind >= 1)
        return QStringLiteral("当前分支领先 %1，落后 %2").arg(ahead).arg(behind);
    if (behind < 1)
        return QStringLiteral("本地有 %1 个提交未推送").arg(ahead);
    return QStringLiteral("当前分支落后 %1 个提交").arg(behind);
}

namespace RepositoryDashboardParsing {

// One entry per non-empty line of porcelain v1 output; a trailing newline adds nothing.
QList<QStringView> statusEntries(QStringView output)
{
    QList<QStringView> entries;
    for (QStringView line : output.split(u'\n', Qt::SkipEmptyParts))
        entries.append(line);
    return entries;
}

// Porcelain v1 starts each line with the two-letter XY code; a U on either side, or AA or DD,
// marks an unmerged path.
bool isConflict(QStringView entry)
{
    const QStringView code = entry.left(2);
    return code.contains(u'U') || code == u"AA" || code == u"DD";
}

// rev-list --left-right --count prints "<ahead>\t<behind>", and HEAD is on the left side.
// Splitting on spaces, tabs and newlines keeps the first two integers, e.g. "3\t1\n" gives (3,1);
// fewer than two give (0,0).
std::pair<qint64, qint64> aheadBehind(QStringView output)
{
    QList<qint64> numbers;
    for (QStringView piece : output.split(u' ', Qt::SkipEmptyParts)) {
        for (QStringView part : piece.split(u'\t', Qt::SkipEmptyParts)) {
            for (QStringView word : part.split(u'\n', Qt::SkipEmptyParts)) {
                bool ok = false;
                const qint64 value = word.trimmed().toLongLong(&ok, 10);
                if (ok)
                    numbers.append(value);
            }
        }
    }
    if (numbers.size() < 2)
        return {0, 0};
    return {numbers.at(0), numbers.at(1)};
}

// A detached HEAD prints nothing and so gives none.
std::optional<QString> currentBranch(QStringView output)
{
    const QStringView branch = output.trimmed();
    if (branch.isEmpty())
        return std::nullopt;
    return branch.toString();
}

} // namespace RepositoryDashboardParsing

// ---- Shared state ----------------------------------------------------------------------

struct RepositoryDashboardService::Core
{
    // A missing runner or registry, or a non-positive limit, takes its default: gitChildren 0
    // sizes the git limiter by QThread::idealThreadCount(), and hostCalls 0 uses kHostCalls.
    explicit Core(Dependencies &&dependencies)
        : git(dependencies.gitRunner ? dependencies.gitRunner : &GitCommandRunner::shared())
        , registry(dependencies.registry ? *dependencies.registry : HostingProviderRegistry())
        , preferences(dependencies.preferences.value())
        , resolver(dependencies.resolver)
        , gitLimiter(dependencies.gitChildren > 0 ? dependencies.gitChildren : QThread::idealThreadCount())
        , hostCalls(dependencies.hostCalls > 0 ? dependencies.hostCalls : kHostCalls)
        , clock(std::move(dependencies.clock))
    {
    }

    // A raw pointer that Core does not own: the runner passed in, or the shared one, must outlive
    // Core.
    GitCommandRunner *git;
    HostingProviderRegistry registry;
    HostingPreferenceStore preferences;
    RemoteRepositoryResolver resolver;
    Async::TaskLimiter gitLimiter;
    int hostCalls;
    std::function<QDateTime()> clock;

    // Guards hostLimiters, since refreshes on pool threads may ask for a limiter at the same time.
    QMutex hostMutex;
    QHash<QString, std::shared_ptr<Async::TaskLimiter>> hostLimiters;

    // An injected clock lets tests fix relative-time texts and refreshedAt.
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }

    // Kept for the service's life, so every refresh queues behind the same few calls.
    Async::TaskLimiter &hostLimiter(HostingPlatform platform, const QString &host)
    {
        // Platform and host are joined by a newline, so the same host on two platforms gets two
        // separate limiters.
        const QString key = rawValue(platform) + u'\n' + host;
        QMutexLocker lock(&hostMutex);
        auto found = hostLimiters.find(key);
        if (found == hostLimiters.end())
            found = hostLimiters.insert(key, std::make_shared<Async::TaskLimiter>(hostCalls));
        // The reference stays valid after unlocking: the hash's shared_ptr keeps the limiter
        // alive, and no code here removes entries.
        return **found;
    }
};

namespace {

// The status of one (platform, host), asked once per refresh and handed to everyone who
// asks, whenever they ask.
struct SharedStatus
{
    QMutex mutex;
    // Set by answer; anyone subscribing afterwards gets it at once.
    std::optional<ProviderStatus> value;
    // Promises of callers that subscribed before the answer came.
    std::vector<std::shared_ptr<QPromise<ProviderStatus>>> waiting;

    QFuture<ProviderStatus> subscribe()
    {
        auto promise = std::make_shared<QPromise<ProviderStatus>>();
        promise->start();
        QFuture<ProviderStatus> future = promise->future();
        // Checking value and queueing under one lock means an answer cannot fall between the two
        // steps and leave this promise waiting forever.
        QMutexLocker lock(&mutex);
        if (value) {
            promise->addResult(*value);
            promise->finish();
        } else {
            waiting.push_back(std::move(promise));
        }
        return future;
    }

    void answer(const ProviderStatus &status)
    {
        // Results are delivered after the lock is released, so continuations that run on finish
        // can subscribe again without deadlocking on the mutex.
        std::vector<std::shared_ptr<QPromise<ProviderStatus>>> answered;
        {
            QMutexLocker lock(&mutex);
            value = status;
            answered.swap(waiting);
        }
        // In the order they asked, so their queries queue in list order.
        for (const auto &promise : answered) {
            promise->addResult(status);
            promise->finish();
        }
    }
};

} // namespace

// Copies of a Refresh share this state, so every loadEntryAsync of one refresh sees the same
// statuses; a new Refresh starts empty and asks every host again.
struct RepositoryDashboardService::Refresh::State
{
    Async::CancellationToken cancellation;
    QMutex mutex;
    // One SharedStatus per platform-newline-host key, created by the first repository that needs
    // it.
    QHash<QString, std::shared_ptr<SharedStatus>> statuses;
};

RepositoryDashboardService::Refresh::Refresh(Async::CancellationToken cancellation)
    : m_state(std::make_shared<State>())
{
    m_state->cancellation = std::move(cancellation);
}

const Async::CancellationToken &RepositoryDashboardService::Refresh::cancellation() const
{
    return m_state->cancellation;
}

// ---- Local state -------------------------------------------------------------------------

namespace {

using Core = RepositoryDashboardService::Core;

// Standard output of an accepted end; none for any other end.
std::optional<QString> readGit(GitCommandRunner &runner, const QStringList &arguments, const Repository &repository,
                               const Async::CancellationToken &cancellation)
{
    GitCommand command(arguments, repository.path);
    command.timeoutSeconds = RepositoryDashboardService::kGitTimeoutSeconds;
    command.cancellation = cancellation;
    // A failure to start, a cancellation or an end the runner does not accept all give none, which
    // callers treat as "not read", never as empty output.
    try {
        const GitCommandResult result = runner.run(command);
        if (result.accepted)
            return QString::fromUtf8(result.standardOutput);
    } catch (...) {
        // Could not start, or cancelled: this read contributes nothing.
    }
    return std::nullopt;
}

QString uuidPrefix(const Repository &repository)
{
    // Card ids start with the repository's UUID text, so the same suffix in two repositories still
    // gives two different ids.
    return StoredJson::uuidText(repository.id);
}

RepositoryDashboardItem card(const Repository &repository, const QString &idSuffix)
{
    RepositoryDashboardItem item;
    item.id = uuidPrefix(repository) + idSuffix;
    item.repositoryID = repository.id;
    item.repositoryName = repository.name;
    return item;
}

LocalRepositoryDashboardStatus readLocalStatus(const Core &core, const Repository &repository,
                                               const Async::CancellationToken &cancellation)
{
    namespace Parsing = RepositoryDashboardParsing;
    using Lane = RepositoryDashboardLane;
    using Tone = RepositoryDashboardTone;
    using Kind = RepositoryDashboardItemKind;

    // One after another: a read that fails or times out leaves the next ones to run.
    const std::optional<QString> status =
        readGit(*core.git, {QStringLiteral("status"), QStringLiteral("--porcelain=v1")}, repository, cancellation);
    const std::optional<QString> counts = readGit(*core.git,
                                                  {QStringLiteral("rev-list"), QStringLiteral("--left-right"),
                                                   QStringLiteral("--count"), QStringLiteral("HEAD...@{upstream}")},
                                                  repository, cancellation);
    const std::optional<QString> branch =
        readGit(*core.git, {QStringLiteral("branch"), QStringLiteral("--show-current")}, repository, cancellation);

    LocalRepositoryDashboardStatus local;
    // Only the status read decides statusRead; a failed count or branch read just leaves zeros and
    // no branch.
    local.statusRead = status.has_value();
    if (branch)
        local.branch = Parsing::currentBranch(*branch);
    if (counts)
        std::tie(local.ahead, local.behind) = Parsing::aheadBehind(*counts);
    if (status) {
        for (QStringView entry : Parsing::statusEntries(*status)) {
            // Every porcelain entry counts as a local change, conflicts included.
            ++local.localChangeCount;
            if (Parsing::isConflict(entry))
                ++local.conflictCount;
        }
    }
    // Without a status, no cards are made even when counts were read, and entry then reports the
    // state as unreadable.
    if (!local.statusRead)
        return local;

    // The subtitle prefers the branch just read, then the stored branch, then "HEAD".
    const QString subtitle = local.branch.value_or(repository.currentBranch.value_or(QStringLiteral("HEAD")));
    auto make = [&](const QString &suffix, Lane lane, RepositoryDashboardSource source, Kind kind) {
        RepositoryDashboardItem item = card(repository, suffix);
        item.lane = lane;
        item.source = source;
        item.kind = kind;
        item.subtitle = subtitle;
        // Local cards are dated by the repository's last access, so among equal ranks the recently
        // used repositories come first.
        item.updatedAt = repository.lastAccessed;
        return item;
    };
    // A conflict card replaces the uncommitted-changes card: e.g. 5 entries of which 2 are
    // conflicts give one conflict card counting 2.
    if (local.conflictCount >= 1) {
        RepositoryDashboardItem item = make(QStringLiteral(":conflicts"), Lane::localRisk,
                                            RepositoryDashboardSource::localChanges, Kind::conflict);
        item.title = QStringLiteral("存在合并冲突");
        item.detail = QStringLiteral("%1 个冲突文件").arg(local.conflictCount);
        item.status = QStringLiteral("冲突");
        item.tone = Tone::danger;
        item.systemImage = QStringLiteral("exclamationmark.triangle.fill");
        local.items.append(item);
    } else if (local.localChangeCount >= 1) {
        RepositoryDashboardItem item = make(QStringLiteral(":local-changes"), Lane::localRisk,
                                            RepositoryDashboardSource::localChanges, Kind::localChange);
        item.title = QStringLiteral("工作区有 %1 个未提交文件").arg(local.localChangeCount);
        item.detail = QStringLiteral("本地 · 刚刚");
        item.status = QStringLiteral("未提交");
        item.tone = Tone::warning;
        item.systemImage = QStringLiteral("externaldrive.badge.exclamationmark");
        local.items.append(item);
    }
    // Independent of the change cards. When both counts are set, behind decides the status, tone
    // and icon, e.g. ahead 2 and behind 1 shows the behind status, with both counts in the title.
    if (local.behind >= 1 || local.ahead >= 1) {
        RepositoryDashboardItem item =
            make(QStringLiteral(":sync"), Lane::sync, RepositoryDashboardSource::allWork, Kind::sync);
        const bool behind = local.behind >= 1;
        item.title = syncDescription(local.ahead, local.behind);
        item.detail = QStringLiteral("upstream");
        item.status = behind ? QStringLiteral("落后 %1").arg(local.behind) : QStringLiteral("领先 %1").arg(local.ahead);
        item.tone = behind ? Tone::warning : Tone::accent;
        item.systemImage = behind ? QStringLiteral("arrow.down.circle") : QStringLiteral("arrow.up.circle");
        local.items.append(item);
    }
    return local;
}

} // namespace

// ---- Hosting cards -------------------------------------------------------------------------

namespace RepositoryDashboardCards {

namespace {

const QString separator = QStringLiteral(" · ");

// The id is the repository UUID, then the kind segment, then the provider id; the detail is the
// time since updatedAt, measured against `now`.
RepositoryDashboardItem hostingCard(const Repository &repository, const QString &middle, const QString &key,
                                    const QString &title, const QDateTime &updatedAt, const QDateTime &now)
{
    RepositoryDashboardItem item = card(repository, middle + key);
    item.title = title;
    item.detail = RelativeTimeFormatter().text(updatedAt, now);
    item.updatedAt = updatedAt;
    return item;
}

} // namespace

// At most two assignees are named, joined by a fixed separator; with no assignee the author is
// named, and with neither a fixed text is shown.
QString assigneeSummary(const WorkItem &issue)
{
    if (!issue.assignees.isEmpty()) {
        QStringList names;
        for (const PlatformUser &user : issue.assignees.mid(0, 2))
            names << u'@' + user.username;
        return names.join(QStringLiteral("、"));
    }
    if (issue.author)
        return u'@' + issue.author->username;
    return QStringLiteral("未指派");
}

RepositoryDashboardItem item(const WorkItem &issue, const Repository &repository, const QDateTime &now)
{
    RepositoryDashboardItem item =
        hostingCard(repository, QStringLiteral(":work-item:"), issue.id.id(), issue.title, issue.updatedAt, now);
    item.lane = RepositoryDashboardLane::pending;
    item.source = RepositoryDashboardSource::workItems;
    item.kind = RepositoryDashboardItemKind::workItem;
    // E.g. "#42 · @a".
    item.subtitle = u'#' + QString::number(issue.id.number) + separator + assigneeSummary(issue);
    item.status = displayName(issue.effectiveStatusCategory());
    // Only a P0 priority makes the card danger; any other priority, or none, gives accent.
    const bool urgent = issue.priority && issue.priority->category == WorkItemPriorityCategory::p0;
    item.tone = urgent ? RepositoryDashboardTone::danger : RepositoryDashboardTone::accent;
    item.systemImage = QStringLiteral("exclamationmark.circle");
    return item;
}

RepositoryDashboardItem item(const ChangeRequest &request, const Repository &repository, const QDateTime &now)
{
    RepositoryDashboardItem item = hostingCard(repository, QStringLiteral(":change-request:"), request.id.id(),
                                               request.title, request.updatedAt, now);
    item.lane = RepositoryDashboardLane::review;
    item.source = RepositoryDashboardSource::changeRequests;
    item.kind = RepositoryDashboardItemKind::changeRequest;
    // The author's name, or the source branch when no author is known.
    item.subtitle = u'#' + QString::number(request.id.number) + separator
        + (request.author ? request.author->username : request.sourceBranch);
    // One failed check overrides the review decision, in both the status and the tone.
    const bool failed = std::any_of(request.checks.begin(), request.checks.end(), [](const ChangeRequestCheck &check) {
        return check.conclusion == CheckConclusion::failure;
    });
    item.status = failed ? QStringLiteral("checks failed") : title(request.reviewDecision);
    item.tone = failed ? RepositoryDashboardTone::danger : RepositoryDashboardTone::accent;
    item.systemImage = QStringLiteral("arrow.triangle.pull");
    return item;
}

RepositoryDashboardItem item(const ProviderNotification &notification, const Repository &repository,
                             const QDateTime &now)
{
    RepositoryDashboardItem item = hostingCard(repository, QStringLiteral(":notification:"), notification.id,
                                               notification.title, notification.updatedAt, now);
    item.lane = RepositoryDashboardLane::pending;
    item.source = RepositoryDashboardSource::notifications;
    item.kind = RepositoryDashboardItemKind::notification;
    item.subtitle = notification.reason;
    item.tone = RepositoryDashboardTone::neutral;
    // The status text and icon follow the kind; the tone is neutral for every kind.
    switch (notification.kind) {
    case ProviderNotificationKind::issue:
        item.status = QStringLiteral("Issue");
        item.systemImage = QStringLiteral("exclamationmark.circle");
        break;
    case ProviderNotificationKind::changeRequest:
        item.status = QStringLiteral("PR/MR");
        item.systemImage = QStringLiteral("arrow.triangle.pull");
        break;
    case ProviderNotificationKind::mention:
        item.status = QStringLiteral("提及");
        item.systemImage = QStringLiteral("at");
        break;
    case ProviderNotificationKind::assignment:
        item.status = QStringLiteral("指派");
        item.systemImage = QStringLiteral("person.crop.circle.badge.exclamationmark");
        break;
    case ProviderNotificationKind::ci:
        item.status = QStringLiteral("CI");
        item.systemImage = QStringLiteral("checkmark.seal");
        break;
    case ProviderNotificationKind::other:
        item.status = QStringLiteral("通知");
        item.systemImage = QStringLiteral("bell");
        break;
    }
    return item;
}

} // namespace RepositoryDashboardCards

namespace {

// ---- Hosting state -------------------------------------------------------------------------

// Where the hosting part goes: a finished status (no remote, or a warning), or a project.
using Hosting = std::variant<RemoteRepositoryDashboardStatus, RemoteRepositoryIdentity>;

// No preferred remote gives an empty status with no warning. A resolution error gives a status
// that carries only its message. Otherwise the result is a project identity, resolved with any
// platform choice stored for the host.
Hosting findHosting(const Core &core, const Repository &repository)
{
    const std::optional<GitRemote> remote = repository.preferredRemote();
    if (!remote)
        return RemoteRepositoryDashboardStatus{};
    try {
        const QString host = core.resolver.host(*remote);
        // Only RemoteRepositoryResolutionError is caught; any other exception leaves this
        // function.
        return core.resolver.resolve(repository, core.preferences.platformOverride(host));
    } catch (const RemoteRepositoryResolutionError &error) {
        RemoteRepositoryDashboardStatus status;
        status.warningMessage = error.localizedDescription();
        return status;
    }
}

// Shows the platform name, but no items and no counts.
RemoteRepositoryDashboardStatus platformOnly(const RemoteRepositoryIdentity &identity)
{
    RemoteRepositoryDashboardStatus status;
    status.platformName = displayName(identity.platform);
    return status;
}

// Only the Ready state lets the queries run.
bool isReady(const ProviderStatus &status)
{
    return status.state.as<ProviderConnectionState::Ready>() != nullptr;
}

WorkItemQuery issueQuery()
{
    // Open issues assigned to the current user, at most kQueryLimit of them.
    return WorkItemQuery{.lifecycleState = WorkItemLifecycleState::opened,
                         .assignee = QStringLiteral("@me"),
                         .limit = RepositoryDashboardService::kQueryLimit};
}

ChangeRequestQuery requestQuery()
{
    // Open change requests where the current user is a reviewer, at most kQueryLimit of them.
    return ChangeRequestQuery{.lifecycleState = ChangeRequestLifecycleState::opened,
                              .reviewer = QStringLiteral("@me"),
                              .limit = RepositoryDashboardService::kQueryLimit};
}

// A query that fails gives nothing and disturbs nothing else.
template<typename F> auto orEmpty(F &&query) -> std::invoke_result_t<F &>
{
    // Catches every exception, cancellation included, and returns a value-initialised result such
    // as an empty list.
    try {
        return query();
    } catch (...) {
        return {};
    }
}

struct Found
{
    QList<WorkItem> issues;
    QList<ChangeRequest> requests;
    QList<ProviderNotification> notifications;
};

RemoteRepositoryDashboardStatus hostedStatus(const Repository &repository, const RemoteRepositoryIdentity &identity,
                                             const Found &found, const QDateTime &now)
{
    RemoteRepositoryDashboardStatus status = platformOnly(identity);
    // Cards are capped at kQueryLimit for each list and at three unread notifications, but the
    // counts use the full sizes: e.g. 5 unread of 8 notifications give 3 cards and a count of 5.
    for (const WorkItem &issue : found.issues.mid(0, RepositoryDashboardService::kQueryLimit))
        status.items.append(RepositoryDashboardCards::item(issue, repository, now));
    for (const ChangeRequest &request : found.requests.mid(0, RepositoryDashboardService::kQueryLimit))
        status.items.append(RepositoryDashboardCards::item(request, repository, now));
    qint64 unread = 0;
    for (const ProviderNotification &notification : found.notifications) {
        // unread grows only for unread notifications, so read ones are neither counted nor shown.
        if (notification.isUnread && ++unread <= 3)
            status.items.append(RepositoryDashboardCards::item(notification, repository, now));
    }
    status.workItemCount = found.issues.size();
    status.changeRequestCount = found.requests.size();
    status.notificationCount = unread;
    return status;
}

ProviderStatus askStatus(HostingProvider &provider, const QString &host, const Async::CancellationToken &cancellation)
{
    try {
        return provider.status(host, cancellation);
    } catch (...) {
        // status() answers every failure as a state; this keeps a stray one from hanging waiters.
        return ProviderStatus{
            .platform = provider.platform(), .host = host, .state = ProviderConnectionState::failed(QString())};
    }
}

// ---- Entries -----------------------------------------------------------------------------

} // namespace

RepositoryDashboardEntry RepositoryDashboardService::entry(const Repository &repository,
                                                           const LocalRepositoryDashboardStatus &local,
                                                           const RemoteRepositoryDashboardStatus &remote)
{
    using Tone = RepositoryDashboardTone;
    // The summary branch prefers the stored branch over the one just read, the reverse of the card
    // subtitle's order.
    RepositoryDashboardSummary summary{
        .repository = repository,
        .branch = repository.currentBranch.value_or(local.branch.value_or(QStringLiteral("HEAD"))),
        .localChangeCount = local.localChangeCount,
        .conflictCount = local.conflictCount,
        .ahead = local.ahead,
        .behind = local.behind,
        .workItemCount = remote.workItemCount,
        .changeRequestCount = remote.changeRequestCount,
        .notificationCount = remote.notificationCount,
        .platformName = remote.platformName,
    };
    // The first matching case wins: unreadable, conflicts, local changes, behind; a repository
    // that is only ahead counts as clean.
    if (!local.statusRead) {
        summary.status = QStringLiteral("无法读取本地状态");
        summary.tone = Tone::neutral;
    } else if (local.conflictCount >= 1) {
        summary.status = QStringLiteral("冲突 %1").arg(local.conflictCount);
        summary.tone = Tone::danger;
    } else if (local.localChangeCount >= 1) {
        summary.status = QStringLiteral("本地更改 %1").arg(local.localChangeCount);
        summary.tone = Tone::warning;
    } else if (local.behind >= 1) {
        summary.status = QStringLiteral("落后 %1").arg(local.behind);
        summary.tone = Tone::warning;
    } else {
        summary.status = QStringLiteral("干净");
        summary.tone = Tone::success;
    }
    // Local and remote cards are merged and sorted together, and the remote warning passes through
    // unchanged.
    return {summary, sortDashboardItems(local.items + remote.items), remote.warningMessage};
}

namespace {

RepositoryDashboardSnapshot makeSnapshot(const Core &core, QList<RepositoryDashboardEntry> entries)
{
    // Repositories are ordered by most recent access; the first warning in that order becomes the
    // snapshot's only warning.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const RepositoryDashboardEntry &left, const RepositoryDashboardEntry &right) {
                         return left.summary.repository.lastAccessed > right.summary.repository.lastAccessed;
                     });
    RepositoryDashboardSnapshot snapshot;
    QList<RepositoryDashboardItem> items;
    for (const RepositoryDashboardEntry &entry : entries) {
        snapshot.summaries.append(entry.summary);
        items += entry.items;
        if (!snapshot.warningMessage)
            snapshot.warningMessage = entry.warningMessage;
    }
    // All cards are sorted again across repositories, so a conflict in any repository heads the
    // list.
    snapshot.items = sortDashboardItems(std::move(items));
    snapshot.refreshedAt = core.now();
    return snapshot;
}

} // namespace

// ---- The service -------------------------------------------------------------------------

RepositoryDashboardService::RepositoryDashboardService(Dependencies dependencies)
    : m_core(std::make_shared<Core>(std::move(dependencies)))
{
}

RepositoryDashboardService::~RepositoryDashboardService() = default;

LocalRepositoryDashboardStatus RepositoryDashboardService::localStatus(
    const Repository &repository, const Async::CancellationToken &cancellation) const
{
    return readLocalStatus(*m_core, repository, cancellation);
}

RemoteRepositoryDashboardStatus RepositoryDashboardService::remoteStatus(
    const Repository &repository, const Async::CancellationToken &cancellation) const
{
    // The synchronous path asks the status and runs the three queries one after another on the
    // calling thread, sharing nothing between repositories.
    const Hosting hosting = findHosting(*m_core, repository);
    if (const auto *finished = std::get_if<RemoteRepositoryDashboardStatus>(&hosting))
        return *finished;
    const auto &identity = std::get<RemoteRepositoryIdentity>(hosting);
    const std::shared_ptr<HostingProvider> provider = m_core->registry.provider(identity.platform);
    if (!isReady(askStatus(*provider, identity.host, cancellation)))
        return platformOnly(identity);
    const QString folder = repository.path;
    Found found;
    // A failing query leaves only its own list empty.
    found.issues = orEmpty([&] { return provider->listWorkItems(identity, folder, issueQuery(), cancellation); });
    found.requests =
        orEmpty([&] { return provider->listChangeRequests(identity, folder, requestQuery(), cancellation); });
    found.notifications = orEmpty([&] { return provider->notifications(identity, folder, cancellation); });
    return hostedStatus(repository, identity, found, m_core->now());
}

RepositoryDashboardEntry RepositoryDashboardService::loadEntry(const Repository &repository,
                                                               const Async::CancellationToken &cancellation) const
{
    return entry(repository, localStatus(repository, cancellation), remoteStatus(repository, cancellation));
}

RepositoryDashboardSnapshot RepositoryDashboardService::loadEntries(const QList<Repository> &repositories,
                                                                    const Async::CancellationToken &cancellation) const
{
    QList<RepositoryDashboardEntry> entries;
    // Repositories are loaded one at a time on the calling thread.
    for (const Repository &repository : repositories)
        entries.append(loadEntry(repository, cancellation));
    return makeSnapshot(*m_core, std::move(entries));
}

QFuture<LocalRepositoryDashboardStatus> RepositoryDashboardService::localStatusAsync(const Repository &repository,
                                                                                     const Refresh &refresh) const
{
    // The task captures the Core shared_ptr and a copy of the repository, so it stays valid even
    // if the service or the caller's data goes away first.
    return m_core->gitLimiter.run([core = m_core, repository, cancellation = refresh.cancellation()] {
        return readLocalStatus(*core, repository, cancellation);
    });
}

QFuture<RemoteRepositoryDashboardStatus> RepositoryDashboardService::remoteStatusAsync(const Repository &repository,
                                                                                       const Refresh &refresh) const
{
    // Resolving reads only the remote's URL and the stored choice: no child.
    const Hosting hosting = findHosting(*m_core, repository);
    if (const auto *finished = std::get_if<RemoteRepositoryDashboardStatus>(&hosting))
        return QtFuture::makeReadyFuture(*finished);
    const auto identity = std::get<RemoteRepositoryIdentity>(hosting);
    const std::shared_ptr<Core> core = m_core;
    const std::shared_ptr<HostingProvider> provider = core->registry.provider(identity.platform);
    const Async::CancellationToken cancellation = refresh.cancellation();

    std::shared_ptr<SharedStatus> shared;
    // Lookup and insert share one lock, so two repositories on the same host cannot both become
    // the first; only the first asks the provider, and later ones just subscribe.
    bool first = false;
    {
        const QString key = rawValue(identity.platform) + u'\n' + identity.host;
        QMutexLocker lock(&refresh.m_state->mutex);
        shared = refresh.m_state->statuses.value(key);
        if (!shared) {
            shared = std::make_shared<SharedStatus>();
            refresh.m_state->statuses.insert(key, shared);
            first = true;
        }
    }
    QFuture<ProviderStatus> status = shared->subscribe();
    // The status ask also runs under the host limiter, so it queues with the queries that other
    // refreshes send to the same host.
    if (first) {
        core->hostLimiter(identity.platform, identity.host)
            .run([provider, host = identity.host, cancellation] { return askStatus(*provider, host, cancellation); })
            .then([shared](const ProviderStatus &answer) { shared->answer(answer); });
    }

    // Once the status arrives, a not-ready answer gives the platform-only status; a ready one
    // starts the three queries on the host limiter and combines them after all three end. unwrap
    // flattens the nested future.
    return status
        .then([core, provider, repository, identity, cancellation](const ProviderStatus &answer) {
            if (!isReady(answer))
                return QtFuture::makeReadyFuture(platformOnly(identity));
            Async::TaskLimiter &limiter = core->hostLimiter(identity.platform, identity.host);
            const QString folder = repository.path;
            // Each query fills its own part; whenAll orders those writes before the read.
            auto found = std::make_shared<Found>();
            // Each lambda captures the shared_ptr `found` by value, which keeps it alive until all
            // three queries have written.
            QList<QFuture<void>> queries{
                limiter.run([=] {
                    found->issues =
                        orEmpty([&] { return provider->listWorkItems(identity, folder, issueQuery(), cancellation); });
                }),
                limiter.run([=] {
                    found->requests = orEmpty(
                        [&] { return provider->listChangeRequests(identity, folder, requestQuery(), cancellation); });
                }),
                limiter.run([=] {
                    found->notifications =
                        orEmpty([&] { return provider->notifications(identity, folder, cancellation); });
                }),
            };
            // The list of finished futures is ignored: orEmpty keeps every query from failing, and
            // the results are read from `found`.
            return QtFuture::whenAll(queries.begin(), queries.end())
                .then([core, repository, identity, found](const QList<QFuture<void>> &) {
                    return hostedStatus(repository, identity, *found, core->now());
                });
        })
        .unwrap();
}

QFuture<RepositoryDashboardEntry> RepositoryDashboardService::loadEntryAsync(const Repository &repository,
                                                                             const Refresh &refresh) const
{
    QFuture<LocalRepositoryDashboardStatus> local = localStatusAsync(repository, refresh);
    QFuture<RemoteRepositoryDashboardStatus> remote = remoteStatusAsync(repository, refresh);
    // Local and remote work are both started before waiting; the entry is built once both are
    // done. The lambda is mutable because QFuture::then is not a const member.
    return local
        .then([repository, remote](const LocalRepositoryDashboardStatus &localStatus) mutable {
            return remote.then([repository, localStatus](const RemoteRepositoryDashboardStatus &remoteStatus) {
                return RepositoryDashboardService::entry(repository, localStatus, remoteStatus);
            });
        })
        .unwrap();
}

QFuture<RepositoryDashboardSnapshot> RepositoryDashboardService::loadEntriesAsync(const QList<Repository> &repositories,
                                                                                  const Refresh &refresh) const
{
    QList<QFuture<RepositoryDashboardEntry>> entries;
    for (const Repository &repository : repositories)
        entries.append(loadEntryAsync(repository, refresh));
    // Waits for every repository; result() rethrows any failed entry's exception, which fails the
    // whole snapshot.
    return QtFuture::whenAll(entries.begin(), entries.end())
        .then([core = m_core](const QList<QFuture<RepositoryDashboardEntry>> &finished) {
            QList<RepositoryDashboardEntry> values;
            for (const QFuture<RepositoryDashboardEntry> &future : finished)
                values.append(future.result());
            // The input order is not kept, since makeSnapshot sorts the entries by last access.
            return makeSnapshot(*core, std::move(values));
        });
}
