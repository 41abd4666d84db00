#pragma once

#include "Models/EnumCoding.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class JsonValueReader;

// How a pull integrates the remote branch. Stored as its raw value.
enum class GitPullStrategy { fastForwardOnly, rebase, merge };

QString rawValue(GitPullStrategy strategy);
QString title(GitPullStrategy strategy);
QString detail(GitPullStrategy strategy);
QString systemImage(GitPullStrategy strategy);
template<> inline QList<GitPullStrategy> allCases<GitPullStrategy>()
{
    return {GitPullStrategy::fastForwardOnly, GitPullStrategy::rebase, GitPullStrategy::merge};
}

enum class GitOperationKind { merge, rebase, cherryPick, revert };

QString rawValue(GitOperationKind kind);
QString title(GitOperationKind kind);
bool supportsSkip(GitOperationKind kind);
template<> inline QList<GitOperationKind> allCases<GitOperationKind>()
{
    return {GitOperationKind::merge, GitOperationKind::rebase, GitOperationKind::cherryPick, GitOperationKind::revert};
}

// The merge, rebase, cherry-pick or revert left in progress.
struct GitOperationStatus
{
    GitOperationKind kind = GitOperationKind::merge;
    QList<QString> conflictPaths{};
    std::optional<QString> progress{};

    bool hasConflicts() const { return !conflictPaths.isEmpty(); }

    bool operator==(const GitOperationStatus &) const = default;
};

// One conflicted file prepared for the resolver.
struct GitConflictContent
{
    QString path{};
    QString current{};
    QString incoming{};
    QString result{};
    bool currentExists = false;
    bool incomingExists = false;
    // False when that side, or the working-tree file, is binary or not UTF-8: its text above
    // is then empty, and only a whole side can resolve the file.
    bool currentIsText = true;
    bool incomingIsText = true;
    bool resultIsText = true;

    bool isEditableAsText() const { return currentIsText && incomingIsText && resultIsText; }

    bool operator==(const GitConflictContent &) const = default;
};

enum class BranchSwitchMode { direct, stashAndSwitch };

QString rawValue(BranchSwitchMode mode);
template<> inline QList<BranchSwitchMode> allCases<BranchSwitchMode>()
{
    return {BranchSwitchMode::direct, BranchSwitchMode::stashAndSwitch};
}

// What a planned branch switch would run into.
struct BranchSwitchPreflight
{
    QString targetBranch{};
    QList<QString> dirtyPaths{};
    std::optional<QString> occupiedWorktreePath{};
    std::optional<QString> sourceRemoteBranch{};

    bool isRemoteCheckout() const { return sourceRemoteBranch.has_value(); }

    bool operator==(const BranchSwitchPreflight &) const = default;
};

// Where new worktrees of a repository are placed.
enum class WorktreeParentPreset { sibling, codex, claudeCode, custom };

QString rawValue(WorktreeParentPreset preset);
QString title(WorktreeParentPreset preset);
QString detail(WorktreeParentPreset preset);
template<> inline QList<WorktreeParentPreset> allCases<WorktreeParentPreset>()
{
    return {WorktreeParentPreset::sibling, WorktreeParentPreset::codex, WorktreeParentPreset::claudeCode,
            WorktreeParentPreset::custom};
}

// The absolute parent folder for new worktrees. Nothing is created or tested on disk.
// An empty home directory means the current user's.
QString resolvedParentDirectory(WorktreeParentPreset preset, const QString &repositoryPath, const QString &customPath,
                                const QString &homeDirectory = QString());

// One configured parent folder for new worktrees.
struct WorktreeParentEntry
{
    WorktreeParentPreset preset = WorktreeParentPreset::sibling;
    // The folder of a custom entry (absolute, dot segments removed); empty for the others.
    QString customPath{};

    WorktreeParentEntry() = default;
    // Keeps the path only for a custom entry, standardized.
    explicit WorktreeParentEntry(WorktreeParentPreset preset, const QString &customPath = QString());

    // The preset's raw value, or "custom:" and the path; equal custom paths share one identity.
    QString id() const;
    QString title() const;
    QString detail() const;
    QString resolvedParentDirectory(const QString &repositoryPath, const QString &homeDirectory = QString()) const;

    // The first list, made from the older single-value settings; always starts with sibling.
    static QList<WorktreeParentEntry> initialEntries(const std::optional<QString> &legacyPreset,
                                                     const std::optional<QString> &legacyDirectory);

    // Stored form: a compact JSON array of {"preset", "customPath"} objects.
    QJsonObject toJson() const;
    // The path is taken as stored, without standardizing it.
    static WorktreeParentEntry read(const JsonValueReader &value);
    static QByteArray encodeList(const QList<WorktreeParentEntry> &entries);
    // Nothing when the text is not a JSON array. Unreadable elements are skipped (counted in
    // `skipped`) and the others kept; the path is taken as stored, without standardizing it.
    static std::optional<QList<WorktreeParentEntry>> decodeList(const QByteArray &data, int *skipped = nullptr);

    bool operator==(const WorktreeParentEntry &) const = default;
};

// Branch names and prefixes of the Git Flow model, from the repository's local configuration.
struct GitFlowConfiguration
{
    QString productionBranch = QStringLiteral("main");
    QString developmentBranch = QStringLiteral("develop");
    QString featurePrefix = QStringLiteral("feature/");
    QString releasePrefix = QStringLiteral("release/");
    QString hotfixPrefix = QStringLiteral("hotfix/");

    bool operator==(const GitFlowConfiguration &) const = default;
};

enum class GitFlowBranchKind { feature, release, hotfix };

QString rawValue(GitFlowBranchKind kind);
QString title(GitFlowBranchKind kind);
QString prefix(GitFlowBranchKind kind, const GitFlowConfiguration &configuration);
template<> inline QList<GitFlowBranchKind> allCases<GitFlowBranchKind>()
{
    return {GitFlowBranchKind::feature, GitFlowBranchKind::release, GitFlowBranchKind::hotfix};
}

struct GitFlowState
{
    std::optional<GitFlowConfiguration> configuration{};
    QList<QString> activeBranches{};

    bool isInitialized() const { return configuration.has_value(); }
    static const GitFlowState &empty();

    bool operator==(const GitFlowState &) const = default;
};

struct GitSubmoduleInfo
{
    QString path{};
    QString name{};
    QString url{};
    QString commitHash{};
    bool isInitialized = false;
    bool hasDifferentCommit = false;
    bool hasMergeConflict = false;

    QString id() const { return path; }

    bool operator==(const GitSubmoduleInfo &) const = default;
};
