/*
 * Runs GitWorkspaceViewModel against real temporary repositories and checks what it publishes:
 * snapshots, notices, running and loading flags, progress banners, selections and stored settings.
 * Tests swap the model's loadSnapshot and refreshWorkingTree dependencies for wrappers that count
 * passes or block on a QSemaphore. While one of them is held, the test can make requests, switch
 * repositories or change files, and then release it. ChangeLog and QSignalSpy record the order of
 * the model's signals. ScriptedAIService, CancelledAIService and a LoopbackHttpServer feed
 * commit-message generation. Helpers such as open, dependencies, awaitFuture, settle and waitUntil
 * come from WorkspaceViewModelFixture.
 */
#include "ViewModels/GitWorkspaceViewModel.h"

#include "Services/AI/AIServiceProtocol.h"
#include "Services/Git/GitWorkspaceService.h"
#include "Support/GitTrace.h"
#include "Support/LoopbackHttpServer.h"
#include "WorkspaceViewModelFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>

namespace {

// True when some change in the list has exactly this path. Paths are compared whole, so "new.txt"
// does not match "src/new.txt". An empty list gives false.
bool hasChange(const QList<WorkingTreeChange> &changes, const QString &path)
{
    return std::any_of(changes.begin(), changes.end(), [&](const WorkingTreeChange &c) { return c.path == path; });
}

// Adds nothing of its own; every helper and member the tests use comes from
// WorkspaceViewModelFixture.
class GitWorkspaceViewModelTest : public WorkspaceViewModelFixture
{
};

// A clone tracking origin/main, one commit behind it: another clone pushed a change to `file`.
struct BehindItsOrigin
{
    // The steps run in this order so that `local` shares the base commit with origin/main and
    // tracks it before `upstream` pushes "theirs". `local` therefore starts exactly one commit
    // behind a remote it has not fetched again. A later pull has something to bring in, and a
    // local commit on the same file conflicts with it.
    explicit BehindItsOrigin(const QString &file)
        : remote(TestRepo::bare())
    {
        upstream.commitFile(file, "base\n", "base").addRemote("origin", remote->path()).pushUpstream("origin", "main");
        local.git({"remote", "add", "origin", remote->path()});
        local.git({"fetch", "origin"});
        local.git({"reset", "--hard", "origin/main"});
        local.git({"branch", "--set-upstream-to=origin/main"});
        upstream.commitFile(file, "theirs\n", "theirs");
        upstream.git({"push", "origin", "main"});
    }
    // Declared first, so it is built first in the initializer list and destroyed last. The
    // constructor body uses its path before either clone talks to it.
    std::unique_ptr<TestRepo> remote;
    TestRepo upstream;
    TestRepo local;
};

// Records the published fields of interest in the order they change.
class ChangeLog
{
public:
    // Each signal becomes one text token, appended in emit order, so a test can compare the whole
    // sequence against one list. Values are read when the signal fires, not when the test looks at
    // them.
    explicit ChangeLog(GitWorkspaceViewModel &m)
    {
        QObject::connect(&m, &GitWorkspaceViewModel::isRunningOperationChanged,
                         [this, &m] { entries << (m.isRunningOperation() ? "running" : "idle"); });
        // Records only the title, so several detail updates under one title appear as repeated
        // equal entries. A cleared banner is logged as "progress:none".
        QObject::connect(&m, &GitWorkspaceViewModel::operationProgressChanged, [this, &m] {
            entries << (m.operationProgress() ? "progress:" + m.operationProgress()->title
                                              : QStringLiteral("progress:none"));
        });
        // Records only that a snapshot was published. Counting these entries shows how many
        // publishes an action made, for example the change list first and then the whole snapshot.
        QObject::connect(&m, &GitWorkspaceViewModel::snapshotChanged, [this] { entries << "snapshot"; });
        QObject::connect(&m, &GitWorkspaceViewModel::noticeMessageChanged,
                         [this, &m] { entries << "notice:" + m.noticeMessage().value_or("none"); });
        QObject::connect(&m, &GitWorkspaceViewModel::referenceRevisionChanged, [this] { entries << "revision"; });
        // An emptied message logs as "message:" with nothing after the colon. That is how the
        // commit tests see the draft being cleared.
        QObject::connect(&m, &GitWorkspaceViewModel::commitMessageChanged,
                         [this, &m] { entries << "message:" + m.commitMessage(); });
    }
    QStringList entries;
};

} // namespace

// With no repository set, refresh must finish without ever raising the loading flag. The spy
// therefore counts zero isLoadingChanged emissions, not an on and off pair.
TEST_F(GitWorkspaceViewModelTest, RefreshWithoutRepositoryDoesNothing)
{
    GitWorkspaceViewModel model(dependencies());
    QSignalSpy loading(&model, &GitWorkspaceViewModel::isLoadingChanged);
    ASSERT_TRUE(awaitFuture(model.refresh(WorkspaceRefreshScope::full)));
    EXPECT_EQ(loading.count(), 0);
    EXPECT_FALSE(model.isLoading());
}

// While one pass is held, two more refresh requests only mark that another pass is wanted. Once
// the held pass ends, exactly one follow-up runs. It is full if either request was full, otherwise
// a working-tree pass. Example: {workingTree, full} must give calls {"workingTree", "full"}, not
// three calls.
TEST_F(GitWorkspaceViewModelTest, RequestsDuringALoadBecomeExactlyOneMoreFullPass)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    const QList<QList<WorkspaceRefreshScope>> orders = {
        {WorkspaceRefreshScope::workingTree, WorkspaceRefreshScope::full},
        {WorkspaceRefreshScope::full, WorkspaceRefreshScope::workingTree},
        {WorkspaceRefreshScope::workingTree, WorkspaceRefreshScope::workingTree},
    };
    for (const auto &order : orders) {
        SCOPED_TRACE(order.first() == WorkspaceRefreshScope::full ? "full first" : "working tree first");
        // These are shared pointers because the loader lambdas are copied into the dependencies
        // and still run after this scope's locals would be gone. The mutex guards `calls` because
        // a loader blocked on the gate cannot be on the test's thread: the test keeps going and
        // releases it.
        auto gate = std::make_shared<QSemaphore>(0);
        auto blockNext = std::make_shared<std::atomic_bool>(false);
        auto calls = std::make_shared<QStringList>();
        auto mutex = std::make_shared<QMutex>();
        auto d = dependencies();
        d.loadSnapshot = [=](const QString &path, const GitWorkspaceService::ChangesListed &listed) {
            {
                QMutexLocker lock(mutex.get());
                calls->append("full");
            }
            // exchange(false) makes only the first pass after store(true) wait at the gate. The
            // follow-up pass runs freely, so the test never deadlocks on it.
            if (blockNext->exchange(false))
                gate->acquire();
            return GitWorkspaceService::loadSnapshot(path, listed);
        };
        d.refreshWorkingTree = [=](const QString &path, const GitWorkspaceSnapshot &previous,
                                   const GitWorkspaceService::ChangesListed &listed) {
            {
                QMutexLocker lock(mutex.get());
                calls->append("workingTree");
            }
            if (blockNext->exchange(false))
                gate->acquire();
            return GitWorkspaceService::refreshWorkingTree(path, previous, listed);
        };
        auto model = open(repo, d);
        // Forgets the calls made by the initial load in open, so only passes started from here are
        // compared.
        calls->clear();

        blockNext->store(true);
        const QFuture<void> first = model->refresh(WorkspaceRefreshScope::workingTree);
        EXPECT_TRUE(model->isLoading());
        // Recorded only: these return at once.
        EXPECT_TRUE(model->refresh(order.at(0)).isFinished());
        EXPECT_TRUE(model->refresh(order.at(1)).isFinished());
        gate->release();
        ASSERT_TRUE(awaitFuture(first));
        // The follow-up pass starts after `first` resolves and has no future of its own. The short
        // wait lets it record its call before the list is checked.
        QTest::qWait(50);
        const bool anyFull = order.contains(WorkspaceRefreshScope::full);
        EXPECT_EQ(*calls, (QStringList{"workingTree", anyFull ? "full" : "workingTree"}));
        EXPECT_FALSE(model->isLoading());
    }
}

TEST_F(GitWorkspaceViewModelTest, AFileCreatedInTheWorkingTreeAppearsWithoutAnExplicitRefresh)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    auto d = dependencies();
    // A short debounce makes the monitor-driven reload come soon after the file write, so
    // waitUntil does not time out.
    d.fileEventDebounce = 0.05;
    auto model = open(repo, d);
    EXPECT_EQ(model->snapshot().currentBranch, QStringLiteral("main"));
    EXPECT_TRUE(model->snapshot().unstagedChanges.isEmpty());
    // Writing before the watches are in place could miss the event, and then the new file would
    // only appear on some later refresh.
    QTest::qWait(200); // let the watches settle
    repo.write("new file.txt", "hello\n");
    EXPECT_TRUE(waitUntil([&] { return hasChange(model->snapshot().unstagedChanges, "new file.txt"); }));
    // Once the whole snapshot is in (its list shows before it), the new change is selected,
    // with no diff loaded until one is asked for.
    ASSERT_TRUE(settle(*model));
    // Selection IDs are the list name, a colon and the path. The unstaged list shows the new file,
    // so its ID is "unstaged:new file.txt".
    EXPECT_EQ(model->selectedChangeID(), QStringLiteral("unstaged:new file.txt"));
    EXPECT_FALSE(model->selectedDiff().has_value());
}

TEST_F(GitWorkspaceViewModelTest, ReferencesMadeOutsideTheProgramAppearWithoutAnExplicitRefresh)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    auto d = dependencies();
    d.fileEventDebounce = 0.05;
    auto model = open(repo, d);
    // A file seen by the monitor says its watches are in place.
    repo.write("probe.txt", "p\n");
    // Until this probe shows up in the snapshot, the test cannot tell whether a later missed event
    // means the watches do not exist yet or that references are not watched.
    ASSERT_TRUE(waitUntil([&] { return hasChange(model->snapshot().unstagedChanges, "probe.txt"); }));

    // As in a terminal: a branch and a tag, neither of which touches the working tree.
    repo.git({"checkout", "-q", "-b", "outside"});
    repo.git({"tag", "-a", "-m", "note", "v1"});
    const auto hasBranch = [&] {
        const QList<Branch> &branches = model->snapshot().localBranches;
        return std::any_of(branches.begin(), branches.end(), [](const Branch &b) { return b.name == "outside"; });
    };
    EXPECT_TRUE(waitUntil([&] { return hasBranch() && model->snapshot().tags.size() == 1; }));
    EXPECT_EQ(model->snapshot().currentBranch, "outside");
}

TEST_F(GitWorkspaceViewModelTest, CommitFlagsNoticesAndMessage)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.write("a.txt", "changed\n").add("a.txt");
    auto model = open(repo);

    // Blank message: refused by the engine, message kept, nothing refreshed.
    model->setCommitMessage("   ");
    // The blank message reaches the engine and comes back as a git-command failure notice. The
    // draft must be left as typed, spaces included, so the user can correct it.
    ASSERT_TRUE(awaitFuture(model->commit()));
    EXPECT_EQ(model->noticeMessage(), QStringLiteral("Git 命令执行失败: 提交消息不能为空"));
    EXPECT_EQ(model->commitMessage(), QStringLiteral("   "));

    // Without push: no banner, refresh (its change list, then the whole snapshot) before the
    // notice, notice before the finish, then the message emptied.
    model->setCommitMessage("second");
    // Attached after the refused commit, so the log holds only the second commit's signals.
    ChangeLog log(*model);
    ASSERT_TRUE(awaitFuture(model->commit()));
    // The order is the contract: running, the change list published, then the whole snapshot, the
    // notice, idle, the revision bump, and last the cleared draft. With no push there is no
    // banner, so no progress entries appear.
    EXPECT_EQ(log.entries,
              (QStringList{"running", "snapshot", "snapshot", "notice:提交完成", "idle", "revision", "message:"}));
    // Two after the two commit calls on this freshly opened model.
    EXPECT_EQ(model->referenceRevision(), 2);
    EXPECT_TRUE(model->snapshot().stagedChanges.isEmpty());
    EXPECT_EQ(model->snapshot().headCommitHash, repo.head());
}

TEST_F(GitWorkspaceViewModelTest, CommitAndPushShowsBothBannersAndAFailedPushStillEndsTheCommit)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    auto remote = TestRepo::bare();
    // Both remotes point at the same bare repository. The push banner must still name origin, not
    // the first remote listed.
    repo.addRemote("backup", remote->path()); // listed first, but "origin" wins
    repo.addRemote("origin", remote->path());
    repo.write("b.txt", "b\n").add("b.txt");
    auto model = open(repo);
    model->setPushAfterCommit(true);
    model->setCommitMessage("add b");
    ChangeLog log(*model);
    ASSERT_TRUE(awaitFuture(model->commit()));
    EXPECT_EQ(model->noticeMessage(), QStringLiteral("提交并推送完成"));
    const QStringList expectedOrder{"running",
                                    "progress:正在提交",
                                    "progress:正在推送 origin/main",
                                    "snapshot",
                                    "notice:提交并推送完成",
                                    "idle",
                                    "progress:none",
                                    "revision",
                                    "message:"};
    // Removes adjacent repeats, because every progress detail re-emits the same title. For
    // example, three "progress:正在提交" entries in a row count once.
    QStringList seen;
    for (const QString &entry : log.entries) {
        if (seen.isEmpty() || seen.last() != entry)
            seen << entry; // progress details repeat the title
    }
    EXPECT_EQ(seen, expectedOrder);
    EXPECT_EQ(remote->git({"rev-parse", "main"}).trimmed(), repo.head());

    // Push fails (the remote is gone): the commit stays made, the view shows it and says so.
    QDir(remote->path()).removeRecursively();
    repo.write("c.txt", "c\n").add("c.txt");
    ASSERT_TRUE(awaitFuture(model->refresh(WorkspaceRefreshScope::full)));
    model->setCommitMessage("add c");
    ASSERT_TRUE(awaitFuture(model->commit()));
    ASSERT_TRUE(model->noticeMessage().has_value());
    // The notice wraps the git failure text after a fixed lead-in, so only its start is compared.
    // The git message itself varies.
    EXPECT_TRUE(model->noticeMessage()->startsWith(QStringLiteral("提交已完成，但推送失败：Git 命令执行失败: ")))
        << model->noticeMessage()->toStdString();
    EXPECT_TRUE(model->commitMessage().isEmpty());
    EXPECT_EQ(model->snapshot().headCommitHash, repo.head());
    EXPECT_FALSE(model->isRunningOperation());
}

TEST_F(GitWorkspaceViewModelTest, CommitAndPushWithoutRemoteKeepsTheCommitAndEmptiesTheMessage)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.write("b.txt", "b\n").add("b.txt");
    auto model = open(repo);
    model->setPushAfterCommit(true);
    model->setCommitMessage("add b");
    ASSERT_TRUE(awaitFuture(model->commit()));
    // With no remote at all, the commit is still made and the draft is cleared. The missing push
    // shows as a git-command failure notice.
    EXPECT_EQ(model->noticeMessage(), QStringLiteral("Git 命令执行失败: 提交已完成，但仓库没有可用远端，无法继续推送"));
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}).trimmed(), QStringLiteral("add b"));
    EXPECT_EQ(model->snapshot().headCommitHash, repo.head());
    EXPECT_TRUE(model->commitMessage().isEmpty());
}

TEST_F(GitWorkspaceViewModelTest, RemoteOperationsAreRefusedBeforeAnyProcessStarts)
{
    // Each case sets up the repository state (detached HEAD, remote present or not), runs one
    // remote action and names the notice it must refuse with.
    struct Case
    {
        const char *name;
        bool detached;
        bool withRemote;
        std::function<QFuture<void>(GitWorkspaceViewModel &)> run;
        QString notice;
    };
    const QList<Case> cases = {
        {"push detached", true, true, [](GitWorkspaceViewModel &m) { return m.push(); },
         QStringLiteral("分离 HEAD 状态下不能直接推送当前分支")},
        {"pull detached", true, true, [](GitWorkspaceViewModel &m) { return m.pull(); },
         QStringLiteral("分离 HEAD 状态下不能直接拉取当前分支")},
        {"push no remote", false, false, [](GitWorkspaceViewModel &m) { return m.push(); },
         QStringLiteral("当前仓库没有可用远端")},
        {"push tag no remote", false, false, [](GitWorkspaceViewModel &m) { return m.pushTag("v1"); },
         QStringLiteral("当前仓库没有可用远端")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        repo.commitFile("a.txt", "a\n", "first");
        auto remote = TestRepo::bare();
        if (c.withRemote)
            repo.addRemote("origin", remote->path());
        if (c.detached)
            repo.git({"checkout", "--detach"});
        auto model = open(repo);
        QSignalSpy running(model.get(), &GitWorkspaceViewModel::isRunningOperationChanged);
        // The refusal happens before any git process starts. The future is already finished, the
        // running flag never changes, and no reference revision is published.
        const QFuture<void> f = c.run(*model);
        EXPECT_TRUE(f.isFinished());
        EXPECT_EQ(model->noticeMessage(), c.notice);
        EXPECT_EQ(running.count(), 0);
        EXPECT_EQ(model->referenceRevision(), 0);
    }
    // A model with no repository opened refuses pushTag with the same no-remote notice as a
    // repository that has no remote.
    GitWorkspaceViewModel closed(dependencies());
    closed.pushTag("v1");
    EXPECT_EQ(closed.noticeMessage(), QStringLiteral("当前仓库没有可用远端"));
}

TEST_F(GitWorkspaceViewModelTest, PullWithTheStoredRebaseStrategyGivesALinearHistory)
{
    BehindItsOrigin repos("theirs.txt");
    TestRepo &upstream = repos.upstream;
    TestRepo &local = repos.local;
    // This local commit makes `local` diverge from origin: one commit of its own, one commit of
    // theirs. A rebase pull has to replay it.
    local.commitFile("mine.txt", "mine\n", "mine");

    // The strategy is read from stored defaults when the repository is opened, not passed to pull.
    defaults.defaults().setString("ravidiv.pullStrategy", "rebase");
    auto model = open(local);
    EXPECT_EQ(model->pullStrategy(), GitPullStrategy::rebase);
    ASSERT_TRUE(awaitFuture(model->pull()));
    EXPECT_EQ(model->noticeMessage(), QStringLiteral("当前分支已拉取到最新"));
    EXPECT_TRUE(local.git({"rev-list", "--merges", "HEAD"}).trimmed().isEmpty());
    // A linear history counts three commits: base, theirs, and mine replayed on top. The commit
    // below HEAD must be exactly upstream's head, which proves it was a rebase and not a merge.
    EXPECT_EQ(local.git({"rev-list", "--count", "HEAD"}).trimmed(), QStringLiteral("3"));
    EXPECT_EQ(local.git({"rev-parse", "HEAD~1"}).trimmed(), upstream.head());
    EXPECT_EQ(model->snapshot().headCommitHash, local.head());

    // A strategy given for one pull is not stored.
    ASSERT_TRUE(awaitFuture(model->pull(GitPullStrategy::merge)));
    EXPECT_EQ(defaults.defaults().string("ravidiv.pullStrategy"), QStringLiteral("rebase"));
    model->setPullStrategy(GitPullStrategy::merge);
    EXPECT_EQ(defaults.defaults().string("ravidiv.pullStrategy"), QStringLiteral("merge"));
}

// A pull merges or rebases what it fetched: one that stops on conflicts says what is left to
// resolve, and the stop is in the snapshot for the banner.
TEST_F(GitWorkspaceViewModelTest, APullThatStopsOnConflictsSaysWhatIsLeft)
{
    // Both sides changed a.txt, so each strategy stops with that one file in conflict. The notice
    // counts the files still left to resolve.
    const struct
    {
        GitPullStrategy strategy;
        GitOperationKind kind;
        const char *notice;
    } cases[] = {
        {GitPullStrategy::merge, GitOperationKind::merge, "合并冲突：还有 1 个冲突文件需要解决"},
        {GitPullStrategy::rebase, GitOperationKind::rebase, "变基冲突：还有 1 个冲突文件需要解决"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.notice);
        BehindItsOrigin repos("a.txt");
        repos.local.commitFile("a.txt", "mine\n", "mine");

        auto model = open(repos.local);
        std::optional<GitOperationStatus> statusAtNotice;
        // Reads the snapshot at the moment the notice fires. A conflict status already present
        // there shows the snapshot was published before the notice, so the banner and the message
        // agree.
        QObject::connect(model.get(), &GitWorkspaceViewModel::noticeMessageChanged, model.get(),
                         [&] { statusAtNotice = model->snapshot().operationStatus; });
        ASSERT_TRUE(awaitFuture(model->pull(c.strategy)));
        EXPECT_EQ(notice(*model), c.notice);
        ASSERT_TRUE(statusAtNotice.has_value());
        EXPECT_EQ(statusAtNotice->kind, c.kind);
        EXPECT_EQ(statusAtNotice->conflictPaths, QStringList{"a.txt"});
        EXPECT_FALSE(model->isRunningOperation());
    }
}

TEST_F(GitWorkspaceViewModelTest, ADirtySwitchWaitsForTheDialogAndStashAndSwitchCarriesItOut)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first").branch("feature");
    repo.write("a.txt", "edited\n");
    auto model = open(repo);

    // The current branch: nothing at all.
    ASSERT_TRUE(awaitFuture(model->switchBranch("main")));
    EXPECT_FALSE(model->pendingBranchSwitch().has_value());

    // The working tree has an edit, so the switch is not run. It is held as a pending switch
    // listing the dirty paths, and the dialog is left to decide.
    ASSERT_TRUE(awaitFuture(model->switchBranch("feature")));
    ASSERT_TRUE(model->pendingBranchSwitch().has_value());
    EXPECT_EQ(model->pendingBranchSwitch()->dirtyPaths, QStringList{"a.txt"});
    EXPECT_EQ(model->snapshot().currentBranch, QStringLiteral("main"));
    EXPECT_FALSE(model->isRunningOperation());

    // A single pendingBranchSwitchChanged, the clearing one, is expected. Confirming must not
    // publish an intermediate pending state.
    QSignalSpy pending(model.get(), &GitWorkspaceViewModel::pendingBranchSwitchChanged);
    ASSERT_TRUE(awaitFuture(model->confirmPendingBranchSwitch(BranchSwitchMode::stashAndSwitch)));
    EXPECT_EQ(model->noticeMessage(), QStringLiteral("已切换到 feature"));
    EXPECT_FALSE(model->pendingBranchSwitch().has_value());
    EXPECT_EQ(pending.count(), 1);
    EXPECT_EQ(model->snapshot().currentBranch, QStringLiteral("feature"));
    EXPECT_EQ(model->snapshot().stashes.size(), 1);
    EXPECT_TRUE(model->snapshot().unstagedChanges.isEmpty());
}

TEST_F(GitWorkspaceViewModelTest, ACherryPickConflictIsInTheSnapshotWhenItsErrorIsShown)
{
    TestRepo repo;
    // Both branches change c.txt from the same base, so picking "theirs" onto main conflicts.
    repo.commitFile("c.txt", "base\n", "base").checkoutNew("other").commitFile("c.txt", "theirs\n", "theirs");
    const QString picked = repo.head();
    repo.checkout("main").commitFile("c.txt", "ours\n", "ours");
    auto model = open(repo);

    std::optional<GitOperationStatus> statusAtNotice;
    QObject::connect(model.get(), &GitWorkspaceViewModel::noticeMessageChanged, model.get(),
                     [&] { statusAtNotice = model->snapshot().operationStatus; });
    // The bool result says whether the pick went through cleanly. A conflict stop gives false
    // without being treated as a git error.
    QFuture<bool> result = model->applyHistoryOperation(GitHistoryOperation::cherryPick, picked);
    ASSERT_TRUE(awaitFuture(result));
    EXPECT_FALSE(result.result());
    ASSERT_TRUE(statusAtNotice.has_value());
    EXPECT_EQ(statusAtNotice->kind, GitOperationKind::cherryPick);
    EXPECT_EQ(statusAtNotice->conflictPaths, QStringList{"c.txt"});
    // A stop on conflicts is what a cherry-pick does, not a failure of git: the notice says what is left.
    EXPECT_EQ(model->noticeMessage(), QStringLiteral("拣选冲突：还有 1 个冲突文件需要解决"));
    EXPECT_FALSE(model->isRunningOperation());

    // A clean pick names the commit by its first 8 characters.
    repo.git({"cherry-pick", "--abort"});
    repo.checkoutNew("clean").commitFile("d.txt", "d\n", "d");
    const QString clean = repo.head();
    repo.checkout("main");
    ASSERT_TRUE(awaitFuture(model->refresh(WorkspaceRefreshScope::full)));
    result = model->applyHistoryOperation(GitHistoryOperation::cherryPick, clean);
    ASSERT_TRUE(awaitFuture(result));
    EXPECT_TRUE(result.result());
    // Example: a hash beginning "a1b2c3d4e5…" appears in the notice as "a1b2c3d4".
    EXPECT_EQ(model->noticeMessage(), QStringLiteral("提交 ") + clean.left(8) + QStringLiteral(" 已拣选到当前分支"));
}

TEST_F(GitWorkspaceViewModelTest, StashesAreSelectedAfterCreatingAndClearedAfterPoppingTheLast)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.write("a.txt", "edited\n");
    auto model = open(repo);
    // A new stash becomes stash@{0} and is selected at once. Its file list and the first file's
    // diff are loaded before the future resolves, so the loading flag is already off.
    ASSERT_TRUE(awaitFuture(model->stashChanges("wip", GitStashContentScope::trackedOnly, false)));
    EXPECT_EQ(model->noticeMessage(), QStringLiteral("当前变更已贮藏"));
    EXPECT_EQ(model->selectedStashReference(), QStringLiteral("stash@{0}"));
    ASSERT_EQ(model->selectedStashFiles().size(), 1);
    EXPECT_EQ(model->selectedStashFilePath(), QStringLiteral("a.txt"));
    EXPECT_TRUE(model->selectedStashDiff().has_value());
    EXPECT_FALSE(model->isLoadingStashDetails());

    // Nothing left to stash: the engine's refusal is shown unchanged.
    ASSERT_TRUE(awaitFuture(model->stashChanges("", GitStashContentScope::trackedOnly, false)));
    EXPECT_EQ(model->noticeMessage(), QStringLiteral("Git 命令执行失败: 当前选择的范围内没有可贮藏变更"));

    // Popping the only stash leaves nothing to select, so the stash selection and its files are
    // cleared. The edit returns as an unstaged change.
    ASSERT_TRUE(awaitFuture(model->popStash(model->snapshot().stashes.first(), false)));
    EXPECT_EQ(model->noticeMessage(), QStringLiteral("stash@{0} 已弹出"));
    EXPECT_FALSE(model->selectedStashReference().has_value());
    EXPECT_TRUE(model->selectedStashFiles().isEmpty());
    EXPECT_TRUE(hasChange(model->snapshot().unstagedChanges, "a.txt"));
}

TEST_F(GitWorkspaceViewModelTest, TagsAndBranchesPublishTheirNotices)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    auto model = open(repo);
    struct Step
    {
        std::function<QFuture<void>()> run;
        QString notice;
    };
    // The steps run in order on one model, and each one depends on the ones before it: v1 is
    // deleted after it was made, topic is renamed and then deleted from main. A whitespace-only
    // annotation still makes the tag, an empty tag name is refused by the engine, and a blank
    // local branch name is refused before git runs, without the git-failure prefix.
    const QList<Step> steps = {
        {[&] { return QFuture<void>(model->createTag("v1", "   ")); }, "标签 v1 已创建"},
        {[&] { return QFuture<void>(model->createTag("", "")); }, "Git 命令执行失败: 标签名称不能为空"},
        {[&] { return model->deleteTag("v1"); }, "标签 v1 已删除"},
        {[&] { return model->createBranch("topic", "main"); }, "分支 topic 已创建并切换"},
        {[&] { return model->renameBranch("topic", "topic2"); }, "分支已重命名为 topic2"},
        {[&] { return model->switchBranch("main"); }, "已切换到 main"},
        {[&] { return model->deleteBranch("topic2", false); }, "分支 topic2 已删除"},
        {[&] { return model->checkoutRemoteBranch("origin/x", "  "); }, "本地分支名称不能为空"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.notice.toStdString());
        ASSERT_TRUE(awaitFuture(step.run()));
        EXPECT_EQ(model->noticeMessage(), step.notice);
        EXPECT_FALSE(model->isRunningOperation());
    }
    // After every step, no tags are left and the checkout is back on main.
    EXPECT_EQ(repo.git({"tag", "--list"}).trimmed(), QString());
    EXPECT_EQ(model->snapshot().currentBranch, QStringLiteral("main"));
}

TEST_F(GitWorkspaceViewModelTest, CreateTagTellsWhetherTheTagWasMade)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first").tag("v1");
    auto model = open(repo);
    // The name is trimmed: " v2 " makes tag v2, as the final tag list shows.
    EXPECT_TRUE(awaitResult(model->createTag(" v2 ", "notes")));
    EXPECT_FALSE(awaitResult(model->createTag("v1", ""))) << "the name is taken";
    EXPECT_FALSE(awaitResult(model->createTag("-v3", ""))) << "an option-like name is refused";

    // Dropped while another operation runs: nothing was made.
    auto running = model->fetch(std::nullopt);
    EXPECT_FALSE(awaitResult(model->createTag("v4", "")));
    awaitFuture(running);
    EXPECT_EQ(repo.git({"tag", "--list"}).split('\n', Qt::SkipEmptyParts), (QStringList{"v1", "v2"}));
}

TEST_F(GitWorkspaceViewModelTest, AnotherRepositoryClearsThePendingSwitchAndTheSameOneKeepsTheSelection)
{
    TestRepo repo, other;
    repo.commitFile("a.txt", "a\n", "first").branch("feature");
    repo.write("a.txt", "edited\n");
    other.commitFile("b.txt", "b\n", "first");
    auto model = open(repo);
    ASSERT_TRUE(awaitFuture(model->switchBranch("feature")));
    ASSERT_TRUE(model->pendingBranchSwitch().has_value());
    const auto selected = model->selectedChangeID();
    ASSERT_TRUE(selected.has_value());

    // The same folder written differently keeps everything.
    ASSERT_TRUE(awaitFuture(model->setRepository(repo.path() + "/.")));
    EXPECT_TRUE(model->pendingBranchSwitch().has_value());
    EXPECT_EQ(model->selectedChangeID(), selected);

    // A different repository clears every selection tied to the old one: the pending switch, the
    // selected conflict and the selected change.
    ASSERT_TRUE(awaitFuture(model->setRepository(other.path())));
    EXPECT_FALSE(model->pendingBranchSwitch().has_value());
    EXPECT_FALSE(model->selectedConflict().has_value());
    EXPECT_FALSE(model->selectedChangeID().has_value());
    EXPECT_EQ(model->snapshot().headCommitHash, other.head());
}

TEST_F(GitWorkspaceViewModelTest, ProgressLinesBecomeShortDetails)
{
    const QString long120(120, u'x');
    // The rules the table holds: a "remote:" prefix and surrounding whitespace are dropped, a line
    // that is blank after that gives no detail, and a longer line is cut. Example: 120 x's become
    // 89 x's plus "…", 90 characters in all.
    const QList<QPair<QString, std::optional<QString>>> table = {
        {"remote: Counting objects: 5", QStringLiteral("Counting objects: 5")},
        {"   ", std::nullopt},
        {"remote:   ", std::nullopt},
        {long120, QString(89, u'x') + QStringLiteral("…")},
        {"Receiving objects: 100%\r\n", QStringLiteral("Receiving objects: 100%")},
    };
    for (const auto &[line, expected] : table) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(GitWorkspaceViewModel::normalizedProgressDetail(line), expected);
    }
}

namespace {

// A chat service that answers what it is told, after the test lets it.
class ScriptedAIService final : public AIServiceProtocol
{
public:
    // Keeps the reply that every request will get once the gate is released.
    explicit ScriptedAIService(QString reply)
        : m_reply(std::move(reply))
    {
    }
    // Records the messages and marks `started` on the caller's thread. The returned future runs on
    // another thread and waits on `gate`, which starts at zero, so the test decides when the reply
    // arrives.
    QFuture<AIResponse> sendMessage(const QList<ChatMessage> &messages, const QString &,
                                    const Async::CancellationToken &) override
    {
        received = messages;
        started = true;
        return Async::run([this] {
            gate.acquire();
            return AIResponse{m_reply, std::nullopt};
        });
    }
    QFuture<bool> testConnection() override { return QtFuture::makeReadyFuture(true); }
    QSemaphore gate;
    // Atomic because the test polls it while the request may be set up from elsewhere.
    std::atomic_bool started{false};
    QList<ChatMessage> received;

private:
    QString m_reply;
};

// An AI service whose request is cancelled (the user stopped it).
class CancelledAIService final : public AIServiceProtocol
{
public:
    // Fails at once with CancellationError, as a request stopped by the user would.
    QFuture<AIResponse> sendMessage(const QList<ChatMessage> &, const QString &,
                                    const Async::CancellationToken &) override
    {
        return QtFuture::makeExceptionalFuture<AIResponse>(CancellationError());
    }
    QFuture<bool> testConnection() override { return QtFuture::makeReadyFuture(false); }
};

// Builds the smallest chat-completions body the client reads: one choice whose message holds the
// given content, as compact JSON.
QByteArray chatReply(const QString &content)
{
    QJsonObject message{{"role", "assistant"}, {"content", content}};
    QJsonObject choice{{"index", 0}, {"message", message}};
    return QJsonDocument(QJsonObject{{"choices", QJsonArray{choice}}}).toJson(QJsonDocument::Compact);
}

} // namespace

TEST_F(GitWorkspaceViewModelTest, TheAIMessageIsCleanedFromAFencedReply)
{
    LoopbackHttpServer server;
    // The reply is wrapped in a fence with a language tag. The model must keep only the text
    // inside the fence.
    server.setDefaultResponse(LoopbackHttpServer::Response::json(200, chatReply("```text\nfeat: add b\n```")));
    UserConfig config;
    config.aiServiceType = AIServiceType::custom;
    // The client is pointed at the loopback server, so every request it sends can be inspected
    // below.
    config.customAPIBaseURL = server.baseUrl() + "/v1";
    config.defaultModel = "test-model";
    store.saveUserConfig(config);

    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.write("b.txt", "b\n").add("b.txt");
    auto model = open(repo);
    model->setCommitMessage("typed by hand");
    QSignalSpy generating(model.get(), &GitWorkspaceViewModel::isGeneratingCommitMessageChanged);
    const QFuture<void> f = model->generateCommitMessage();
    EXPECT_TRUE(model->isGeneratingCommitMessage());
    // A request made while one is already generating returns finished at once and sends nothing.
    // The server count of 1 confirms this.
    EXPECT_TRUE(model->generateCommitMessage().isFinished()); // a second request is dropped
    ASSERT_TRUE(awaitFuture(f));
    EXPECT_EQ(model->commitMessage(), QStringLiteral("feat: add b"));
    EXPECT_FALSE(model->noticeMessage().has_value());
    // Two emissions: the flag turning on and then off.
    EXPECT_EQ(generating.count(), 2);
    ASSERT_EQ(server.requestCount(), 1);
    const QJsonObject body = QJsonDocument::fromJson(server.requests().first().body).object();
    EXPECT_EQ(body.value("model").toString(), QStringLiteral("test-model"));
    const QJsonArray messages = body.value("messages").toArray();
    // One message carries the fixed prompt and the other the change context. The context marks its
    // scope as staged changes, because b.txt is staged.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0).toObject().value("content").toString(), GitWorkspaceViewModel::commitMessagePrompt());
    // Checks the prompt's UTF-8 size as well as its text, so any edit to the prompt shows up here.
    EXPECT_EQ(GitWorkspaceViewModel::commitMessagePrompt().toUtf8().size(), 385);
    EXPECT_TRUE(messages.at(1).toObject().value("content").toString().contains(QStringLiteral("使用范围：已暂存变更")));

    // A fence alone: the message stays and the failure says why.
    server.setDefaultResponse(LoopbackHttpServer::Response::json(200, chatReply("```\n```")));
    ASSERT_TRUE(awaitFuture(model->generateCommitMessage()));
    EXPECT_EQ(model->commitMessage(), QStringLiteral("feat: add b"));
    EXPECT_EQ(model->noticeMessage(), QStringLiteral("生成提交消息失败：AI 服务返回了无效响应"));
}

TEST_F(GitWorkspaceViewModelTest, AIFailuresAndAReplyForAClosedRepository)
{
    TestRepo repo, other;
    repo.commitFile("a.txt", "a\n", "first");
    other.commitFile("b.txt", "b\n", "first");

    // No usable service: nothing is sent.
    UserConfig config;
    // A claude service type with no API key saved counts as no usable service. The model shows the
    // settings notice without sending anything.
    config.aiServiceType = AIServiceType::claude;
    store.saveUserConfig(config);
    auto model = open(repo);
    repo.write("a.txt", "edited\n");
    ASSERT_TRUE(awaitFuture(model->generateCommitMessage()));
    EXPECT_EQ(model->noticeMessage(), QStringLiteral("请先在设置中配置可用的 AI 服务和 API Key"));

    // A service, but nothing changed in the snapshot the request is built from.
    auto service = std::make_shared<ScriptedAIService>("feat: late");
    auto d = dependencies();
    d.makeAIService = [service](const UserConfig &) { return service; };
    TestRepo clean;
    clean.commitFile("a.txt", "a\n", "first");
    // A clean repository has no changes to describe. The engine refuses before any message is
    // sent, and its text comes through under the generation-failure prefix.
    auto cleanModel = open(clean, d);
    ASSERT_TRUE(awaitFuture(cleanModel->generateCommitMessage()));
    EXPECT_EQ(cleanModel->noticeMessage(),
              QStringLiteral("生成提交消息失败：Git 命令执行失败: 当前工作区没有可用于生成提交消息的变更"));

    // The reply arrives after another repository was opened: dropped.
    auto switching = open(repo, d);
    const QFuture<void> f = switching->generateCommitMessage();
    // Waits until the request is in flight, so the switch below happens while the reply is still
    // held at the gate.
    ASSERT_TRUE(waitUntil([&] { return service->started.load(); }));
    ASSERT_TRUE(awaitFuture(switching->setRepository(other.path())));
    service->gate.release();
    ASSERT_TRUE(awaitFuture(f));
    // The reply belongs to the repository that was left. It must neither fill the draft nor leave
    // the generating flag on.
    EXPECT_TRUE(switching->commitMessage().isEmpty());
    EXPECT_FALSE(switching->isGeneratingCommitMessage());
}

TEST_F(GitWorkspaceViewModelTest, SettingsAreReadOnEverySetRepository)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    struct Case
    {
        const char *name;
        std::optional<QString> strategy;
        std::optional<QByteArray> entries;
        std::optional<QString> active;
        GitPullStrategy expectedStrategy;
        QStringList expectedIds;
        QString expectedActive;
    };
    // Example fallbacks: nothing stored gives fast-forward-only with the sibling entry. An unknown
    // strategy name or an empty list falls back the same way. An unknown active ID picks the last
    // stored entry.
    const QList<Case> cases = {
        {"nothing stored",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         GitPullStrategy::fastForwardOnly,
         {"sibling"},
         "sibling"},
        {"unknown strategy, empty list",
         QStringLiteral("octopus"),
         QByteArray("[]"),
         std::nullopt,
         GitPullStrategy::fastForwardOnly,
         {"sibling"},
         "sibling"},
        {"stored merge, unknown active id picks the last entry",
         QStringLiteral("merge"),
         WorktreeParentEntry::encodeList(
             {WorktreeParentEntry(WorktreeParentPreset::sibling), WorktreeParentEntry(WorktreeParentPreset::codex)}),
         QStringLiteral("nope"),
         GitPullStrategy::merge,
         {"sibling", "codex"},
         "codex"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempUserDefaults fresh;
        // Runs each setter only when the case gives a value. The ternary's other branch is an
        // empty void expression.
        c.strategy ? fresh.defaults().setString("ravidiv.pullStrategy", *c.strategy) : void();
        c.entries ? fresh.defaults().setData("ravidiv.worktreeParentEntries", *c.entries) : void();
        c.active ? fresh.defaults().setString("ravidiv.worktreeActiveParentEntry", *c.active) : void();
        auto d = dependencies();
        // Points the model at this case's fresh defaults, so no earlier case or test can leak
        // stored values into it.
        d.defaults = &fresh.defaults();
        GitWorkspaceViewModel model(d);
        ASSERT_TRUE(awaitFuture(model.setRepository(repo.path())));
        EXPECT_EQ(model.pullStrategy(), c.expectedStrategy);
        QStringList ids;
        for (const WorktreeParentEntry &entry : model.worktreeParentEntries())
            ids << entry.id();
        EXPECT_EQ(ids, c.expectedIds);
        EXPECT_EQ(model.activeWorktreeParentID(), c.expectedActive);
        EXPECT_FALSE(model.worktreeParentDirectory().isEmpty());
        // Both are stored back in the new form at once.
        EXPECT_EQ(fresh.defaults().string("ravidiv.worktreeActiveParentEntry"), c.expectedActive);
        const auto stored =
            WorktreeParentEntry::decodeList(fresh.defaults().data("ravidiv.worktreeParentEntries").value_or(""));
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(*stored, model.worktreeParentEntries());
    }
}

TEST_F(GitWorkspaceViewModelTest, ALoadOfTheOldRepositoryIsDroppedAndTheNewOneLoadedAfterIt)
{
    TestRepo first, second;
    first.commitFile("a.txt", "a\n", "first");
    second.commitFile("b.txt", "b\n", "second");
    auto gate = std::make_shared<QSemaphore>(0);
    const QString slowPath = first.path();
    auto d = dependencies();
    d.loadSnapshot = [gate, slowPath](const QString &path, const GitWorkspaceService::ChangesListed &listed) {
        if (path == slowPath)
            gate->acquire();
        return GitWorkspaceService::loadSnapshot(path, listed);
    };
    GitWorkspaceViewModel model(d);
    // The first repository's load is held at the gate, so the second setRepository arrives while
    // it is running.
    const QFuture<void> slow = model.setRepository(first.path());
    EXPECT_TRUE(model.isLoading());
    // Recorded behind the running load, so its future is already finished and the second
    // repository is loaded after the first pass ends.
    EXPECT_TRUE(model.setRepository(second.path()).isFinished()); // recorded behind the running load
    QStringList heads;
    QObject::connect(&model, &GitWorkspaceViewModel::snapshotChanged, &model,
                     [&] { heads << model.snapshot().headCommitHash; });
    gate->release();
    ASSERT_TRUE(awaitFuture(slow));
    ASSERT_TRUE(waitUntil([&] { return model.snapshot().headCommitHash == second.head() && !model.isLoading(); }));
    // Every published snapshot is recorded. None may carry the first repository's head, because
    // its finished load must be dropped, not shown.
    EXPECT_FALSE(heads.contains(first.head()));
}

TEST_F(GitWorkspaceViewModelTest, StagingMovesTheSelectionAndARequestDuringAnOperationIsDropped)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.write("a.txt", "edited\n").write("new.txt", "n\n");
    auto model = open(repo);
    ASSERT_EQ(model->snapshot().unstagedChanges.size(), 2);
    // Finds the untracked file's entry. If it is missing, an empty change is returned, and
    // selecting it fails the checks below.
    const WorkingTreeChange untracked = [&] {
        for (const WorkingTreeChange &c : model->snapshot().unstagedChanges)
            if (c.path == "new.txt")
                return c;
        return WorkingTreeChange{};
    }();
    ASSERT_TRUE(awaitFuture(model->selectChange(untracked)));
    EXPECT_EQ(model->selectedChangeID(), QStringLiteral("unstaged:new.txt"));
    ASSERT_TRUE(model->selectedDiff().has_value());

    model->setNoticeMessage(QStringLiteral("older notice"));
    // Staging succeeds, and the old notice is cleared instead of being kept beside the new state.
    ASSERT_TRUE(awaitFuture(model->toggleStaged(untracked)));
    EXPECT_FALSE(model->noticeMessage().has_value());
    ASSERT_EQ(model->snapshot().stagedChanges.size(), 1);
    // The selected id vanished: the first staged change is selected and, a diff being shown, reloaded.
    EXPECT_EQ(model->selectedChangeID(), QStringLiteral("staged:new.txt"));
    ASSERT_TRUE(model->selectedDiff().has_value());

    // While an operation runs, another request changes nothing.
    const QFuture<void> staging = model->stageAll();
    EXPECT_TRUE(model->isRunningOperation());
    const int revision = model->referenceRevision();
    model->setCommitMessage("kept");
    // Both come back finished and do nothing: the draft stays "kept", and only stageAll's own
    // revision bump appears.
    EXPECT_TRUE(model->commit().isFinished());
    EXPECT_TRUE(model->unstageAll().isFinished());
    EXPECT_EQ(model->commitMessage(), QStringLiteral("kept"));
    ASSERT_TRUE(awaitFuture(staging));
    EXPECT_EQ(model->referenceRevision(), revision + 1);
    EXPECT_EQ(model->snapshot().stagedChanges.size(), 2);
    EXPECT_TRUE(model->snapshot().unstagedChanges.isEmpty());
}

TEST_F(GitWorkspaceViewModelTest, StageAllStopsAtTheFirstChangeThatFails)
{
    const QStringList files{"a.txt", "b.txt", "c.txt"};
    // Each pass makes a different file the one that fails. Files are staged in list order up to
    // the failure, so failing at 1 leaves only a.txt staged.
    for (int failing = 0; failing < files.size(); ++failing) {
        SCOPED_TRACE(failing);
        TestRepo repo;
        repo.commitFile("base.txt", "base\n", "base");
        for (const QString &file : files)
            repo.write(file, "new\n");
        auto model = open(repo);
        ASSERT_EQ(model->snapshot().unstagedChanges.size(), 3);
        // Listed, then gone before it is staged: git refuses it.
        repo.remove(files.at(failing));

        ASSERT_TRUE(awaitFuture(model->stageAll()));
        ASSERT_TRUE(model->noticeMessage().has_value());
        EXPECT_TRUE(model->noticeMessage()->startsWith(QStringLiteral("Git 命令执行失败: ")));
        EXPECT_TRUE(model->noticeMessage()->contains(files.at(failing)));
        EXPECT_EQ(repo.git({"diff", "--cached", "--name-only"}).split(u'\n', Qt::SkipEmptyParts),
                  files.mid(0, failing));
        // No refresh after a failure: the list is the one read before.
        EXPECT_EQ(model->snapshot().unstagedChanges.size(), 3);
        EXPECT_TRUE(model->snapshot().stagedChanges.isEmpty());
        EXPECT_FALSE(model->isRunningOperation());
        EXPECT_FALSE(model->stagingProgress().has_value());
    }
}

TEST_F(GitWorkspaceViewModelTest, StageAllAndUnstageAllOfThousandsCountAloudInAFewGitRuns)
{
    TestRepo repo;
    repo.commitFile("base.txt", "base\n", "base");
    // 3000 files in 20 folders of 150 each (i / 150 runs from 0 to 19), enough to force batching.
    for (int i = 0; i < 3000; ++i)
        repo.write(QStringLiteral("src%1/file%2.txt").arg(i / 150).arg(i), "x\n");
    auto model = open(repo);
    ASSERT_EQ(model->snapshot().unstagedChanges.size(), 3000);

    struct Row
    {
        const char *subcommand;
        const char *verb;
    };
    for (const Row &row : {Row{"add", "正在暂存"}, Row{"restore", "正在取消暂存"}}) {
        SCOPED_TRACE(row.subcommand);
        const bool staging = QByteArray(row.subcommand) == "add";
        QStringList texts;
        auto connection = QObject::connect(model.get(), &GitWorkspaceViewModel::stagingProgressChanged, model.get(),
                                           [&] { texts << model->stagingProgress().value_or(QStringLiteral("none")); });
        // Counts the git processes started while the trace exists, by subcommand.
        GitTrace trace;
        ASSERT_TRUE(awaitFuture(staging ? model->stageAll() : model->unstageAll()));
        QObject::disconnect(connection);

        // Three runs for 3000 paths, one per batch of 1000. This matches the counts below, which
        // step 0, 1,000, 2,000, 3,000 before the text clears to "none".
        EXPECT_EQ(trace.count(QString::fromLatin1(row.subcommand)), 3);
        const QString verb = QString::fromUtf8(row.verb);
        EXPECT_EQ(texts,
                  (QStringList{verb + " 0 / 3,000", verb + " 1,000 / 3,000", verb + " 2,000 / 3,000",
                               verb + " 3,000 / 3,000", "none"}));
        EXPECT_EQ(model->noticeMessage(), std::nullopt);
        EXPECT_EQ(model->snapshot().stagedChanges.size(), staging ? 3000 : 0);
        EXPECT_EQ(model->snapshot().unstagedChanges.size(), staging ? 0 : 3000);
    }
}

// Each batch of a stage all rewrites the index, and the file-event monitor sees it. No pass
// runs beside the operation's git: the refresh after it reads once what it wrote, and a
// stage all that fails halfway, which has no refresh of its own, still gets one pass for
// what it left staged.
TEST_F(GitWorkspaceViewModelTest, StageAllIsReadOnceAfterItsGitNotWhileItRuns)
{
    // The two cases: all 3001 changes (3000 files plus the probe) staged with the final count
    // still shown when the one pass starts. Or a file removed at position 1500, which leaves 1500
    // staged and 1500 unstaged, with the staging text already cleared when the pass starts.
    const struct
    {
        const char *name;
        int failingAt; // the position in the list of a file gone before it is staged; -1 none
        qsizetype staged;
        qsizetype unstaged;
        QString passStartedWith; // the staging count shown when the one pass started
    } cases[] = {
        {"all staged", -1, 3001, 0, QStringLiteral("正在暂存 3,001 / 3,001")},
        {"a failure halfway", 1500, 1500, 1500, QStringLiteral("none")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        repo.commitFile("base.txt", "base\n", "base");
        for (int i = 0; i < 3000; ++i)
            repo.write(QStringLiteral("src%1/file%2.txt").arg(i / 150).arg(i), "x\n");
        auto passes = std::make_shared<std::atomic_int>(0);
        auto d = dependencies();
        // Every index write is a burst of its own.
        d.fileEventDebounce = 0.001;
        d.loadSnapshot = [passes](const QString &path, const GitWorkspaceService::ChangesListed &listed) {
            ++*passes;
            return GitWorkspaceService::loadSnapshot(path, listed);
        };
        d.refreshWorkingTree = [passes](const QString &path, const GitWorkspaceSnapshot &previous,
                                        const GitWorkspaceService::ChangesListed &listed) {
            ++*passes;
            return GitWorkspaceService::refreshWorkingTree(path, previous, listed);
        };
        auto model = open(repo, d);
        // A file seen by the monitor says its watches are in place.
        repo.write("probe.txt", "p\n");
        ASSERT_TRUE(waitUntil([&] { return hasChange(model->snapshot().unstagedChanges, "probe.txt"); }));
        ASSERT_TRUE(settle(*model));
        ASSERT_EQ(model->snapshot().unstagedChanges.size(), 3001);
        // Deleted after it was listed, so staging stops at that position with a git failure.
        if (c.failingAt >= 0)
            repo.remove(model->snapshot().unstagedChanges.at(c.failingAt).path);

        QStringList passStarts;
        // Records the staging text at the start of each pass. More than one entry would mean a
        // pass ran beside the operation's git.
        auto connection = QObject::connect(model.get(), &GitWorkspaceViewModel::isLoadingChanged, model.get(), [&] {
            if (model->isLoading())
                passStarts << model->stagingProgress().value_or(QStringLiteral("none"));
        });
        *passes = 0;
        ASSERT_TRUE(awaitFuture(model->stageAll()));
        EXPECT_TRUE(waitUntil([&] {
            return model->snapshot().stagedChanges.size() == c.staged
                && model->snapshot().unstagedChanges.size() == c.unstaged;
        }));
        ASSERT_TRUE(settle(*model));
        QObject::disconnect(connection);
        EXPECT_EQ(passStarts, QStringList{c.passStartedWith});
        // Exactly one pass, whether the staging ended cleanly or failed halfway.
        EXPECT_EQ(passes->load(), 1);
    }
}

TEST_F(GitWorkspaceViewModelTest, RemoteOperationsShowTheirBannerAndNotice)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first").tag("v1");
    auto remote = TestRepo::bare();
    repo.addRemote("origin", remote->path());
    auto model = open(repo);
    struct Step
    {
        std::function<QFuture<void>()> run;
        QString title;
        QString notice;
    };
    // The steps run in order against one remote: the first push publishes main to origin before
    // fetch and pull read it. A fetch with no remote named shows "all remotes" in its title, and
    // one with an empty name shows the name as empty.
    const QList<Step> steps = {
        {[&] { return model->push(); }, "正在推送 origin/main", "当前分支已推送"},
        {[&] { return model->fetch(std::nullopt); }, "正在抓取 全部远端", "远端信息已更新"},
        {[&] { return model->fetch(QString()); }, "正在抓取 ", "远端信息已更新"},
        {[&] { return model->pushTag("v1"); }, "正在推送标签 v1", "标签 v1 已推送到 origin"},
        {[&] { return model->pushAllTags(); }, "正在推送全部标签到 origin", "全部标签已推送到 origin"},
        {[&] { return model->pull(); }, "正在拉取 origin/main", "当前分支已拉取到最新"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.notice.toStdString());
        QStringList titles;
        auto connection =
            QObject::connect(model.get(), &GitWorkspaceViewModel::operationProgressChanged, model.get(), [&] {
                if (model->operationProgress())
                    titles << model->operationProgress()->title;
            });
        ASSERT_TRUE(awaitFuture(step.run()));
        QObject::disconnect(connection);
        EXPECT_EQ(model->noticeMessage(), step.notice);
        // Removing every copy of the expected title must leave nothing. A second title would mean
        // the banner title changed partway through the operation.
        ASSERT_FALSE(titles.isEmpty());
        EXPECT_EQ(titles.first(), step.title);
        titles.removeAll(step.title);
        EXPECT_TRUE(titles.isEmpty()) << "the title never changes during an operation";
        EXPECT_FALSE(model->operationProgress().has_value());
    }
    EXPECT_EQ(remote->git({"tag", "--list"}).trimmed(), QStringLiteral("v1"));
}

TEST_F(GitWorkspaceViewModelTest, TheSelectedStashFileFollowsAcrossStashesAndDropReselects)
{
    TestRepo repo;
    // Stash "one" holds edits to a.txt and b.txt. Stash "two" holds only b.txt. The per-stash file
    // counts below follow from this.
    repo.commitFile("a.txt", "a\n", "first").commitFile("b.txt", "b\n", "second");
    repo.write("a.txt", "a1\n").write("b.txt", "b1\n");
    repo.git({"stash", "push", "-m", "one"});
    repo.write("b.txt", "b2\n");
    repo.git({"stash", "push", "-m", "two"});
    auto model = open(repo);
    ASSERT_EQ(model->snapshot().stashes.size(), 2);

    ASSERT_TRUE(awaitFuture(model->selectStash("stash@{1}")));
    ASSERT_EQ(model->selectedStashFiles().size(), 2);
    // A newly selected stash selects its first file, a.txt.
    EXPECT_EQ(model->selectedStashFilePath(), QStringLiteral("a.txt"));
    ASSERT_TRUE(awaitFuture(model->selectStashFile(model->selectedStashFiles().at(1))));
    EXPECT_EQ(model->selectedStashFilePath(), QStringLiteral("b.txt"));
    ASSERT_TRUE(model->selectedStashDiff().has_value());

    // b.txt is in the newer stash too: it stays selected there.
    ASSERT_TRUE(awaitFuture(model->selectStash("stash@{0}")));
    EXPECT_EQ(model->selectedStashFilePath(), QStringLiteral("b.txt"));
    EXPECT_EQ(model->selectedStashFiles().size(), 1);
    EXPECT_FALSE(model->isLoadingStashDetails());
    EXPECT_FALSE(model->isLoadingStashDiff());

    // After the drop, the old stash@{1} becomes stash@{0} and is selected, with its two files.
    ASSERT_TRUE(awaitFuture(model->dropStash(model->snapshot().stashes.first())));
    EXPECT_EQ(model->noticeMessage(), QStringLiteral("stash@{0} 已删除"));
    EXPECT_EQ(model->selectedStashReference(), QStringLiteral("stash@{0}"));
    EXPECT_EQ(model->selectedStashFiles().size(), 2); // the former stash@{1}

    ASSERT_TRUE(awaitFuture(model->clearStashes()));
    EXPECT_EQ(model->noticeMessage(), QStringLiteral("全部贮藏记录已清空"));
    // Clearing all stashes leaves nothing to select, so the stash and its diff are both cleared.
    EXPECT_FALSE(model->selectedStashReference().has_value());
    EXPECT_FALSE(model->selectedStashDiff().has_value());
}

TEST_F(GitWorkspaceViewModelTest, CommitEndingAfterARepositorySwitchKeepsTheNewDraft)
{
    TestRepo first;
    first.commitFile("a.txt", "a\n", "first");
    first.write("a.txt", "changed\n").add("a.txt");
    TestRepo second;
    second.commitFile("b.txt", "b\n", "first");
    auto model = open(first);

    model->setCommitMessage("for the first");
    const QFuture<void> committing = model->commit();
    // The window moves on before the commit returns, and a message is typed there.
    const QFuture<void> switching = model->setRepository(second.path());
    model->setCommitMessage("draft for the second");
    ASSERT_TRUE(awaitFuture(committing));
    ASSERT_TRUE(awaitFuture(switching));

    EXPECT_EQ(first.git({"log", "-1", "--format=%s"}).trimmed(), "for the first");
    // The commit lands in the first repository. Its usual clearing of the draft must not wipe the
    // draft typed after the switch.
    EXPECT_EQ(model->commitMessage(), QStringLiteral("draft for the second"));
}

TEST_F(GitWorkspaceViewModelTest, ACancelledLoadOrMessageLeavesTheNoticeAlone)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "first");
    repo.write("b.txt", "b\n").add("b.txt");
    auto cancelNext = std::make_shared<std::atomic_bool>(false);
    auto d = dependencies();
    // The next load after store(true) throws CancellationError. That load ends as cancelled, not
    // failed, and must not post a notice.
    d.loadSnapshot = [cancelNext](const QString &path, const GitWorkspaceService::ChangesListed &listed) {
        if (cancelNext->exchange(false))
            throw CancellationError();
        return GitWorkspaceService::loadSnapshot(path, listed);
    };
    d.makeAIService = [](const UserConfig &) { return std::make_shared<CancelledAIService>(); };
    auto model = open(repo, d);
    ASSERT_EQ(notice(*model), "<none>");

    cancelNext->store(true);
    ASSERT_TRUE(awaitFuture(model->refresh(WorkspaceRefreshScope::full)));
    EXPECT_EQ(notice(*model), "<none>");

    model->setCommitMessage("typed by hand");
    // The cancelled AI request keeps the typed draft, posts no notice and turns the generating
    // flag back off.
    ASSERT_TRUE(awaitFuture(model->generateCommitMessage()));
    EXPECT_EQ(notice(*model), "<none>");
    EXPECT_EQ(model->commitMessage(), QStringLiteral("typed by hand"));
    EXPECT_FALSE(model->isGeneratingCommitMessage());
}
