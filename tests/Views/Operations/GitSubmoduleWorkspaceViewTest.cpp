/*
 * Checks the submodules panel on real repositories: how each submodule state is shown, and how the
 * per-row and header buttons change the working tree. The fixture's SetUp gives two repositories
 * one commit each. Each test then adds submodules to repo, opens it through the fixture's open,
 * and builds the view over the resulting model. Rows are found by their path key through the
 * view's list model, and a row button is clicked at the rectangle its delegate reports. Actions
 * report back through the model's notice message, which the tests clear before each action so the
 * wait sees a new notice.
 */
#include "Views/Operations/GitSubmoduleWorkspaceView.h"

#include "Support/FileTransport.h"
#include "Utilities/ColorPalette.h"
#include "Views/Common/AccentButton.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Operations/SubmoduleListModel.h"
#include "Views/Operations/SubmoduleRowDelegate.h"
#include "Views/Workspace/WorkspaceScreenFixture.h"
#include "OperationsTestSupport.h"

#include <QFileInfo>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QTest>

namespace {

class GitSubmoduleWorkspaceViewTest : public WorkspaceScreenFixture
{
protected:
    // Held as a member so it is in place for the whole of each test, from SetUp to teardown.
    AllowFileTransport fileTransport;
    TestRepo library;
    TestRepo repo;

    void SetUp() override
    {
        // Both repositories need a commit: library is added as a submodule, and repo is the
        // superproject that receives it.
        library.commitFile("lib.txt", "lib\n", "lib");
        repo.commitFile("a.txt", "a\n", "first");
    }
    static const SubmoduleRow *row(const GitSubmoduleWorkspaceView &view, const QString &path)
    {
        // indexOfKey takes the submodule path; rowAt can give null, which the tests assert against
        // before reading the row.
        return view.model()->rowAt(view.model()->indexOfKey(path));
    }
    static void clickUpdate(GitSubmoduleWorkspaceView &view, const QString &path)
    {
        // The delegate, not the test, says where the update button sits inside the row's
        // rectangle, so the click follows any change to the row layout.
        clickRowButton(view.list(), view.model()->indexOfKey(path),
                       [&](const QStyleOptionViewItem &option) { return view.delegate()->updateButtonRect(option); });
    }
};

} // namespace

TEST_F(GitSubmoduleWorkspaceViewTest, EachStateHasItsTextColourAndGlyph)
{
    TestRepo second, third, fourth;
    second.commitFile("s.txt", "s\n", "s");
    third.commitFile("t.txt", "t\n", "t");
    fourth.commitFile("u.txt", "u\n", "u");
    // Four submodules are added, and each call that follows puts one of them into a different
    // state for the table below.
    repo.addSubmodule(library, "libs/ready").addSubmodule(second, "libs/absent").addSubmodule(third, "libs/moved");
    repo.git({"config", "-f", ".gitmodules", "submodule.libs/ready.url", ""});
    repo.commitAll("ready has no URL");
    repo.deinitSubmodule("libs/absent").moveSubmoduleCheckout(third, "libs/moved");
    repo.makeSubmoduleConflict(fourth, "libs/conflict");
    auto model = open(repo);
    GitSubmoduleWorkspaceView view(model.get());
    view.show();
    EXPECT_EQ(view.title(), "Submodules");
    // The subtitle counts all four submodules, whatever their state.
    EXPECT_EQ(view.subtitle(), "4 个子模块");
    const QPalette palette = view.palette();
    const QColor orange = ColorPalette::systemOrange().resolve(palette);
    const QColor secondary = ViewPalette::secondaryText(palette);

    // The conflicted submodule reads as ready but gets the warning glyph. Only the moved one has
    // orange state text. The one whose URL was cleared has two text lines where the others have
    // three.
    const struct
    {
        const char *path;
        const char *state;
        bool orangeState;
        const char *symbol;
        int lines;
    } rows[] = {
        {"libs/absent", "未初始化", false, "shippingbox", 3},
        {"libs/moved", "提交不一致", true, "shippingbox", 3},
        {"libs/conflict", "已就绪", false, "exclamationmark.triangle.fill", 3},
        {"libs/ready", "已就绪", false, "shippingbox", 2},
    };
    for (const auto &expected : rows) {
        SCOPED_TRACE(expected.path);
        const SubmoduleRow *shown = row(view, expected.path);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->stateText, expected.state);
        EXPECT_EQ(SubmoduleRowDelegate::stateColor(*shown, palette), expected.orangeState ? orange : secondary);
        EXPECT_EQ(SubmoduleRowDelegate::symbolName(*shown), expected.symbol);
        EXPECT_EQ(SubmoduleRowDelegate::textLines(*shown).size(), expected.lines);
    }

    // Another snapshot with the same submodules keeps each row where it was.
    const QPersistentModelIndex kept(view.model()->indexOfKey("libs/moved"));
    // refresh yields another snapshot with the same paths; the persistent index stays valid and
    // equals the key lookup, so the rows were neither reset nor reordered.
    ASSERT_TRUE(refresh(*model));
    EXPECT_TRUE(kept.isValid());
    EXPECT_EQ(kept, view.model()->indexOfKey("libs/moved"));
}

TEST_F(GitSubmoduleWorkspaceViewTest, RowUpdateInitialisesOnlyItsSubmoduleAndTheHeaderActsOnAll)
{
    TestRepo second, third;
    second.commitFile("s.txt", "s\n", "s");
    third.commitFile("t.txt", "t\n", "t");
    repo.addSubmodule(library, "one").addSubmodule(second, "two").addSubmodule(third, "three");
    // All three start uninitialised, so any checked-out file that appears comes from an action in
    // this test.
    repo.deinitSubmodule("one").deinitSubmodule("two").deinitSubmodule("three");
    auto model = open(repo);
    GitSubmoduleWorkspaceView view(model.get());
    view.resize(800, 400);
    view.show();
    ASSERT_EQ(row(view, "two")->stateText, "未初始化");

    // A click on a row's button, then the space bar on the list's current row.
    const struct
    {
        const char *path;
        const char *file;
        bool byKeyboard;
    } steps[] = {{"two", "two/s.txt", false}, {"three", "three/t.txt", true}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.path);
        // The notice is cleared first so that noticeIs waits for this step's notice rather than
        // matching the previous one.
        model->setNoticeMessage(std::nullopt);
        if (step.byKeyboard) {
            view.list()->setFocus();
            view.list()->setCurrentIndex(view.model()->indexOfKey(step.path));
            // The space bar acts on the list's current row, which is why focus and the current
            // index are set first.
            QTest::keyClick(view.list(), Qt::Key_Space);
        } else {
            clickUpdate(view, step.path);
        }
        ASSERT_TRUE(noticeIs(*model, "Submodule 已更新"));
        EXPECT_TRUE(QFileInfo::exists(repo.filePath(step.file)));
        EXPECT_EQ(row(view, step.path)->stateText, "已就绪");
        // Submodule "one" stays uninitialised after each step, which shows that a row's button
        // touches only its own submodule.
        EXPECT_FALSE(QFileInfo::exists(repo.filePath("one/lib.txt")));
        EXPECT_EQ(row(view, "one")->stateText, "未初始化");
    }

    model->setNoticeMessage(std::nullopt);
    // The header button then initialises the one left, "one".
    view.updateAllButton()->click();
    ASSERT_TRUE(noticeIs(*model, "Submodule 已更新"));
    EXPECT_TRUE(QFileInfo::exists(repo.filePath("one/lib.txt")));

    // Only .gitmodules changes here, so the repository's own config keeps the old URL until the
    // sync button copies it across, which the last check reads back.
    repo.git({"config", "-f", ".gitmodules", "submodule.one.url", "/elsewhere/lib"});
    view.syncButton()->click();
    ASSERT_TRUE(noticeIs(*model, "Submodule URL 已同步"));
    EXPECT_EQ(repo.git({"config", "submodule.one.url"}).trimmed(), "/elsewhere/lib");
}
