#include "ViewModels/GitWorkspaceViewModel.h"

#include "Services/Git/GitWorkspaceService.h"
#include "WorkspaceViewModelFixture.h"

#include <QSemaphore>

#include <atomic>
#include <memory>

namespace {

using ChangesListed = GitWorkspaceService::ChangesListed;

class GitWorkspaceViewModelTwoPhaseTest : public WorkspaceViewModelFixture
{
protected:
    // Loads through the real service; while `hold` is set, the next load waits after handing
    // on its change list until `gate` is released, so the half-loaded state can be looked at.
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>(0);
    std::shared_ptr<std::atomic_bool> hold = std::make_shared<std::atomic_bool>(false);

    GitWorkspaceViewModel::Dependencies heldDependencies()
    {
        auto d = dependencies();
        const auto held = [gate = gate, hold = hold](const ChangesListed &listed) -> ChangesListed {
            return [=](const GitWorkspaceParsers::WorkingTreeChanges &changes) {
                listed(changes);
                if (hold->exchange(false))
                    gate->acquire();
            };
        };
        d.loadSnapshot = [held](const QString &path, const ChangesListed &listed) {
            return GitWorkspaceService::loadSnapshot(path, held(listed));
        };
        d.refreshWorkingTree = [held](const QString &path, const GitWorkspaceSnapshot &previous,
                                      const ChangesListed &listed) {
            return GitWorkspaceService::refreshWorkingTree(path, previous, held(listed));
        };
        return d;
    }
};

QStringList changeIDs(const GitWorkspaceSnapshot &snapshot)
{
    QStringList out;
    for (const WorkingTreeChange &change : snapshot.allChanges())
        out << change.id();
    return out;
}

const WorkingTreeChange *find(const GitWorkspaceSnapshot &snapshot, const QString &id)
{
    static WorkingTreeChange found;
    for (const WorkingTreeChange &change : snapshot.allChanges()) {
        if (change.id() == id) {
            found = change;
            return &found;
        }
    }
    return nullptr;
}

} // namespace

TEST_F(GitWorkspaceViewModelTwoPhaseTest, FirstLoadShowsTheListBeforeItsCountsAndKeepsRowsAndSelection)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n2\n", "first");
    repo.commitFile("old-name.txt", "same\nlines\nhere\n", "second");
    repo.write("a.txt", "1\nchanged\nadded\n");
    repo.git({"mv", "old-name.txt", "new-name.txt"});
    repo.write("blob.bin", QByteArray("\0\1\2\3", 4)).add("blob.bin");
    repo.write("untracked.txt", "u\n");

    hold->store(true);
    auto model = makeModel(heldDependencies());
    const QFuture<void> opening = model->setRepository(repo.path());

    // The list is out while the load still runs; no count is known, none is shown as zero.
    ASSERT_TRUE(waitUntil([&] { return !model->snapshot().allChanges().isEmpty(); }));
    const GitWorkspaceSnapshot half = model->snapshot();
    EXPECT_TRUE(model->isLoading());
    EXPECT_TRUE(model->isLoadingFirstSnapshot());
    const QStringList listed = changeIDs(half);
    EXPECT_EQ(listed,
              (QStringList{"staged:blob.bin", "staged:new-name.txt", "unstaged:a.txt", "unstaged:untracked.txt"}));
    for (const WorkingTreeChange &change : half.allChanges()) {
        SCOPED_TRACE(change.id().toStdString());
        EXPECT_TRUE(change.lineCountsPending);
        EXPECT_FALSE(change.additions.has_value());
        EXPECT_FALSE(change.deletions.has_value());
    }
    // Each list comes with its grouping, worked out before it reached the GUI thread.
    for (const auto &[area, list] : {std::pair{WorkingTreeArea::staged, half.stagedChanges},
                                     std::pair{WorkingTreeArea::unstaged, half.unstagedChanges}}) {
        EXPECT_TRUE(model->listedGrouping(area).fits(list));
        EXPECT_EQ(model->listedGrouping(area).positions(), ChangeListGrouping(list).positions());
    }
    // A row picked from the half-loaded list stays picked.
    ASSERT_TRUE(awaitFuture(model->selectChange(*find(half, "unstaged:a.txt"))));
    EXPECT_TRUE(model->selectedDiff().has_value());

    gate->release();
    ASSERT_TRUE(awaitFuture(opening));
    ASSERT_TRUE(settle(*model));
    const GitWorkspaceSnapshot full = model->snapshot();
    EXPECT_FALSE(model->isLoadingFirstSnapshot());
    EXPECT_EQ(changeIDs(full), listed);
    EXPECT_EQ(model->selectedChangeID(), QStringLiteral("unstaged:a.txt"));

    // The same change lists a one-step load gives, counts and binary files included.
    const GitWorkspaceSnapshot oneStep = GitWorkspaceService::loadSnapshot(repo.path());
    EXPECT_EQ(full.stagedChanges, oneStep.stagedChanges);
    EXPECT_EQ(full.unstagedChanges, oneStep.unstagedChanges);
    const WorkingTreeChange *edited = find(full, "unstaged:a.txt");
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->additions, 2);
    EXPECT_EQ(edited->deletions, 1);
    const WorkingTreeChange *binary = find(full, "staged:blob.bin");
    ASSERT_TRUE(binary);
    EXPECT_FALSE(binary->lineCountsPending);
    EXPECT_FALSE(binary->additions.has_value());
}

TEST_F(GitWorkspaceViewModelTwoPhaseTest, RefreshKeepsCountsOfUnchangedEntriesUntilTheNewOnesArrive)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    repo.commitFile("b.txt", "1\n", "second");
    repo.write("a.txt", "1\n2\n").write("b.txt", "1\n2\n");
    repo.add("b.txt");
    auto model = open(repo, heldDependencies());
    ASSERT_EQ(find(model->snapshot(), "unstaged:a.txt")->additions, 1);

    // a.txt keeps its entry ("modified, unstaged") with other counts; b.txt moves from the
    // staged area to both; c.txt is new.
    repo.write("a.txt", "1\n2\n3\n4\n").write("b.txt", "1\n2\n3\n").write("c.txt", "c\n");
    hold->store(true);
    const QFuture<void> refreshing = model->refresh(WorkspaceRefreshScope::workingTree);

    ASSERT_TRUE(waitUntil([&] { return find(model->snapshot(), "unstaged:c.txt") != nullptr; }));
    {
        const GitWorkspaceSnapshot half = model->snapshot();
        const WorkingTreeChange *a = find(half, "unstaged:a.txt");
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->lineCountsPending);
        EXPECT_EQ(a->additions, 1); // the last known counts, until the new ones come
        const WorkingTreeChange *stagedB = find(half, "staged:b.txt");
        ASSERT_TRUE(stagedB);
        EXPECT_EQ(stagedB->additions, 1);
        for (const QString &id : {QStringLiteral("unstaged:b.txt"), QStringLiteral("unstaged:c.txt")}) {
            SCOPED_TRACE(id.toStdString());
            const WorkingTreeChange *change = find(half, id);
            ASSERT_TRUE(change);
            EXPECT_TRUE(change->lineCountsPending);
            EXPECT_FALSE(change->additions.has_value());
        }
    }

    gate->release();
    ASSERT_TRUE(awaitFuture(refreshing));
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(find(model->snapshot(), "unstaged:a.txt")->additions, 3);
    EXPECT_EQ(find(model->snapshot(), "unstaged:b.txt")->additions, 1);
    const GitWorkspaceSnapshot oneStep = GitWorkspaceService::loadSnapshot(repo.path());
    EXPECT_EQ(model->snapshot().stagedChanges, oneStep.stagedChanges);
    EXPECT_EQ(model->snapshot().unstagedChanges, oneStep.unstagedChanges);
}

TEST_F(GitWorkspaceViewModelTwoPhaseTest, AFailedLoadTakesItsEarlyListBack)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    repo.write("a.txt", "1\n2\n");
    auto failNext = std::make_shared<std::atomic_bool>(false);
    auto d = dependencies();
    d.loadSnapshot = [failNext](const QString &path, const ChangesListed &listed) {
        GitWorkspaceSnapshot snapshot = GitWorkspaceService::loadSnapshot(path, listed);
        if (failNext->exchange(false))
            throw GitError::gitCommandFailed(QStringLiteral("broken"));
        return snapshot;
    };
    auto model = open(repo, d);
    const GitWorkspaceSnapshot before = model->snapshot();

    repo.write("b.txt", "new\n");
    failNext->store(true);
    ASSERT_TRUE(awaitFuture(model->refresh(WorkspaceRefreshScope::full)));
    ASSERT_TRUE(settle(*model));
    EXPECT_EQ(model->snapshot().unstagedChanges, before.unstagedChanges);
    EXPECT_TRUE(model->noticeMessage().has_value());
}
