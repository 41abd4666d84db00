// The history screen on real repositories: content states, coalesced reloads, the
// selection across scopes and reloads, the confirmed operations and the checkout from a
// double-clicked node, and loads tied to the window's repository.
#include "HistoryScreenSupport.h"
#include "Services/Git/GitError.h"
#include "Support/GitTrace.h"
#include "Support/MessageBoxButtons.h"
#include "ViewModels/WorkspaceViewModelFixture.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/Spinner.h"
#include "Views/History/CommitHistoryView.h"
#include "Views/History/CommitPanel.h"
#include "Views/History/GitHistoryColumnLayout.h"
#include "Views/History/GitHistoryTable.h"
#include "Views/History/HistoryDestinations.h"
#include "Views/History/HistoryScopePicker.h"
#include "Views/Shell/DestinationFactory.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QToolButton>

namespace {

// The fixture comes from WorkspaceViewModelFixture, which supplies open, makeModel, dependencies,
// settle, notice and the defaults used here. The fields below carry state across the loads a test
// holds back.
class CommitHistoryViewTest : public WorkspaceViewModelFixture
{
protected:
    // History loads held until a test releases or fails them by index. Several tests reset this
    // with `loads = {}` per case, because indices count every load made.
    GatedLoads<HistoryLoad> loads;
    // The repository path and scope of each history request, in request order.
    QList<std::pair<QString, GitHistoryScope>> loadCalls;
    // What each load was handed for a first page.
    QList<CommitService::FirstPage> firstPages;

    // Every history request is recorded, and its first-page callback kept, so a test can hand over
    // a first page itself. The returned load reads the real history only when released.
    CommitHistoryView::Dependencies gated()
    {
        CommitHistoryView::Dependencies d;
        d.defaults = &defaults.defaults();
        d.loadHistory = [this](const QString &path, GitHistoryScope scope, CommitService::FirstPage firstPage) {
            loadCalls.append({path, scope});
            firstPages.append(std::move(firstPage));
            return loads.start([path, scope] { return readHistory(path, scope); });
        };
        return d;
    }
    // Only the defaults are set. Tests using this see real `git log` runs in their trace, so the
    // view then reads history without a gate.
    CommitHistoryView::Dependencies real()
    {
        CommitHistoryView::Dependencies d;
        d.defaults = &defaults.defaults();
        return d;
    }
    // A fixed 1100×720 size and a shown window, so visibility and layout checks behave as on
    // screen.
    std::unique_ptr<CommitHistoryView> show(GitWorkspaceViewModel *model, CommitHistoryView::Dependencies d)
    {
        auto view = std::make_unique<CommitHistoryView>(model, std::move(d));
        view->resize(1100, 720);
        view->show();
        return view;
    }
    static bool loaded(CommitHistoryView &view)
    {
        return waitUntil([&] { return !view.isLoading(); });
    }
    static QAction *action(QMenu *menu, const QString &text)
    {
        // Matches menu text exactly, menu ellipsis included. Null when no action matches.
        for (QAction *a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    // The commit of the row the table shows selected.
    static std::optional<QString> selectedRow(CommitHistoryView &view)
    {
        // Nothing unless exactly one row is selected. This differs from view.selectedHash(), which
        // can name a commit that has no row yet, as in the first-page test.
        const QModelIndexList rows = view.table()->selectionModel()->selectedRows();
        if (rows.size() != 1)
            return std::nullopt;
        return view.content().store->hash(rows.front().row());
    }
    static QString hashOf(const TestRepo &repo, const QString &revision)
    {
        // Trimmed, because `git rev-parse` output ends in a newline.
        return repo.git({"rev-parse", revision}).trimmed();
    }
};

} // namespace

TEST_F(CommitHistoryViewTest, AnEmptyRepositoryShowsNoCommitsAndTheScopeInTheSubtitle)
{
    TestRepo repo;
    auto model = open(repo);
    auto view = show(model.get(), gated());
    // The view asks for its history as soon as it is shown.
    ASSERT_EQ(loads.count(), 1);
    EXPECT_EQ(view->contentState(), CommitHistoryView::ContentState::loading);
    // While the first load is held, the subtitle names only the scope.
    EXPECT_EQ(view->subtitle(), "所有分支") << "no count before the history is read";
    loads.release(0);
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(view->contentState(), CommitHistoryView::ContentState::empty);
    EXPECT_EQ(view->emptyState()->title(), "没有提交记录");
    EXPECT_EQ(view->emptyState()->detail(), "当前仓库还没有可展示的提交");
    // After an empty load the subtitle adds the count, here 0 commits.
    EXPECT_EQ(view->subtitle(), "所有分支 · 0 个提交");
    EXPECT_EQ(view->title(), "提交历史");
    EXPECT_EQ(view->searchPlaceholder(), "搜索描述、作者、Hash 或引用");

    // Changing scope updates the subtitle at once. The held-over count stays next to the new scope
    // name.
    view->setScope(GitHistoryScope::currentBranch);
    EXPECT_EQ(view->subtitle(), "当前分支 · 0 个提交");
}

TEST_F(CommitHistoryViewTest, RequestsDuringALoadCostExactlyOneMoreLoadWithTheLastScope)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    auto model = open(repo);
    auto view = show(model.get(), gated());
    ASSERT_EQ(loads.count(), 1);
    // Three requests during load 0 (reload, scope change, reload) start nothing new while it runs.
    view->reload();
    view->setScope(GitHistoryScope::currentBranch);
    view->reload();
    EXPECT_EQ(loads.count(), 1);
    loads.release(0);
    ASSERT_TRUE(waitUntil([&] { return loads.count() == 2; }));
    // The single follow-up load uses the last scope asked for and the same repository path.
    EXPECT_EQ(loadCalls[1].second, GitHistoryScope::currentBranch);
    EXPECT_EQ(loadCalls[1].first, repo.path());
    loads.release(1);
    ASSERT_TRUE(loaded(*view));
    // Waits 50 ms to show that no third load follows once the follow-up ends.
    QTest::qWait(50);
    EXPECT_EQ(loads.count(), 2);
    // The subtitle reflects the follow-up's scope with the repository's one commit.
    EXPECT_EQ(view->subtitle(), "当前分支 · 1 个提交");
}

// The history's own reads: `git log … --topo-order`, not the stash list's log.
static int historyLogRuns(const GitTrace &trace)
{
    int runs = 0;
    for (const QString &command : trace.commands())
        runs += command.startsWith("log ") && command.contains("--topo-order") ? 1 : 0;
    return runs;
}

TEST_F(CommitHistoryViewTest, AnOpeningReadsTheHistoryOnceWhicheverOfItAndTheSnapshotComesFirst)
{
    struct Case
    {
        const char *name;
        std::function<void(TestRepo &)> make;
        bool snapshotFirst;
    };
    const auto onBranch = [](TestRepo &repo) {
        repo.commitFile("a.txt", "1\n", "first").commitFile("b.txt", "2\n", "second").branch("feature").tag("v1");
    };
    const auto detached = [](TestRepo &repo) {
        repo.commitFile("a.txt", "1\n", "first").commitFile("b.txt", "2\n", "second").checkout("HEAD~1");
    };
    const auto unborn = [](TestRepo &) {};
    // Six cases: three repository shapes (on a branch, detached at HEAD~1, no commit yet), each
    // with the snapshot or the history finishing first.
    const QList<Case> cases{
        {"on a branch, the snapshot first", onBranch, true}, {"on a branch, the history first", onBranch, false},
        {"detached, the snapshot first", detached, true},    {"detached, the history first", detached, false},
        {"no commit yet, the snapshot first", unborn, true}, {"no commit yet, the history first", unborn, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        c.make(repo);
        // A fresh gate per case, so load 0 is this case's own first request.
        loads = {};
        GitTrace trace;
        // As the window opens a repository: the snapshot load starts, then the screen is built.
        auto model = makeModel();
        // The snapshot load starts before the screen exists, as when the window opens a
        // repository.
        QFuture<void> opening = model->setRepository(repo.path());
        auto view = show(model.get(), gated());
        ASSERT_EQ(loads.count(), 1);
        if (c.snapshotFirst) {
            // Snapshot first: the opening future ends before the history is released.
            ASSERT_TRUE(awaitFuture(opening));
            loads.release(0);
        } else {
            loads.release(0);
            ASSERT_TRUE(awaitFuture(opening));
        }
        // The model is settled too, so any reload the snapshot's arrival asked for has been
        // requested before the counts are checked.
        ASSERT_TRUE(loaded(*view));
        ASSERT_TRUE(settle(*model));
        // A follow-up load would have been asked for by now and start on the next turn.
        QCoreApplication::processEvents();
        EXPECT_EQ(loads.count(), 1);
        // Releases anything still held, so a late load would reach the trace before it is counted.
        loads.releaseAll();
        ASSERT_TRUE(loaded(*view));
        // Exactly one history read per opening, whichever finished first and whatever the
        // repository's shape.
        EXPECT_EQ(historyLogRuns(trace), 1);
        // The history's current commit agrees with the snapshot's head in every case.
        EXPECT_EQ(view->content().currentCommitHash.value_or(""), model->snapshot().headCommitHash);
    }
}

// The first of the snapshot's commands after the change list: its line counts.
static qsizetype firstLineCountRun(const QStringList &commands)
{
    // Index of the first `diff … --numstat` command, or -1 if there is none.
    for (qsizetype i = 0; i < commands.size(); ++i)
        if (commands[i].startsWith("diff ") && commands[i].contains("--numstat"))
            return i;
    return -1;
}

// An opening at the history reads it right after the change list: the list is shown, and the
// rest of the snapshot (line counts, references, stashes…) waits until the history has been
// read and shown. An opening at another screen reads the snapshot whole meanwhile.
TEST_F(CommitHistoryViewTest, AnOpeningAtTheHistoryReadsTheRestOfTheSnapshotAfterTheHistory)
{
    using Order = GitWorkspaceViewModel::OpeningOrder;
    struct Case
    {
        const char *name;
        Order order;
        bool screenShownFirst; // the window shows the screen before the change list is read
    };
    // Three cases. With screenFirst, the screen is shown before or after the change list appears.
    // With snapshotFirst, the screen is shown at once.
    const QList<Case> cases{{"the history first, shown at once", Order::screenFirst, true},
                            {"the history first, shown after the list", Order::screenFirst, false},
                            {"the snapshot first", Order::snapshotFirst, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        // The repository has a commit, a feature branch, a tag and one unstaged edit. That gives
        // the snapshot parts whose reading order is checked: change list, line counts, references.
        repo.commitFile("a.txt", "1\n", "first").branch("feature").tag("v1").write("a.txt", "2\n");
        GitTrace trace;
        // loads is not reset between these cases, so this case's request is at index `load`.
        const int load = loads.count();
        auto model = makeModel();
        QFuture<void> opening = model->setRepository(repo.path(), c.order);
        std::unique_ptr<CommitHistoryView> view;
        if (c.screenShownFirst) {
            view = show(model.get(), gated());
            // Tells the model the opening screen is up. The screen-first ordering depends on this
            // call.
            model->openingScreenShown();
        }
        // The unstaged change appears in the snapshot while the rest is still to come.
        ASSERT_TRUE(waitUntil([&] { return !model->snapshot().unstagedChanges.isEmpty(); }))
            << "the change list is shown before the rest";
        if (!c.screenShownFirst) {
            view = show(model.get(), gated());
            model->openingScreenShown();
        }
        // Exactly one history request, whenever the screen was shown.
        ASSERT_EQ(loads.count(), load + 1);
        if (c.order == Order::screenFirst) {
            // The rest would have started the moment the list was told.
            EXPECT_EQ(firstLineCountRun(trace.commands()), -1);
            // The opening waits for the history: its future is still running, and the model still
            // reports the first snapshot as loading.
            EXPECT_FALSE(opening.isFinished());
            EXPECT_TRUE(model->isLoadingFirstSnapshot());
            loads.release(load);
            ASSERT_TRUE(awaitFuture(opening));
            const QStringList commands = trace.commands();
            qsizetype log = -1;
            // Stops at the first `log … --topo-order` command. Each non-matching command keeps
            // `log` at -1.
            for (qsizetype i = 0; i < commands.size() && log < 0; ++i)
                log = commands[i].startsWith("log ") && commands[i].contains("--topo-order") ? i : -1;
            ASSERT_GE(log, 0);
            // The first line-count read comes after the history's log, so the rest of the snapshot
            // did wait for it.
            EXPECT_GT(firstLineCountRun(commands), log);
        } else {
            ASSERT_TRUE(awaitFuture(opening)) << "the snapshot does not wait for the history";
            // In snapshot-first order the whole snapshot finishes with no history read yet.
            EXPECT_EQ(historyLogRuns(trace), 0);
            loads.release(load);
        }
        ASSERT_TRUE(loaded(*view));
        ASSERT_TRUE(settle(*model));
        // Once everything settles the snapshot is complete in every order: main and feature, one
        // tag, and the edit with its line counts filled in.
        EXPECT_EQ(model->snapshot().localBranches.size(), 2);
        EXPECT_EQ(model->snapshot().tags.size(), 1);
        ASSERT_EQ(model->snapshot().unstagedChanges.size(), 1);
        EXPECT_FALSE(model->snapshot().unstagedChanges[0].lineCountsPending);
        EXPECT_EQ(historyLogRuns(trace), 1);
        EXPECT_EQ(loads.count(), load + 1) << "one history load for the opening";
    }
}

// A screen that goes before the window is done with it, or a repository left, lets the
// opening's snapshot go on: nothing waits for a read that never comes.
TEST_F(CommitHistoryViewTest, AnOpeningAtTheHistoryGoesOnWhenTheScreenOrTheRepositoryGoes)
{
    struct Case
    {
        const char *name;
        bool screenBuilt;
        std::function<void(GitWorkspaceViewModel &, std::unique_ptr<CommitHistoryView> &)> leave;
        bool published;
    };
    // Three ways to leave: the screen closed after it was shown, another screen shown in its place
    // (no history view built), and the repository closed.
    const QList<Case> cases{
        {"the screen closed while its history is read", true,
         [](GitWorkspaceViewModel &model, std::unique_ptr<CommitHistoryView> &view) {
             model.openingScreenShown();
             view.reset();
         },
         true},
        {"another screen shown instead", false,
         [](GitWorkspaceViewModel &model, std::unique_ptr<CommitHistoryView> &) { model.openingScreenShown(); }, true},
        {"the repository closed while the history is read", true,
         [](GitWorkspaceViewModel &model, std::unique_ptr<CommitHistoryView> &) { model.closeRepository(); }, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestRepo repo;
        repo.commitFile("a.txt", "1\n", "first").write("a.txt", "2\n");
        auto model = makeModel();
        QFuture<void> opening = model->setRepository(repo.path(), GitWorkspaceViewModel::OpeningOrder::screenFirst);
        std::unique_ptr<CommitHistoryView> view;
        if (c.screenBuilt)
            view = show(model.get(), gated());
        // The change list is published before the leave step runs, so each case leaves partway
        // through the opening.
        ASSERT_TRUE(waitUntil([&] { return !model->snapshot().unstagedChanges.isEmpty(); }));
        c.leave(*model, view);
        // In every case the opening future still finishes instead of waiting for a history read.
        ASSERT_TRUE(awaitFuture(opening));
        // A non-empty current branch marks a published snapshot. Closing the repository is the one
        // case that publishes none.
        EXPECT_EQ(!model->snapshot().currentBranch.isEmpty(), c.published);
        // Frees any held history load before the next case replaces the model.
        loads.releaseAll();
    }
}

TEST_F(CommitHistoryViewTest, AnOpeningWhoseHistoryShowsAnotherHeadThanTheSnapshotReadsItAgain)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    // The snapshot's read waits until the test lets it start.
    auto gate = std::make_shared<QSemaphore>(0);
    auto d = dependencies();
    // A snapshot loader that waits on the semaphore before doing the real read.
    d.loadSnapshot = [gate](const QString &path, const GitWorkspaceService::ChangesListed &listed) {
        // Blocks the snapshot's read until the test calls release, after HEAD has moved.
        gate->acquire();
        return GitWorkspaceService::loadSnapshot(path, listed);
    };
    auto model = makeModel(d);
    QFuture<void> opening = model->setRepository(repo.path());
    auto view = show(model.get(), gated());
    ASSERT_EQ(loads.count(), 1);
    // The history is read while the repository has one commit.
    loads.release(0);
    ASSERT_TRUE(loaded(*view));
    // HEAD moves between the history's read and the snapshot's.
    repo.commitFile("b.txt", "2\n", "second");
    gate->release();
    ASSERT_TRUE(awaitFuture(opening));
    // The snapshot's head differs from the history's current commit, so the view asks for a second
    // load.
    ASSERT_TRUE(waitUntil([&] { return loads.count() == 2; }));
    loads.release(1);
    ASSERT_TRUE(loaded(*view));
    // The second read sees both commits, and its current commit is the new HEAD.
    EXPECT_EQ(view->commitCount(), 2);
    EXPECT_EQ(view->content().currentCommitHash, hashOf(repo, "HEAD"));
}

TEST_F(CommitHistoryViewTest, AnotherRepositoryOpenedInTheWindowIsReadOnce)
{
    TestRepo first;
    first.commitFile("a.txt", "1\n", "first repository");
    TestRepo second;
    second.commitFile("a.txt", "1\n", "second repository").commitFile("b.txt", "2\n", "second again");
    auto model = open(first);
    auto view = show(model.get(), real());
    ASSERT_TRUE(loaded(*view));
    // The trace starts after the first repository is read, so it only counts reads of the second.
    GitTrace trace;
    ASSERT_TRUE(awaitFuture(model->setRepository(second.path())));
    // A count of 2 tells the second repository's history apart from the first one's single commit.
    ASSERT_TRUE(waitUntil([&] { return !view->isLoading() && view->commitCount() == 2; }));
    ASSERT_TRUE(settle(*model));
    // Lets any queued follow-up start before the run count is checked.
    QCoreApplication::processEvents();
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(historyLogRuns(trace), 1);
}

TEST_F(CommitHistoryViewTest, SwitchingScopeKeepsACommitInBothElseSelectsTheCurrentOne)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "base").checkoutNew("feature").commitFile("f.txt", "f\n", "feature only");
    repo.checkout("main").commitFile("b.txt", "2\n", "main tip");
    // base is in both scopes. The feature-only commit is only on feature; main's tip is HEAD. All
    // references show 3 commits, the current branch 2.
    const QString base = hashOf(repo, "main~1"), feature = hashOf(repo, "feature"), head = repo.head();
    auto model = open(repo);
    auto view = show(model.get(), real());
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(view->selectedHash(), head); // the current commit first
    EXPECT_EQ(view->commitCount(), 3);

    // The selected commit is not on main, so it cannot survive the switch to the current branch.
    view->setSelectedHash(feature);
    view->setScope(GitHistoryScope::currentBranch);
    ASSERT_TRUE(waitUntil([&] { return !view->isLoading() && view->commitCount() == 2; }));
    // Falls back to the current commit when the selected one is missing from the new scope.
    EXPECT_EQ(view->selectedHash(), head);

    // base is in both scopes, so it stays selected across the switch back.
    view->setSelectedHash(base);
    view->setScope(GitHistoryScope::allReferences);
    ASSERT_TRUE(waitUntil([&] { return !view->isLoading() && view->commitCount() == 3; }));
    EXPECT_EQ(view->selectedHash(), base);
    // The table's selection and the commit panel follow the kept commit as well.
    EXPECT_EQ(view->table()->selectedHash(), base);
    ASSERT_TRUE(view->commitPanel()->commit().has_value());
    EXPECT_EQ(view->commitPanel()->commit()->message, "base");
}

TEST_F(CommitHistoryViewTest, AConfirmedMergeRunsAndSelectsTheNewHead)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "base").checkoutNew("feature").commitFile("f.txt", "f\n", "feature work");
    repo.checkout("main").commitFile("b.txt", "2\n", "main work");
    const QString feature = hashOf(repo, "feature");
    auto model = open(repo);
    auto view = show(model.get(), real());
    ASSERT_TRUE(loaded(*view));

    // The feature commit's row is the one the context menu acts on.
    const int row = *view->table()->historyModel()->rowOf(feature);
    std::unique_ptr<QMenu> menu(view->table()->createContextMenu(row));
    action(menu.get(), "合并到当前分支…")->trigger();
    QMessageBox *box = view->confirmation();
    ASSERT_NE(box, nullptr);
    // Opening the confirmation also selects the commit it acts on.
    EXPECT_EQ(view->selectedHash(), feature);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), "确认 Git 操作");
    // The confirmation shortens the hash to 7 characters and names the current branch.
    EXPECT_EQ(box->informativeText(), "将提交 " + feature.left(7) + " 合并到当前分支 main。工作区必须保持干净。");
    ASSERT_NE(buttonWithText(box, "取消"), nullptr);
    buttonWithText(box, "合并")->click();

    ASSERT_TRUE(waitUntil([&] { return model->noticeMessage().has_value(); }));
    // The success notice uses 8 characters of the same hash.
    EXPECT_EQ(notice(*model), "提交 " + feature.left(8) + " 已合并到当前分支");
    ASSERT_TRUE(settle(*model));
    // The workspace refresh after the merge reloads the history, and the selection moves to the
    // new HEAD.
    ASSERT_TRUE(waitUntil([&] { return !view->isLoading() && view->selectedHash() == repo.head(); }));
    // Four commits: base, feature work, main work and the new merge commit.
    EXPECT_EQ(view->commitCount(), 4);
    // `rev-list --parents` prints the commit followed by its parents, so three tokens mean two
    // parents.
    EXPECT_EQ(repo.git({"rev-list", "--parents", "-n", "1", "HEAD"}).split(' ').size(), 3); // a merge commit

    // The rebase confirmation names the branch first and is the destructive one.
    menu.reset(view->table()->createContextMenu(*view->table()->historyModel()->rowOf(feature)));
    action(menu.get(), "将当前分支变基到此提交…")->trigger();
    box = view->confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->informativeText(),
              "将当前分支 main 变基到提交 " + feature.left(7) + "。此操作会改写当前分支的提交历史。");
    // The rebase button has the destructive role, unlike the merge button.
    EXPECT_EQ(box->buttonRole(buttonWithText(box, "变基")), QMessageBox::DestructiveRole);
    buttonWithText(box, "取消")->click();
    // Cancelling leaves no pending operation behind.
    EXPECT_FALSE(view->pendingOperation().has_value());
}

// A merge, rebase or cherry-pick from the menu that stops on conflicts did what git does:
// the notice says what is left to resolve and the snapshot holds the stop for the banner.
TEST_F(CommitHistoryViewTest, AnOperationThatStopsOnConflictsSaysSoInsteadOfAFailure)
{
    const struct
    {
        const char *menuItem;
        const char *button;
        GitOperationKind kind;
        const char *notice;
    } cases[] = {
        {"合并到当前分支…", "合并", GitOperationKind::merge, "合并冲突：还有 2 个冲突文件需要解决"},
        {"将当前分支变基到此提交…", "变基", GitOperationKind::rebase, "变基冲突：还有 2 个冲突文件需要解决"},
        {"拣选到当前分支…", "拣选", GitOperationKind::cherryPick, "拣选冲突：还有 2 个冲突文件需要解决"},
    };
    // Each case runs in a fresh repository where main and feature both change a.txt and b.txt from
    // "base". Every operation therefore stops with two conflicted files.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        TestRepo repo;
        repo.write("a.txt", "base\n").write("b.txt", "base\n").commitAll("base");
        repo.checkoutNew("feature").write("a.txt", "theirs\n").write("b.txt", "theirs\n").commitAll("feature work");
        repo.checkout("main").write("a.txt", "ours\n").write("b.txt", "ours\n").commitAll("main work");
        const QString feature = hashOf(repo, "feature");
        auto model = open(repo);
        auto view = show(model.get(), real());
        ASSERT_TRUE(loaded(*view));

        std::unique_ptr<QMenu> menu(view->table()->createContextMenu(*view->table()->historyModel()->rowOf(feature)));
        QAction *item = action(menu.get(), c.menuItem);
        ASSERT_NE(item, nullptr);
        item->trigger();
        ASSERT_NE(view->confirmation(), nullptr);
        // Confirms with the operation's own button from its case.
        buttonWithText(view->confirmation(), c.button)->click();

        ASSERT_TRUE(waitUntil([&] { return model->noticeMessage().has_value(); }));
        EXPECT_EQ(notice(*model), c.notice);
        // Waits for the refreshed snapshot that carries the stopped operation before reading its
        // kind and paths.
        ASSERT_TRUE(waitUntil([&] { return model->snapshot().operationStatus.has_value() && !model->isLoading(); }));
        EXPECT_EQ(model->snapshot().operationStatus->kind, c.kind);
        // Both a.txt and b.txt are left to resolve.
        EXPECT_EQ(model->snapshot().operationStatus->conflictPaths.size(), 2);
    }

    // A real failure still shows git's words: a merge refused because a local change is in the way.
    TestRepo repo;
    repo.commitFile("a.txt", "base\n", "base").checkoutNew("feature").commitFile("a.txt", "theirs\n", "feature");
    // An uncommitted local edit to a.txt, which feature also changes, so git refuses to start the
    // merge at all.
    repo.checkout("main").write("a.txt", "local\n");
    auto model = open(repo);
    // Calls the model directly, with no menu or confirmation.
    QFuture<bool> refused = model->applyHistoryOperation(GitHistoryOperation::merge, hashOf(repo, "feature"));
    ASSERT_TRUE(awaitFuture(refused));
    // A refused operation resolves its future to false.
    EXPECT_FALSE(refused.result());
    EXPECT_TRUE(notice(*model).startsWith("Git 命令执行失败: ")) << notice(*model).toStdString();
    // Nothing was started, so no operation status is recorded.
    EXPECT_FALSE(model->snapshot().operationStatus.has_value());
}

TEST_F(CommitHistoryViewTest, ConfirmationTextFallsBackForShortHashAndBranch)
{
    Commit commit;
    commit.hash = "0123456789abcdef0123456789abcdef01234567";
    // Without a short hash the message falls back to the first 8 characters of the full hash. The
    // branch name, here "当前分支", is used as given.
    EXPECT_EQ(CommitHistoryView::confirmationMessage({GitHistoryOperation::cherryPick, commit, "当前分支"}),
              "将提交 01234567 拣选到当前分支 当前分支。工作区必须保持干净。");
    commit.shortHash = "0123456";
    // Once shortHash is set it is used as it stands, 7 characters here.
    EXPECT_EQ(CommitHistoryView::confirmationMessage({GitHistoryOperation::merge, commit, "dev"}),
              "将提交 0123456 合并到当前分支 dev。工作区必须保持干净。");
}

TEST_F(CommitHistoryViewTest, ADoubleClickedNodeSwitchesToItsBranchOrSaysThereIsNone)
{
    TestRepo repo;
    // v1 tags a commit with no branch on it. feature points at the next commit, and main moves one
    // past it.
    repo.commitFile("a.txt", "1\n", "tagged").tag("v1").commitFile("b.txt", "2\n", "on feature");
    repo.branch("feature").commitFile("c.txt", "3\n", "main tip");
    const QString tagged = hashOf(repo, "v1"), onFeature = hashOf(repo, "feature");
    auto model = open(repo);
    auto view = show(model.get(), real());
    ASSERT_TRUE(loaded(*view));
    GitHistoryTable *table = view->table();
    const auto doubleClickNode = [&](const QString &hash) {
        const int row = *table->historyModel()->rowOf(hash);
        // Double-clicks the centre of the row's graph node in viewport coordinates, where the
        // checkout gesture is handled.
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->nodeCentre(row).toPoint());
    };

    doubleClickNode(tagged);
    // A commit that only a tag reaches has no branch to switch to. The notice says so and the
    // branch stays main.
    EXPECT_EQ(notice(*model), "此提交没有可切换的本地或远程分支引用；如需从这里开始工作，请先创建分支。");
    // The double click still selects the commit it hit.
    EXPECT_EQ(view->selectedHash(), tagged);
    EXPECT_EQ(repo.currentBranch(), "main");
    // Clears the notice so the next step starts from none.
    model->setNoticeMessage(std::nullopt);

    doubleClickNode(onFeature);
    // The feature commit has a local branch, so the double click checks that branch out.
    ASSERT_TRUE(waitUntil([&] { return repo.currentBranch() == "feature"; }));
    ASSERT_TRUE(settle(*model));
    // The new current branch reloads the history with the new current commit.
    ASSERT_TRUE(waitUntil([&] { return !view->isLoading() && view->content().currentCommitHash == onFeature; }));
}

TEST_F(CommitHistoryViewTest, WithoutARepositoryTheErrorOffersRetryAndRunsNoGit)
{
    GitTrace trace;
    auto model = makeModel();
    auto view = show(model.get(), real());
    // With no repository the view still finishes loading, into the error state.
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(view->contentState(), CommitHistoryView::ContentState::error);
    EXPECT_EQ(view->errorText()->text(), GitError::noRepositoryOpen().localizedDescription());
    auto *retry = view->findChild<QPushButton *>("historyRetryButton");
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), "重试");
    EXPECT_TRUE(view->findChildren<QLabel *>().size() > 0);
    bool titled = false;
    // Looks through every label for the error's title, since no named accessor for it is used
    // here.
    for (QLabel *label : view->findChildren<QLabel *>())
        titled = titled || label->text() == "无法读取提交历史";
    EXPECT_TRUE(titled);
    // Retrying reaches the same error, and the trace shows no git run at any point.
    retry->click();
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(view->contentState(), CommitHistoryView::ContentState::error);
    EXPECT_TRUE(trace.commands().isEmpty());
}

TEST_F(CommitHistoryViewTest, AFailedReloadLeavesTheTableAsItWas)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first").commitFile("b.txt", "2\n", "second");
    auto model = open(repo);
    auto view = show(model.get(), gated());
    // The first load succeeds, so there is a table and a selection to keep.
    loads.release(0);
    ASSERT_TRUE(loaded(*view));
    const QString selected = *view->selectedHash();
    view->reload();
    EXPECT_EQ(view->reloadIndicator()->isVisible(), true); // the small indicator, the table stays
    // A reload of a shown history keeps the history state rather than switching to loading.
    EXPECT_EQ(view->contentState(), CommitHistoryView::ContentState::history);
    // The reload is request 1, and it fails.
    loads.fail(1, GitError::gitCommandFailed("fatal: boom"));
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(view->contentState(), CommitHistoryView::ContentState::history);
    // The previous rows and selection are kept, and the small indicator is hidden again.
    EXPECT_EQ(view->commitCount(), 2);
    EXPECT_EQ(view->selectedHash(), selected);
    EXPECT_FALSE(view->reloadIndicator()->isVisible());
}

// A long history's first rows show while git writes the rest: without a count, with the
// small indicator, choosing only what the whole history would choose too; the rest replaces
// them. A failure after them leaves no partial history behind, and a reload of rows already
// shown asks for no first page.
TEST_F(CommitHistoryViewTest, AFirstPageShowsUntilTheWholeHistoryArrives)
{
    TestRepo repo;
    // Five commits in all: first and second on main, "on side" on a side branch, then third and
    // fourth on main. first is main~3.
    repo.commitFile("a.txt", "1\n", "first").commitFile("a.txt", "2\n", "second");
    repo.checkoutNew("side").commitFile("b.txt", "b\n", "on side").checkout("main");
    repo.commitFile("a.txt", "3\n", "third").commitFile("a.txt", "4\n", "fourth");
    const QString head = hashOf(repo, "HEAD");
    const QString first = hashOf(repo, "main~3");
    // The first two rows in git's order, as the loader hands them over.
    const auto page = [&] {
        // A parser given 2 keeps the first two rows of the full `git log` output. With references
        // added, it stands in for the page the loader would hand over.
        HistoryStore::Parser parser(2);
        const QByteArray log = repo.git(CommitService::logArguments(std::nullopt, GitHistoryScope::allReferences))
                                   .toUtf8();
        parser.feed(log);
        auto store = std::make_shared<HistoryStore>(parser.finish());
        store->setReferences(CommitService::loadReferenceMap(repo.path()));
        return std::shared_ptr<const HistoryStore>(store);
    };

    struct Case
    {
        const char *name;
        std::optional<QString> chosenBefore; // a commit another screen asked for before the rows came
        bool fails;
        std::optional<QString> chosenOnThePage, chosenAtTheEnd;
    };
    // Three cases. The current commit is on the page. A commit chosen beforehand is missing from
    // the page. The rest of the load fails after the page was shown.
    const Case cases[] = {
        {"the current commit is on the page", std::nullopt, false, head, head},
        {"a commit chosen before and not on the page", first, false, std::nullopt, first},
        {"the rest fails", std::nullopt, true, head, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Resets both the gate and the recorded pages, so index 0 is this case's only request.
        loads = {};
        firstPages.clear();
        auto model = open(repo);
        auto view = show(model.get(), gated());
        if (c.chosenBefore)
            view->setSelectedHash(c.chosenBefore);
        ASSERT_EQ(firstPages.size(), 1);
        ASSERT_TRUE(firstPages[0].ready);
        // The view asks for a first page of 2000 rows.
        EXPECT_EQ(firstPages[0].rows, 2000);
        // Hands the two-row page over while the full load 0 is still held.
        firstPages[0].ready(page());
        ASSERT_TRUE(waitUntil([&] { return view->commitCount() == 2; }));
        EXPECT_TRUE(view->isLoading());
        EXPECT_EQ(view->contentState(), CommitHistoryView::ContentState::history);
        EXPECT_TRUE(view->reloadIndicator()->isVisible());
        EXPECT_EQ(view->subtitle(), "所有分支") << "no count before the whole history is read";
        // A chosen commit that is not on the page has no selected row yet, but the view still
        // reports it as selected.
        EXPECT_EQ(selectedRow(*view), c.chosenOnThePage);
        EXPECT_EQ(view->selectedHash(), c.chosenBefore ? c.chosenBefore : c.chosenOnThePage);

        if (c.fails) {
            loads.fail(0, GitError::gitCommandFailed("fatal: boom"));
            ASSERT_TRUE(loaded(*view));
            EXPECT_EQ(view->contentState(), CommitHistoryView::ContentState::error);
            // The failure leaves no partial history behind: no rows and an error state instead of
            // the page.
            EXPECT_EQ(view->commitCount(), 0);
            EXPECT_EQ(view->subtitle(), "所有分支");
            // Skips the completion checks, which only apply to a load that finished.
            continue;
        }
        loads.release(0);
        ASSERT_TRUE(loaded(*view));
        // All five commits, with the count now in the subtitle.
        EXPECT_EQ(view->commitCount(), 5);
        EXPECT_EQ(view->subtitle(), "所有分支 · 5 个提交");
        // The full history selects what the page would have selected, or the commit chosen
        // beforehand once its row exists.
        EXPECT_EQ(view->selectedHash(), c.chosenAtTheEnd);
        EXPECT_EQ(selectedRow(*view), c.chosenAtTheEnd);
        EXPECT_FALSE(view->reloadIndicator()->isVisible());

        view->reload();
        // A reload of rows already shown still records a request, with no ready callback.
        ASSERT_EQ(firstPages.size(), 2);
        EXPECT_FALSE(firstPages[1].ready) << "rows already shown stay until the new ones are all there";
        loads.release(1);
        ASSERT_TRUE(loaded(*view));
    }
}

TEST_F(CommitHistoryViewTest, ALoadForARepositoryTheWindowLeftIsDroppedAndTheNewOneLoaded)
{
    TestRepo first;
    first.commitFile("a.txt", "1\n", "first repository");
    TestRepo second;
    second.commitFile("a.txt", "1\n", "second repository").commitFile("b.txt", "2\n", "second again");
    auto model = open(first);
    auto view = show(model.get(), gated());
    ASSERT_EQ(loads.count(), 1);
    // The window switches to the second repository while the first one's load is still held.
    ASSERT_TRUE(awaitFuture(model->setRepository(second.path())));
    loads.release(0); // the first repository's history arrives late
    ASSERT_TRUE(waitUntil([&] { return loads.count() >= 2; }));
    // The first repository's late history is dropped, so no rows appear from it.
    EXPECT_EQ(view->commitCount(), 0);
    // The newest request is for the second repository.
    EXPECT_EQ(loadCalls.last().first, second.path());
    loads.release(loads.count() - 1);
    ASSERT_TRUE(waitUntil([&] { return view->commitCount() == 2; }));
    // The commit panel follows the second repository's current commit.
    EXPECT_EQ(view->commitPanel()->commit()->message, "second again");
}

TEST_F(CommitHistoryViewTest, PullToRefreshRefreshesTheWorkspaceThenReloadsOnce)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    auto model = open(repo);
    auto view = show(model.get(), gated());
    loads.release(0);
    ASSERT_TRUE(loaded(*view));
    // A commit made outside the view, which only a refresh would find.
    repo.commitFile("b.txt", "2\n", "made outside");
    view->pullToRefresh();
    view->pullToRefresh(); // a second pull while one runs is ignored
    EXPECT_TRUE(view->isPullRefreshing());
    // The table shows the pull state as well as the view.
    EXPECT_TRUE(view->table()->isPullRefreshing());
    // The workspace refresh sees the new HEAD and asks for a reload too; however the two
    // meet, the pull ends and at most one load follows the one in flight.
    ASSERT_TRUE(waitUntil([&] {
        // Releases every load that exists at each poll, so chained loads go on until the pull and
        // both loads end.
        loads.releaseAll();
        return !view->isPullRefreshing() && !view->isLoading() && !model->isLoading();
    }));
    QTest::qWait(50);
    loads.releaseAll();
    ASSERT_TRUE(loaded(*view));
    // At most three history loads: the first one, the one in flight during the pull, and one
    // follow-up.
    EXPECT_LE(loads.count(), 3);
    // The refreshed history includes the commit made outside.
    EXPECT_EQ(view->commitCount(), 2);
    EXPECT_FALSE(view->table()->isPullRefreshing());
}

TEST_F(CommitHistoryViewTest, TheCommitsDestinationIsTheHistoryScreenWithItsToolbar)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    auto model = open(repo);
    DestinationFactory factory;
    registerHistoryDestinations(factory);
    ScreenEnvironment environment;
    environment.workspace = model.get();
    // The factory builds the commits destination from an environment that holds only the
    // workspace.
    std::unique_ptr<ScreenPage> screen(factory.create(environment, SidebarItem(SidebarItem::Kind::commits)));
    // The screen it returns is the history view itself, not a wrapper around it.
    auto *history = dynamic_cast<CommitHistoryView *>(screen.get());
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->wantsSearch());
    const QList<QAction *> actions = history->toolbarActions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "历史范围");
    // The scope picker has a fixed 190-pixel width.
    EXPECT_EQ(history->scopePicker()->width(), 190);
    EXPECT_EQ(history->scopePicker()->segment(GitHistoryScope::allReferences)->text(), "所有分支");
    EXPECT_EQ(history->scopePicker()->segment(GitHistoryScope::currentBranch)->text(), "当前分支");
    EXPECT_EQ(actions[1]->text(), "刷新");
    EXPECT_EQ(actions[1]->toolTip(), "重新读取仓库历史");

    // The search field dims what does not match; the screen filters nothing.
    history->resize(1000, 700);
    history->show();
    ASSERT_TRUE(loaded(*history));
    history->setSearchText("FIRST");
    EXPECT_EQ(history->table()->historyModel()->searchText(), "FIRST");
    // "FIRST" matches the commit "first", so matching ignores case. Row 0 stays in the model
    // rather than being filtered out.
    EXPECT_TRUE(history->table()->historyModel()->matchesSearch(0));
    // Clicking a segment of the picker changes the view's scope.
    history->scopePicker()->segment(GitHistoryScope::currentBranch)->click();
    EXPECT_EQ(history->scope(), GitHistoryScope::currentBranch);
}

TEST_F(CommitHistoryViewTest, TheFirstLoadClaimsNoCountAndRefreshReadsTheReferencesAgain)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    auto model = open(repo);
    auto view = show(model.get(), gated());
    ASSERT_EQ(loads.count(), 1);
    EXPECT_EQ(view->subtitle(), "所有分支");
    // The first load fails.
    loads.fail(0, GitError::gitCommandFailed("boom"));
    ASSERT_TRUE(loaded(*view));
    EXPECT_EQ(view->contentState(), CommitHistoryView::ContentState::error);
    // After the failed first load the subtitle still names only the scope.
    EXPECT_EQ(view->subtitle(), "所有分支") << "a failed first load has no count either";

    // A branch made in a terminal: 刷新 reads it into the snapshot the sidebar shows.
    repo.git({"branch", "outside"});
    // The second toolbar action is the refresh. It reloads the history and also rereads the
    // workspace snapshot.
    view->toolbarActions().at(1)->trigger();
    ASSERT_TRUE(waitUntil([&] { return loads.count() == 2; }));
    loads.release(1);
    ASSERT_TRUE(loaded(*view));
    // The reload that follows shows the count for the repository's one commit.
    EXPECT_EQ(view->subtitle(), "所有分支 · 1 个提交");
    // The snapshot picks up the branch made outside, giving main and outside.
    EXPECT_TRUE(waitUntil([&] { return model->snapshot().localBranches.size() == 2 && !model->isLoading(); }));
}
