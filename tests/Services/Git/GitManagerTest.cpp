/*
 * Drives GitManager against real temporary repositories and a recording branch service. Operations
 * without an explicit path need an opened repository and otherwise fail with the no-repository
 * error. Operations given a path act on that path alone. Opening publishes the current repository,
 * a loading flag and an error message, while loading publishes none of them.
 */
#include "Services/Git/GitManager.h"

#include "Services/Git/BranchService.h"
#include "Services/Git/GitError.h"
#include "Services/Git/RepositoryService.h"
#include "Support/AwaitFuture.h"
#include "Support/TestRepo.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the event loop until the future is done (opening continues on the GUI thread).
template<typename T> void waitForFuture(const QFuture<T> &future)
{
    // Waits up to 30 seconds while the event loop runs.
    ASSERT_TRUE(awaitFuture(future, 30000));
}

template<typename T> std::optional<GitError> gitErrorOf(QFuture<T> future)
{
    waitForFuture(future);
    try {
        // Rethrows the exception the finished future holds; only a GitError is caught and
        // returned, and any other exception propagates.
        future.waitForFinished();
    } catch (const GitError &e) {
        return e;
    }
    return std::nullopt;
}

// Records every path it is asked for and returns the canned branches when there are any, otherwise
// the real list.
class RecordingBranchService : public BranchService
{
public:
    QList<Branch> getBranches(const QString &repositoryPath) override
    {
        paths << repositoryPath;
        if (!canned.isEmpty())
            return canned;
        return BranchService::getBranches(repositoryPath);
    }
    QStringList paths;
    QList<Branch> canned;
};

} // namespace

TEST(GitManagerTest, GuardedOperationsNeedACurrentRepository)
{
    auto branches = std::make_shared<RecordingBranchService>();
    // Only the branch service is supplied, so the guard must fail before any service is touched.
    GitManager manager({nullptr, branches, nullptr, nullptr, nullptr});
    const auto error = gitErrorOf(manager.getBranches());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), GitError::Kind::noRepositoryOpen);
    // No recorded path shows the branch service was never reached.
    EXPECT_TRUE(branches->paths.isEmpty());
    for (const auto &failed :
         {gitErrorOf(manager.checkoutBranch(QStringLiteral("x"))),
          gitErrorOf(manager.push(std::nullopt, QStringLiteral("origin"), false)),
          gitErrorOf(manager.getHistory(10, GitHistoryScope::currentBranch)), gitErrorOf(manager.getRepoContext())}) {
        ASSERT_TRUE(failed.has_value());
        EXPECT_EQ(failed->localizedDescription(), QStringLiteral("没有打开的仓库"));
    }
    // Asking whether an operation is running succeeds without a repository and reports false for
    // both parts.
    auto progress = manager.operationInProgress();
    waitForFuture(progress);
    EXPECT_EQ(progress.result(), std::make_pair(false, false));
}

TEST(GitManagerTest, OpeningUpdatesThePublishedState)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    QTemporaryDir notARepo;
    GitManager manager;
    QSignalSpy loading(&manager, &GitManager::isLoadingChanged);

    auto opened = manager.openRepository(repo.path());
    EXPECT_TRUE(manager.isLoading());
    waitForFuture(opened);
    ASSERT_TRUE(manager.currentRepository().has_value());
    EXPECT_EQ(manager.currentRepository()->path, repo.path());
    EXPECT_EQ(opened.result().id, manager.currentRepository()->id);
    EXPECT_FALSE(manager.isLoading());
    // Two changes: on when opening starts, off when it ends.
    EXPECT_EQ(loading.count(), 2);

    const auto error = gitErrorOf(manager.openRepository(notARepo.path()));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), GitError::Kind::invalidPath);
    EXPECT_EQ(manager.errorMessage(), QStringLiteral("无效的路径"));
    // A failed open keeps the previous repository.
    EXPECT_EQ(manager.currentRepository()->path, repo.path());
    EXPECT_FALSE(manager.isLoading());

    // Success does not clear the old message; selecting does.
    waitForFuture(manager.openRepository(repo.path()));
    EXPECT_EQ(manager.errorMessage(), QStringLiteral("无效的路径"));
    Repository other = *manager.currentRepository();
    other.name = QStringLiteral("picked");
    // Selecting replaces the current repository with the one given and clears the error message.
    manager.selectRepository(other);
    EXPECT_FALSE(manager.errorMessage().has_value());
    EXPECT_EQ(manager.currentRepository()->name, QStringLiteral("picked"));

    // Loading touches nothing published.
    auto loaded = manager.loadRepository(repo.path());
    EXPECT_FALSE(manager.isLoading());
    waitForFuture(loaded);
    EXPECT_EQ(manager.currentRepository()->name, QStringLiteral("picked"));
}

TEST(GitManagerTest, PathFormsActOnTheGivenRepositoryNotTheCurrentOne)
{
    TestRepo current;
    current.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    TestRepo mine;
    mine.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    GitManager manager;
    waitForFuture(manager.openRepository(current.path()));

    auto created = manager.createBranch(QStringLiteral("mine-only"), mine.path());
    waitForFuture(created);
    EXPECT_EQ(mine.currentBranch(), QStringLiteral("mine-only"));
    EXPECT_EQ(current.currentBranch(), QStringLiteral("main"));

    auto currentBranches = manager.getBranches();
    waitForFuture(currentBranches);
    // The current repository still has only main.
    EXPECT_EQ(currentBranches.result().size(), 1);
}

TEST(GitManagerTest, RepositoryContextOfAGivenPath)
{
    auto bare = TestRepo::bare();
    TestRepo repo;
    for (int i = 0; i < 12; ++i)
        repo.commitFile(QStringLiteral("a"), QByteArray::number(i), QStringLiteral("c%1").arg(i));
    repo.addRemote(QStringLiteral("origin"), bare->path())
        .pushUpstream(QStringLiteral("origin"), QStringLiteral("main"));
    repo.branch(QStringLiteral("dev"));
    repo.write(QStringLiteral("new.txt"), "x");

    GitManager manager;
    auto future = manager.getRepoContext(repo.path());
    waitForFuture(future);
    const RepoContext context = future.result();
    EXPECT_EQ(context.path, repo.path());
    EXPECT_EQ(context.currentBranch, QStringLiteral("main"));
    EXPECT_EQ(context.localBranches, (QList<QString>{QStringLiteral("dev"), QStringLiteral("main")}));
    // Remote branches are listed without the remote's prefix.
    EXPECT_EQ(context.remoteBranches, QList<QString>{QStringLiteral("main")});
    ASSERT_EQ(context.uncommittedChanges.size(), 1);
    EXPECT_EQ(context.uncommittedChanges[0].path, QStringLiteral("new.txt"));
    // Capped at ten commits, newest first.
    ASSERT_EQ(context.recentCommits.size(), 10);
    EXPECT_EQ(context.recentCommits[0].message, QStringLiteral("c11"));

    // No branch marked current.
    auto branches = std::make_shared<RecordingBranchService>();
    Branch b;
    b.name = QStringLiteral("x");
    branches->canned = {b};
    GitManager faked({nullptr, branches, nullptr, nullptr, nullptr});
    // The synchronous form reports "unknown" when no branch is marked current.
    EXPECT_EQ(faked.repoContext(repo.path()).currentBranch, QStringLiteral("unknown"));
}

TEST(GitManagerTest, SharedInstanceIsOne)
{
    EXPECT_EQ(&GitManager::shared(), &GitManager::shared());
    // The shared manager holds the shared merge and revert services.
    EXPECT_EQ(GitManager::shared().services().merge, MergeService::shared());
    EXPECT_EQ(GitManager::shared().services().revert, RevertService::shared());
}
