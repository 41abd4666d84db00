/*
 * Drives MergeViewModel through its public calls against real git repositories built by TestRepo,
 * and waits on each returned future before checking state. The tests cover the canMerge rule,
 * refusals when no repository or branch is set, a clean merge, and a conflicted merge whose blocks
 * are parsed only for decodable files. They also cover resolving and concluding a merge, aborting
 * one, and switching repository while a merge is in flight. GitTrace records git command lines, so
 * a test can prove that no command ran.
 */
#include "ViewModels/MergeViewModel.h"

#include "ViewModels/ViewModelTestSupport.h"
#include "Support/GitTrace.h"
#include "Support/TestRepo.h"

#include <gtest/gtest.h>

namespace {

// "feature" and "main" both change good.txt and bad.bin; bad.bin's lines are not UTF-8.
struct TwoConflicts
{
    TestRepo repo;
    // Both branches fork from the same base commit, so merging feature into main conflicts on both
    // files. main is checked out last, so HEAD is the merge target.
    TwoConflicts()
    {
        repo.write(QStringLiteral("good.txt"), "base\n")
            .write(QStringLiteral("bad.bin"), "base\n")
            .commitAll(QStringLiteral("base"));
        repo.checkoutNew(QStringLiteral("feature"));
        repo.write(QStringLiteral("good.txt"), "theirs\n")
            .write(QStringLiteral("bad.bin"),
                   "th\xff\xfe"
                   "eirs\n")
            .commitAll(QStringLiteral("feature"));
        repo.checkout(QStringLiteral("main"));
        repo.write(QStringLiteral("good.txt"), "ours\n")
            .write(QStringLiteral("bad.bin"),
                   "o\xff"
                   "urs\n")
            .commitAll(QStringLiteral("main"));
    }
};

// awaitFuture sits inside ASSERT_TRUE, and an ASSERT only returns from this helper. A timeout
// therefore fails the test, but the caller goes on with its later checks.
void run(const QFuture<void> &future)
{
    ASSERT_TRUE(awaitFuture(future));
}

} // namespace

TEST(MergeViewModelTest, UpdateCanMerge)
{
    struct Case
    {
        const char *source, *target;
        bool expected;
    };
    MergeViewModel vm;
    // The four cases are equal names, distinct names, an empty source and an empty target; only
    // the distinct, non-empty pair can merge. The same vm serves every case, so each result must
    // come from the current pair alone.
    for (const Case &c : {Case{"a", "a", false}, Case{"a", "b", true}, Case{"", "b", false}, Case{"a", "", false}}) {
        SCOPED_TRACE(std::string(c.source) + "->" + c.target);
        vm.setSourceBranch(QString::fromUtf8(c.source));
        vm.setTargetBranch(QString::fromUtf8(c.target));
        vm.updateCanMerge();
        EXPECT_EQ(vm.canMerge(), c.expected);
        // No branch is marked protected here, so the flag stays false for every pair.
        EXPECT_FALSE(vm.isProtectedBranch());
    }
}

TEST(MergeViewModelTest, MergeRefusals)
{
    MergeViewModel vm;
    vm.setSourceBranch(QStringLiteral("a"));
    vm.setTargetBranch(QStringLiteral("b"));
    // With no repositoryPath the merge is refused before the branches matter. The no-repository
    // message is set, and isMerging is false once the future has finished.
    run(vm.merge());
    EXPECT_EQ(vm.errorMessage(), QStringLiteral("未选择仓库"));
    EXPECT_FALSE(vm.isMerging());

    // A path that does not exist still passes the repository check. The next refusal therefore
    // comes from the now-empty target branch.
    vm.repositoryPath = QStringLiteral("/nonexistent/ravidiv-merge");
    vm.setTargetBranch(QString());
    run(vm.merge());
    EXPECT_EQ(vm.errorMessage(), QStringLiteral("请选择源分支和目标分支"));

    // Without a repository the other operations do nothing at all.
    MergeViewModel idle;
    run(idle.abortMerge());
    run(idle.continueMerge());
    run(idle.resolveWithOurs(QStringLiteral("x")));
    // None of these calls sets a message when no repository is chosen.
    EXPECT_EQ(idle.errorMessage(), std::nullopt);
}

// An empty path would run git in the program's own folder: it counts as no repository.
TEST(MergeViewModelTest, AnEmptyPathIsNoRepository)
{
    // GitTrace captures every git invocation from here on, for the emptiness check at the end.
    GitTrace trace;
    MergeViewModel vm;
    vm.repositoryPath = QString();
    vm.setSourceBranch(QStringLiteral("a"));
    vm.setTargetBranch(QStringLiteral("b"));
    run(vm.merge());
    EXPECT_EQ(vm.errorMessage(), QStringLiteral("未选择仓库"));
    // Clears the merge refusal, so the check below sees only what the later calls set.
    vm.setErrorMessage(std::nullopt);
    run(vm.abortMerge());
    run(vm.continueMerge());
    run(vm.resolveWithOurs(QStringLiteral("x")));
    run(vm.refreshConflictFiles());
    EXPECT_EQ(vm.errorMessage(), std::nullopt);
    // On failure, the recorded command lines are printed one per line.
    EXPECT_TRUE(trace.commands().isEmpty()) << trace.commands().join(u'\n').toStdString();
}

TEST(MergeViewModelTest, MergeWithoutConflicts)
{
    TestRepo repo;
    // main gets a.txt, and feature adds b.txt on top of it; then main is checked out again.
    // feature is ahead of main with no overlapping change.
    repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("a")).checkoutNew(QStringLiteral("feature"));
    repo.commitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("b")).checkout(QStringLiteral("main"));
    MergeViewModel vm;
    vm.repositoryPath = repo.path();
    vm.setSourceBranch(QStringLiteral("feature"));
    vm.setTargetBranch(QStringLiteral("main"));
    run(vm.merge());
    ASSERT_TRUE(vm.mergeResult().has_value());
    EXPECT_TRUE(vm.mergeResult()->success);
    EXPECT_FALSE(vm.mergeResult()->hasConflicts);
    EXPECT_TRUE(vm.conflictFiles().isEmpty());
    EXPECT_FALSE(vm.isMerging());
    // b.txt existing in the working tree shows that the merge was applied to main's checkout.
    EXPECT_TRUE(QFile::exists(repo.filePath(QStringLiteral("b.txt"))));
}

TEST(MergeViewModelTest, ConflictBlocksSkipAnUnreadableFileAndResolvingKeepsBlocks)
{
    TwoConflicts setup;
    MergeViewModel vm;
    vm.repositoryPath = setup.repo.path();
    vm.setSourceBranch(QStringLiteral("feature"));
    vm.setTargetBranch(QStringLiteral("main"));
    run(vm.merge());
    EXPECT_FALSE(vm.isMerging());
    EXPECT_EQ(vm.errorMessage(), std::nullopt);
    ASSERT_TRUE(vm.mergeResult().has_value());
    // A merge that stops on conflicts is not an error: errorMessage stays empty and hasConflicts
    // is set.
    EXPECT_TRUE(vm.mergeResult()->hasConflicts);
    QStringList files = vm.conflictFiles();
    // The list is sorted before comparing, so the test does not depend on the order in which
    // conflicts are listed.
    files.sort();
    EXPECT_EQ(files, (QStringList{QStringLiteral("bad.bin"), QStringLiteral("good.txt")}));
    // Only good.txt yields a block. bad.bin is listed as a conflict, but its content is not parsed
    // into one.
    ASSERT_EQ(vm.conflictHunks().size(), 1);
    EXPECT_EQ(vm.conflictHunks()[0].filePath, QStringLiteral("good.txt"));
    EXPECT_EQ(vm.conflictHunks()[0].oursContent, QStringLiteral("ours"));
    EXPECT_EQ(vm.conflictHunks()[0].theirsContent, QStringLiteral("theirs"));

    // Their side of the undecodable file is taken byte for byte.
    run(vm.resolveWithTheirs(QStringLiteral("bad.bin")));
    EXPECT_EQ(vm.errorMessage(), std::nullopt);
    // Resolving removes the file from conflictFiles at once.
    EXPECT_EQ(vm.conflictFiles(), QStringList{QStringLiteral("good.txt")});
    EXPECT_EQ(vm.conflictHunks().size(), 1) << "blocks are not reloaded by a resolve";
    QFile bad(setup.repo.filePath(QStringLiteral("bad.bin")));
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll(),
              QByteArray("th\xff\xfe"
                         "eirs\n"));

    run(vm.resolveWithOurs(QStringLiteral("good.txt")));
    EXPECT_TRUE(vm.conflictFiles().isEmpty());

    // Both files are now resolved, so continueMerge commits. mergeCommitHash must equal the new
    // HEAD, and both lists are emptied.
    run(vm.continueMerge());
    EXPECT_EQ(vm.errorMessage(), std::nullopt);
    ASSERT_TRUE(vm.mergeResult().has_value());
    EXPECT_EQ(vm.mergeResult()->message, QStringLiteral("合并完成"));
    EXPECT_EQ(vm.mergeResult()->mergeCommitHash, setup.repo.head());
    EXPECT_TRUE(vm.conflictFiles().isEmpty());
    EXPECT_TRUE(vm.conflictHunks().isEmpty());
}

TEST(MergeViewModelTest, AbortClearsAndFailuresAreShown)
{
    TwoConflicts setup;
    MergeViewModel vm;
    vm.repositoryPath = setup.repo.path();
    vm.setSourceBranch(QStringLiteral("feature"));
    vm.setTargetBranch(QStringLiteral("main"));
    run(vm.merge());
    ASSERT_FALSE(vm.conflictFiles().isEmpty());

    // Concluding with conflicts left is git's refusal, shown; the lists stay.
    run(vm.continueMerge());
    ASSERT_TRUE(vm.errorMessage().has_value());
    // The message is this prefix followed by the text from git.
    EXPECT_TRUE(vm.errorMessage()->startsWith(QStringLiteral("Git 命令执行失败: ")));
    EXPECT_FALSE(vm.conflictFiles().isEmpty());

    run(vm.abortMerge());
    EXPECT_EQ(vm.mergeResult(), std::nullopt);
    EXPECT_TRUE(vm.conflictFiles().isEmpty());
    EXPECT_TRUE(vm.conflictHunks().isEmpty());
    // MERGE_HEAD being gone shows that git's merge state was aborted, not just the view model's
    // lists.
    EXPECT_FALSE(QFile::exists(setup.repo.path() + QStringLiteral("/.git/MERGE_HEAD")));

    // Nothing in progress: the lists are cleared, no abort runs, no message.
    vm.setErrorMessage(std::nullopt);
    // This second abort finds no merge in progress.
    run(vm.abortMerge());
    EXPECT_EQ(vm.errorMessage(), std::nullopt);
}

TEST(MergeViewModelTest, RepositoryChangedDuringMergeDoesNotLeaveItRunning)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("a")).checkoutNew(QStringLiteral("feature"));
    repo.commitFile(QStringLiteral("b.txt"), "b\n", QStringLiteral("b")).checkout(QStringLiteral("main"));
    TestRepo other;
    other.commitFile(QStringLiteral("c.txt"), "c\n", QStringLiteral("c"));
    MergeViewModel vm;
    vm.repositoryPath = repo.path();
    vm.setSourceBranch(QStringLiteral("feature"));
    vm.setTargetBranch(QStringLiteral("main"));
    // merge() returns at once; the future is kept while the path changes under it.
    const QFuture<void> merging = vm.merge();
    // The screen moves to another repository before the result comes back.
    vm.repositoryPath = other.path();
    run(merging);
    // The result belonged to the earlier repository, so it is not applied, yet isMerging is still
    // reset.
    EXPECT_FALSE(vm.mergeResult().has_value());
    EXPECT_FALSE(vm.isMerging()) << "the merge button would stay disabled";
}
