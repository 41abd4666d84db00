#include "ViewModels/GitWorkspaceViewModel.h"

#include "Models/EnumCoding.h"
#include "Models/Repository.h"
#include "Platform/AppError.h"
#include "Platform/LatestRequest.h"
#include "Platform/Published.h"
#include "Platform/UserDefaults.h"
#include "Services/AI/AIServiceFactory.h"
#include "Services/AI/AIServiceProtocol.h"
#include "Services/Git/GitWorkspaceService.h"
#include "Services/Git/RepositoryFileEventMonitor.h"
#include "Utilities/SettingsKeys.h"
#include "Utilities/UserDefaultsManager.h"
#include "Utilities/WorktreeParentStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>

#include <condition_variable>
#include <mutex>

GitWorkspaceViewModel::GitWorkspaceViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_defaults(*m_dependencies.defaults)
    , m_snapshot(GitWorkspaceSnapshot::empty())
{
    Q_ASSERT(m_dependencies.defaults);
    if (!m_dependencies.loadSnapshot) {
        m_dependencies.loadSnapshot = [](const QString &path, const Dependencies::ChangesListed &listed) {
            return GitWorkspaceService::loadSnapshot(path, listed);
        };
    }
    if (!m_dependencies.refreshWorkingTree) {
        m_dependencies.refreshWorkingTree = [](const QString &path, const GitWorkspaceSnapshot &previous,
                                               const Dependencies::ChangesListed &listed) {
            return GitWorkspaceService::refreshWorkingTree(path, previous, listed);
        };
    }
    if (!m_dependencies.makeAIService) {
        m_dependencies.makeAIService = [keychain = m_dependencies.keychain](const UserConfig &config) {
            return keychain ? AIServiceFactory::createService(config, *keychain) : nullptr;
        };
    }
}

GitWorkspaceViewModel::~GitWorkspaceViewModel() = default;

// ---- Setters --------------------------------------------------------------------------------

void GitWorkspaceViewModel::setSnapshot(const GitWorkspaceSnapshot &snapshot)
{
    publishAlways(this, m_snapshot, snapshot, &GitWorkspaceViewModel::snapshotChanged);
}
void GitWorkspaceViewModel::setRepositoryPath(const std::optional<QString> &path)
{
    publish(this, m_repositoryPath, path, &GitWorkspaceViewModel::repositoryPathChanged);
}
void GitWorkspaceViewModel::setSelectedChangeID(const std::optional<QString> &id)
{
    publish(this, m_selectedChangeID, id, &GitWorkspaceViewModel::selectedChangeIDChanged);
}
void GitWorkspaceViewModel::setSelectedDiff(const std::optional<FileDiff> &diff)
{
    publish(this, m_selectedDiff, diff, &GitWorkspaceViewModel::selectedDiffChanged);
}
void GitWorkspaceViewModel::setSelectedStashFiles(const QList<GitStashFile> &files)
{
    publish(this, m_selectedStashFiles, files, &GitWorkspaceViewModel::selectedStashFilesChanged);
}
void GitWorkspaceViewModel::setSelectedStashFilePath(const std::optional<QString> &path)
{
    publish(this, m_selectedStashFilePath, path, &GitWorkspaceViewModel::selectedStashFilePathChanged);
}
void GitWorkspaceViewModel::setSelectedStashDiff(const std::optional<FileDiff> &diff)
{
    publish(this, m_selectedStashDiff, diff, &GitWorkspaceViewModel::selectedStashDiffChanged);
}
void GitWorkspaceViewModel::setCommitMessage(const QString &message)
{
    publish(this, m_commitMessage, message, &GitWorkspaceViewModel::commitMessageChanged);
}
void GitWorkspaceViewModel::setPushAfterCommit(bool push)
{
    publish(this, m_pushAfterCommit, push, &GitWorkspaceViewModel::pushAfterCommitChanged);
}
void GitWorkspaceViewModel::setIsLoading(bool loading)
{
    publish(this, m_isLoading, loading, &GitWorkspaceViewModel::isLoadingChanged);
}
void GitWorkspaceViewModel::setIsLoadingDiff(bool loading)
{
    publish(this, m_isLoadingDiff, loading, &GitWorkspaceViewModel::isLoadingDiffChanged);
}
void GitWorkspaceViewModel::setIsLoadingStashDetails(bool loading)
{
    publish(this, m_isLoadingStashDetails, loading, &GitWorkspaceViewModel::isLoadingStashDetailsChanged);
}
void GitWorkspaceViewModel::setIsLoadingStashDiff(bool loading)
{
    publish(this, m_isLoadingStashDiff, loading, &GitWorkspaceViewModel::isLoadingStashDiffChanged);
}
void GitWorkspaceViewModel::setIsRunningOperation(bool running)
{
    publish(this, m_isRunningOperation, running, &GitWorkspaceViewModel::isRunningOperationChanged);
}
void GitWorkspaceViewModel::setOperationProgress(const std::optional<WorkspaceOperationProgress> &progress)
{
    publish(this, m_operationProgress, progress, &GitWorkspaceViewModel::operationProgressChanged);
}
void GitWorkspaceViewModel::setStagingProgress(const std::optional<QString> &progress)
{
    publish(this, m_stagingProgress, progress, &GitWorkspaceViewModel::stagingProgressChanged);
}
void GitWorkspaceViewModel::setIsGeneratingCommitMessage(bool generating)
{
    publish(this, m_isGeneratingCommitMessage, generating, &GitWorkspaceViewModel::isGeneratingCommitMessageChanged);
}
void GitWorkspaceViewModel::setNoticeMessage(const std::optional<QString> &message)
{
    // The same text twice is shown twice.
    publishAlways(this, m_noticeMessage, message, &GitWorkspaceViewModel::noticeMessageChanged);
}
void GitWorkspaceViewModel::setWorktreeParentDirectory(const QString &directory)
{
    publish(this, m_worktreeParentDirectory, directory, &GitWorkspaceViewModel::worktreeParentDirectoryChanged);
}
void GitWorkspaceViewModel::setPullStrategyValue(GitPullStrategy strategy)
{
    publish(this, m_pullStrategy, strategy, &GitWorkspaceViewModel::pullStrategyChanged);
}
void GitWorkspaceViewModel::setPendingBranchSwitch(const std::optional<BranchSwitchPreflight> &preflight)
{
    publish(this, m_pendingBranchSwitch, preflight, &GitWorkspaceViewModel::pendingBranchSwitchChanged);
}
void GitWorkspaceViewModel::setSelectedConflict(const std::optional<GitConflictContent> &conflict)
{
    publish(this, m_selectedConflict, conflict, &GitWorkspaceViewModel::selectedConflictChanged);
}

// ---- Derived values -------------------------------------------------------------------------

std::optional<QString> GitWorkspaceViewModel::defaultRemoteName() const
{
    for (const GitRemoteInfo &remote : m_snapshot.remotes) {
        if (remote.name == QLatin1String("origin"))
            return remote.name;
    }
    if (m_snapshot.remotes.isEmpty())
        return std::nullopt;
    return m_snapshot.remotes.first().name;
}

std::optional<WorktreeParentEntry> GitWorkspaceViewModel::activeWorktreeParentEntry() const
{
    return m_worktreeParents.active();
}

// ---- Repository, settings and file events ---------------------------------------------------

// What the rest of a `screenFirst` opening's snapshot waits for: the holds of the first
// screen's reads, and the one standing for the screen until the window has shown it. Waited
// on by the loading thread, held and released on the GUI thread.
class GitWorkspaceViewModel::OpeningGate : public std::enable_shared_from_this<OpeningGate>
{
public:
    std::shared_ptr<void> hold()
    {
        {
            const std::lock_guard lock(m_mutex);
            ++m_holds;
        }
        return std::make_shared<Hold>(shared_from_this());
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open || m_holds == 0; });
    }
    // Whatever still holds: the repository was left.
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }

private:
    struct Hold
    {
        explicit Hold(std::shared_ptr<OpeningGate> gate)
            : gate(std::move(gate))
        {
        }
        ~Hold() { gate->release(); }
        std::shared_ptr<OpeningGate> gate;
    };
    void release()
    {
        const std::lock_guard lock(m_mutex);
        if (--m_holds == 0)
            m_opened.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_opened;
    int m_holds = 0;
    bool m_open = false;
};

QFuture<void> GitWorkspaceViewModel::setRepository(const QString &path, OpeningOrder order)
{
    const QString key = Repository::normalizePath(path);
    if (!m_repositoryPath || key != m_repositoryKey) {
        m_repositoryKey = key;
        forgetRepositoryState();
    }
    if (order == OpeningOrder::screenFirst) {
        m_openingGate = std::make_shared<OpeningGate>();
        m_screenToShow = m_openingGate->hold();
    }
    setRepositoryPath(path);
    // The running flag and the banner are those of this repository.
    publishOperationState();
    fileEventMonitor().start(path);
    readSettings();
    return refresh(WorkspaceRefreshScope::full);
}

void GitWorkspaceViewModel::closeRepository()
{
    if (m_fileEventMonitor)
        m_fileEventMonitor->stop();
    m_refreshRequestedWhileLoading = false;
    m_pendingRefreshScope = WorkspaceRefreshScope::workingTree;
    setRepositoryPath(std::nullopt);
    m_repositoryKey.clear();
    forgetRepositoryState();
    setNoticeMessage(std::nullopt);
    publishOperationState();
}

void GitWorkspaceViewModel::openingScreenShown()
{
    m_screenToShow.reset();
}

std::shared_ptr<void> GitWorkspaceViewModel::holdOpeningSnapshot()
{
    return m_openingGate ? m_openingGate->hold() : nullptr;
}

void GitWorkspaceViewModel::forgetRepositoryState()
{
    ++m_openSession;
    // A load of the repository left waits for nothing: what it gives is dropped.
    if (m_openingGate)
        m_openingGate->open();
    m_openingGate.reset();
    m_screenToShow.reset();
    setSnapshot(GitWorkspaceSnapshot::empty());
    setSelectedChangeID(std::nullopt);
    setSelectedDiff(std::nullopt);
    clearStashSelection();
    m_fileEventsDuringOperation.reset();
    // A pending switch or an open conflict of the repository left must not act on the next one.
    setPendingBranchSwitch(std::nullopt);
    setSelectedConflict(std::nullopt);
}

RequestTicket GitWorkspaceViewModel::openRepositoryTicket() const
{
    return RequestTicket([this, key = m_repositoryKey, session = m_openSession] { return isOpen(key, session); });
}

void GitWorkspaceViewModel::showFailure(const std::exception_ptr &error)
{
    if (isCancellation(error))
        return;
    setNoticeMessage(describeError(error));
}

void GitWorkspaceViewModel::refuse(const Refusal &refused, const QString &text)
{
    if (refused)
        refused(text);
    else
        setNoticeMessage(text);
}

void GitWorkspaceViewModel::readSettings()
{
    const QString storedStrategy = m_defaults.string(SettingsKeys::pullStrategy).value_or(QString());
    setPullStrategyValue(fromRawValue<GitPullStrategy>(storedStrategy).value_or(GitPullStrategy::fastForwardOnly));

    // Read again on every switch: they are stored per user, and saved back at once so a list
    // made from the older settings is kept in the new form.
    const WorktreeParents parents = WorktreeParentStore(m_defaults).load();
    publishWorktreeParents(parents);
    WorktreeParentStore(m_defaults).save(parents);
    applyActiveWorktreeParent();
}

void GitWorkspaceViewModel::publishWorktreeParents(const WorktreeParents &parents)
{
    publish(this, m_worktreeParents.entries, parents.entries, &GitWorkspaceViewModel::worktreeParentEntriesChanged);
    publish(this, m_worktreeParents.activeID, parents.activeID, &GitWorkspaceViewModel::activeWorktreeParentIDChanged);
}

void GitWorkspaceViewModel::applyActiveWorktreeParent()
{
    const auto entry = m_worktreeParents.active();
    if (!m_repositoryPath || !entry)
        return;
    setWorktreeParentDirectory(entry->resolvedParentDirectory(*m_repositoryPath, QDir::homePath()));
}

void GitWorkspaceViewModel::setPullStrategy(GitPullStrategy strategy)
{
    setPullStrategyValue(strategy);
    m_defaults.setString(SettingsKeys::pullStrategy, rawValue(strategy));
}

RepositoryFileEventMonitor &GitWorkspaceViewModel::fileEventMonitor()
{
    if (!m_fileEventMonitor) {
        // The monitor is owned here and delivers on the GUI thread, so `this` outlives its calls.
        m_fileEventMonitor = std::make_unique<RepositoryFileEventMonitor>(
            m_dependencies.fileEventDebounce, [this](bool gitStateChanged) { handleFileEvent(gitStateChanged); });
    }
    return *m_fileEventMonitor;
}

void GitWorkspaceViewModel::handleFileEvent(bool gitStateChanged)
{
    // A branch, tag, stash, remote or submodule changed outside the program lives in the
    // parts a working-tree pass carries over: only a full pass shows it.
    const WorkspaceRefreshScope scope =
        gitStateChanged ? WorkspaceRefreshScope::full : WorkspaceRefreshScope::workingTree;
    // While an operation runs its own writes come in bursts (each batch of a stage all
    // rewrites the index): a pass now would read a half-done state beside it, and the
    // refresh after the operation reads it all. What came waits for the operation's end.
    if (isRunningOperationIn(m_repositoryKey)) {
        if (scope == WorkspaceRefreshScope::full || !m_fileEventsDuringOperation)
            m_fileEventsDuringOperation = scope;
        return;
    }
    refreshThen(scope, [] {});
}

// ---- Refresh --------------------------------------------------------------------------------

QFuture<void> GitWorkspaceViewModel::refresh(WorkspaceRefreshScope scope)
{
    return futureFromCallback([this, scope](Done done) { refreshThen(scope, std::move(done)); });
}

void GitWorkspaceViewModel::refreshThen(WorkspaceRefreshScope scope, Done done)
{
    if (!m_repositoryPath) {
        done();
        return;
    }
    if (m_isLoading) {
        m_refreshRequestedWhileLoading = true;
        const bool full = scope == WorkspaceRefreshScope::full || m_pendingRefreshScope == WorkspaceRefreshScope::full;
        m_pendingRefreshScope = full ? WorkspaceRefreshScope::full : WorkspaceRefreshScope::workingTree;
        done();
        return;
    }
    setIsLoading(true);
    m_pendingRefreshScope = scope;
    m_refreshWaiters.append(std::move(done));
    runRefreshPass(*m_repositoryPath);
}

void GitWorkspaceViewModel::runRefreshPass(const QString &path)
{
    const WorkspaceRefreshScope scope = m_pendingRefreshScope;
    m_refreshRequestedWhileLoading = false;
    m_pendingRefreshScope = WorkspaceRefreshScope::workingTree;

    // Nothing loaded yet shows as an empty current branch: that needs the whole snapshot.
    const bool workingTreeOnly = scope == WorkspaceRefreshScope::workingTree && !m_snapshot.currentBranch.isEmpty();
    // This pass reads after every change the monitor has gathered: those ask for no other.
    if (m_fileEventMonitor)
        m_fileEventMonitor->forgetPending(workingTreeOnly);
    const quint64 pass = ++m_refreshPass;
    std::function<GitWorkspaceSnapshot()> load;
    if (workingTreeOnly) {
        load = [f = m_dependencies.refreshWorkingTree, path, previous = m_snapshot,
                listed = changesListedPoster(pass)] { return f(path, previous, listed); };
    } else {
        GitWorkspaceService::ChangesListed listed = changesListedPoster(pass);
        if (m_openingGate) {
            // The rest of the opening's snapshot starts once the first screen's own reads have
            // ended; the change list is shown meanwhile.
            listed = [posted = std::move(listed),
                      gate = m_openingGate](const GitWorkspaceParsers::WorkingTreeChanges &changes) {
                posted(changes);
                gate->wait();
            };
        }
        load = [f = m_dependencies.loadSnapshot, path, listed = std::move(listed)] { return f(path, listed); };
    }

    const QString key = m_repositoryKey;
    const quint64 session = m_openSession;
    runCaught(std::move(load))
        .then(this,
              [this, path, key, session, before = m_snapshot,
               gate = workingTreeOnly ? nullptr : m_openingGate](const Outcome<GitWorkspaceSnapshot> &outcome) {
                  // The pass has ended: a change list of it still queued shows nothing.
                  ++m_refreshPass;
                  if (gate && gate == m_openingGate) {
                      m_openingGate.reset();
                      m_screenToShow.reset();
                  }
                  // A load of a repository no longer open (or closed since) publishes nothing, not even
                  // its failure; finishRefresh starts a request recorded meanwhile on the one open now.
                  if (!isOpen(key, session))
                      return finishRefresh();
                  const auto next = [this, path] {
                      if (m_refreshRequestedWhileLoading && m_repositoryPath == path)
                          runRefreshPass(path);
                      else
                          finishRefresh();
                  };
                  if (!outcome.succeeded()) {
                      // A list shown early would keep counts that never come: the lists before it return.
                      if (m_snapshot.stagedChanges != before.stagedChanges
                          || m_snapshot.unstagedChanges != before.unstagedChanges)
                          setSnapshot(m_snapshot.withListedChanges(before.stagedChanges, before.unstagedChanges));
                      showFailure(outcome.error);
                      return next();
                  }
                  applySnapshot(*outcome.value, next);
              });
}

GitWorkspaceService::ChangesListed GitWorkspaceViewModel::changesListedPoster(quint64 pass)
{
    QPointer<GitWorkspaceViewModel> self(this);
    const QString key = m_repositoryKey;
    const quint64 session = m_openSession;
    // Only posts to the GUI thread, where `self` is checked. The rows shown are the snapshot's
    // own with the new list: counts of unchanged entries stay until the new ones arrive, and
    // the selection is left alone until the whole snapshot is applied.
    return [self, key, session, pass](const GitWorkspaceParsers::WorkingTreeChanges &changes) {
        // Sorting a big list into its folders is most of the work of showing it: done here, on
        // the pool, the GUI thread only builds the rows.
        ChangeListGrouping staged(changes.staged);
        ChangeListGrouping unstaged(changes.unstaged);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, key, session, pass, changes, staged = std::move(staged), unstaged = std::move(unstaged)] {
                if (!self || self->m_refreshPass != pass || !self->isOpen(key, session))
                    return;
                self->m_listedGroupings = {staged, unstaged};
                self->setSnapshot(self->m_snapshot.withListedChanges(changes.staged, changes.unstaged));
            },
            Qt::QueuedConnection);
    };
}

void GitWorkspaceViewModel::finishRefresh()
{
    setIsLoading(false);
    const QList<Done> waiters = std::exchange(m_refreshWaiters, {});
    if (m_refreshRequestedWhileLoading) {
        m_refreshRequestedWhileLoading = false;
        const WorkspaceRefreshScope scope = m_pendingRefreshScope;
        m_pendingRefreshScope = WorkspaceRefreshScope::workingTree;
        QTimer::singleShot(0, this, [this, scope] { refreshThen(scope, [] {}); });
    }
    for (const Done &waiter : waiters)
        waiter();
}

void GitWorkspaceViewModel::applySnapshot(const GitWorkspaceSnapshot &snapshot, Done done)
{
    setSnapshot(snapshot);
    followSelectedStash(snapshot.stashes);

    std::optional<WorkingTreeChange> selected;
    if (m_selectedChangeID) {
        for (const WorkingTreeChange &change : snapshot.allChanges()) {
            if (change.id() == *m_selectedChangeID) {
                selected = change;
                break;
            }
        }
    }
    if (!selected && !snapshot.stagedChanges.isEmpty())
        selected = snapshot.stagedChanges.first();
    if (!selected && !snapshot.unstagedChanges.isEmpty())
        selected = snapshot.unstagedChanges.first();
    setSelectedChangeID(selected ? std::optional(selected->id()) : std::nullopt);

    if (selected && m_selectedDiff) {
        loadDiff(*selected, std::move(done));
        return;
    }
    if (!selected)
        setSelectedDiff(std::nullopt);
    done();
}

void GitWorkspaceViewModel::loadDiff(const WorkingTreeChange &change, Done done)
{
    if (!m_repositoryPath) {
        done();
        return;
    }
    setIsLoadingDiff(true);
    const QString path = *m_repositoryPath;
    // Overlapping loads of different changes: each publishes only for the change still selected.
    Async::runLatest(
        this, openRepositoryTicket(), [change, path] { return GitWorkspaceService::fileDiff(change, path); },
        [this, change](const Outcome<FileDiff> &outcome) {
            if (m_selectedChangeID != change.id())
                return;
            if (outcome.succeeded()) {
                setSelectedDiff(*outcome.value);
            } else {
                setSelectedDiff(std::nullopt);
                showFailure(outcome.error);
            }
        })
        .then(this, [this, done] {
            setIsLoadingDiff(false);
            done();
        });
}
