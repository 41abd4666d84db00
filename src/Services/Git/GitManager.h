#pragma once

#include "Models/GitHistory.h"
#include "Models/GitRecords.h"
#include "Models/Repository.h"
#include "Platform/Async.h"
#include "Services/Git/CommitService.h"
#include "Services/Git/MergeService.h"
#include "Services/Git/RevertService.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class BranchService;
class HistoryStore;
class RemoteService;
class RepositoryService;

// The application-wide entry to the git services. One instance in the program (`shared()`,
// which the program's AppEnvironment hands to its windows), living on the GUI thread and
// used from there; every operation returns a QFuture whose git work
// runs on the process pool.
//
// Each window has its own repository: call the forms that take `repositoryPath`. The
// forms without it act on `currentRepository`, the repository last opened or selected
// through the manager by *any* window, and exist for the few callers that mean exactly that.
class GitManager : public QObject
{
    Q_OBJECT

public:
    // The services it runs. Empty members take the defaults: a repository service on the
    // shared git runner, new branch and remote services, the shared merge and revert services.
    struct Dependencies
    {
        std::shared_ptr<RepositoryService> repository;
        std::shared_ptr<BranchService> branch;
        std::shared_ptr<RemoteService> remote;
        std::shared_ptr<MergeService> merge;
        std::shared_ptr<RevertService> revert;
    };

    static GitManager &shared();
    explicit GitManager(Dependencies services = {}, QObject *parent = nullptr);
    ~GitManager() override;

    // ---- Published state --------------------------------------------------------------
    const std::optional<Repository> &currentRepository() const { return m_currentRepository; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    void setCurrentRepository(const std::optional<Repository> &repository);
    void setIsLoading(bool loading);
    void setErrorMessage(const std::optional<QString> &message);

    const Dependencies &services() const { return m_services; }

    // ---- Repositories (need no current repository) --------------------------------------
    // Open, clone and init: `isLoading` while running; on success the record becomes the
    // current repository; on failure `errorMessage` takes the error's text and the future
    // fails with the same error. The continuation runs on the GUI thread, so these futures
    // finish only while its event loop runs.
    QFuture<Repository> openRepository(const QString &path);
    // Makes the record current and clears `errorMessage`.
    void selectRepository(const Repository &repository);
    // A freshly read record; touches no published field.
    QFuture<Repository> loadRepository(const QString &path);
    QFuture<Repository> cloneRepository(const QString &url, const QString &path,
                                        const Async::CancellationToken &cancellation = {});
    QFuture<Repository> initRepository(const QString &path);

    // ---- Operations on a given repository -----------------------------------------------
    QFuture<QList<Branch>> getBranches(const QString &repositoryPath);
    // Local branches by name, then remote-tracking ones by their whole names; fails when
    // git cannot list them (BranchService::listBranches).
    QFuture<QList<Branch>> listBranches(const QString &repositoryPath);
    QFuture<void> createBranch(const QString &name, const QString &repositoryPath);
    QFuture<void> createBranchFrom(const QString &name, const QString &startPoint, const QString &repositoryPath);
    QFuture<void> checkoutBranch(const QString &name, const QString &repositoryPath);
    QFuture<void> checkoutRemoteBranch(const QString &remoteBranch, const QString &repositoryPath);
    QFuture<void> deleteBranch(const QString &name, bool force, const QString &repositoryPath);
    QFuture<QList<Commit>> getCommits(int limit, const QString &repositoryPath);
    QFuture<GitHistorySnapshot> getHistory(std::optional<int> limit, GitHistoryScope scope,
                                           const QString &repositoryPath);
    // The compact form of the same history, for long lists; a long one's first page on the way.
    QFuture<std::shared_ptr<const HistoryStore>> loadHistory(std::optional<int> limit, GitHistoryScope scope,
                                                             const QString &repositoryPath,
                                                             CommitService::FirstPage firstPage = {});
    QFuture<QList<ChangedFile>> getChangedFiles(const QString &commitHash, const QString &repositoryPath);
    QFuture<FileDiff> getCommitDiff(const QString &commitHash, const ChangedFile &file, const QString &repositoryPath);
    QFuture<QList<FileChange>> getStatus(const QString &repositoryPath);
    QFuture<void> push(const std::optional<QString> &branch, const QString &remote, bool force,
                       const QString &repositoryPath);
    QFuture<void> pull(const QString &remote, const std::optional<QString> &branch, const QString &repositoryPath);
    QFuture<void> fetch(const std::optional<QString> &remote, const QString &repositoryPath);
    QFuture<MergeResult> merge(const QString &source, const QString &target, MergeStrategy strategy,
                               const QString &repositoryPath);
    QFuture<void> abortMerge(const QString &repositoryPath);
    QFuture<void> abortRebase(const QString &repositoryPath);
    QFuture<std::pair<bool, bool>> operationInProgress(const QString &repositoryPath);
    QFuture<RevertResult> revertCommit(const QString &hash, const QString &repositoryPath);

    // ---- The same on the current repository ---------------------------------------------
    // Without one they fail with noRepositoryOpen and run nothing; operationInProgress()
    // then answers (false, false).
    QFuture<QList<Branch>> getBranches();
    QFuture<void> createBranch(const QString &name);
    QFuture<void> checkoutBranch(const QString &name);
    QFuture<void> deleteBranch(const QString &name, bool force);
    QFuture<QList<Commit>> getCommits(int limit);
    QFuture<GitHistorySnapshot> getHistory(std::optional<int> limit, GitHistoryScope scope);
    QFuture<QList<ChangedFile>> getChangedFiles(const QString &commitHash);
    QFuture<FileDiff> getCommitDiff(const QString &commitHash, const ChangedFile &file);
    QFuture<QList<FileChange>> getStatus();
    QFuture<void> push(const std::optional<QString> &branch, const QString &remote, bool force);
    QFuture<void> pull(const QString &remote, const std::optional<QString> &branch);
    QFuture<void> fetch(const std::optional<QString> &remote);
    QFuture<MergeResult> merge(const QString &source, const QString &target, MergeStrategy strategy);
    QFuture<void> abortMerge();
    QFuture<void> abortRebase();
    QFuture<std::pair<bool, bool>> operationInProgress();
    QFuture<RevertResult> revertCommit(const QString &hash);

    // Branch names, working-tree status and the ten newest commits of `path`, or of the
    // current repository when no path is given.
    QFuture<RepoContext> getRepoContext(const std::optional<QString> &path = std::nullopt);
    // The synchronous work behind getRepoContext (any thread).
    RepoContext repoContext(const QString &repositoryPath) const;

signals:
    void currentRepositoryChanged();
    void isLoadingChanged();
    void errorMessageChanged();

private:
    QFuture<Repository> opening(QFuture<Repository> work);
    std::optional<QString> currentPath() const;

    std::optional<Repository> m_currentRepository;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    Dependencies m_services;
};
