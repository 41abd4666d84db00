#pragma once

#include "Models/GitHistory.h"
#include "Models/GitRecords.h"
#include "Services/Git/GitError.h"
#include "Services/Git/HistoryStore.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// A long history's first rows, handed over (on the loading thread, with their references)
// as soon as git has written them, so a screen can show them while the rest is read. Only a
// history longer than `rows` gives one.
struct HistoryFirstPage
{
    int rows = 2000;
    std::function<void(std::shared_ptr<const HistoryStore>)> ready;
};

// The git service behind the history: the log with its reference decorations, a commit's
// changed files and the diff of one of them, and a plain working-tree status.
// It keeps no state; every call names its repository. The synchronous members block the
// calling thread (Async::processPool(), never the GUI thread); the ...Async members run
// them there. Failures: GitError::gitCommandFailed, Process::ProcessLaunchError.
class CommitService
{
public:
    struct GitOutput
    {
        QString output; // standard output (lossy UTF-8), untrimmed
        int exitStatus = 0;
    };

    // ---- Runner ---------------------------------------------------------------------------
    // Git through GitCommandRunner with the read-only profile and literal pathspecs. A status
    // other than 0 (unless any is accepted) throws gitCommandFailed with git's standard output
    // and error together, trimmed, or the arguments joined by blanks when git printed nothing
    // (redacted either way).
    static GitOutput runGit(const QStringList &arguments, const QString &repositoryPath, bool acceptAnyStatus = false);

    // ---- History --------------------------------------------------------------------------
    static QStringList logArguments(std::optional<int> limit, GitHistoryScope scope);
    // The compact history the history screen keeps: parsed while git writes, references
    // listed at the same time. `limit` below 1 counts as 1; no limit loads everything.
    using FirstPage = HistoryFirstPage;
    static HistoryStore loadHistory(const QString &repositoryPath, std::optional<int> limit, GitHistoryScope scope,
                                    const FirstPage &firstPage = {});
    static QFuture<std::shared_ptr<const HistoryStore>> loadHistoryAsync(const QString &repositoryPath,
                                                                         std::optional<int> limit,
                                                                         GitHistoryScope scope,
                                                                         FirstPage firstPage = {});
    // The same as plain records (every Commit built).
    static GitHistorySnapshot getHistory(const QString &repositoryPath, std::optional<int> limit,
                                         GitHistoryScope scope);
    static QFuture<GitHistorySnapshot> getHistoryAsync(const QString &repositoryPath, std::optional<int> limit,
                                                       GitHistoryScope scope);
    static QList<Commit> getCommits(const QString &repositoryPath, int limit);
    static QFuture<QList<Commit>> getCommitsAsync(const QString &repositoryPath, int limit);

    // References keyed by the full hash they point at (annotated tags peeled), each list
    // current first, then head, local, remote, tag, then by name in natural order.
    static QHash<QString, QList<GitReference>> loadReferenceMap(const QString &repositoryPath);
    static QHash<QString, QList<GitReference>> parseReferenceMap(const QString &showRefOutput,
                                                                 const std::optional<QString> &currentBranch);

    // ---- Commit changes -------------------------------------------------------------------
    static std::optional<QString> firstParentHash(const QString &commitHash, const QString &repositoryPath);
    static QStringList diffArguments(const std::optional<QString> &firstParent, const QString &commitHash,
                                     const QStringList &options);
    static QList<ChangedFile> getChangedFiles(const QString &commitHash, const QString &repositoryPath);
    static QFuture<QList<ChangedFile>> getChangedFilesAsync(const QString &commitHash, const QString &repositoryPath);
    static FileDiff getCommitDiff(const QString &commitHash, const ChangedFile &file, const QString &repositoryPath);
    static QFuture<FileDiff> getCommitDiffAsync(const QString &commitHash, const ChangedFile &file,
                                                const QString &repositoryPath);
    // "status --porcelain"; a failing status is an empty list, not an error.
    static QList<FileChange> getWorkingTreeStatus(const QString &repositoryPath);
    static QFuture<QList<FileChange>> getWorkingTreeStatusAsync(const QString &repositoryPath);

    // ---- Parsers (pure, any thread) -------------------------------------------------------
    static QList<ChangedFile> parseNameStatusAndNumstat(QByteArrayView nameStatus, QByteArrayView numstat);
    static FileDiff parseUnifiedDiff(QByteArrayView text, const QString &path, FileStatus status);
    static QList<FileChange> parsePorcelainStatus(QByteArrayView output);

private:
    static QByteArray runGitBytes(const QStringList &arguments, const QString &repositoryPath);
};
