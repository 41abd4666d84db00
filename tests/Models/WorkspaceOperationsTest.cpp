/*
 * Tests workspace settings and git operation helpers: exact raw values and texts for pull
 * strategies, which operation kinds allow skipping, simple status predicates, git-flow prefixes,
 * and worktree parent entries. An entry pairs a preset with an optional custom path that is
 * standardized on creation. It resolves to a parent folder for a repository, can be built from two
 * older settings values, and is stored as a JSON array whose damaged elements are skipped and
 * counted.
 */
#include "Models/WorkspaceOperations.h"
#include "Utilities/SettingsKeys.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

TEST(GitPullStrategyTest, RawValuesAndTexts)
{
    EXPECT_EQ(fromRawValue<GitPullStrategy>("merge"), GitPullStrategy::merge);
    EXPECT_EQ(fromRawValue<GitPullStrategy>("fastForwardOnly"), GitPullStrategy::fastForwardOnly);
    // Hyphenated or capitalised spellings and empty text are rejected.
    for (const char *text : {"Merge", "ff-only", ""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(fromRawValue<GitPullStrategy>(text), std::nullopt);
    }
    EXPECT_EQ(title(GitPullStrategy::fastForwardOnly), "仅快进");
    EXPECT_EQ(systemImage(GitPullStrategy::rebase), "arrow.triangle.swap");
    EXPECT_EQ(SettingsKeys::pullStrategy, "ravidiv.pullStrategy");
}

TEST(GitOperationTest, SkipAndConflicts)
{
    // Every kind except merge supports skipping.
    for (GitOperationKind kind : allCases<GitOperationKind>()) {
        SCOPED_TRACE(rawValue(kind).toStdString());
        EXPECT_EQ(supportsSkip(kind), kind != GitOperationKind::merge);
    }
    EXPECT_EQ(fromRawValue<GitOperationKind>("cherryPick"), GitOperationKind::cherryPick);
    // A rebase with progress text but no conflict paths reports no conflicts; only a non-empty
    // path list counts.
    EXPECT_FALSE(
        (GitOperationStatus{.kind = GitOperationKind::rebase, .progress = QString("第 1 / 2 步")}.hasConflicts()));
    EXPECT_TRUE((GitOperationStatus{.conflictPaths = {"a"}}.hasConflicts()));
    EXPECT_TRUE((BranchSwitchPreflight{.sourceRemoteBranch = QString("origin/x")}.isRemoteCheckout()));
    EXPECT_FALSE(GitFlowState::empty().isInitialized());
    // A default configuration gives feature/ for features; changing hotfixPrefix affects only
    // hotfix.
    GitFlowConfiguration configuration;
    configuration.hotfixPrefix = "fix/";
    EXPECT_EQ(prefix(GitFlowBranchKind::feature, configuration), "feature/");
    EXPECT_EQ(prefix(GitFlowBranchKind::hotfix, configuration), "fix/");
}

TEST(WorktreeParentEntryTest, CreationKeepsPathOnlyForCustom)
{
    // A preset entry drops any path passed to it, so entries of the same preset share one id.
    const WorktreeParentEntry codex(WorktreeParentPreset::codex, "/tmp/x");
    EXPECT_TRUE(codex.customPath.isEmpty());
    EXPECT_EQ(codex.id(), "codex");
    EXPECT_EQ(codex.title(), "Codex");
    EXPECT_EQ(codex.detail(), "~/.codex/worktrees/<仓库>");

    // The custom path is standardized: .. is resolved and the trailing slash dropped, so
    // /a/b/../c/ becomes /a/c. The id and the title, which is the last component, both use that
    // form.
    const WorktreeParentEntry custom(WorktreeParentPreset::custom, "/a/b/../c/");
    EXPECT_EQ(custom.customPath, "/a/c");
    EXPECT_EQ(custom.id(), "custom:/a/c");
    EXPECT_EQ(custom.title(), "c");
    EXPECT_EQ(custom.detail(), "/a/c");
    // Equivalent spellings give equal ids.
    EXPECT_EQ(WorktreeParentEntry(WorktreeParentPreset::custom, "/a/c").id(), custom.id());
}

TEST(WorktreeParentEntryTest, ResolvedFoldersForASampleRepository)
{
    struct Case
    {
        const char *name;
        WorktreeParentPreset preset;
        QString customPath;
        QString expected;
    };
    // For repository /Users/u/src/app and home /Users/u: sibling puts Worktrees next to the
    // repository, claudeCode nests .claude/worktrees inside it, and codex uses the home folder
    // plus the repository's folder name. An empty custom path falls back to sibling.
    const Case cases[] = {
        {"sibling", WorktreeParentPreset::sibling, "", "/Users/u/src/Worktrees"},
        {"claude code", WorktreeParentPreset::claudeCode, "", "/Users/u/src/app/.claude/worktrees"},
        {"codex", WorktreeParentPreset::codex, "", "/Users/u/.codex/worktrees/app"},
        {"custom empty falls back to sibling", WorktreeParentPreset::custom, "", "/Users/u/src/Worktrees"},
        {"custom standardized", WorktreeParentPreset::custom, "/w/./x/../trees/", "/w/trees"},
        {"custom ignored for presets", WorktreeParentPreset::sibling, "/elsewhere", "/Users/u/src/Worktrees"},
    };
    // Three spellings of one repository path must resolve the same, so the repository path is
    // standardized too.
    for (const QString &repository :
         {QString("/Users/u/src/app"), QString("/Users/u/src/./app/"), QString("/Users/u/src/x/../app")}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(repository.toStdString() + " " + c.name);
            EXPECT_EQ(resolvedParentDirectory(c.preset, repository, c.customPath, "/Users/u"), c.expected);
        }
    }
    const WorktreeParentEntry entry(WorktreeParentPreset::codex);
    // Without a home argument the entry uses the user's real home folder.
    EXPECT_EQ(entry.resolvedParentDirectory("/r/app"), QDir::homePath() + "/.codex/worktrees/app");
}

TEST(WorktreeParentEntryTest, InitialEntriesFromOlderSettings)
{
    struct Case
    {
        const char *name;
        std::optional<QString> preset;
        std::optional<QString> directory;
        QStringList expectedIds;
    };
    // Every result starts with sibling, and a known other preset is added after it. Custom is
    // added only with a non-empty directory, in standardized form, so /x/y/.. becomes /x. An
    // unknown or differently cased preset, or a directory without a preset, adds nothing.
    const Case cases[] = {
        {"custom without directory", QString("custom"), QString(""), {"sibling"}},
        {"directory without preset", std::nullopt, QString("/x"), {"sibling"}},
        {"claude code ignores the directory", QString("claudeCode"), QString("/x"), {"sibling", "claudeCode"}},
        {"codex", QString("codex"), std::nullopt, {"sibling", "codex"}},
        {"custom with directory", QString("custom"), QString("/x/y/.."), {"sibling", "custom:/x"}},
        {"sibling", QString("sibling"), QString("/x"), {"sibling"}},
        {"unknown", QString("Codex"), std::nullopt, {"sibling"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList ids;
        for (const WorktreeParentEntry &entry : WorktreeParentEntry::initialEntries(c.preset, c.directory))
            ids << entry.id();
        EXPECT_EQ(ids, c.expectedIds);
    }
}

TEST(WorktreeParentEntryTest, StoredListRoundTripsAndSkipsDamagedEntries)
{
    const QList<WorktreeParentEntry> entries{WorktreeParentEntry(WorktreeParentPreset::sibling),
                                             WorktreeParentEntry(WorktreeParentPreset::custom, "/w/trees")};
    const QByteArray text = WorktreeParentEntry::encodeList(entries);
    const QJsonArray array = QJsonDocument::fromJson(text).array();
    ASSERT_EQ(array.size(), 2);
    // Preset entries still write customPath, as an empty string.
    EXPECT_EQ(array[0].toObject(), QJsonObject({{"preset", "sibling"}, {"customPath", ""}}));
    EXPECT_EQ(array[1].toObject(), QJsonObject({{"preset", "custom"}, {"customPath", "/w/trees"}}));
    EXPECT_EQ(WorktreeParentEntry::decodeList(text), entries);

    // Read as stored, without standardizing again.
    const auto stored = WorktreeParentEntry::decodeList(R"([{"preset":"custom","customPath":"/a/../b"}])");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->value(0).customPath, "/a/../b");

    // An unreadable element is skipped and counted; the readable ones are kept in order.
    struct Damaged
    {
        const char *text;
        QStringList keptIds;
        int skipped;
    };
    // An element fails on a wrong-cased or unknown preset, a missing customPath, a non-string
    // preset or a non-object value, and each failure adds one to the skip count.
    const QList<Damaged> damagedElements{
        {R"([{"preset":"sibling","customPath":""},{"preset":"Sibling","customPath":""}])", {"sibling"}, 1},
        {R"([{"preset":"codex"}])", {}, 1},
        {R"([3])", {}, 1},
        {R"([{"preset":"future","customPath":""},{"preset":"codex","customPath":""},{"preset":7,"customPath":""}])",
         {"codex"},
         2},
    };
    for (const Damaged &c : damagedElements) {
        SCOPED_TRACE(c.text);
        // Starts at -1, so the check shows that decodeList writes the count.
        int skipped = -1;
        const auto decoded = WorktreeParentEntry::decodeList(c.text, &skipped);
        ASSERT_TRUE(decoded.has_value());
        QStringList ids;
        for (const WorktreeParentEntry &entry : *decoded)
            ids << entry.id();
        EXPECT_EQ(ids, c.keptIds);
        EXPECT_EQ(skipped, c.skipped);
    }
    int skipped = -1;
    EXPECT_TRUE(WorktreeParentEntry::decodeList(text, &skipped).has_value());
    EXPECT_EQ(skipped, 0);

    // Not an array at all: nothing.
    for (const char *damaged : {R"({"preset":"codex","customPath":""})", "not json"}) {
        SCOPED_TRACE(damaged);
        // Top-level text that is an object or not JSON yields none, unlike a single bad element.
        EXPECT_EQ(WorktreeParentEntry::decodeList(damaged), std::nullopt);
    }
}
