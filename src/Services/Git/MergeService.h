#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

enum class MergeStrategy { mergeCommit, rebase, fastForwardOnly, squash };

struct MergeResult
{
    bool success = false;
    bool hasConflicts = false;
    QStringList conflictFiles;
    std::optional<QString> mergeCommitHash;
    QString message;

    bool operator==(const MergeResult &) const = default;
};

// One conflict block of a file holding conflict markers. Line numbers are 1-based; a
// side without lines has an end one below its start.
struct ConflictHunk
{
    QString filePath;
    int oursStart = 0;
    int oursEnd = 0;
    int theirsStart = 0;
    int theirsEnd = 0;
    QString oursContent;
    QString theirsContent;
    std::optional<QString> oursAuthor;
    std::optional<QString> theirsAuthor;
    std::optional<QString> oursCommitHash;
    std::optional<QString> theirsCommitHash;

    bool operator==(const ConflictHunk &) const = default;
};

// Merges, rebases and resolves conflicts in the repository it is given. Stateless; the
// synchronous members block (run them off the GUI thread, or use the *Async forms).
class MergeService : public std::enable_shared_from_this<MergeService>
{
public:
    static const std::shared_ptr<MergeService> &shared();
    virtual ~MergeService() = default;

    // Refuses a working tree with changes before anything else runs, switches to
    // `target` and brings `source` in by the strategy (rebase: `source` onto `target`).
    virtual MergeResult merge(const QString &source, const QString &target, MergeStrategy strategy,
                              const QString &repositoryPath);
    virtual MergeResult rebase(const QString &branch, const QString &onto, const QString &repositoryPath);
    virtual void abortMerge(const QString &repositoryPath);
    virtual void abortRebase(const QString &repositoryPath);
    // From the marker files of the repository's git directory; never fails.
    virtual std::pair<bool, bool> operationInProgress(const QString &repositoryPath);
    virtual QStringList conflictFiles(const QString &repositoryPath);
    virtual QList<ConflictHunk> parseConflictHunks(const QString &filePath, const QString &repositoryPath);
    // Each takes one side byte for byte; refused for a path git does not list as unmerged.
    virtual void resolveWithOurs(const QString &filePath, const QString &repositoryPath);
    virtual void resolveWithTheirs(const QString &filePath, const QString &repositoryPath);
    // Commits the staged resolution and gives the new HEAD's full hash.
    virtual QString continueMerge(const QString &repositoryPath);

    // Hunks of text as read from a conflicted file (pure; the file name is only copied).
    static QList<ConflictHunk> parseConflictText(const QString &text, const QString &filePath);

    // Off-thread forms for the GUI; each runs the member above on the process pool.
    QFuture<MergeResult> mergeAsync(const QString &source, const QString &target, MergeStrategy strategy,
                                    const QString &repositoryPath);
    QFuture<MergeResult> rebaseAsync(const QString &branch, const QString &onto, const QString &repositoryPath);
    QFuture<void> abortMergeAsync(const QString &repositoryPath);
    QFuture<void> abortRebaseAsync(const QString &repositoryPath);
    QFuture<std::pair<bool, bool>> operationInProgressAsync(const QString &repositoryPath);
    QFuture<QStringList> conflictFilesAsync(const QString &repositoryPath);
    QFuture<QList<ConflictHunk>> parseConflictHunksAsync(const QString &filePath, const QString &repositoryPath);
    QFuture<void> resolveWithOursAsync(const QString &filePath, const QString &repositoryPath);
    QFuture<void> resolveWithTheirsAsync(const QString &filePath, const QString &repositoryPath);
    QFuture<QString> continueMergeAsync(const QString &repositoryPath);

    // Shared with the revert service: throws when `git status --porcelain` prints anything.
    static void requireCleanWorkingTree(const QString &repositoryPath);
};
