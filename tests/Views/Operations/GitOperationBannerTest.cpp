/*
 * Checks the banner shown while a merge or rebase is stopped, and the conflict resolver sheet it
 * opens, on a real repository left mid-operation. Fixture helpers build the stop in one of two
 * ways: a merge with chosen contents on each side, or a rebase halted on its second of three
 * steps. Each test then opens a model, builds the banner over a shown window and drives the
 * buttons of the banner and the sheet. The sheet loads a file's sides only after a path is picked,
 * so tests wait on the editor or shownPath before reading them. Results are checked in the work
 * tree and index as well as in widget text.
 */
#include "Views/Operations/GitOperationBanner.h"

#include "Support/SheetWindow.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Operations/ConflictPathListModel.h"
#include "Views/Operations/GitConflictResolverSheet.h"
#include "Views/Operations/GitRemoteProgressBanner.h"
#include "Views/Shell/MainWindowTestSupport.h"
#include "Views/Shell/WorkspaceToolbar.h"
#include "Views/Workspace/WorkspaceScreenFixture.h"
#include "OperationsTestSupport.h"

#include <QFile>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

namespace {

class GitOperationBannerTest : public WorkspaceScreenFixture
{
protected:
    TestRepo repo;
    QWidget window;

    // The window is shown before any banner is built, so isVisibleTo(&window) is asked about a
    // window that is actually on screen.
    void SetUp() override
    {
        window.resize(900, 300);
        window.show();
    }

    // main and "theirs" change each file differently; main then merges theirs. A null side
    // deletes the file there.
    void conflictedMerge(const QList<std::tuple<QString, QByteArray, QByteArray>> &files)
    {
        // Every path first gets the same base line on main. Both branches then change a common
        // file, so git reports a conflict rather than two separate additions.
        for (const auto &[path, ours, theirs] : files)
            repo.write(path, "base\n");
        repo.commitAll("base").checkoutNew("theirs");
        for (const auto &[path, ours, theirs] : files) {
            // A null QByteArray() marks a deletion. An empty but non-null array would write an
            // empty file instead.
            if (theirs.isNull())
                repo.remove(path);
            else
                repo.write(path, theirs);
        }
        repo.commitAll("theirs").checkout("main");
        for (const auto &[path, ours, theirs] : files) {
            if (ours.isNull())
                repo.remove(path);
            else
                repo.write(path, ours);
        }
        // ours is committed on main and then theirs is merged into it, leaving the repository
        // mid-merge with the listed files in conflict.
        repo.commitAll("ours").merge("theirs");
    }
    // A rebase of three commits onto main that stops on the second.
    void rebaseStoppedAtStepTwoOfThree()
    {
        // Only step 2 touches c.txt, which main also changed. The rebase therefore applies step 1,
        // stops on step 2 with one conflicted file, and leaves step 3 still to do. The nonzero
        // status confirms that git stopped.
        repo.commitFile("c.txt", "base\n", "base").checkoutNew("topic");
        repo.commitFile("one.txt", "1\n", "step 1");
        repo.commitFile("c.txt", "topic\n", "step 2");
        repo.commitFile("three.txt", "3\n", "step 3");
        repo.checkout("main").commitFile("c.txt", "main\n", "main side");
        repo.checkout("topic");
        ASSERT_NE(repo.gitStatus({"rebase", "main"}), 0);
    }
    // Clicks the row of this path in the resolver's list.
    static void clickPath(GitConflictResolverSheet &sheet, const QString &path)
    {
        const QModelIndex index = sheet.pathModel()->indexOfKey(path);
        ASSERT_TRUE(index.isValid()) << path.toStdString();
        // visualRect is given in viewport coordinates, so the click is sent to the viewport at the
        // centre of the row.
        QTest::mouseClick(sheet.pathList()->viewport(), Qt::LeftButton, {},
                          sheet.pathList()->visualRect(index).center());
    }
    static bool editorShows(GitConflictResolverSheet &sheet, const QString &text)
    {
        // Loading is asynchronous, so the editor is polled until it holds this text.
        return waitUntil([&] { return sheet.resultEditor()->toPlainText() == text; });
    }
    static QStringList listedPaths(GitConflictResolverSheet &sheet)
    {
        QStringList paths;
        for (const ConflictPathRow &row : sheet.pathModel()->rows())
            paths << row.path;
        return paths;
    }
};

} // namespace

// With two conflicts, the banner counts them and offers no skip. The resolver opens window-modal
// on the first path, shows each side in its own pane, and puts the merged text with conflict
// markers in the editor.
TEST_F(GitOperationBannerTest, MergeResolvedFileByFileThenContinued)
{
    conflictedMerge({{"a.txt", "ours a\n", "theirs a\n"}, {"b.txt", "ours b\n", "theirs b\n"}});
    auto model = open(repo);
    GitOperationBanner banner(model.get(), &window);

    ASSERT_TRUE(banner.isVisibleTo(&window));
    EXPECT_GE(banner.minimumHeight(), 54);
    EXPECT_EQ(banner.titleLabel()->fullText(), "正在进行合并");
    EXPECT_EQ(banner.stateLabel()->fullText(), "还有 2 个冲突文件需要解决");
    EXPECT_EQ(banner.icon()->symbolName(), "exclamationmark.triangle.fill");
    EXPECT_EQ(banner.mainButton()->text(), "解决冲突");
    EXPECT_FALSE(banner.skipButton()->isVisibleTo(&banner)) << "a merge cannot skip";
    EXPECT_TRUE(banner.abortButton()->isVisibleTo(&banner));

    banner.mainButton()->click();
    QPointer<GitConflictResolverSheet> sheet = banner.resolver();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_GE(sheet->minimumWidth(), 900);
    expectSheetWindow(sheet);
    EXPECT_GE(sheet->minimumHeight(), 600);
    EXPECT_EQ(listedPaths(*sheet), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(sheet->selectedPath(), "a.txt");
    // The markers appear only after the load of a.txt has finished.
    ASSERT_TRUE(waitUntil([&] { return sheet->resultEditor()->toPlainText().contains("<<<<<<<"); }));
    EXPECT_EQ(sheet->currentPane()->toPlainText(), "ours a\n");
    EXPECT_EQ(sheet->incomingPane()->toPlainText(), "theirs a\n");
    EXPECT_EQ(sheet->currentButton()->text(), "使用当前版本");
    EXPECT_EQ(sheet->incomingButton()->text(), "使用传入版本");
    EXPECT_TRUE(sheet->saveButton()->isEnabled());

    // One file by a side: the list loses it, the editor empties and nothing is saved to it again.
    sheet->currentButton()->click();
    ASSERT_TRUE(noticeIs(*model, "冲突文件已标记为解决"));
    EXPECT_EQ(repo.read("a.txt"), "ours a\n");
    EXPECT_EQ(listedPaths(*sheet), QStringList{"b.txt"});
    EXPECT_FALSE(sheet->pathList()->selectionModel()->hasSelection());
    ASSERT_TRUE(waitUntil([&] { return sheet->shownPath() == QString(); }));
    EXPECT_TRUE(sheet->resultEditor()->toPlainText().isEmpty());
    EXPECT_EQ(sheet->currentPane()->toPlainText(), "（空文件）");
    EXPECT_FALSE(sheet->saveButton()->isEnabled()) << "a.txt is no longer in conflict";
    EXPECT_EQ(banner.stateLabel()->fullText(), "还有 1 个冲突文件需要解决");

    // The other from edited text.
    clickPath(*sheet, "b.txt");
    ASSERT_TRUE(waitUntil([&] { return sheet->resultEditor()->toPlainText().contains("theirs b"); }));
    sheet->resultEditor()->setPlainText("ours b\ntheirs b\n");
    ASSERT_TRUE(sheet->saveButton()->isEnabled());
    // The notice is cleared first because a.txt left a notice with the same text. Otherwise
    // noticeIs could match that old notice before b.txt is saved.
    model->setNoticeMessage(std::nullopt);
    sheet->saveButton()->click();
    ASSERT_TRUE(noticeIs(*model, "冲突文件已标记为解决"));
    EXPECT_EQ(repo.read("b.txt"), "ours b\ntheirs b\n");
    EXPECT_TRUE(listedPaths(*sheet).isEmpty());
    EXPECT_TRUE(sheet->isVisible()) << "the sheet stays open";
    // With no conflict left, the main button turns into 继续, while the resolver sheet is still
    // open.
    EXPECT_EQ(banner.mainButton()->text(), "继续");
    EXPECT_EQ(banner.stateLabel()->fullText(), "冲突已解决，可以继续或中止本次操作");
    EXPECT_EQ(banner.icon()->symbolName(), "arrow.triangle.swap");

    banner.mainButton()->click();
    ASSERT_TRUE(noticeIs(*model, "合并已继续"));
    EXPECT_FALSE(banner.isVisibleTo(&window));
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); })) << "the resolver closes with the banner";
    // rev-list --parents prints the commit and its parents. Three fields mean that continuing made
    // a merge commit with two parents.
    EXPECT_EQ(repo.git({"rev-list", "--parents", "-n", "1", "HEAD"}).split(' ').size(), 3);
}

// The editor holds text typed for a.txt. Picking b.txt turns saving off until b.txt has loaded. A
// later pick that fails to load keeps b.txt selected in the model and keeps saving off.
TEST_F(GitOperationBannerTest, TextOfOnePathIsNeverSavedToAnother)
{
    conflictedMerge({{"a.txt", "ours a\n", "theirs a\n"}, {"b.txt", "ours b\n", "theirs b\n"}});
    auto model = open(repo);
    GitOperationBanner banner(model.get(), &window);
    banner.showResolver();
    QPointer<GitConflictResolverSheet> sheet = banner.resolver();
    ASSERT_TRUE(waitUntil([&] { return sheet->saveButton()->isEnabled(); }));
    sheet->resultEditor()->setPlainText("meant for a\n");

    // Picked, not loaded yet: what is shown is still a.txt's, so nothing may be saved.
    sheet->selectPath("b.txt");
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return sheet->saveButton()->isEnabled(); }));
    EXPECT_TRUE(sheet->resultEditor()->toPlainText().contains("theirs b"));

    // A pick whose load fails leaves b.txt's content loaded: saving stays off.
    sheet->selectPath("not-in-conflict.txt");
    ASSERT_TRUE(waitUntil([&] { return notice(*model).contains("not-in-conflict.txt"); }));
    EXPECT_EQ(model->selectedConflict()->path, "b.txt");
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    sheet->saveButton()->click();
    // click() on a disabled button does nothing. The short wait gives any save a chance to land
    // before the files are read, and every file must still carry its markers.
    QTest::qWait(50);
    EXPECT_FALSE(QFile::exists(repo.filePath("not-in-conflict.txt")));
    EXPECT_TRUE(repo.read("b.txt").contains("<<<<<<<"));
    EXPECT_TRUE(repo.read("a.txt").contains("<<<<<<<"));
}

// Skipping drops step 2, so c.txt keeps main's text. Step 3 then applies cleanly, which ends the
// rebase and hides the banner.
TEST_F(GitOperationBannerTest, RebaseShowsItsStepSkipsAndAborts)
{
    rebaseStoppedAtStepTwoOfThree();
    auto model = open(repo);
    GitOperationBanner banner(model.get(), &window);
    EXPECT_EQ(banner.titleLabel()->fullText(), "正在进行变基 · 第 2 / 3 步");
    EXPECT_EQ(banner.stateLabel()->fullText(), "还有 1 个冲突文件需要解决");
    EXPECT_TRUE(banner.skipButton()->isVisibleTo(&banner));
    EXPECT_EQ(banner.skipButton()->text(), "跳过");

    banner.skipButton()->click();
    ASSERT_TRUE(noticeIs(*model, "已跳过当前提交"));
    EXPECT_FALSE(banner.isVisibleTo(&window)) << "the last step applied cleanly";
    EXPECT_TRUE(QFile::exists(repo.filePath("three.txt")));
    EXPECT_EQ(repo.read("c.txt"), "main\n");

    repo.git({"reset", "-q", "--hard", "topic@{1}"}); // back to the topic before the rebase
    // The same rebase stops again on step 2. refresh makes the model, and with it the banner, see
    // the new stop.
    ASSERT_NE(repo.gitStatus({"rebase", "main"}), 0);
    ASSERT_TRUE(refresh(*model));
    ASSERT_TRUE(banner.isVisibleTo(&window));
    // ORIG_HEAD holds topic as it was before this rebase, which is the commit the abort must
    // return to.
    const QString before = repo.git({"rev-parse", "ORIG_HEAD"}).trimmed();
    // No confirmation: the abort runs at once.
    banner.abortButton()->click();
    ASSERT_TRUE(noticeIs(*model, "变基已中止"));
    EXPECT_FALSE(banner.isVisibleTo(&window));
    EXPECT_EQ(repo.currentBranch(), "topic");
    EXPECT_EQ(repo.head(), before);
}

TEST_F(GitOperationBannerTest, IncomingDeletionIsTakenByRemovingTheFile)
{
    // theirs is null, so the incoming side deletes gone.txt while ours edits it.
    conflictedMerge({{"gone.txt", "ours edit\n", QByteArray()}});
    auto model = open(repo);
    GitOperationBanner banner(model.get(), &window);
    banner.showResolver();
    QPointer<GitConflictResolverSheet> sheet = banner.resolver();
    ASSERT_TRUE(waitUntil([&] { return sheet->shownPath() == "gone.txt"; }));
    EXPECT_EQ(sheet->incomingButton()->text(), "接受传入删除");
    EXPECT_EQ(sheet->incomingPane()->toPlainText(), "（该侧已删除此文件）");
    EXPECT_EQ(sheet->currentPane()->toPlainText(), "ours edit\n");
    EXPECT_EQ(sheet->currentButton()->text(), "使用当前版本");

    // Taking the incoming deletion removes the file from the work tree and from the index, so
    // ls-files prints nothing for it.
    sheet->incomingButton()->click();
    ASSERT_TRUE(noticeIs(*model, "冲突文件已标记为解决"));
    EXPECT_FALSE(QFile::exists(repo.filePath("gone.txt")));
    EXPECT_TRUE(repo.git({"ls-files", "--", "gone.txt"}).isEmpty()) << "the removal is staged";
}

TEST_F(GitOperationBannerTest, BinaryConflictIsTakenByteForByteAndNeverEditedAsText)
{
    // The lengths are given explicitly because the bytes contain a NUL that would end a plain C
    // string. That gives 8 + 1 + 4 = 13 and 8 + 1 + 2 + 6 = 17.
    const QByteArray ours("\x89PNG\r\n\x1a\n\0ours", 13);
    const QByteArray theirs("\x89PNG\r\n\x1a\n\0\xff\xfetheirs", 17);
    conflictedMerge({{"image.png", ours, theirs}});
    auto model = open(repo);
    GitOperationBanner banner(model.get(), &window);
    banner.showResolver();
    QPointer<GitConflictResolverSheet> sheet = banner.resolver();
    ASSERT_TRUE(waitUntil([&] { return sheet->shownPath() == "image.png"; }));
    const QString binaryNote = "（二进制或非 UTF-8 内容，只能整体采用一侧）";
    // Neither side is shown as text. Both panes show the same note, saving is off and the editor
    // is read-only, so only the side buttons remain.
    EXPECT_EQ(sheet->currentPane()->toPlainText(), binaryNote);
    EXPECT_EQ(sheet->incomingPane()->toPlainText(), binaryNote);
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    EXPECT_TRUE(sheet->resultEditor()->isReadOnly());

    sheet->incomingButton()->click();
    ASSERT_TRUE(noticeIs(*model, "冲突文件已标记为解决"));
    // The file in the work tree equals theirs byte for byte, the NUL included.
    EXPECT_EQ(repo.read("image.png"), theirs);
}

// Opens the whole main window on a merge in conflict. The operation banner shows, the remote
// progress banner stays hidden, and the banner's bottom edge is no lower than the top of the
// current screen.
TEST_F(GitOperationBannerTest, BannersSitAboveTheDestinationInTheWindow)
{
    conflictedMerge({{"a.txt", "ours\n", "theirs\n"}});
    MainWindowHarness harness;
    ASSERT_TRUE(harness.open(repo.path()));
    ContentView *content = harness.content();
    GitOperationBanner *operation = content->operationBanner();
    GitRemoteProgressBanner *progress = content->remoteProgressBanner();
    ASSERT_TRUE(operation && progress);
    EXPECT_TRUE(operation->isVisible());
    EXPECT_FALSE(progress->isVisible()) << "no space while nothing runs";
    ScreenPage *screen = content->currentScreen();
    ASSERT_TRUE(screen);
    // Mapping the point at the banner's height gives its bottom edge in the content's coordinates.
    // The screen's top is mapped the same way so the two can be compared.
    const int bannerBottom = operation->mapTo(content, QPoint(0, operation->height())).y();
    EXPECT_LE(bannerBottom, screen->mapTo(content, QPoint(0, 0)).y());

    // Another destination: the banner stays.
    content->setSelectedView(SidebarItem::Kind::stashes);
    EXPECT_TRUE(operation->isVisible());
    // Aborting through the workspace ends the merge, and the banner hides with it.
    ASSERT_TRUE(awaitFuture(harness.workspace().abortOperation()));
    EXPECT_FALSE(operation->isVisible());
}
