#pragma once

#include <QString>

// Every key the program keeps in the user defaults, in one place so that no two stores can
// claim one key and none is typed twice. Keys are stored forms: never rename one.
namespace SettingsKeys {

// The configuration record (UserConfig as JSON).
inline const QString userConfig = QStringLiteral("userConfig");
// Opened repositories, most recent first (JSON array of Repository).
inline const QString recentRepositories = QStringLiteral("recentRepositories");
// Appearance raw value ("浅色", "深色", "跟随系统").
inline const QString appTheme = QStringLiteral("appTheme");
// Identifiers of the feature tips the user closed (list of texts).
inline const QString dismissedTips = QStringLiteral("dismissedTips");
// Whether the first-use walk-through was finished (bool).
inline const QString hasCompletedOnboarding = QStringLiteral("hasCompletedOnboarding");
// Shortcuts changed by the user (list of {id, key, modifiers} maps).
inline const QString customShortcuts = QStringLiteral("customShortcuts");
// The platform chosen per remote host: a map of lower-cased host to "github" or "gitlab".
inline const QString hostingPlatformOverrides = QStringLiteral("hostingPlatformOverrides");
// The last board of the cross-project workbench (RepositoryDashboardSnapshot as JSON bytes),
// shared by every window.
inline const QString repositoryDashboardSnapshot = QStringLiteral("repositoryDashboardSnapshot");
// The last to-do inbox (TodoInboxSnapshot as JSON bytes), shared by every window.
inline const QString todoInboxSnapshot = QStringLiteral("todoInboxSnapshot");
// When each to-do action was marked handled: a JSON object of action id to seconds since 2001.
inline const QString todoInboxDismissals = QStringLiteral("todoInboxDismissals");

// The chosen pull strategy's raw value; an unknown text reads as fast-forward only.
inline const QString pullStrategy = QStringLiteral("ravidiv.pullStrategy");
// Configured parent folders of new worktrees (JSON array of WorktreeParentEntry) and the
// active one's id.
inline const QString worktreeParentEntries = QStringLiteral("ravidiv.worktreeParentEntries");
inline const QString worktreeActiveParentEntry = QStringLiteral("ravidiv.worktreeActiveParentEntry");
// The older single-value worktree settings, read once to make the first entry list.
inline const QString worktreeParentPreset = QStringLiteral("ravidiv.worktreeParentPreset");
inline const QString worktreeParentDirectory = QStringLiteral("ravidiv.worktreeParentDirectory");

// Widths of the history table's columns in points (a number; 0 or less counts as unset).
inline const QString historyGraphWidth = QStringLiteral("history.column.graphWidth");
inline const QString historyDescriptionWidth = QStringLiteral("history.column.descriptionWidth");
inline const QString historyAuthorWidth = QStringLiteral("history.column.authorWidth");
inline const QString historyDateWidth = QStringLiteral("history.column.dateWidth");
inline const QString historyHashWidth = QStringLiteral("history.column.hashWidth");

} // namespace SettingsKeys
