// The commit detail and its diff screen on real repositories: the detail rows of root and
// merge commits, the files section, the row glyphs and counts, and the two sheets.
#include "Services/Git/CommitService.h"
#include "Support/AwaitFuture.h"
#include "Support/SheetWindow.h"
#include "Support/TestRepo.h"
#include "Utilities/ColorPalette.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/SectionHeader.h"
#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/History/ChangedFileRowDelegate.h"
#include "Views/History/CommitDetailView.h"
#include "Views/History/DiffView.h"
#include "Views/Operations/RevertWizardView.h"

#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// Same lookup as the split-view tests. With withFiles, it also fills the commit's changed files
// from CommitService. Without it, the commit keeps what loadHistory gave it, and the root test
// below relies on that being no files.
Commit detailCommitOf(const TestRepo &repo, const QString &revision, bool withFiles = false)
{
    const HistoryStore store = CommitService::loadHistory(repo.path(), std::nullopt, GitHistoryScope::allReferences);
    Commit commit = store.commit(*store.indexOf(repo.git({"rev-parse", revision}).trimmed()));
    if (withFiles)
        commit.changedFiles = CommitService::getChangedFiles(commit.hash, repo.path());
    return commit;
}

QStringList labels(const CommitDetailView &view)
{
    // Keeps only each info row's label, so a comparison checks which rows appear and in what
    // order.
    QStringList out;
    for (const auto &row : view.infoRows())
        out << row.first;
    return out;
}

} // namespace

TEST(CommitDetailViewTest, DetailRowsOfRootAndMergeCommits)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "root").checkoutNew("side").commitFile("s.txt", "s\n", "side");
    repo.checkout("main").commitFile("m.txt", "m\n", "main").merge("side", "Merge side");
    CommitDetailView root(detailCommitOf(repo, "main~1~1"), repo.path());
    // A root commit gets no parents row, only hash, author and date.
    EXPECT_EQ(labels(root), (QStringList{"提交哈希", "作者", "日期"}));
    EXPECT_EQ(root.infoRows()[1].second, "Test User <test@example.com>");
    EXPECT_EQ(root.windowTitle(), "提交详情");
    // The root commit still changed a.txt, but the commit was built without files, and the heading
    // is null rather than shown with a zero count.
    EXPECT_EQ(root.filesHeading(), nullptr); // no files section for a commit that carries none

    const Commit merge = detailCommitOf(repo, "main");
    CommitDetailView detail(merge, repo.path());
    // A merge adds the parents row as the fourth entry. Its value is both parent hashes joined by
    // ", ".
    EXPECT_EQ(labels(detail), (QStringList{"提交哈希", "作者", "日期", "父提交"}));
    EXPECT_EQ(detail.infoRows()[0].second, merge.hash);
    EXPECT_EQ(detail.infoRows()[3].second, merge.parentHashes.join(", "));
}

TEST(CommitDetailViewTest, FilesSectionWithGlyphsAndCounts)
{
    TestRepo repo;
    repo.write("keep.txt", "a\nb\nc\n").write("gone.txt", "x\n").commitAll("first");
    // keep.txt is emptied (3 lines deleted, 0 added) and gone.txt is removed, which gives the
    // heading count of 2.
    repo.write("keep.txt", "").remove("gone.txt").commitAll("second");
    const Commit commit = detailCommitOf(repo, "HEAD", true);
    CommitDetailView view(commit, repo.path());
    view.resize(700, 600);
    view.show();
    ASSERT_NE(view.filesHeading(), nullptr);
    EXPECT_EQ(view.filesHeading()->text(), "变更的文件 (2)");
    ASSERT_NE(view.fileList(), nullptr);
    EXPECT_EQ(view.fileList()->model()->rowCount(), 2);

    ChangedFile emptied =
        commit.changedFiles.first().path == "keep.txt" ? commit.changedFiles[0] : commit.changedFiles[1];
    // The row counts use an ASCII hyphen for deletions, unlike the diff pane's U+2212.
    EXPECT_EQ(ChangedFileRowDelegate::counts(emptied), std::make_pair(QString("+0"), QString("-3")));
    emptied.deletions.reset();
    // With only the deletions unknown, both strings come back empty. Counts are shown only when
    // both numbers are known.
    EXPECT_EQ(ChangedFileRowDelegate::counts(emptied), std::make_pair(QString(), QString()));
    QPalette palette;
    EXPECT_EQ(ChangedFileRowDelegate::symbol(FileStatus::untracked), "doc.circle");
    EXPECT_EQ(ChangedFileRowDelegate::tint(FileStatus::untracked, palette), ViewPalette::secondaryText(palette));
    EXPECT_EQ(ChangedFileRowDelegate::tint(FileStatus::deleted, palette), ColorPalette::systemRed().resolve(palette));
    EXPECT_EQ(ChangedFileRowDelegate::symbol(FileStatus::modified), "pencil.circle.fill");
    // Grabbing the widget runs a real paint through the row delegate for both rows.
    view.grab(); // paints the rows
}

TEST(CommitDetailViewTest, TheDiffSheetOpensTitledAndClosesAndRevertNeedsARepository)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first").commitFile("a.txt", "1\n2\n", "second");
    const Commit commit = detailCommitOf(repo, "HEAD", true);
    CommitDetailView view(commit, repo.path());
    view.show();
    EXPECT_EQ(view.diffButton()->text(), "查看代码差异");
    view.diffButton()->click();
    // A QPointer, so the sheet's deletion on close can be observed.
    QPointer<QDialog> sheet = view.diffSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowTitle(), "代码差异");
    expectSheetWindow(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    auto *diff = sheet->findChild<DiffView *>();
    ASSERT_NE(diff, nullptr);
    // The sheet holds a working split view: waiting for a selected diff proves the first file's
    // diff was loaded inside it.
    ASSERT_TRUE(waitUntil([&] { return diff->splitView()->selectedDiff().has_value(); }));
    QPushButton *close = sheet->findChild<QPushButton *>("closeDiffButton");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "关闭");
    close->click();
    // Closing deletes the sheet instead of only hiding it, which is why the QPointer turns null.
    ASSERT_TRUE(waitUntil([&] { return sheet.isNull(); }));

    EXPECT_TRUE(view.revertButton()->isEnabled());
    view.revertButton()->click();
    ASSERT_NE(view.revertWizard(), nullptr);
    EXPECT_EQ(view.revertWizard()->viewModel()->repositoryPath, repo.path());
    // The wizard gets the view's repository path and shows the first 7 characters of the hash.
    EXPECT_EQ(view.revertWizard()->hashValue()->text(), commit.hash.left(7));

    CommitDetailView withoutRepository(commit, QString());
    // With an empty repository path the revert button is disabled.
    EXPECT_FALSE(withoutRepository.revertButton()->isEnabled());
    withoutRepository.showRevertWizard();
    // Calling showRevertWizard directly opens nothing either, so the check does not depend on the
    // button alone.
    EXPECT_EQ(withoutRepository.revertWizard(), nullptr);
}

TEST(DiffViewTest, TitledCodeDiffAndEmptyCommitShowsTheSplitViewsEmptyStates)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    repo.git({"commit", "-q", "--allow-empty", "-m", "empty"});
    DiffView view(detailCommitOf(repo, "HEAD"), repo.path());
    view.show();
    EXPECT_EQ(view.windowTitle(), "代码差异");
    CommitChangesSplitView *split = view.splitView();
    // The empty commit has nothing to list, so the split view's two empty states are what show.
    ASSERT_TRUE(waitUntil([&] { return !split->isLoadingFiles(); }));
    EXPECT_EQ(split->filesMessage()->title(), "没有文件变更");
    EXPECT_EQ(split->noSelection()->title(), "选择文件查看差异");
    // Another commit in the same view loads its own files.
    view.setCommit(detailCommitOf(repo, "HEAD~1"));
    // The split pointer taken before setCommit is still the one in use. HEAD~1 added only a.txt,
    // so one file is expected.
    ASSERT_TRUE(waitUntil([&] { return !split->isLoadingFiles() && split->changedFiles().size() == 1; }));
    EXPECT_EQ(split->changedFiles().first().path, "a.txt");
}
