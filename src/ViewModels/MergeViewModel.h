#pragma once

#include "Platform/Async.h"
#include "Platform/LatestRequest.h"
#include "Services/Git/MergeService.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Drives a merge of one branch into another with a chosen strategy and the resolution of
// the conflicts it leaves. Every git step goes through the merge service, off the GUI
// thread; each operation's future ends once its outcome is published.
class MergeViewModel : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Default: MergeService::shared().
        std::shared_ptr<MergeService> mergeService;
    };

    explicit MergeViewModel(Dependencies dependencies = {}, QObject *parent = nullptr);
    ~MergeViewModel() override;

    QString sourceBranch() const { return m_sourceBranch; }
    void setSourceBranch(const QString &value);
    QString targetBranch() const { return m_targetBranch; }
    void setTargetBranch(const QString &value);
    MergeStrategy selectedStrategy() const { return m_selectedStrategy; }
    void setSelectedStrategy(MergeStrategy value);
    bool isMerging() const { return m_isMerging; }
    std::optional<MergeResult> mergeResult() const { return m_mergeResult; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const std::optional<QString> &value);
    QStringList conflictFiles() const { return m_conflictFiles; }
    QList<ConflictHunk> conflictHunks() const { return m_conflictHunks; }
    bool canMerge() const { return m_canMerge; }
    bool isProtectedBranch() const { return m_isProtectedBranch; }

    std::optional<QString> repositoryPath;
    std::optional<quint64> repositoryID;
    std::optional<quint64> teamID;

    void updateCanMerge();
    QFuture<void> merge();
    QFuture<void> abortMerge();
    QFuture<void> resolveWithOurs(const QString &file);
    QFuture<void> resolveWithTheirs(const QString &file);
    QFuture<void> continueMerge();
    // Blocks of the current conflict files; a file that cannot be read or parsed is skipped.
    QFuture<void> loadConflictHunks();
    // The paths git still reports as unmerged; a failure keeps the list.
    QFuture<void> refreshConflictFiles();

signals:
    void sourceBranchChanged();
    void targetBranchChanged();
    void selectedStrategyChanged();
    void isMergingChanged();
    void mergeResultChanged();
    void errorMessageChanged();
    void conflictFilesChanged();
    void conflictHunksChanged();
    void canMergeChanged();
    void isProtectedBranchChanged();

private:
    void setIsMerging(bool value);
    void setMergeResult(const std::optional<MergeResult> &value);
    void setConflictFiles(const QStringList &value);
    void setConflictHunks(const QList<ConflictHunk> &value);
    void setCanMerge(bool value);
    void setIsProtectedBranch(bool value);
    bool hasRepository() const;
    // Current while the repository is still the one it was asked for.
    RequestTicket sameRepositoryTicket() const;
    QFuture<void> resolve(const QString &file, bool ours);

    Dependencies m_dependencies;
    QString m_sourceBranch;
    QString m_targetBranch;
    MergeStrategy m_selectedStrategy = MergeStrategy::mergeCommit;
    bool m_isMerging = false;
    std::optional<MergeResult> m_mergeResult;
    std::optional<QString> m_errorMessage;
    QStringList m_conflictFiles;
    QList<ConflictHunk> m_conflictHunks;
    bool m_canMerge = false;
    bool m_isProtectedBranch = false;
    Async::Generation m_merges;
    Async::Generation m_hunkLoads;
    Async::Generation m_fileLoads;
};
