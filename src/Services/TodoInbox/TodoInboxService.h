#pragma once

#include "Models/Repository.h"
#include "Models/TodoInbox.h"
#include "Platform/AppError.h"
#include "Platform/Async.h"
#include "Platform/TaskLimiter.h"
#include "Services/Hosting/HostingProviderRegistry.h"
#include "Services/Hosting/RemoteRepositoryResolver.h"
#include "Services/TodoInbox/TodoInboxActionFactory.h"
#include "Utilities/HostingPreferenceStore.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// What marking an action read refuses before any host call.
class TodoInboxError final : public AppErrorBase<TodoInboxError>
{
public:
    enum class Kind {
        // The repository's remote now resolves to another platform or host than the action's.
        platformMismatch
    };

    static TodoInboxError platformMismatch() { return TodoInboxError(Kind::platformMismatch); }

    Kind kind() const { return m_kind; }
    QString localizedDescription() const override;

private:
    explicit TodoInboxError(Kind kind)
        : m_kind(kind)
    {
    }

    Kind m_kind;
};

// The to-do inbox across the known repositories: each repository's assigned open issues and
// the open requests waiting for the user's review, plus the unread notifications of each
// (platform, host) once, made into actions, merged and ordered. Every host call goes through
// the provider of its platform, in the repository's folder.
//
// A value; copies share the limiter, so at most `cliChildren` gh / glab children run at once
// over all loads of one service, the other calls waiting in order without holding a thread.
class TodoInboxService
{
public:
    static constexpr int kCLIChildren = 8;
    static constexpr int kQueryLimit = 100;

    struct Dependencies
    {
        // Copied. None: HostingProviderRegistry() (both providers over the shared runner).
        std::optional<HostingProviderRegistry> registry{};
        // The platform chosen per host. Required: over the program's defaults.
        std::optional<HostingPreferenceStore> preferences{};
        RemoteRepositoryResolver resolver{};
        // gh / glab children at once. 0: kCLIChildren.
        int cliChildren = 0;
    };

    explicit TodoInboxService(Dependencies dependencies);
    // A view model's tests script the two calls below.
    virtual ~TodoInboxService() = default;

    // The contexts of the repositories whose hosting project is known, in the order given,
    // and a warning "<name>：<why>" for each remote that could not be resolved; a repository
    // without a remote is left out silently.
    std::pair<QList<TodoInboxRepositoryContext>, QList<QString>> makeRepositoryContexts(
        const QList<Repository> &repositories) const;

    // Never fails: each failed query is a warning of the snapshot and the rest stays. Call on
    // the GUI thread; the calls and the JSON they print run on the process pool. When
    // `cancellation` fires the running children are killed and the future ends with
    // CancellationError, without the warnings of the calls it stopped.
    virtual QFuture<TodoInboxSnapshot> load(const QList<Repository> &repositories,
                                            const Async::CancellationToken &cancellation = {}) const;

    // Marks the action's notifications read on its host, one after another; the first
    // failure ends it. An action without notifications, or whose repository is not in the
    // list, needs nothing. Refused (TodoInboxError) when the repository's remote now names
    // another platform or host than the action's. Call on the GUI thread.
    virtual QFuture<void> markRead(const TodoInboxAction &action, const QList<Repository> &repositories,
                                   const Async::CancellationToken &cancellation = {}) const;

private:
    // The remote's identity, on the platform chosen for its host if any; throws what the
    // resolver throws.
    RemoteRepositoryIdentity identity(const GitRemote &remote) const;

    HostingProviderRegistry m_registry;
    HostingPreferenceStore m_preferences;
    RemoteRepositoryResolver m_resolver;
    Async::TaskLimiter m_limiter;
};
