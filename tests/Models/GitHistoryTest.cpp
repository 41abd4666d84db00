/*
 * Tests the commit-history model: reference identity texts, integer raw values of reference kinds,
 * branch names drawn from a reference list, the target a checkout from a history row should use,
 * the commit that HEAD marks as current, and the history scope enum. The factories at the top
 * build references with the refs/ prefix and kind each case needs.
 */
#include "Models/GitHistory.h"

#include <gtest/gtest.h>

namespace {

// Each factory fills the full ref name, short name, kind and current flag in that order; only
// local and head let a case mark the reference current.
GitReference local(const QString &name, bool current = false)
{
    return {"refs/heads/" + name, name, GitReference::Kind::localBranch, current};
}
GitReference remoteReference(const QString &name)
{
    return {"refs/remotes/" + name, name, GitReference::Kind::remoteBranch, false};
}
GitReference tag(const QString &name)
{
    return {"refs/tags/" + name, name, GitReference::Kind::tag, false};
}
GitReference head(bool current = false)
{
    return {"HEAD", "HEAD", GitReference::Kind::head, current};
}

} // namespace

TEST(GitReferenceTest, IdentityAndKindRawValues)
{
    // id() is the kind's integer raw value, a colon and the full name (local branch 1, head 0), so
    // one name under two kinds gives two ids.
    EXPECT_EQ(local("main").id(), "1:refs/heads/main");
    EXPECT_EQ(head().id(), "0:HEAD");
    EXPECT_EQ(gitReferenceKindFromRawValue(2), GitReference::Kind::remoteBranch);
    // Integers outside the known kinds, above or below, give no kind instead of being cast.
    EXPECT_EQ(gitReferenceKindFromRawValue(4), std::nullopt);
    EXPECT_EQ(gitReferenceKindFromRawValue(-1), std::nullopt);
}

TEST(GitHistoryTest, BranchNames)
{
    EXPECT_EQ(branchNames({local("main"), remoteReference("origin/main"), tag("release-1"), head()}),
              QList<QString>({"main", "origin/main"}));
    GitReference sameName = remoteReference("dev");
    // Names are deduplicated by short name, keeping the first: the remote named "dev" is dropped
    // after the local "dev". The first call shows that tags and HEAD never contribute names.
    EXPECT_EQ(branchNames({local("dev"), remoteReference("origin/x"), sameName}), QList<QString>({"dev", "origin/x"}));
    EXPECT_TRUE(branchNames({}).isEmpty());
}

TEST(GitHistoryTest, CheckoutTarget)
{
    using Target = GitHistoryCheckoutTarget;
    struct Case
    {
        const char *name;
        QList<GitReference> references;
        std::optional<Target> expected;
    };
    // The first local branch that is not current wins, and the current one is used if it is alone.
    // With no local branch, the first remote is used, and its text after the first slash becomes
    // the new local name, e.g. "origin/feature/x" gives "feature/x". If that first remote has no
    // slash or nothing after it, the result is no target; the next remote is not tried.
    const Case cases[] = {
        {"another local branch before the current one", {local("main", true), local("dev")}, Target::local("dev")},
        {"current branch alone", {local("main", true)}, Target::local("main")},
        {"remote branch becomes a local one",
         {remoteReference("origin/feature/x"), remoteReference("upstream/feature/x")},
         Target::remote("origin/feature/x", "feature/x")},
        {"local wins over remote", {remoteReference("origin/a"), local("b")}, Target::local("b")},
        {"tags only", {tag("v1"), tag("v2")}, std::nullopt},
        {"head only", {head(true)}, std::nullopt},
        {"nothing", {}, std::nullopt},
        {"first remote without slash", {remoteReference("weird"), remoteReference("origin/x")}, std::nullopt},
        {"first remote ending in slash", {remoteReference("origin/"), remoteReference("origin/x")}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkoutTarget(c.references), c.expected);
    }
    // A local and a remote target with equal text are unequal, so the kind takes part in equality.
    EXPECT_NE(Target::local("x"), Target::remote("x", "x"));
}

TEST(GitHistoryTest, CurrentCommitHash)
{
    EXPECT_EQ(GitHistorySnapshot::empty().currentCommitHash(), std::nullopt);
    EXPECT_FALSE(GitHistorySnapshot::empty().isTruncated);
    GitHistorySnapshot snapshot;
    // HEAD with its current flag sits on "bbb", so that hash is returned even though a branch and
    // a tag sit on "aaa".
    snapshot.referencesByHash.insert("aaa", {local("main"), tag("v1")});
    snapshot.referencesByHash.insert("bbb", {head(true)});
    EXPECT_EQ(snapshot.currentCommitHash(), QString("bbb"));
}

TEST(GitHistoryScopeTest, RawValuesAndTitles)
{
    EXPECT_EQ(fromRawValue<GitHistoryScope>("currentBranch"), GitHistoryScope::currentBranch);
    EXPECT_EQ(fromRawValue<GitHistoryScope>("current"), std::nullopt);
    EXPECT_EQ(allCases<GitHistoryScope>(),
              QList<GitHistoryScope>({GitHistoryScope::allReferences, GitHistoryScope::currentBranch}));
    EXPECT_EQ(title(GitHistoryScope::allReferences), "所有分支");
    EXPECT_EQ(title(GitHistoryScope::currentBranch), "当前分支");
}
