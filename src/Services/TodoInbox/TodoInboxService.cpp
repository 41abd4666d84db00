#include "Services/TodoInbox/TodoInboxService.h"

#include "Models/ChangeRequest.h"
#include "Models/WorkItem.h"
#include "Services/TodoInbox/TodoInboxActionMerger.h"

#include <QDateTime>
#include <QHash>
#include <QFuture>

#include <algorithm>
#include <exception>

QString TodoInboxError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::platformMismatch: return QStringLiteral("行动项所属平台与仓库当前的托管项目不一致");
    }
    return {};
}

namespace {

// What one host call gave: its actions, or the warning of its failure. A cancelled call
// gives neither.
struct CallOutcome
{
    QList<TodoInboxAction> actions{};
    std::optional<QString> warning{};
};

// Runs `query` and turns whatever it throws into the warning `prefix` + the error's text.
template<typename Query> CallOutcome caught(const QString &prefix, Query &&query)
{
    // Only an error that isCancellation rejects becomes a warning; a thrown cancellation leaves
    // both fields empty, so a stopped call adds nothing to the snapshot.
    CallOutcome outcome;
    try {
        outcome.actions = query();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!isCancellation(error))
            outcome.warning = prefix + describeError(error);
    }
    return outcome;
}

// The unit that one notifications call serves: a host's notifications cover all its repositories,
// so they are fetched once per group and shared out, not fetched per repository.
struct NotificationGroup
{
    HostingPlatform platform;
    QString host;
    // Every context on that platform whose host is the same ignoring case, in context order.
    QList<TodoInboxRepositoryContext> candidates;
};

// One group per (platform, host) in order of first appearance; the notifications are asked
// for in the folder of the group's first context.
QList<NotificationGroup> notificationGroups(const QList<TodoInboxRepositoryContext> &contexts)
{
    // Groups are collected first, so their order follows first appearance; candidates are gathered
    // afterwards in a separate pass over all contexts.
    QList<NotificationGroup> groups;
    for (const TodoInboxRepositoryContext &context : contexts) {
        const auto same = [&](const NotificationGroup &group) {
            return group.platform == context.identity.platform && group.host == context.identity.host;
        };
        if (std::none_of(groups.begin(), groups.end(), same))
            groups.append({context.identity.platform, context.identity.host, {}});
    }
    for (NotificationGroup &group : groups) {
        for (const TodoInboxRepositoryContext &context : contexts) {
            if (context.identity.platform == group.platform
                && context.identity.host.compare(group.host, Qt::CaseInsensitive) == 0)
                group.candidates.append(context);
        }
    }
    return groups;
}

// The unread notifications of one group, each given to the first candidate whose project
// path is the notification's (ignoring case); the others are dropped.
QList<TodoInboxAction> notificationActions(const QList<ProviderNotification> &notifications,
                                           const QList<TodoInboxRepositoryContext> &candidates)
{
    // Inserting from the last candidate back to the first lets earlier candidates overwrite later
    // ones that share a lower-cased path. Example: candidates 0 and 2 share a path; index 2 goes
    // in first, then 0 replaces it.
    QHash<QString, qsizetype> byPath;
    for (qsizetype i = candidates.size() - 1; i >= 0; --i)
        byPath.insert(candidates.at(i).identity.repositoryPath().toLower(), i); // the first stays
    QList<TodoInboxAction> actions;
    for (const ProviderNotification &notification : notifications) {
        if (!notification.isUnread)
            continue;
        const auto found = byPath.constFind(notification.repositoryPath.toLower());
        if (found != byPath.constEnd())
            actions.append(TodoInboxActionFactory::action(notification, candidates.at(*found)));
    }
    return actions;
}

} // namespace

// A missing registry falls back to a default one. preferences must be present, because value() on
// an empty optional throws std::bad_optional_access. A cliChildren of zero or below falls back to
// kCLIChildren, so 0 or -3 give 8.
TodoInboxService::TodoInboxService(Dependencies dependencies)
    : m_registry(dependencies.registry ? std::move(*dependencies.registry) : HostingProviderRegistry())
    , m_preferences(std::move(dependencies.preferences).value())
    , m_resolver(dependencies.resolver)
    , m_limiter(dependencies.cliChildren > 0 ? dependencies.cliChildren : kCLIChildren)
{
}

// The host is read first because the preference store looks up the platform override by host; the
// override for that host then steers the resolver.
RemoteRepositoryIdentity TodoInboxService::identity(const GitRemote &remote) const
{
    const QString host = m_resolver.host(remote);
    return m_resolver.resolve(remote, m_preferences.platformOverride(host));
}

std::pair<QList<TodoInboxRepositoryContext>, QList<QString>> TodoInboxService::makeRepositoryContexts(
    const QList<Repository> &repositories) const
{
    QList<TodoInboxRepositoryContext> contexts;
    QList<QString> warnings;
    // Failures are caught per repository, so one bad remote costs only its own entry plus a
    // warning, and the loop goes on with the rest.
    for (const Repository &repository : repositories) {
        const std::optional<GitRemote> remote = repository.preferredRemote();
        if (!remote)
            continue;
        try {
            contexts.append({repository, identity(*remote)});
        } catch (...) {
            warnings.append(repository.name + QStringLiteral("：") + describeError(std::current_exception()));
        }
    }
    return {contexts, warnings};
}

QFuture<TodoInboxSnapshot> TodoInboxService::load(const QList<Repository> &repositories,
                                                  const Async::CancellationToken &cancellation) const
{
    // Contexts are resolved on the calling thread before any call is queued; their warnings seed
    // the snapshot's list.
    auto [contexts, firstWarnings] = makeRepositoryContexts(repositories);

    // Each call waits its turn in the limiter; a call whose load was cancelled meanwhile
    // ends at its start without a process.
    QList<QFuture<CallOutcome>> calls;
    // Every queued call runs through this copy, which shares its slots with m_limiter.
    Async::TaskLimiter limiter = m_limiter;
    // Captures calls and limiter by reference, so it is only used inside this function, before
    // whenAll takes the list.
    const auto queue = [&](auto query) {
        calls.append(limiter.run([query = std::move(query), cancellation]() mutable -> CallOutcome {
            if (cancellation.isCancelled())
                return {};
            return query();
        }));
    };

    for (const TodoInboxRepositoryContext &context : contexts) {
        // The provider is looked up once per context and shared by both queued calls through
        // captured shared_ptr copies, which keep it alive until the calls end.
        const std::shared_ptr<HostingProvider> provider = m_registry.provider(context.identity.platform);
        queue([provider, context, cancellation] {
            return caught(context.repository.name + QStringLiteral(" · Issues："), [&] {
                WorkItemQuery query;
                query.lifecycleState = WorkItemLifecycleState::opened;
                query.assignee = QStringLiteral("@me");
                query.limit = kQueryLimit;
                QList<TodoInboxAction> actions;
                for (const WorkItem &issue :
                     provider->listWorkItems(context.identity, context.repository.path, query, cancellation))
                    actions.append(TodoInboxActionFactory::action(issue, context));
                return actions;
            });
        });
        queue([provider, context, cancellation] {
            return caught(context.repository.name + QStringLiteral(" · PR/MR："), [&] {
                ChangeRequestQuery query;
                query.lifecycleState = ChangeRequestLifecycleState::opened;
                query.reviewer = QStringLiteral("@me");
                query.limit = kQueryLimit;
                QList<TodoInboxAction> actions;
                for (const ChangeRequest &request :
                     provider->listChangeRequests(context.identity, context.repository.path, query, cancellation))
                    actions.append(TodoInboxActionFactory::action(request, context));
                return actions;
            });
        });
    }

    // Queued after every repository's queries: one call per group.
    for (const NotificationGroup &group : notificationGroups(contexts)) {
        const std::shared_ptr<HostingProvider> provider = m_registry.provider(group.platform);
        queue([provider, group, cancellation] {
            const QString prefix =
                displayName(group.platform) + QStringLiteral(" · ") + group.host + QStringLiteral("：");
            return caught(prefix, [&] {
                return notificationActions(provider->hostNotifications(
                                               group.host, group.candidates.constFirst().repository.path, cancellation),
                                           group.candidates);
            });
        });
    }

    // Applied in the order queued (each repository's issues, then its requests, then the
    // hosts' notifications): one order the calls may finish in, and the same on every load.
    return QtFuture::whenAll(calls.begin(), calls.end())
        .then([cancellation, warnings = firstWarnings](const QList<QFuture<CallOutcome>> &finished) mutable {
            // If the load was cancelled by the time every call has ended, this throws, so the
            // future fails instead of giving a partial snapshot.
            cancellation.throwIfCancelled();
            QList<TodoInboxAction> actions;
            for (const QFuture<CallOutcome> &call : finished) {
                // Every call yields an outcome, because caught absorbs whatever its query throws.
                const CallOutcome outcome = call.result();
                actions.append(outcome.actions);
                if (outcome.warning)
                    warnings.append(*outcome.warning);
            }
            // By code point: UTF-16 order would put a character beyond U+FFFF before U+E000.
            std::sort(warnings.begin(), warnings.end(),
                      [](const QString &left, const QString &right) { return left.toUcs4() < right.toUcs4(); });
            // Sorting puts equal warnings next to each other, so unique drops the duplicate texts.
            warnings.erase(std::unique(warnings.begin(), warnings.end()), warnings.end());
            TodoInboxSnapshot snapshot;
            snapshot.actions = TodoInboxActionMerger::merge(actions);
            snapshot.refreshedAt = QDateTime::currentDateTimeUtc();
            snapshot.warnings = warnings;
            return snapshot;
        });
}

QFuture<void> TodoInboxService::markRead(const TodoInboxAction &action, const QList<Repository> &repositories,
                                         const Async::CancellationToken &cancellation) const
{
    if (action.notificationIDs.isEmpty())
        return QtFuture::makeReadyFuture();
    // The repository is found by id in the caller's list. A repository missing from that list
    // makes this a finished no-op, not an error.
    const auto repository = std::find_if(repositories.begin(), repositories.end(), [&](const Repository &candidate) {
        return candidate.id == action.repositoryID;
    });
    if (repository == repositories.end())
        return QtFuture::makeReadyFuture();

    // Resolution and the mismatch check run synchronously. Their failures reach the caller as an
    // exceptional future, never as a thrown exception.
    RemoteRepositoryIdentity resolved;
    try {
        const std::optional<GitRemote> remote = repository->preferredRemote();
        if (!remote)
            throw RemoteRepositoryResolutionError::noRemote();
        resolved = identity(*remote);
        // Thread ids of one platform mean nothing to, or something else on, another host.
        if (resolved.platform != action.platform || resolved.host.compare(action.host, Qt::CaseInsensitive) != 0)
            throw TodoInboxError::platformMismatch();
    } catch (...) {
        return QtFuture::makeExceptionalFuture(std::current_exception());
    }

    // The task captures the provider, identity, folder and ids by value, so it does not depend on
    // action or repositories after markRead returns.
    return Async::run([provider = m_registry.provider(resolved.platform), resolved, folder = repository->path,
                       ids = action.notificationIDs, cancellation] {
        // Ids are marked in list order; an exception from one stops the loop and fails the future,
        // leaving the later ids untouched.
        for (const QString &id : ids)
            provider->markNotificationRead(id, resolved, folder, cancellation);
    });
}
