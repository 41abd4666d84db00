/*
 * Tests the working-copy snapshot models. Stash entries shorten their summary and hash, worktree
 * paths yield a folder name, and staged and unstaged changes merge into one list. It also checks
 * the shared empty snapshot and the stash content scope enum. Cases use designated initializers so
 * each one sets only the field under test.
 */
#include "Models/GitWorkspaceSnapshot.h"

#include <gtest/gtest.h>

TEST(GitStashInfoTest, DisplaySummary)
{
    struct Case
    {
        const char *name;
        QString summary;
        QString expected;
    };
    // The prefix goes only when the summary starts with exact-case "WIP on " or "On " and has a
    // colon. Everything after that first colon is then trimmed, so "On main: fix: a: b" gives
    // "fix: a: b". A prefix that appears only after the first colon is ignored.
    const Case cases[] = {
        {"WIP prefix", "WIP on main: 1a2b3c4 Fix parser", "1a2b3c4 Fix parser"},
        {"On prefix, text trimmed", "On feature/x:  keep this \n", "keep this"},
        {"On prefix, only blanks", "On main:   ", ""},
        {"later colons stay", "On main: fix: a: b", "fix: a: b"},
        {"other letter case", "wip on main: text", "wip on main: text"},
        {"other prefix", "Autostash: text", "Autostash: text"},
        {"no colon", "WIP on main", "WIP on main"},
        {"prefix after the first colon does not count", "x: On main: y", "x: On main: y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GitStashInfo{.summary = c.summary}.displaySummary(), c.expected);
    }
}

TEST(GitStashInfoTest, ShortHash)
{
    // The short hash keeps the first eight characters; a shorter hash comes back whole.
    EXPECT_EQ(GitStashInfo{.hash = "0123456789abcdef0123456789abcdef01234567"}.shortHash(), "01234567");
    EXPECT_EQ(GitStashInfo{.hash = "01234"}.shortHash(), "01234");
}

TEST(GitWorktreeInfoTest, DirectoryName)
{
    EXPECT_EQ(GitWorktreeInfo{.path = "/w/feature-x"}.directoryName(), "feature-x");
    // A trailing slash is ignored, while the root path yields "/" instead of an empty name.
    EXPECT_EQ(GitWorktreeInfo{.path = "/w/feature-x/"}.directoryName(), "feature-x");
    EXPECT_EQ(GitWorktreeInfo{.path = "/"}.directoryName(), "/");
}

TEST(GitWorkspaceSnapshotTest, AllChangesListsStagedFirstAndKeepsBoth)
{
    GitWorkspaceSnapshot snapshot;
    snapshot.unstagedChanges = {{.path = "a", .area = WorkingTreeArea::unstaged},
                                {.path = "b", .area = WorkingTreeArea::unstaged}};
    snapshot.stagedChanges = {{.path = "b", .area = WorkingTreeArea::staged}};
    QStringList ids;
    for (const WorkingTreeChange &change : snapshot.allChanges())
        ids << change.id();
    // Staged entries come first, then unstaged. Path b appears twice because id() prefixes the
    // area, so entries from the two areas are never merged.
    EXPECT_EQ(ids, QStringList({"staged:b", "unstaged:a", "unstaged:b"}));
}

TEST(GitWorkspaceSnapshotTest, EmptyConstants)
{
    const GitWorkspaceSnapshot &empty = GitWorkspaceSnapshot::empty();
    EXPECT_FALSE(empty.operationStatus.has_value());
    EXPECT_FALSE(empty.gitFlow.isInitialized());
    EXPECT_TRUE(empty.currentBranch.isEmpty());
    EXPECT_TRUE(empty.headCommitHash.isEmpty());
    EXPECT_EQ(empty.tracking, BranchTrackingStatus::empty());
    EXPECT_FALSE(empty.tracking.upstream.has_value());
    EXPECT_EQ(empty.tracking.ahead, 0);
    EXPECT_EQ(empty.tracking.behind, 0);
    EXPECT_TRUE(empty.allChanges().isEmpty() && empty.localBranches.isEmpty() && empty.submodules.isEmpty());
    // empty() returns the same object on every call, which is what makes this comparison of
    // addresses pass.
    EXPECT_EQ(&GitWorkspaceSnapshot::empty(), &empty);
}

TEST(GitStashContentScopeTest, CasesTitlesAndRawValues)
{
    const QList<GitStashContentScope> cases = allCases<GitStashContentScope>();
    // Titles are checked by position, so the order of allCases matters; raw values match only with
    // exact case.
    ASSERT_EQ(cases.size(), 3);
    EXPECT_EQ(title(cases[0]), "仅已跟踪文件");
    EXPECT_EQ(title(cases[1]), "包含未跟踪文件");
    EXPECT_EQ(title(cases[2]), "包含未跟踪与忽略文件");
    EXPECT_EQ(fromRawValue<GitStashContentScope>("includeIgnored"), GitStashContentScope::includeIgnored);
    EXPECT_EQ(fromRawValue<GitStashContentScope>("IncludeIgnored"), std::nullopt);
    EXPECT_EQ(fromRawValue<GitStashContentScope>(""), std::nullopt);
}
