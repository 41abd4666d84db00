// The workbench inside a real project window: keyboard focus and the smallest window.
#include "Views/Common/ElidedCheckBox.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/History/DiffContentView.h"
#include "Views/Shell/DestinationFactory.h"
#include "Views/Shell/MainWindowTestSupport.h"
#include "Views/Shell/SidebarView.h"
#include "Views/Shell/WorkspaceToolbar.h"
#include "Views/Shell/WorkspaceToolbarLabel.h"
#include "Views/Workspace/GitWorkspaceView.h"
#include "Views/Workspace/WorkingTreeChangeListModel.h"
#include "Views/Workspace/WorkingTreeChangeListView.h"
#include "Views/Workspace/WorkspaceDestinations.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QListView>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Each test opens a real project window on repo, whose SetUp commit exists before any files are
// added.
class WorkbenchWindowTest : public ::testing::Test
{
protected:
    TestRepo repo;

    void SetUp() override { repo.commitFile("README.md", "hello\n", "first"); }

    // The window on the repository, showing the workbench, active.
    GitWorkspaceView *showWorkbench(MainWindowHarness &window)
    {
        // The workspace destinations must be registered before opening, so the file-status sidebar
        // item leads to GitWorkspaceView. Any failed step returns null, which each test asserts.
        registerWorkspaceDestinations(window.environment->destinations());
        if (!window.open(repo.path()))
            return nullptr;
        window.content()->setSelectedView(SidebarItem::Kind::fileStatus);
        // Focus and key events need the window to be active.
        QApplication::setActiveWindow(window.frame.get());
        if (!QTest::qWaitForWindowActive(window.frame.get()) || !window.settle())
            return nullptr;
        // qobject_cast gives null if the current screen is not a GitWorkspaceView.
        return qobject_cast<GitWorkspaceView *>(window.content()->currentScreen());
    }

    // The change rows the list shows, top to bottom.
    static QStringList visibleChanges(WorkingTreeChangeListView *list)
    {
        QStringList paths;
        // indexBelow steps only through open folders, so children of closed folders are skipped.
        // changeAt gives null on folder rows, so only change paths are collected.
        for (QModelIndex index = list->changeModel()->index(0, 0); index.isValid(); index = list->indexBelow(index)) {
            if (const WorkingTreeChange *change = list->changeModel()->changeAt(index))
                paths << change->path;
        }
        return paths;
    }

    static QString selectedPath(const GitWorkspaceViewModel &model)
    {
        // An id such as "unstaged:b.txt" yields "b.txt"; with nothing selected the result is
        // empty.
        return model.selectedChangeID().value_or(QString()).section(u':', 1);
    }
};

} // namespace

TEST_F(WorkbenchWindowTest, AClickInTheChangeListTakesTheKeysFromTheSidebar)
{
    // Five untracked files; the two under src/ are grouped in a folder row.
    for (const char *file : {"a.txt", "b.txt", "src/one.txt", "src/two.txt", "z.txt"})
        repo.write(file, "new\n");
    MainWindowHarness window;
    GitWorkspaceView *view = showWorkbench(window);
    ASSERT_TRUE(view);
    WorkingTreeChangeListView *list = view->unstagedList();
    const QStringList shown = visibleChanges(list);
    ASSERT_EQ(shown, (QStringList{"a.txt", "b.txt", "z.txt"})) << "src/ starts closed";

    // The sidebar had the keys; a click on the second change gives them to the list.
    window.content()->sidebar()->listView()->setFocus();
    const QModelIndex second = list->changeModel()->indexOfId("unstaged:b.txt");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
    EXPECT_TRUE(list->hasFocus());
    ASSERT_TRUE(waitUntil([&] { return selectedPath(window.workspace()) == "b.txt"; }));

    struct Press
    {
        Qt::Key key;
        const char *selected;
        Qt::KeyboardModifiers modifiers = {};
    };
    // Traced from b.txt: Down skips the src folder row to z.txt and stays there at the end. Up
    // goes to b.txt and then a.txt, and stays at the top. End and Home jump to z.txt and a.txt,
    // with or without Ctrl.
    for (const Press &press : {Press{Qt::Key_Down, "z.txt"}, Press{Qt::Key_Down, "z.txt"}, Press{Qt::Key_Up, "b.txt"},
                               Press{Qt::Key_Up, "a.txt"}, Press{Qt::Key_Up, "a.txt"}, Press{Qt::Key_End, "z.txt"},
                               Press{Qt::Key_Home, "a.txt"}, Press{Qt::Key_End, "z.txt", Qt::ControlModifier},
                               Press{Qt::Key_Home, "a.txt", Qt::ControlModifier}}) {
        SCOPED_TRACE(press.selected);
        QTest::keyClick(QApplication::focusWidget(), press.key, press.modifiers);
        EXPECT_EQ(selectedPath(window.workspace()), press.selected);
    }
    // The sidebar's selection is unchanged, so no key reached it.
    EXPECT_EQ(window.content()->selectedView(), SidebarItem(SidebarItem::Kind::fileStatus)) << "the sidebar kept still";

    // An open folder's changes are in the way down.
    list->changeModel()->setExpanded(
        list->changeModel()->data(list->changeModel()->index(2, 0), WorkingTreeChangeListModel::ItemIdRole).toString(),
        true);
    // Row 2, after a.txt and b.txt, is the src folder; opening it by its item id puts its two
    // files between b.txt and z.txt.
    ASSERT_EQ(visibleChanges(list), (QStringList{"a.txt", "b.txt", "src/one.txt", "src/two.txt", "z.txt"}));
    // Down now walks through the open folder's files.
    for (const char *expected : {"b.txt", "src/one.txt", "src/two.txt", "z.txt"}) {
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_EQ(selectedPath(window.workspace()), expected);
    }
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(selectedPath(window.workspace()), "a.txt");
}

TEST_F(WorkbenchWindowTest, TheSmallestWindowKeepsEveryControlInReach)
{
    // 12 staged and 40 unstaged files (file00 to file39) are more than the lists can show at this
    // size.
    for (int i = 0; i < 12; ++i)
        repo.write(QStringLiteral("staged/file%1.txt").arg(i), "s\n");
    repo.add("staged");
    for (int i = 0; i < 40; ++i)
        repo.write(QStringLiteral("file%1.txt").arg(i, 2, 10, QLatin1Char('0')), "u\n");
    repo.git({"remote", "add", "origin", "/nonexistent/origin.git"});
    MainWindowHarness window;
    window.frame->resize(720, 480);
    GitWorkspaceView *view = showWorkbench(window);
    ASSERT_TRUE(view);
    // Opening selects a change on its own; up to five seconds are allowed for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->diffPage() == 1; }, 5000)) << "a change is selected";
    // Its diff is read on the pool; the body shows once it is in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->diffView()->isVisible(); }, 5000)) << "the diff is shown";
    QTest::qWait(50);
    // An unchanged frame size shows the layout's minimum fits the smallest window.
    EXPECT_EQ(window.frame->size(), QSize(720, 480)) << "the layout must not ask for a larger window";

    struct Control
    {
        const char *name;
        QWidget *widget;
    };
    const Control controls[] = {
        {"commit button", view->commitButton()},   {"push check box", view->pushCheckBox()},
        {"message editor", view->messageEditor()}, {"AI button", view->aiButton()},
        {"stage all", view->stageAllButton()},     {"unstage all", view->unstageAllButton()},
        {"refresh", view->refreshButton()},        {"diff path", view->diffPathLabel()},
        {"diff footer", view->diffAreaLabel()},    {"diff body", view->diffView()},
    };
    const QRect inside = window.frame->rect();
    for (const Control &control : controls) {
        SCOPED_TRACE(control.name);
        ASSERT_TRUE(control.widget);
        EXPECT_TRUE(control.widget->isVisible());
        // The widget's rectangle in the frame's coordinates.
        const QRect placed(control.widget->mapTo(window.frame.get(), QPoint(0, 0)), control.widget->size());
        EXPECT_TRUE(inside.contains(placed))
            << "at " << placed.x() << "," << placed.y() << " size " << placed.width() << "x" << placed.height();
        // Not cut by a parent either: each one holds the whole widget.
        for (QWidget *parent = control.widget->parentWidget(); parent && parent != window.frame.get();
             parent = parent->parentWidget()) {
            const QRect inParent(control.widget->mapTo(parent, QPoint(0, 0)), control.widget->size());
            EXPECT_TRUE(parent->rect().contains(inParent)) << "cut by a " << parent->metaObject()->className();
        }
    }
    // The lists give way and scroll.
    EXPECT_TRUE(view->unstagedList()->verticalScrollBar()->isVisible());
}

// A long branch gives way in the toolbar's subtitle at the smallest window: elided in its
// middle, so the change count at its end stays in sight, and the buttons keep their places.
TEST_F(WorkbenchWindowTest, ALongBranchElidesTheToolbarSubtitleAndKeepsTheChangeCount)
{
    // "feature/" plus seven characters repeated ten times: 78 characters, too long for the bar at
    // this size.
    const QString longName = "feature/" + QString("很长的分支名称").repeated(10);
    repo.branch(longName).checkout(longName);
    repo.write("README.md", "changed\n");
    MainWindowHarness window;
    window.frame->resize(720, 480);
    GitWorkspaceView *view = showWorkbench(window);
    ASSERT_TRUE(view);
    // The screen's own bar: elided, its refresh button still inside the screen.
    EXPECT_EQ(view->branchLabel()->fullText(), longName);
    EXPECT_TRUE(view->branchLabel()->isElided());
    EXPECT_TRUE(
        view->rect().contains(QRect(view->refreshButton()->mapTo(view, QPoint(0, 0)), view->refreshButton()->size())));
    WorkspaceToolbar *toolbar = window.content()->toolbar();
    ElidedLabel *subtitle = toolbar->subtitleLabel();
    // The count sits in its own label after the subtitle, so eliding the branch never cuts it.
    QLabel *count = toolbar->subtitleTailLabel();
    EXPECT_EQ(subtitle->fullText(), longName);
    EXPECT_EQ(count->text(), " · 1 个变更");
    // Elision can follow a later layout pass, so it is polled for up to a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return subtitle->isElided(); }, 1000));
    EXPECT_TRUE(count->isVisibleTo(toolbar));
    // The count label is not squeezed below its size hint.
    EXPECT_GE(count->width(), count->sizeHint().width());
    // The right edge of the count in toolbar coordinates; both buttons must start at or after it.
    const int subtitleRight = count->mapTo(toolbar, QPoint(count->width(), 0)).x();
    for (QWidget *button :
         {static_cast<QWidget *>(toolbar->commitButton()), static_cast<QWidget *>(toolbar->moreButton())}) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_TRUE(button->isVisibleTo(toolbar));
        EXPECT_LE(button->geometry().right(), toolbar->width());
        EXPECT_GE(button->geometry().left(), subtitleRight);
    }
}

// The keyboard acts on the selected change, never on the row under the pointer: Space stages
// and unstages it as its box does, and the Menu key, Shift+F10 or the platform's keyboard
// request (which names the pointer's position) open its menu at its row.
TEST_F(WorkbenchWindowTest, TheKeysActOnTheSelectedChangeWhereverThePointerRests)
{
    // Three files: b1.txt, dark.txt and z.txt, shown in that order in the unstaged list.
    for (const char *file : {"b1.txt", "dark.txt", "z.txt"})
        repo.write(file, "new\n");
    MainWindowHarness window;
    GitWorkspaceView *view = showWorkbench(window);
    ASSERT_TRUE(view);
    WorkingTreeChangeListView *unstaged = view->unstagedList();
    const auto rowRect = [](WorkingTreeChangeListView *list, const QString &id) {
        return list->visualRect(list->changeModel()->indexOfId(id));
    };
    // The paths git has staged, one per line; empty when nothing is staged.
    const auto staged = [&] { return repo.git({"diff", "--cached", "--name-only"}).trimmed(); };
    // b1.txt clicked, dark.txt chosen by Down, the pointer left resting on b1.txt.
    const auto selectDarkByKey = [&] {
        // The offscreen platform leaves no window active after a popup.
        window.frame->activateWindow();
        if (!QTest::qWaitForWindowActive(window.frame.get()))
            return false;
        // b1.txt is clicked first, and Down then selects dark.txt.
        QTest::mouseClick(unstaged->viewport(), Qt::LeftButton, {}, rowRect(unstaged, "unstaged:b1.txt").center());
        if (!waitUntil([&] { return selectedPath(window.workspace()) == "b1.txt"; }))
            return false;
        QTest::keyClick(unstaged, Qt::Key_Down);
        QTest::mouseMove(unstaged->viewport(), rowRect(unstaged, "unstaged:b1.txt").center());
        // True only when dark.txt is selected with the list still focused while the pointer rests
        // on b1.txt, so pointer and selection name different rows.
        return waitUntil([&] { return selectedPath(window.workspace()) == "dark.txt"; }) && unstaged->hasFocus();
    };

    // Three ways to ask for the menu. The last sends a keyboard context event placed at the
    // pointer over b1.txt, a position the list must disregard.
    const std::function<void()> menuKeys[] = {
        [&] { QTest::keyClick(unstaged, Qt::Key_Menu); },
        [&] { QTest::keyClick(unstaged, Qt::Key_F10, Qt::ShiftModifier); },
        [&] {
            const QPoint pointer = rowRect(unstaged, "unstaged:b1.txt").center();
            QContextMenuEvent event(QContextMenuEvent::Keyboard, unstaged->viewport()->mapTo(unstaged, pointer),
                                    unstaged->viewport()->mapToGlobal(pointer));
            QApplication::sendEvent(unstaged, &event);
        },
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(selectDarkByKey());
        menuKeys[i]();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const QRect dark = rowRect(unstaged, "unstaged:dark.txt");
        const QPoint darkTop = unstaged->viewport()->mapToGlobal(dark.topLeft());
        // The menu's top lies within dark.txt's row, in global coordinates.
        EXPECT_GE(menu->pos().y(), darkTop.y());
        EXPECT_LE(menu->pos().y(), darkTop.y() + dark.height()) << "the menu opens at the selected row";
        // An unstaged change's menu holds one action, staging.
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().first()->text(), "暂存");
        menu->actions().first()->trigger();
        menu->close();
        ASSERT_TRUE(window.settle());
        EXPECT_EQ(staged(), "dark.txt");
        // The index is reset and the model refreshed, so each round starts with nothing staged.
        repo.git({"reset", "-q"});
        ASSERT_TRUE(awaitFuture(window.workspace().refresh(WorkspaceRefreshScope::full)));
    }

    // Space stages the selected change and, in the staged list, unstages it again.
    ASSERT_TRUE(selectDarkByKey());
    // Space stages the selected change, dark.txt, not the row under the pointer.
    QTest::keyClick(unstaged, Qt::Key_Space);
    ASSERT_TRUE(window.settle());
    EXPECT_EQ(staged(), "dark.txt");
    WorkingTreeChangeListView *stagedList = view->stagedList();
    // A click on dark.txt in the staged list focuses that list and selects the change there.
    QTest::mouseClick(stagedList->viewport(), Qt::LeftButton, {}, rowRect(stagedList, "staged:dark.txt").center());
    ASSERT_TRUE(stagedList->hasFocus());
    ASSERT_TRUE(waitUntil([&] { return selectedPath(window.workspace()) == "dark.txt"; }));
    QTest::keyClick(stagedList, Qt::Key_Space);
    ASSERT_TRUE(window.settle());
    EXPECT_EQ(staged(), "");
}

// The list with the keys draws a frame in the accent colour; the other one does not.
TEST_F(WorkbenchWindowTest, TheListWithTheFocusDrawsItsFocusFrame)
{
    repo.write("a.txt", "new\n").write("README.md", "changed\n").add("README.md");
    MainWindowHarness window;
    GitWorkspaceView *view = showWorkbench(window);
    ASSERT_TRUE(view);
    // The viewport's top middle pixel counts as framed when every channel is within 40 of the
    // accent colour.
    const auto framed = [](WorkingTreeChangeListView *list) {
        const QImage image = list->viewport()->grab().toImage();
        const QColor accent = ViewPalette::accent(list->palette());
        const QColor edge = image.pixelColor(image.width() / 2, 0);
        return qAbs(edge.red() - accent.red()) < 40 && qAbs(edge.green() - accent.green()) < 40
            && qAbs(edge.blue() - accent.blue()) < 40;
    };
    view->unstagedList()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return view->unstagedList()->hasFocus(); }));
    EXPECT_TRUE(framed(view->unstagedList()));
    EXPECT_FALSE(framed(view->stagedList()));
    view->stagedList()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return view->stagedList()->hasFocus(); }));
    EXPECT_TRUE(framed(view->stagedList()));
    EXPECT_FALSE(framed(view->unstagedList()));
}
