// The commit panel and its changed-files split view on real repositories: the facts of
// root and merge commits, empty, renamed and binary changes, the diff cache, and loads that
// a newer pick or another commit supersedes.
#include "HistoryScreenSupport.h"
#include "Services/Git/GitError.h"
#include "Support/AwaitFuture.h"
#include "Support/GitTrace.h"
#include "Support/TestRepo.h"
#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/DiffPane.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/LoadingView.h"
#include "Views/Common/SectionHeader.h"
#include "Views/History/ChangedFileListModel.h"
#include "Views/History/CommitChangesSplitView.h"
#include "Views/History/CommitPanel.h"
#include "Views/History/DiffContentView.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// Loads the whole history over every reference and returns the commit whose hash `git rev-parse`
// gives for the revision. The index is dereferenced without a check, so the revision must name a
// commit that some reference reaches.
Commit splitCommitOf(const TestRepo &repo, const QString &revision)
{
    const HistoryStore store = CommitService::loadHistory(repo.path(), std::nullopt, GitHistoryScope::allReferences);
    return store.commit(*store.indexOf(repo.git({"rev-parse", revision}).trimmed()));
}

// True once neither the file list nor a diff is loading. It returns whatever waitUntil returns, so
// a load that never ends shows up as a failed ASSERT rather than a hang.
bool settled(const CommitChangesSplitView &view)
{
    return waitUntil([&] { return !view.isLoadingFiles() && !view.isLoadingDiff(); });
}

// Loads through the real facade, but only when the test says so.
struct GatedChanges
{
    // Holds each file-list request until the test releases or fails it by its index, numbered in
    // the order the view asked.
    GatedLoads<QList<ChangedFile>> files;
    GatedLoads<FileDiff> diffs;
    // The file path of every diff request, in call order. It is appended when the view asks, not
    // when the load runs, so it also lists loads that are never released.
    QStringList diffPaths;

    // Returns the two callbacks in the order Loaders takes them: the file list, then one file's
    // diff. Each one only queues a gated start. CommitService runs when the test releases that
    // index. The lambdas capture `this`, so the GatedChanges must outlive every load the view
    // starts.
    CommitChangesSplitView::Loaders loaders()
    {
        return {[this](const QString &hash, const QString &path) {
                    return files.start([hash, path] { return CommitService::getChangedFiles(hash, path); });
                },
                [this](const QString &hash, const ChangedFile &file, const QString &path) {
                    diffPaths << file.path;
                    // The hash, file and path are captured by value, so the deferred git call does
                    // not depend on the caller's arguments still being alive when the gate opens.
                    return diffs.start([hash, file, path] { return CommitService::getCommitDiff(hash, file, path); });
                }};
    }
};

} // namespace

TEST(CommitPanelTest, FactsOfRootAndMergeCommits)
{
    TestRepo repo;
    // The history is root on main, one commit on side, one commit on main, then a merge. So main
    // is the merge, main~1 is "main work", and main~1~1 is the root commit with no parents.
    repo.commitFile("a.txt", "1\n", "root commit").checkoutNew("side").commitFile("s.txt", "s\n", "side work");
    repo.checkout("main").commitFile("m.txt", "m\n", "main work").merge("side", "Merge side into main");
    // Real git loaders, so the split view that setCommit builds reads actual file lists and diffs.
    CommitPanel panel(CommitChangesSplitView::gitManagerLoaders());
    panel.resize(2200, 500);
    panel.show();
    EXPECT_EQ(panel.emptyState()->title(), "选择一条提交");
    EXPECT_EQ(panel.emptyState()->detail(), "下方会显示提交信息、变更文件和具体代码差异");
    EXPECT_EQ(panel.emptyState()->systemImage(), "cursorarrow.click");
    // Before any commit is set, the panel shows only its empty state and builds no split view.
    EXPECT_EQ(panel.splitView(), nullptr);

    panel.setCommit(splitCommitOf(repo, "main~1~1"), repo.path());
    // A root commit has an empty parent list, so the parents row shows the root marker and the
    // merge badge stays hidden.
    EXPECT_EQ(panel.parentsValue()->text(), "无（根提交）");
    EXPECT_FALSE(panel.mergeBadge()->isVisible());
    EXPECT_EQ(panel.authorValue()->text(), "Test User <test@example.com>");
    EXPECT_EQ(panel.titleLabel()->text(), "root commit");
    EXPECT_EQ(panel.hashValue()->text(), repo.git({"rev-parse", "main~1~1"}).trimmed());
    EXPECT_TRUE(panel.hashValue()->textInteractionFlags() & Qt::TextSelectableByMouse);
    ASSERT_NE(panel.splitView(), nullptr);

    const Commit merge = splitCommitOf(repo, "main");
    panel.setCommit(merge, repo.path());
    EXPECT_TRUE(panel.mergeBadge()->isVisible());
    EXPECT_EQ(panel.parentsValue()->text(), merge.parentHashes.join(", "));
    // The merge has exactly two parents, main's own commit and the side commit, and the row lists
    // them in that order joined by ", ".
    EXPECT_EQ(merge.parentHashes.size(), 2);
    EXPECT_EQ(panel.parentsValue()->toolTip(), merge.parentHashes.join(", "));

    // The same commit again keeps the split view and what it loaded; another replaces it.
    QPointer<CommitChangesSplitView> split = panel.splitView();
    // The split view is waited on first so that the same-commit call below is checked against a
    // view whose loads are done.
    ASSERT_TRUE(settled(*split));
    panel.setCommit(merge, repo.path());
    EXPECT_EQ(panel.splitView(), split);
    panel.setCommit(splitCommitOf(repo, "side"), repo.path());
    // The QPointer turns null only if the old split view was deleted, so this proves a different
    // commit replaces the view rather than reusing it.
    EXPECT_TRUE(split.isNull());
    EXPECT_NE(panel.splitView(), nullptr);
    // A long parent list is cut in the middle on one line.
    panel.resize(700, 500);
    // Lets the layout apply the narrower width before the text is set, so eliding sees the new
    // label size.
    QApplication::processEvents();
    panel.setCommit(merge, repo.path());
    QApplication::processEvents();
    // Two 40-character hashes plus ", " make 82 characters, more than fit at 700 pixels. The label
    // ends up with U+2026 in it rather than a second line.
    EXPECT_TRUE(panel.parentsValue()->text().contains(QChar(0x2026)));
    EXPECT_FALSE(panel.parentsValue()->text().contains('\n'));
}

TEST(CommitChangesSplitViewTest, AnEmptyCommitShowsZeroFilesAndNoSelection)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    // `--allow-empty` makes a commit with no file changes against its first parent. This is the
    // case the zero-files state is for.
    repo.git({"commit", "-q", "--allow-empty", "-m", "nothing"});
    CommitChangesSplitView view(splitCommitOf(repo, "HEAD"), repo.path());
    view.resize(900, 400);
    view.show();
    ASSERT_TRUE(settled(view));
    // The count badge reads "0" rather than being hidden.
    EXPECT_EQ(view.filesHeader()->countBadge()->text(), "0");
    EXPECT_EQ(view.filesHeader()->titleLabel()->text(), "变更文件");
    // The file area switches its stack to the message page instead of an empty list.
    EXPECT_EQ(view.filesBody()->currentWidget(), view.filesMessage());
    EXPECT_EQ(view.filesMessage()->title(), "没有文件变更");
    EXPECT_EQ(view.filesMessage()->detail(), "这个提交没有相对于第一父提交的文件差异。");
    // With no files there is nothing to select automatically, so the detail side stays on the
    // no-selection page.
    EXPECT_EQ(view.detail()->currentWidget(), view.noSelection());
    EXPECT_EQ(view.noSelection()->title(), "选择文件查看差异");
    EXPECT_EQ(view.noSelection()->detail(), "从左侧文件列表选择一项，右侧会显示具体的新增与删除内容。");
}

TEST(CommitChangesSplitViewTest, RenamesBinariesAndCountsAsTheRowsShowThem)
{
    TestRepo repo;
    repo.write("old.txt", "same text\nline two\nline three\n")
        .write("image.bin", QByteArray("\x00\x01\x02\x03", 4))
        .commitAll("first");
    // old.txt keeps its exact content across `git mv`, so git reports a rename. image.bin holds
    // NUL bytes, so its change is treated as binary.
    repo.git({"mv", "old.txt", "new.txt"});
    // notes.md is new with two lines, which gives 2 additions and 0 deletions. The commit has
    // three rows: new.txt, image.bin and notes.md.
    repo.write("image.bin", QByteArray("\x00\x09\x02\x03\x04", 5)).write("notes.md", "a\nb\n").commitAll("second");
    CommitChangesSplitView view(splitCommitOf(repo, "HEAD"), repo.path());
    view.resize(1000, 400);
    view.show();
    ASSERT_TRUE(settled(view));
    // The file list's model is a ChangedFileListModel whose rows are keyed by path, so indexOfKey
    // finds a row by its new path.
    auto *model = static_cast<ChangedFileListModel *>(view.fileList()->model());
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(view.filesHeader()->countBadge()->text(), "3");
    const ChangedFileDiffRow *renamed = model->rowAt(model->indexOfKey("new.txt"));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->oldPathText, "原路径：old.txt");
    EXPECT_EQ(renamed->file.status, FileStatus::renamed);
    // Only renamed rows carry an old-path line; a newly added file's line is empty.
    EXPECT_TRUE(model->rowAt(model->indexOfKey("notes.md"))->oldPathText.isEmpty());
    // The first file is selected and its diff shown.
    ASSERT_TRUE(view.selectedPath().has_value());
    // A row's display data is its path, so the list's current row must agree with the view's
    // selected path.
    EXPECT_EQ(view.fileList()->currentIndex().data().toString(), *view.selectedPath());

    view.setSelectedPath("notes.md");
    // Selecting a file not yet loaded starts a diff load, so the test waits for it before reading
    // the pane.
    ASSERT_TRUE(settled(view));
    EXPECT_EQ(view.diffPane()->page(), DiffPane::Page::diff);
    EXPECT_FALSE(view.diffPane()->contentView()->emptyMessage()->isVisible());
    EXPECT_EQ(view.diffPane()->additionsLabel()->text(), "+2");
    // The deletions label uses U+2212 as its minus sign, not an ASCII hyphen.
    EXPECT_EQ(view.diffPane()->deletionsLabel()->text(), QChar(0x2212) + QString("0"));
    EXPECT_EQ(view.diffPane()->pathLabel()->text(), "notes.md");

    view.setSelectedPath("image.bin");
    ASSERT_TRUE(settled(view));
    ASSERT_TRUE(view.selectedDiff().has_value());
    EXPECT_EQ(view.diffPane()->page(), DiffPane::Page::diff);
    // For the binary file the pane stays on its diff page. The content view inside it shows the
    // no-text-diff message in place of lines.
    EXPECT_TRUE(view.diffPane()->contentView()->emptyMessage()->isVisible());
    EXPECT_EQ(view.diffPane()->contentView()->emptyMessage()->title(), "没有可显示的文本差异");
    EXPECT_EQ(view.diffPane()->contentView()->emptyMessage()->detail(), "文件可能只有权限、路径或二进制内容发生变化。");
    // Binary counts are unknown: no counts in the header.
    EXPECT_FALSE(view.diffPane()->additionsLabel()->isVisible());

    view.setSelectedPath(std::nullopt);
    // Clearing the selection is checked without waiting: the detail side goes back to the
    // no-selection page and drops the diff at once.
    EXPECT_EQ(view.detail()->currentWidget(), view.noSelection());
    EXPECT_FALSE(view.selectedDiff().has_value());
}

TEST(CommitChangesSplitViewTest, AFileSeenBeforeComesFromTheCacheWithoutGit)
{
    TestRepo repo;
    repo.write("a.txt", "1\n").write("b.txt", "2\n").commitAll("first");
    repo.write("a.txt", "1\n2\n").write("b.txt", "2\n3\n").commitAll("second");
    CommitChangesSplitView view(splitCommitOf(repo, "HEAD"), repo.path());
    view.show();
    ASSERT_TRUE(settled(view));
    // The first file, a.txt, is picked automatically when the list arrives. Selecting b.txt
    // afterwards leaves both diffs in the cache.
    EXPECT_EQ(view.selectedPath(), "a.txt");
    view.setSelectedPath("b.txt");
    ASSERT_TRUE(settled(view));
    EXPECT_TRUE(view.hasCachedDiff("a.txt"));
    EXPECT_TRUE(view.hasCachedDiff("b.txt"));

    // The trace starts only after both diffs are cached, so any git it records would come from the
    // reselection below.
    GitTrace trace;
    view.setSelectedPath("a.txt");
    // A cache hit is applied synchronously: the flag is already false straight after
    // setSelectedPath returns.
    EXPECT_FALSE(view.isLoadingDiff());
    ASSERT_TRUE(view.selectedDiff().has_value());
    EXPECT_EQ(view.selectedDiff()->path, "a.txt");
    // The 50 ms wait gives any asynchronous git run time to reach the trace before it is checked
    // for emptiness.
    QTest::qWait(50);
    EXPECT_TRUE(trace.commands().isEmpty()) << trace.commands().join('\n').toStdString();
}

TEST(CommitChangesSplitViewTest, PickingAnotherFileWhileOneLoadsNeverShowsOrCachesTheFirst)
{
    TestRepo repo;
    repo.write("a.txt", "1\n").write("b.txt", "2\n").commitAll("first");
    repo.write("a.txt", "1\nA\n").write("b.txt", "2\nB\n").commitAll("second");
    GatedChanges gate;
    CommitChangesSplitView view(splitCommitOf(repo, "HEAD"), repo.path(), gate.loaders());
    view.show();
    // Releasing the file list lets the view pick a.txt automatically. That starts diff request 0,
    // which stays gated.
    gate.files.release(0);
    ASSERT_TRUE(waitUntil([&] { return !view.isLoadingFiles(); }));
    ASSERT_EQ(gate.diffs.count(), 1); // a.txt, picked first
    EXPECT_TRUE(view.isLoadingDiff());
    EXPECT_EQ(view.diffPane()->page(), DiffPane::Page::loading);

    // Picking b.txt starts request 1 at once, without waiting for request 0 to settle.
    view.setSelectedPath("b.txt");
    ASSERT_EQ(gate.diffs.count(), 2);
    gate.diffs.release(0); // a.txt arrives late
    QTest::qWait(50);
    // The late a.txt result is dropped entirely. It is neither cached nor shown.
    EXPECT_FALSE(view.hasCachedDiff("a.txt"));
    EXPECT_FALSE(view.selectedDiff().has_value());
    EXPECT_TRUE(view.isLoadingDiff()); // b.txt still loads: the old load does not clear the flag
    gate.diffs.release(1);
    ASSERT_TRUE(waitUntil([&] { return !view.isLoadingDiff(); }));
    ASSERT_TRUE(view.selectedDiff().has_value());
    EXPECT_EQ(view.selectedDiff()->path, "b.txt");
    EXPECT_TRUE(view.hasCachedDiff("b.txt"));
    // Exactly two diff requests in the order asked. Dropping a.txt's result does not ask for it
    // again.
    EXPECT_EQ(gate.diffPaths, (QStringList{"a.txt", "b.txt"}));
}

TEST(CommitChangesSplitViewTest, AnotherCommitSupersedesTheFileListLoad)
{
    TestRepo repo;
    repo.write("a.txt", "1\n").commitAll("first");
    repo.write("b.txt", "2\n").write("c.txt", "3\n").commitAll("second");
    GatedChanges gate;
    // The view starts on HEAD~1, which changes only a.txt.
    CommitChangesSplitView view(splitCommitOf(repo, "HEAD~1"), repo.path(), gate.loaders());
    view.show();
    // Before any release the file area shows its loading page.
    EXPECT_TRUE(view.isLoadingFiles());
    EXPECT_EQ(view.filesBody()->currentWidget(), view.filesLoading());
    EXPECT_EQ(view.filesLoading()->text(), "正在读取文件变更…");
    // The new commit starts file request 1 while request 0 is still gated.
    view.setCommit(splitCommitOf(repo, "HEAD"));
    ASSERT_EQ(gate.files.count(), 2);
    gate.files.release(0); // the first commit's list arrives after the second was asked for
    QTest::qWait(50);
    EXPECT_TRUE(view.isLoadingFiles());
    // The stale list is discarded: no files are taken, and the loading flag stays set for the
    // newer request.
    EXPECT_TRUE(view.changedFiles().isEmpty());
    gate.files.release(1);
    ASSERT_TRUE(waitUntil([&] { return !view.isLoadingFiles(); }));
    ASSERT_EQ(view.changedFiles().size(), 2);
    // HEAD adds b.txt and c.txt. b.txt comes first in the list and is the file picked
    // automatically.
    EXPECT_EQ(view.changedFiles().first().path, "b.txt");
    EXPECT_EQ(view.selectedPath(), "b.txt");
}

TEST(CommitChangesSplitViewTest, FailuresShowTheirBlocksAndNoRepositoryRunsNoGit)
{
    TestRepo repo;
    repo.write("a.txt", "1\n").commitAll("first");
    const Commit head = splitCommitOf(repo, "HEAD");
    {
        GitTrace trace;
        // An empty repository path makes the file load fail with the no-repository error, without
        // starting git at all.
        CommitChangesSplitView view(head, QString());
        view.show();
        ASSERT_TRUE(settled(view));
        EXPECT_EQ(view.filesMessage()->title(), "无法读取变更文件");
        EXPECT_EQ(view.filesMessage()->detail(), GitError::noRepositoryOpen().localizedDescription());
        EXPECT_TRUE(trace.commands().isEmpty()) << trace.commands().join('\n').toStdString();
    }
    GatedChanges gate;
    CommitChangesSplitView view(splitCommitOf(repo, "HEAD"), repo.path(), gate.loaders());
    view.show();
    gate.files.release(0);
    // Waits for the diff request of the automatically picked a.txt before failing it.
    ASSERT_TRUE(waitUntil([&] { return gate.diffs.count() == 1; }));
    gate.diffs.fail(0, GitError::gitCommandFailed("fatal: bad object"));
    ASSERT_TRUE(settled(view));
    // The view's diff error text is the git error's localized description, the fixed prefix
    // followed by git's own message.
    EXPECT_EQ(view.diffErrorMessage(), "Git 命令执行失败: fatal: bad object");
    EXPECT_EQ(view.diffPane()->page(), DiffPane::Page::message);
    EXPECT_EQ(view.diffPane()->messageView()->title(), "无法读取文件差异");
}
