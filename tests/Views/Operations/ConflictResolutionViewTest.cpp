// The conflict sheet over a merge view model on real repositories: sections per path with
// only their own blocks, whole-file resolution, the resolved state with and without
// "完成合并", and abort and completion that close only when they worked.
#include "Support/AwaitFuture.h"
#include "Support/SheetWindow.h"
#include "Support/TestRepo.h"
#include "ViewModels/MergeViewModel.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/Fonts.h"
#include "Views/Operations/ConflictListModel.h"
#include "Views/Operations/ConflictResolutionView.h"
#include "Views/Operations/ConflictRowDelegate.h"

#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

namespace {

// "x.txt" (two blocks) and "x.txt.bak" (one) conflict between main and "theirs".
struct TwoFiles
{
    TestRepo repo;
    TwoFiles()
    {
        repo.write("x.txt", "a\n1\n2\n3\n4\n5\n6\n7\n8\nz\n").write("x.txt.bak", "bak\n").commitAll("base");
        repo.checkoutNew("theirs");
        repo.write("x.txt", "a-theirs\n1\n2\n3\n4\n5\n6\n7\n8\nz-theirs\n")
            .write("x.txt.bak", "bak-theirs\n")
            .commitAll("theirs");
        repo.checkout("main");
        repo.write("x.txt", "a-ours\n1\n2\n3\n4\n5\n6\n7\n8\nz-ours\n")
            .write("x.txt.bak", "bak-ours\n")
            .commitAll("ours");
    }
};

std::unique_ptr<MergeViewModel> merged(const QString &path, const QString &source,
                                       MergeStrategy strategy = MergeStrategy::mergeCommit)
{
    auto vm = std::make_unique<MergeViewModel>();
    vm->repositoryPath = path;
    vm->setSourceBranch(source);
    vm->setTargetBranch(QStringLiteral("main"));
    vm->setSelectedStrategy(strategy);
    EXPECT_TRUE(awaitFuture(vm->merge()));
    return vm;
}

// The rows as "file P", "hunk P ours|theirs", "actions P".
QStringList conflictRowsOf(const ConflictListModel &model)
{
    QStringList out;
    for (const ConflictRow &row : model.rows()) {
        switch (row.kind) {
        case ConflictRow::Kind::file: out << "file " + row.path; break;
        case ConflictRow::Kind::hunk:
            out << "hunk " + row.path + " " + row.hunk.oursContent + "|" + row.hunk.theirsContent;
            break;
        case ConflictRow::Kind::actions: out << "actions " + row.path; break;
        }
    }
    return out;
}

ConflictHunk hunk(const QString &path, const QString &ours, const QString &theirs)
{
    ConflictHunk h;
    h.filePath = path;
    h.oursContent = ours;
    h.theirsContent = theirs;
    return h;
}

} // namespace

// Whole-path match: a path that begins another ("x" and "x/y", "x.txt" and "x.txt.bak")
// gets only its own blocks; a block of no listed path shows nowhere; a file without blocks
// keeps its header and buttons.
TEST(ConflictListModelTest, EachPathShowsOnlyItsOwnBlocks)
{
    ConflictListModel model;
    model.setContent({"x", "x/y", "x.txt", "empty"},
                     {hunk("x/y", "1", "2"), hunk("x", "3", "4"), hunk("X", "5", "6"), hunk("x ", "7", "8"),
                      hunk("x", "9", "10"), hunk("x.txt.bak", "11", "12")});
    EXPECT_EQ(conflictRowsOf(model),
              (QStringList{"file x", "hunk x 3|4", "hunk x 9|10", "actions x", "file x/y", "hunk x/y 1|2",
                           "actions x/y", "file x.txt", "actions x.txt", "file empty", "actions empty"}));
    // Keys follow the block's place in its file, so a resolution keeps the other rows.
    const QPersistentModelIndex second = model.indexOfKey(model.rows().at(2).key());
    model.setContent({"x", "empty"}, {hunk("x", "3", "4"), hunk("x", "9", "10")});
    EXPECT_EQ(second.row(), 2);
    EXPECT_EQ(conflictRowsOf(model),
              (QStringList{"file x", "hunk x 3|4", "hunk x 9|10", "actions x", "file empty", "actions empty"}));
}

// Author rows only for the authors a block has; both sides' text whole, however long.
TEST(ConflictListModelTest, BlockHeightsFollowAuthorsAndEveryLine)
{
    ConflictListModel model;
    ConflictHunk plain = hunk("f", "one", "two");
    ConflictHunk theirsOnly = plain;
    theirsOnly.theirsAuthor = "Lin";
    ConflictHunk both = theirsOnly;
    both.oursAuthor = "Wei";
    QStringList many;
    for (int i = 0; i < 60; ++i)
        many << QStringLiteral("line %1").arg(i);
    ConflictHunk tall = hunk("f", many.join('\n'), "x");
    model.setContent({"f"}, {plain, theirsOnly, both, tall});
    ConflictRowDelegate delegate(&model);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 600, 20);
    auto height = [&](int row) { return delegate.sizeHint(option, model.index(row)).height(); };
    const int authorRow = height(2) - height(1);
    EXPECT_GT(authorRow, 0);
    EXPECT_EQ(height(3) - height(2), authorRow);
    // Every line is shown: the box is as tall as sixty lines of the code font.
    const int width = 600 - 2 * ConflictRowDelegate::horizontalInset;
    EXPECT_GE(ConflictRowDelegate::sideBoxHeight(many.join('\n'), width),
              59 * QFontMetrics(Fonts::monospace(12)).lineSpacing());
    EXPECT_EQ(ConflictRowDelegate::sideBoxHeight(many.join('\n'), width)
                  - ConflictRowDelegate::sideBoxHeight("x", width),
              height(4) - height(1));
}

TEST(ConflictResolutionViewTest, ResolvingFilesRemovesTheirSectionsUntilAllAreResolved)
{
    TwoFiles setup;
    auto vm = merged(setup.repo.path(), "theirs");
    ASSERT_TRUE(vm->mergeResult() && vm->mergeResult()->hasConflicts);
    ConflictResolutionView view(vm.get());
    view.show();
    EXPECT_EQ(view.windowTitle(), "解决冲突");
    EXPECT_EQ(view.page(), 0);
    EXPECT_EQ(conflictRowsOf(*view.conflictModel()),
              (QStringList{"file x.txt", "hunk x.txt a-ours|a-theirs", "hunk x.txt z-ours|z-theirs", "actions x.txt",
                           "file x.txt.bak", "hunk x.txt.bak bak-ours|bak-theirs", "actions x.txt.bak"}));
    ASSERT_NE(view.resolveButton("x.txt", true), nullptr);
    EXPECT_EQ(view.resolveButton("x.txt", true)->text(), "采用 Ours（放弃对方改动）");
    EXPECT_EQ(view.resolveButton("x.txt", false)->text(), "采用 Theirs（放弃我方改动）");

    view.resolveButton("x.txt", true)->click();
    ASSERT_TRUE(waitUntil([&] { return vm->conflictFiles() == QStringList{"x.txt.bak"}; }));
    EXPECT_EQ(conflictRowsOf(*view.conflictModel()),
              (QStringList{"file x.txt.bak", "hunk x.txt.bak bak-ours|bak-theirs", "actions x.txt.bak"}));
    QFile ours(setup.repo.filePath("x.txt"));
    ASSERT_TRUE(ours.open(QIODevice::ReadOnly));
    EXPECT_EQ(ours.readAll(), QByteArray("a-ours\n1\n2\n3\n4\n5\n6\n7\n8\nz-ours\n"));

    view.resolveButton("x.txt.bak", false)->click();
    ASSERT_TRUE(waitUntil([&] { return vm->conflictFiles().isEmpty(); }));
    EXPECT_EQ(view.page(), 1);
    EXPECT_TRUE(view.resolvedLabel()->isVisible());
    EXPECT_EQ(view.resolvedLabel()->text(), "所有冲突已解决");
    // The held result still reports conflicts: nothing to complete yet, only abort.
    EXPECT_FALSE(view.completeButton()->isVisible());
    EXPECT_TRUE(view.abortButton()->isVisible());
    EXPECT_FALSE(view.errorRow()->isVisible());
}

TEST(ConflictResolutionViewTest, AHeldSquashResultIsCompletedAndTheSheetCloses)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "a").checkoutNew("feature").commitFile("b.txt", "b\n", "b").checkout("main");
    auto vm = merged(repo.path(), "feature", MergeStrategy::squash);
    ASSERT_TRUE(vm->mergeResult() && !vm->mergeResult()->hasConflicts);
    const QString before = repo.head();
    QPointer<ConflictResolutionView> view = new ConflictResolutionView(vm.get());
    view->show();
    EXPECT_EQ(view->page(), 1);
    EXPECT_TRUE(view->completeButton()->isVisible());
    EXPECT_EQ(view->completeButton()->text(), "完成合并");
    view->completeButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view.isNull(); }));
    EXPECT_NE(repo.head(), before);
    EXPECT_TRUE(QFile::exists(repo.filePath("b.txt")));
    EXPECT_EQ(vm->mergeResult()->message, "合并完成");
}

TEST(ConflictResolutionViewTest, AFailedAbortKeepsTheSheetOpenWithItsError)
{
    TwoFiles setup;
    auto vm = merged(setup.repo.path(), "theirs");
    // Another git holds the index: the abort cannot run.
    QFile lock(setup.repo.filePath(".git/index.lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    QPointer<ConflictResolutionView> view = new ConflictResolutionView(vm.get());
    view->show();
    view->abortButton()->click();
    ASSERT_TRUE(waitUntil([&] { return vm->errorMessage().has_value(); }));
    EXPECT_TRUE(view->errorRow()->isVisible());
    EXPECT_TRUE(view->errorText()->text().startsWith("Git 命令执行失败: ")) << view->errorText()->text().toStdString();
    EXPECT_TRUE(QFile::exists(setup.repo.filePath(".git/MERGE_HEAD")));
    EXPECT_EQ(vm->conflictFiles().size(), 2);
    EXPECT_FALSE(view.isNull());
    EXPECT_TRUE(view->isVisible());

    // Once it can, the abort ends the merge and closes the sheet.
    QFile::remove(setup.repo.filePath(".git/index.lock"));
    view->abortButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view.isNull(); }));
    EXPECT_FALSE(QFile::exists(setup.repo.filePath(".git/MERGE_HEAD")));
    EXPECT_TRUE(vm->conflictFiles().isEmpty());
    EXPECT_FALSE(vm->mergeResult().has_value());
}

TEST(ConflictResolutionViewTest, WithoutAMergeOrARepository)
{
    TestRepo repo;
    repo.commitFile("a.txt", "a\n", "a");
    MergeViewModel idle;
    idle.repositoryPath = repo.path();
    QPointer<ConflictResolutionView> view = new ConflictResolutionView(&idle);
    view->show();
    expectSheetWindow(view);
    EXPECT_EQ(view->page(), 1);
    EXPECT_FALSE(view->completeButton()->isVisible());
    view->abortButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view.isNull(); }));

    // No repository: said so, and the sheet stays.
    MergeViewModel none;
    none.repositoryPath = QString();
    ConflictResolutionView stays(&none);
    stays.show();
    stays.abortButton()->click();
    EXPECT_EQ(stays.errorText()->text(), "未选择仓库");
    EXPECT_TRUE(stays.isVisible());
}

// The sheet stays inside the window it covers, down to its own minimum.
TEST(ConflictResolutionViewTest, TheSheetFitsItsWindow)
{
    MergeViewModel idle;
    const struct
    {
        QSize window;
        QSize sheet;
    } cases[] = {{{1100, 720}, {640, 560}}, {{720, 480}, {640, 440}}, {{400, 300}, {420, 320}}};
    for (const auto &c : cases) {
        QWidget window;
        window.resize(c.window);
        ConflictResolutionView sheet(&idle, &window);
        EXPECT_EQ(sheet.size(), c.sheet) << c.window.width() << "x" << c.window.height();
    }
}
