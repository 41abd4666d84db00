// The stash screen inside a real project window: the smallest window.
#include "Views/Common/DiffPane.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/History/DiffContentView.h"
#include "Views/Shell/DestinationFactory.h"
#include "Views/Shell/MainWindowTestSupport.h"
#include "Views/Workspace/GitStashView.h"
#include "Views/Workspace/WorkspaceDestinations.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Every widget lies inside the window and is not cut by any of its parents.
void expectInReach(QWidget *window, const char *name, QWidget *widget)
{
    SCOPED_TRACE(name);
    ASSERT_TRUE(widget);
    EXPECT_TRUE(widget->isVisible());
    const QRect placed(widget->mapTo(window, QPoint(0, 0)), widget->size());
    EXPECT_TRUE(window->rect().contains(placed))
        << "at " << placed.x() << "," << placed.y() << " size " << placed.width() << "x" << placed.height();
    for (QWidget *parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget()) {
        const QRect inParent(widget->mapTo(parent, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(parent->rect().contains(inParent)) << "cut by a " << parent->metaObject()->className();
    }
}

} // namespace

TEST(StashWindowTest, TheSmallestWindowKeepsEveryStashControlInReach)
{
    TestRepo repo;
    repo.commitFile("README.md", "hello\n", "first");
    // A long branch, a long message, several files and changes left in the working tree (the
    // warning line): everything that makes the detail wide.
    const QString branch =
        QStringLiteral("feature/一个非常非常长的分支名称用来检查贮藏详情在窄窗口里的显示-and-english-words");
    repo.git({"switch", "-c", branch});
    for (int i = 0; i < 6; ++i)
        repo.write(QStringLiteral("a-rather-long-folder-name/文件-with-a-long-name-%1.txt").arg(i), "stashed\n");
    repo.git({"stash", "push", "-u", "-m",
              "一个很长的贮藏说明：把所有修改先收起来，等另一个分支合并以后再恢复 with a long English tail"});
    repo.write("README.md", "hello again\n");

    MainWindowHarness window;
    registerWorkspaceDestinations(window.environment->destinations());
    window.frame->resize(720, 480);
    ASSERT_TRUE(window.open(repo.path()));
    window.content()->setSelectedView(SidebarItem::stash(QStringLiteral("stash@{0}")));
    auto *view = qobject_cast<GitStashView *>(window.content()->currentScreen());
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitUntil([&] { return view->detailPage() == 1 && view->filePage() == 1; }));
    view->fileList()->setCurrentIndex(view->fileList()->model()->index(0, 0));
    ASSERT_TRUE(
        waitUntil([&] { return view->diffPage() == 1 && !view->diffPane()->pathLabel()->fullText().isEmpty(); }));
    ASSERT_TRUE(window.settle());
    QTest::qWait(50);
    EXPECT_EQ(window.frame->size(), QSize(720, 480)) << "the layout must not ask for a larger window";

    QWidget *frame = window.frame.get();
    expectInReach(frame, "create", view->createButton());
    expectInReach(frame, "refresh", view->refreshButton());
    expectInReach(frame, "clear", view->clearButton());
    expectInReach(frame, "stash list", view->stashList());
    expectInReach(frame, "summary", view->summarySection());
    expectInReach(frame, "apply", view->applyButton());
    expectInReach(frame, "pop", view->popButton());
    expectInReach(frame, "branch", view->branchButton());
    expectInReach(frame, "more", view->moreButton());
    expectInReach(frame, "warning", view->warningLabel());
    expectInReach(frame, "file list", view->fileList());
    expectInReach(frame, "diff path", view->diffPane()->pathLabel());
    expectInReach(frame, "diff body", view->diffView());

    // The long message takes at most two whole lines, the second one elided, the rest in the
    // tool tip: no line cut through at the top or bottom of the title.
    ElidedLabel *title = view->summaryTitle();
    const QStringList lines = title->text().split(u'\n');
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    const QFontMetrics metrics(title->font());
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), title->contentsRect().width()) << line.toStdString();
    EXPECT_GE(title->height(), 2 * metrics.lineSpacing());
    EXPECT_TRUE(title->toolTip().contains(QStringLiteral("with a long English tail")));
}
