/*
 * Checks TestRepo, the git repository helper the tests build on. Two fresh repositories committing
 * the same file get the same head hash and start on main. The conflict helper leaves an unmerged
 * path, and a bare remote receives a pushed branch.
 */
#include "Support/TestRepo.h"

#include <gtest/gtest.h>

// The fixture itself must be deterministic: fixed identity and dates give fixed hashes.
TEST(TestRepoTest, FixedIdentityGivesStableHashes)
{
    TestRepo a;
    a.commitFile(QStringLiteral("f.txt"), "x\n", QStringLiteral("first"));
    TestRepo b;
    b.commitFile(QStringLiteral("f.txt"), "x\n", QStringLiteral("first"));
    EXPECT_EQ(a.head(), b.head());
    EXPECT_EQ(a.currentBranch(), QStringLiteral("main"));
}

TEST(TestRepoTest, ConflictHelperLeavesUnmergedPath)
{
    TestRepo repo;
    repo.makeMergeConflict();
    // --diff-filter=U lists only unmerged paths, so the trimmed output is exactly the one
    // conflicted file.
    EXPECT_EQ(
        repo.git({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")}).trimmed(),
        QStringLiteral("conflict.txt"));
}

TEST(TestRepoTest, BareRemoteReceivesPush)
{
    auto remote = TestRepo::bare();
    TestRepo repo;
    // Each call returns the repository, so the calls chain; addRemote must come before the push so
    // origin exists.
    repo.commitFile(QStringLiteral("a"), "1", QStringLiteral("one"))
        .addRemote(QStringLiteral("origin"), remote->path())
        .pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));
    EXPECT_EQ(remote->git({QStringLiteral("rev-parse"), QStringLiteral("main")}).trimmed(), repo.head());
}
