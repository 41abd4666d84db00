#pragma once

#include "Models/GitHistory.h"
#include "Models/GitRecords.h"
#include "Models/GitWorkspaceSnapshot.h"
#include "Models/UserConfig.h"
#include "Models/WorkingTreeChange.h"
#include "Models/WorkspaceOperations.h"
#include "Platform/Async.h"
#include "Platform/LatestRequest.h"
#include "Services/Git/GitWorkspaceService.h"
#include "Utilities/ChangeListGrouping.h"
#include "Utilities/WorktreeParentStore.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AIServiceProtocol;
class KeychainManager;
class RepositoryFileEventMonitor;
class UserDefaults;
class UserDefaultsManager;

// The working copy of one project window: the last loaded snapshot, the selections, the
// commit form, and every working-copy operation with its running flag, progress banner
// and one notice line (results and errors alike).
//
// Git never runs on the GUI thread: loads and operations run on Async::processPool() and
// come back here. Each public operation returns a future that finishes once its whole work,
// refresh and notice are done (or at once when it is dropped); callers need not wait.
//
// Everything a load or an operation publishes belongs to the repository it was started
// for: once the window has moved on to another repository, its result, notice and progress
// are dropped, and the running flag shown is the one of the repository now open.
//
// One class for the screens, one source file per concern:
//   GitWorkspaceViewModel.cpp            published fields, repository switch, settings, refresh
//   GitWorkspaceViewModelOperations.cpp  the operation frame: running flag, banner, notice
//   GitWorkspaceViewModelCommit.cpp      change selection, staging, commit, AI commit message
//   GitWorkspaceViewModelRemotes.cpp     fetch, pull, push and the tag pushes
//   GitWorkspaceViewModelBranches.cpp    branch operations and the branch switch
//   GitWorkspaceViewModelStashes.cpp     tags, the stash selection and the stash operations
//   GitWorkspaceViewModelWorktrees.cpp   worktree parent folders and worktree commands
//   GitWorkspaceViewModelConflicts.cpp   conflicts and continuing, skipping, aborting
//   GitWorkspaceViewModelFlow.cpp        Git Flow and submodules
class GitWorkspaceViewModel : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Keeps the pull strategy and the worktree parents. Required; must outlive the view model.
        UserDefaults *defaults = nullptr;
        // The AI settings and the keyring with the AI key, for the commit message; must outlive
        // the view model. Without them the commit message answers as not configured.
        UserDefaultsManager *configStore = nullptr;
        KeychainManager *keychain = nullptr;
        // Seams for tests. Defaults: GitWorkspaceService::loadSnapshot and ::refreshWorkingTree,
        // AIServiceFactory::createService over `keychain` (all called on the pool). A load
        // hands its change list to `listed` before its line counts are read, when it can.
        using ChangesListed = GitWorkspaceService::ChangesListed;
        std::function<GitWorkspaceSnapshot(const QString &path, const ChangesListed &listed)> loadSnapshot;
        std::function<GitWorkspaceSnapshot(const QString &path, const GitWorkspaceSnapshot &previous,
                                           const ChangesListed &listed)>
            refreshWorkingTree;
        std::function<std::shared_ptr<AIServiceProtocol>(const UserConfig &config)> makeAIService;
        // Debounce of the file-event monitor, in seconds.
        double fileEventDebounce = 0.25;
    };

    explicit GitWorkspaceViewModel(Dependencies dependencies, QObject *parent = nullptr);
    ~GitWorkspaceViewModel() override;

    // ---- Published state (GitWorkspaceViewModel.cpp) ---------------------------------------
    const GitWorkspaceSnapshot &snapshot() const { return m_snapshot; }
    // The grouping of the change list of the area shown early, worked out on the pool before
    // it was posted; it fits the snapshot's list while that list keeps its paths.
    const ChangeListGrouping &listedGrouping(WorkingTreeArea area) const
    {
        return area == WorkingTreeArea::staged ? m_listedGroupings.staged : m_listedGroupings.unstaged;
    }
    const std::optional<QString> &repositoryPath() const { return m_repositoryPath; }
    const std::optional<QString> &selectedChangeID() const { return m_selectedChangeID; }
    const std::optional<FileDiff> &selectedDiff() const { return m_selectedDiff; }
    // The selected stash is followed by its commit: a stash made or dropped elsewhere moves
    // the reference shown, never the stash chosen.
    const std::optional<QString> &selectedStashReference() const { return m_selectedStashReference; }
    const std::optional<QString> &selectedStashHash() const { return m_selectedStashHash; }
    const QList<GitStashFile> &selectedStashFiles() const { return m_selectedStashFiles; }
    const std::optional<QString> &selectedStashFilePath() const { return m_selectedStashFilePath; }
    const std::optional<FileDiff> &selectedStashDiff() const { return m_selectedStashDiff; }
    const QString &commitMessage() const { return m_commitMessage; }
    bool pushAfterCommit() const { return m_pushAfterCommit; }
    bool isLoading() const { return m_isLoading; }
    // The repository's first snapshot is still coming (nothing loaded shows as an empty current
    // branch): what it has not read yet is unknown, not empty. Changes with isLoadingChanged
    // and snapshotChanged.
    bool isLoadingFirstSnapshot() const { return m_isLoading && m_snapshot.currentBranch.isEmpty(); }
    bool isLoadingDiff() const { return m_isLoadingDiff; }
    bool isLoadingStashDetails() const { return m_isLoadingStashDetails; }
    bool isLoadingStashDiff() const { return m_isLoadingStashDiff; }
    // Of the repository now open.
    bool isRunningOperation() const { return m_isRunningOperation; }
    const std::optional<WorkspaceOperationProgress> &operationProgress() const { return m_operationProgress; }
    // While stage all or unstage all runs: "正在暂存 1,200 / 3,000" (none otherwise).
    const std::optional<QString> &stagingProgress() const { return m_stagingProgress; }
    int referenceRevision() const { return m_referenceRevision; }
    bool isGeneratingCommitMessage() const { return m_isGeneratingCommitMessage; }
    const std::optional<QString> &noticeMessage() const { return m_noticeMessage; }
    const QString &worktreeParentDirectory() const { return m_worktreeParentDirectory; }
    GitPullStrategy pullStrategy() const { return m_pullStrategy; }
    const QList<WorktreeParentEntry> &worktreeParentEntries() const { return m_worktreeParents.entries; }
    const QString &activeWorktreeParentID() const { return m_worktreeParents.activeID; }
    const std::optional<BranchSwitchPreflight> &pendingBranchSwitch() const { return m_pendingBranchSwitch; }
    const std::optional<GitConflictContent> &selectedConflict() const { return m_selectedConflict; }

    // Written by the screens (two-way bindings, clearing a shown notice).
    void setCommitMessage(const QString &message);
    void setPushAfterCommit(bool push);
    void setNoticeMessage(const std::optional<QString> &message);
    // A reference of the loaded stash list; its stash is what stays selected.
    void setSelectedStashReference(const std::optional<QString> &reference);
    void setSelectedStashFilePath(const std::optional<QString> &path);

    // "origin" when listed, else the first remote, else none.
    std::optional<QString> defaultRemoteName() const;
    // The first active-id entry, or none.
    std::optional<WorktreeParentEntry> activeWorktreeParentEntry() const;

    // An operation started from a sheet hands its refusal or failure text here instead of
    // the window's notice, so the sheet keeps what was typed and says why. An operation that
    // stops with an operation in progress (conflicts to resolve) is no refusal: its notice stays
    // the window's, and the banner takes over.
    using Refusal = std::function<void(const QString &text)>;

    // ---- Repository and refresh (GitWorkspaceViewModel.cpp) ---------------------------------
    // How an opening orders its reads. `snapshotFirst`: the snapshot as a whole, its change list
    // first. `screenFirst`: the first screen shows what the snapshot does not hold (the
    // history): after the change list, the rest of the snapshot waits until the window has
    // shown that screen (openingScreenShown) and the reads it holds for have ended
    // (holdOpeningSnapshot), so they have the machine to themselves.
    enum class OpeningOrder { snapshotFirst, screenFirst };
    QFuture<void> setRepository(const QString &path, OpeningOrder order = OpeningOrder::snapshotFirst);
    // The window has shown the opening's first screen: its reads have started and hold on
    // their own; the opening waits for nothing else.
    void openingScreenShown();
    // While the hold (or a copy) lives, the opening's snapshot waits after its change list.
    // Empty when the opening was not `screenFirst` or has gone on already.
    std::shared_ptr<void> holdOpeningSnapshot();
    // The window left the repository: nothing of it is watched, loaded or shown any more (a
    // load or notice still on its way is dropped, also when the same repository is opened
    // again), and the snapshot, selections and notice are empty. An operation still running
    // keeps its own flag, shown again if the repository is.
    void closeRepository();
    // While a load runs the request is only recorded (one more pass, full beats working
    // tree) and the future is finished at once.
    QFuture<void> refresh(WorkspaceRefreshScope scope);

    // ---- Selection, staging and commit (GitWorkspaceViewModelCommit.cpp) -------------------
    QFuture<void> selectChange(const WorkingTreeChange &change);
    QFuture<void> toggleStaged(const WorkingTreeChange &change);
    QFuture<void> stageAll();
    QFuture<void> unstageAll();
    QFuture<void> commit();
    QFuture<void> generateCommitMessage();
    static QString commitMessagePrompt();

    // ---- Remotes (GitWorkspaceViewModelRemotes.cpp) -----------------------------------------
    QFuture<void> fetch(const std::optional<QString> &remote);
    QFuture<void> pull(const std::optional<GitPullStrategy> &strategy = std::nullopt, const Refusal &refused = {});
    QFuture<void> push();
    QFuture<void> pushTag(const QString &tag);
    QFuture<void> pushAllTags();
    void setPullStrategy(GitPullStrategy strategy);

    // ---- Branches (GitWorkspaceViewModelBranches.cpp) ---------------------------------------
    // A name a local branch has already is refused before git runs.
    QFuture<void> createBranch(const QString &name, const QString &startPoint, const Refusal &refused = {});
    QFuture<void> switchBranch(const QString &name);
    QFuture<void> checkoutRemoteBranch(const QString &remoteBranch, const QString &localName,
                                       const Refusal &refused = {});
    QFuture<void> confirmPendingBranchSwitch(BranchSwitchMode mode);
    void cancelPendingBranchSwitch();
    QFuture<void> renameBranch(const QString &oldName, const QString &newName, const Refusal &refused = {});
    QFuture<void> deleteBranch(const QString &name, bool force);
    QFuture<void> setUpstream(const QString &branch, const QString &upstream);
    QFuture<void> merge(const QString &branch);
    QFuture<void> rebase(const QString &onto);
    // True when the operation ran and succeeded in the repository still open.
    QFuture<bool> applyHistoryOperation(GitHistoryOperation operation, const QString &commit);

    // ---- Tags and stashes (GitWorkspaceViewModelStashes.cpp) --------------------------------
    // True when the tag was made in the repository still open (a push that follows waits for it).
    QFuture<bool> createTag(const QString &name, const QString &message, const Refusal &refused = {});
    QFuture<void> deleteTag(const QString &name);
    QFuture<void> selectStash(const QString &reference);
    QFuture<void> selectStashFile(const GitStashFile &file);
    QFuture<void> stashChanges(const QString &message, GitStashContentScope scope, bool keepIndex,
                               const Refusal &refused = {});
    // A stash of the loaded list, acted on by its commit: its position is looked up again
    // right before git runs, and a stash that is gone by then is refused.
    QFuture<void> applyStash(const GitStashInfo &stash, bool restoreIndex, const Refusal &refused = {});
    QFuture<void> popStash(const GitStashInfo &stash, bool restoreIndex, const Refusal &refused = {});
    QFuture<void> branchFromStash(const QString &branchName, const GitStashInfo &stash, const Refusal &refused = {});
    QFuture<void> dropStash(const GitStashInfo &stash);
    QFuture<void> clearStashes();

    // ---- Worktrees (GitWorkspaceViewModelWorktrees.cpp) -------------------------------------
    // Parent folders of new worktrees (synchronous; each change is saved and applied).
    QString worktreeParentPath(const QString &entryID) const;
    void selectWorktreeParent(const QString &id);
    void addWorktreeParent(WorktreeParentPreset preset);
    void addCustomWorktreeParent(const QString &path);
    void removeWorktreeParent(const QString &id);
    // The standardized folder `directoryName` names inside `parentDirectory`; none when it
    // leads out of the parent or is the parent itself.
    static std::optional<QString> worktreeTargetPath(const QString &parentDirectory, const QString &directoryName);
    // A worktree created inside the repository is listed in its exclude file first.
    QFuture<void> addWorktree(const QString &directoryName, const QString &sourceBranch,
                              const std::optional<QString> &newBranchName,
                              const std::optional<QString> &parentDirectory, const Refusal &refused = {});
    QFuture<void> removeWorktree(const QString &path);
    QFuture<void> pruneWorktrees();
    QFuture<void> setWorktreeLocked(const QString &path, bool locked);
    QFuture<void> repairWorktrees();

    // ---- Conflicts and the operation in progress (GitWorkspaceViewModelConflicts.cpp) -------
    // Reads both sides off the GUI thread into selectedConflict; the newest pick wins.
    QFuture<void> loadConflict(const QString &path);
    // Refused for a binary or undecodable file, which only a whole side can resolve.
    QFuture<void> resolveConflict(const QString &path, const QString &result);
    // `side`: true for the current side, false for the incoming one. Only for the loaded conflict.
    QFuture<void> acceptConflictSide(const QString &path, bool side);
    QFuture<void> continueOperation();
    QFuture<void> skipOperation();
    QFuture<void> abortOperation();

    // ---- Git Flow and submodules (GitWorkspaceViewModelFlow.cpp) ----------------------------
    QFuture<void> initGitFlow(const GitFlowConfiguration &configuration);
    QFuture<void> startGitFlowBranch(GitFlowBranchKind kind, const QString &name);
    QFuture<void> finishGitFlowBranch(GitFlowBranchKind kind, const QString &name);
    // Empty: every submodule.
    QFuture<void> updateSubmodules(const QStringList &paths);
    QFuture<void> syncSubmodules();

    // One raw progress line of git as the banner's detail: trimmed, without a leading
    // "remote:", none when empty, at most 90 characters.
    static std::optional<QString> normalizedProgressDetail(const QString &line);

signals:
    void snapshotChanged();
    void repositoryPathChanged();
    void selectedChangeIDChanged();
    void selectedDiffChanged();
    void selectedStashReferenceChanged();
    void selectedStashFilesChanged();
    void selectedStashFilePathChanged();
    void selectedStashDiffChanged();
    void commitMessageChanged();
    void pushAfterCommitChanged();
    void isLoadingChanged();
    void isLoadingDiffChanged();
    void isLoadingStashDetailsChanged();
    void isLoadingStashDiffChanged();
    void isRunningOperationChanged();
    void operationProgressChanged();
    void stagingProgressChanged();
    void referenceRevisionChanged();
    void isGeneratingCommitMessageChanged();
    void noticeMessageChanged();
    void worktreeParentDirectoryChanged();
    void pullStrategyChanged();
    void worktreeParentEntriesChanged();
    void activeWorktreeParentIDChanged();
    void pendingBranchSwitchChanged();
    void selectedConflictChanged();

private:
    using Done = std::function<void()>;
    using ProgressHandler = std::function<void(const QString &line)>;
    // Runs on the pool with the captured repository path; throws to fail.
    using OperationBody = std::function<void(const QString &path, const ProgressHandler &progress)>;

    // ---- The operation frame (GitWorkspaceViewModelOperations.cpp) ---------------------------
    struct OperationSpec
    {
        std::optional<QString> progressTitle;
        std::optional<QString> successNotice; // none clears an older notice
        bool refreshAfterFailure = false;
        // A merge, rebase, cherry-pick or revert may stop on conflicts: when git fails and the
        // repository has newly come to a stop with conflicted files, that stop is the result
        // (the conflict notice, the banner after the refresh), not git's failure text.
        bool mayStopOnConflicts = false;
        // The sheet the failure goes to instead of the notice.
        Refusal refused{};
    };
    // How an operation ends once its body has returned or thrown.
    struct OperationEnding
    {
        bool succeeded = false;
        bool refreshFirst = false;
        bool setsNotice = true; // false: an older notice stays (a cancellation is never shown)
        std::optional<QString> notice;
    };
    using Conclusion = std::function<OperationEnding(const std::exception_ptr &error)>;

    // Guards (a repository open, none of its operations running), running flag, body on the
    // pool, full refresh after success, notice, finish. `done` gets whether the body ran and
    // succeeded in the repository still open; for another repository nothing is published.
    void runOperation(const OperationSpec &spec, OperationBody body, std::function<void(bool)> done);
    void runOperation(const OperationSpec &spec, OperationBody body, Conclusion conclude,
                      std::function<void(bool)> done);
    QFuture<void> runOperationFuture(const OperationSpec &spec, OperationBody body);
    OperationEnding defaultEnding(const OperationSpec &spec, const std::exception_ptr &error) const;
    // "合并冲突：还有 2 个冲突文件需要解决".
    static QString conflictStopNotice(const GitOperationStatus &status);
    void beginOperation(const QString &repositoryKey, const std::optional<QString> &progressTitle);
    // The refresh after an operation's git has ended: once the file events its writes made
    // have arrived, so they are taken as read by it and ask for no pass of their own.
    void refreshAfterOperation(const QString &repositoryKey, quint64 session, Done done);
    void finishOperation(const QString &repositoryKey);
    // What a running operation shows: its banner and, for stage all and unstage all, its count.
    struct RunningOperation
    {
        std::optional<WorkspaceOperationProgress> progress;
        std::optional<QString> stagingProgress;
    };
    // Post from the pool; what they post shows only while its repository is open and its
    // operation runs.
    ProgressHandler progressReporter(const QString &title);
    std::function<void(const WorkspaceOperationProgress &progress)> progressPoster();
    // "<verb> <done> / <total>" as stagingProgress.
    std::function<void(qsizetype done)> stagingCounter(const QString &verb, qsizetype total);
    using RunningOperationChange = std::function<void(RunningOperation &running)>;
    // Made on the GUI thread for the repository open now; called on the pool.
    std::function<void(const RunningOperationChange &change)> runningOperationPoster();
    void publishOperationState();
    bool isRunningOperationIn(const QString &repositoryKey) const
    {
        return m_runningOperations.contains(repositoryKey);
    }

    // ---- Repository, results and notices -----------------------------------------------------
    // Current while the repository open now is still open (by its normalized path).
    RequestTicket openRepositoryTicket() const;
    // Empties the snapshot and the selections of the repository left, and drops what is still
    // on its way for it (a new session).
    void forgetRepositoryState();
    bool isOpen(const QString &repositoryKey) const { return m_repositoryPath && m_repositoryKey == repositoryKey; }
    // Open, and not closed since `session` was read: what came of an earlier opening is dropped.
    bool isOpen(const QString &repositoryKey, quint64 session) const
    {
        return isOpen(repositoryKey) && session == m_openSession;
    }
    // A failure's text as the notice; a cancellation is never shown.
    void showFailure(const std::exception_ptr &error);
    // A refusal before anything runs: to the sheet that asked, else as the notice.
    void refuse(const Refusal &refused, const QString &text);

    // Setters that announce a change.
    void setSnapshot(const GitWorkspaceSnapshot &snapshot);
    void setRepositoryPath(const std::optional<QString> &path);
    void setSelectedChangeID(const std::optional<QString> &id);
    void setSelectedDiff(const std::optional<FileDiff> &diff);
    void setSelectedStashFiles(const QList<GitStashFile> &files);
    void setSelectedStashDiff(const std::optional<FileDiff> &diff);
    void setIsLoading(bool loading);
    void setIsLoadingDiff(bool loading);
    void setIsLoadingStashDetails(bool loading);
    void setIsLoadingStashDiff(bool loading);
    void setIsRunningOperation(bool running);
    void setOperationProgress(const std::optional<WorkspaceOperationProgress> &progress);
    void setStagingProgress(const std::optional<QString> &progress);
    void setIsGeneratingCommitMessage(bool generating);
    void setWorktreeParentDirectory(const QString &directory);
    void setPullStrategyValue(GitPullStrategy strategy);
    void setPendingBranchSwitch(const std::optional<BranchSwitchPreflight> &preflight);
    void setSelectedConflict(const std::optional<GitConflictContent> &conflict);

    // Refresh
    void refreshThen(WorkspaceRefreshScope scope, Done done);
    void runRefreshPass(const QString &path);
    void finishRefresh();
    // Called on the pool by the load of refresh pass `pass`: shows its change list on the GUI
    // thread while that pass still runs for the repository open now.
    GitWorkspaceService::ChangesListed changesListedPoster(quint64 pass);
    void applySnapshot(const GitWorkspaceSnapshot &snapshot, Done done);
    void loadDiff(const WorkingTreeChange &change, Done done);
    void readSettings();
    void publishWorktreeParents(const WorktreeParents &parents);
    void changeWorktreeParents(const std::function<bool(WorktreeParents &parents)> &change);
    void applyActiveWorktreeParent();
    RepositoryFileEventMonitor &fileEventMonitor();
    void handleFileEvent(bool gitStateChanged);

    // Operations with more than the frame
    // `mayStopOnConflicts`: a pull, which merges or rebases what it fetched.
    QFuture<void> remoteOperation(bool needsBranch, const QString &detachedNotice, const QString &titlePrefix,
                                  const QString &successNotice, bool mayStopOnConflicts, const Refusal &refused,
                                  std::function<void(const QString &path, const QString &remote, const QString &branch,
                                                     const ProgressHandler &progress)>
                                      call);
    void runAfterPreflight(const std::optional<QString> &sourceRemoteBranch, const QString &targetBranch, Done done,
                           const Refusal &refused = {});

    // Stashes
    void setSelectedStash(const std::optional<QString> &hash, const std::optional<QString> &reference);
    // The selected stash's commit, or its reference when the commit is not known.
    std::optional<QString> selectedStashIdentity() const;
    void selectStashThen(const QString &reference, Done done);
    void loadStashDiff(const QString &stash, const GitStashFile &file, Done done);
    void reselectNewestStash(Done done);
    void clearStashSelection();
    void followSelectedStash(const QList<GitStashInfo> &stashes);
    QFuture<void> runStashOperation(const GitStashInfo &stash, const QString &successNotice, bool reselect,
                                    std::function<void(const QString &reference, const QString &path)> call,
                                    const Refusal &refused = {});

    Dependencies m_dependencies;
    UserDefaults &m_defaults;

    GitWorkspaceSnapshot m_snapshot;
    struct
    {
        ChangeListGrouping staged;
        ChangeListGrouping unstaged;
    } m_listedGroupings;
    std::optional<QString> m_repositoryPath;
    QString m_repositoryKey; // the normalized form of m_repositoryPath
    quint64 m_openSession = 0; // raised by every close and every switch to another repository
    std::optional<QString> m_selectedChangeID;
    std::optional<FileDiff> m_selectedDiff;
    std::optional<QString> m_selectedStashReference;
    std::optional<QString> m_selectedStashHash;
    QList<GitStashFile> m_selectedStashFiles;
    std::optional<QString> m_selectedStashFilePath;
    std::optional<FileDiff> m_selectedStashDiff;
    QString m_commitMessage;
    bool m_pushAfterCommit = false;
    bool m_isLoading = false;
    bool m_isLoadingDiff = false;
    bool m_isLoadingStashDetails = false;
    bool m_isLoadingStashDiff = false;
    bool m_isRunningOperation = false;
    std::optional<WorkspaceOperationProgress> m_operationProgress;
    std::optional<QString> m_stagingProgress;
    int m_referenceRevision = 0;
    bool m_isGeneratingCommitMessage = false;
    std::optional<QString> m_noticeMessage;
    QString m_worktreeParentDirectory;
    GitPullStrategy m_pullStrategy = GitPullStrategy::fastForwardOnly;
    WorktreeParents m_worktreeParents;
    std::optional<BranchSwitchPreflight> m_pendingBranchSwitch;
    std::optional<GitConflictContent> m_selectedConflict;

    // Operations still running, by repository key, with their banner: the flag and the
    // banner shown are those of the repository open now.
    QHash<QString, RunningOperation> m_runningOperations;

    std::unique_ptr<RepositoryFileEventMonitor> m_fileEventMonitor;
    // File events of the open repository that came while one of its operations ran: the
    // pass they ask for, run when the operation ends unless its own refresh read after them.
    std::optional<WorkspaceRefreshScope> m_fileEventsDuringOperation;
    bool m_refreshRequestedWhileLoading = false;
    // Counts refresh passes; a pass's early change list shows only while it is the last one
    // started and its snapshot has not arrived.
    quint64 m_refreshPass = 0;
    // Of a `screenFirst` opening until its snapshot goes on: what the rest of it waits for,
    // and the hold standing for the screen the window has still to show.
    class OpeningGate;
    std::shared_ptr<OpeningGate> m_openingGate;
    std::shared_ptr<void> m_screenToShow;
    WorkspaceRefreshScope m_pendingRefreshScope = WorkspaceRefreshScope::workingTree;
    // Callers of the running load, told when it ends.
    QList<Done> m_refreshWaiters;
    Async::Generation m_conflictLoads;
};
