/*
 * Maps the pull-strategy, operation, branch-switch, worktree-preset and Git Flow enumerations to
 * their stored raw strings and to the Chinese titles and details the screens show. Each switch
 * returns an empty string for a value outside its enumerators. Worktree placement is resolved from
 * a preset, a repository path and an optional custom folder. WorktreeParentEntry wraps one preset
 * with its custom path, forwards to those free functions, and moves lists through JSON, where
 * decoding keeps the readable elements and skips the rest.
 */
#include "Models/WorkspaceOperations.h"

#include "Models/FilePaths.h"
#include "Models/JsonCoding.h"

#include <QDir>
#include <QJsonObject>

QString rawValue(GitPullStrategy strategy)
{
    switch (strategy) {
    case GitPullStrategy::fastForwardOnly: return QStringLiteral("fastForwardOnly");
    case GitPullStrategy::rebase: return QStringLiteral("rebase");
    case GitPullStrategy::merge: return QStringLiteral("merge");
    }
    return {};
}

QString title(GitPullStrategy strategy)
{
    switch (strategy) {
    case GitPullStrategy::fastForwardOnly: return QStringLiteral("仅快进");
    case GitPullStrategy::rebase: return QStringLiteral("变基");
    case GitPullStrategy::merge: return QStringLiteral("合并");
    }
    return {};
}

QString detail(GitPullStrategy strategy)
{
    switch (strategy) {
    case GitPullStrategy::fastForwardOnly: return QStringLiteral("历史不分叉；无法快进时停止，不自动改写提交。");
    case GitPullStrategy::rebase: return QStringLiteral("把本地提交重放到远端之后，历史更线性。");
    case GitPullStrategy::merge: return QStringLiteral("保留双方历史，必要时创建合并提交。");
    }
    return {};
}

QString systemImage(GitPullStrategy strategy)
{
    switch (strategy) {
    case GitPullStrategy::fastForwardOnly: return QStringLiteral("arrow.right");
    case GitPullStrategy::rebase: return QStringLiteral("arrow.triangle.swap");
    case GitPullStrategy::merge: return QStringLiteral("arrow.triangle.merge");
    }
    return {};
}

QString rawValue(GitOperationKind kind)
{
    switch (kind) {
    case GitOperationKind::merge: return QStringLiteral("merge");
    case GitOperationKind::rebase: return QStringLiteral("rebase");
    case GitOperationKind::cherryPick: return QStringLiteral("cherryPick");
    case GitOperationKind::revert: return QStringLiteral("revert");
    }
    return {};
}

QString title(GitOperationKind kind)
{
    switch (kind) {
    case GitOperationKind::merge: return QStringLiteral("合并");
    case GitOperationKind::rebase: return QStringLiteral("变基");
    case GitOperationKind::cherryPick: return QStringLiteral("拣选");
    case GitOperationKind::revert: return QStringLiteral("还原");
    }
    return {};
}

// Answers false only for merge; rebase, cherry-pick and revert all return true.
bool supportsSkip(GitOperationKind kind)
{
    return kind != GitOperationKind::merge;
}

QString rawValue(BranchSwitchMode mode)
{
    switch (mode) {
    case BranchSwitchMode::direct: return QStringLiteral("direct");
    case BranchSwitchMode::stashAndSwitch: return QStringLiteral("stashAndSwitch");
    }
    return {};
}

QString rawValue(WorktreeParentPreset preset)
{
    switch (preset) {
    case WorktreeParentPreset::sibling: return QStringLiteral("sibling");
    case WorktreeParentPreset::codex: return QStringLiteral("codex");
    case WorktreeParentPreset::claudeCode: return QStringLiteral("claudeCode");
    case WorktreeParentPreset::custom: return QStringLiteral("custom");
    }
    return {};
}

QString title(WorktreeParentPreset preset)
{
    switch (preset) {
    case WorktreeParentPreset::sibling: return QStringLiteral("项目同级");
    case WorktreeParentPreset::codex: return QStringLiteral("Codex");
    case WorktreeParentPreset::claudeCode: return QStringLiteral("Claude Code");
    case WorktreeParentPreset::custom: return QStringLiteral("自定义");
    }
    return {};
}

QString detail(WorktreeParentPreset preset)
{
    switch (preset) {
    case WorktreeParentPreset::sibling: return QStringLiteral("仓库父目录下的 Worktrees 文件夹");
    case WorktreeParentPreset::codex: return QStringLiteral("~/.codex/worktrees/<仓库>");
    case WorktreeParentPreset::claudeCode: return QStringLiteral("仓库内 .claude/worktrees");
    case WorktreeParentPreset::custom: return QStringLiteral("使用你选择的目录");
    }
    return {};
}

// With repository /src/app and home /home/u, sibling gives /src/Worktrees, codex
// /home/u/.codex/worktrees/app, claudeCode /src/app/.claude/worktrees, and custom its own
// standardized path.
QString resolvedParentDirectory(WorktreeParentPreset preset, const QString &repositoryPath, const QString &customPath,
                                const QString &homeDirectory)
{
    using namespace FilePaths;
    // Standardized once up front, so every branch below builds on the same repository path.
    const QString repository = standardized(repositoryPath);
    switch (preset) {
    case WorktreeParentPreset::custom:
        if (!customPath.isEmpty())
            return standardized(customPath);
        // A custom preset with no path falls back to the sibling placement instead of yielding an
        // empty folder.
        [[fallthrough]];
    case WorktreeParentPreset::sibling:
        return appending(deletingLastPathComponent(repository), QStringLiteral("Worktrees"));
    case WorktreeParentPreset::codex: {
        // Only this branch standardizes its result, because the home it starts from was not
        // standardized.
        const QString home = homeDirectory.isEmpty() ? QDir::homePath() : homeDirectory;
        return standardized(
            appending(appending(home, QStringLiteral(".codex/worktrees")), lastPathComponent(repository)));
    }
    case WorktreeParentPreset::claudeCode: return appending(repository, QStringLiteral(".claude/worktrees"));
    }
    // Reached only for a value outside the enumerators; the standardized repository itself is
    // returned.
    return repository;
}

// A non-custom preset always drops the path, and a custom one given an empty path keeps it empty,
// which later resolves to the sibling folder.
WorktreeParentEntry::WorktreeParentEntry(WorktreeParentPreset preset, const QString &customPath)
    : preset(preset)
    , customPath(preset == WorktreeParentPreset::custom && !customPath.isEmpty() ? FilePaths::standardized(customPath)
                                                                                 : QString())
{
}

// Because the constructor standardizes the path, custom entries built from spellings that
// standardize alike get one id.
QString WorktreeParentEntry::id() const
{
    if (preset == WorktreeParentPreset::custom)
        return QStringLiteral("custom:") + customPath;
    return rawValue(preset);
}

QString WorktreeParentEntry::title() const
{
    // A custom entry is titled by its folder's last path component, so /work/trees shows as trees.
    if (preset == WorktreeParentPreset::custom)
        return FilePaths::lastPathComponent(customPath);
    return ::title(preset);
}

QString WorktreeParentEntry::detail() const
{
    if (preset == WorktreeParentPreset::custom)
        return customPath;
    return ::detail(preset);
}

QString WorktreeParentEntry::resolvedParentDirectory(const QString &repositoryPath, const QString &homeDirectory) const
{
    return ::resolvedParentDirectory(preset, repositoryPath, customPath, homeDirectory);
}

// Sibling always comes first and appears once. A legacy codex or claudeCode preset adds itself
// second. A legacy custom preset adds its folder only when that folder is non-empty. Anything
// else, sibling included, leaves the single sibling entry.
QList<WorktreeParentEntry> WorktreeParentEntry::initialEntries(const std::optional<QString> &legacyPreset,
                                                               const std::optional<QString> &legacyDirectory)
{
    QList<WorktreeParentEntry> entries{WorktreeParentEntry(WorktreeParentPreset::sibling)};
    const std::optional<WorktreeParentPreset> preset =
        fromRawValue<WorktreeParentPreset>(legacyPreset.value_or(QString()));
    if (preset == WorktreeParentPreset::codex || preset == WorktreeParentPreset::claudeCode)
        entries.append(WorktreeParentEntry(*preset));
    else if (preset == WorktreeParentPreset::custom && legacyDirectory && !legacyDirectory->isEmpty())
        entries.append(WorktreeParentEntry(WorktreeParentPreset::custom, *legacyDirectory));
    return entries;
}

QJsonObject WorktreeParentEntry::toJson() const
{
    // customPath is written for every preset, empty for the non-custom ones.
    return QJsonObject{{QStringLiteral("preset"), rawValue(preset)}, {QStringLiteral("customPath"), customPath}};
}

WorktreeParentEntry WorktreeParentEntry::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // Fields are assigned directly, bypassing the constructor, so a stored path survives even on a
    // non-custom entry.
    WorktreeParentEntry entry;
    entry.preset = in["preset"].enumeration<WorktreeParentPreset>();
    entry.customPath = in["customPath"].string();
    return entry;
}

QByteArray WorktreeParentEntry::encodeList(const QList<WorktreeParentEntry> &entries)
{
    // Each entry is mapped through toJson into one array; read is the matching element decoder
    // used by decodeList.
    return JsonCoding::compact(JsonCoding::array(entries, &WorktreeParentEntry::toJson));
}

std::optional<QList<WorktreeParentEntry>> WorktreeParentEntry::decodeList(const QByteArray &data, int *skipped)
{
    // One unreadable element (a newer preset, a damaged value) must not cost the others.
    return JsonCoding::decodeLenientList(data, read, skipped);
}

QString rawValue(GitFlowBranchKind kind)
{
    switch (kind) {
    case GitFlowBranchKind::feature: return QStringLiteral("feature");
    case GitFlowBranchKind::release: return QStringLiteral("release");
    case GitFlowBranchKind::hotfix: return QStringLiteral("hotfix");
    }
    return {};
}

QString title(GitFlowBranchKind kind)
{
    switch (kind) {
    case GitFlowBranchKind::feature: return QStringLiteral("功能");
    case GitFlowBranchKind::release: return QStringLiteral("发布");
    case GitFlowBranchKind::hotfix: return QStringLiteral("热修复");
    }
    return {};
}

QString prefix(GitFlowBranchKind kind, const GitFlowConfiguration &configuration)
{
    // With the default configuration, feature yields feature/, release yields release/ and hotfix
    // yields hotfix/.
    switch (kind) {
    case GitFlowBranchKind::feature: return configuration.featurePrefix;
    case GitFlowBranchKind::release: return configuration.releasePrefix;
    case GitFlowBranchKind::hotfix: return configuration.hotfixPrefix;
    }
    return {};
}

const GitFlowState &GitFlowState::empty()
{
    // Built once on first use, even under concurrent first calls, and shared by reference: it has
    // no configuration, so it is not initialized, and it has no active branches.
    static const GitFlowState state;
    return state;
}
