#include "Views/Shell/SidebarView.h"

#include "Services/Git/GitWorkspaceService.h"
#include "Views/Shell/SidebarModel.h"
#include "Views/Workspace/WorkspaceScreenFixture.h"

#include <QListView>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

namespace {

class SidebarViewTest : public WorkspaceScreenFixture
{
};

// The rows under one section header, up to the next header.
QStringList modelSectionTitles(const SidebarModel &model, const QString &header)
{
    QStringList titles;
    bool inside = false;
    for (const SidebarRow &row : model.rowList()) {
        if (row.style == SidebarRow::Style::header) {
            if (inside)
                break;
            inside = row.title == header;
            continue;
        }
        if (inside)
            titles << row.title;
    }
    return titles;
}

} // namespace

TEST_F(SidebarViewTest, SectionsSayTheyAreLoadingUntilTheFirstSnapshotArrives)
{
    TestRepo repo;
    std::unique_ptr<TestRepo> remote = TestRepo::bare();
    repo.commitFile("a.txt", "1\n", "first");
    repo.tag("v1").addRemote("origin", remote->path());
    repo.write("a.txt", "2\n");

    auto gate = std::make_shared<QSemaphore>(0);
    auto d = dependencies();
    d.loadSnapshot = [gate](const QString &path, const GitWorkspaceService::ChangesListed &listed) {
        gate->acquire();
        return GitWorkspaceService::loadSnapshot(path, listed);
    };
    auto model = makeModel(d);
    SidebarView view(*model);
    const QFuture<void> opening = model->setRepository(repo.path());

    const QString loading = SidebarModel::loadingTitle();
    const SidebarModel &rows = *view.model();
    for (const QString &header :
         {QStringLiteral("本地分支"), QStringLiteral("远端"), QStringLiteral("标签"), QStringLiteral("贮藏")}) {
        SCOPED_TRACE(header.toStdString());
        EXPECT_EQ(modelSectionTitles(rows, header), QStringList{loading});
    }
    EXPECT_EQ(modelSectionTitles(rows, QStringLiteral("Worktrees")),
              (QStringList{loading, QStringLiteral("管理 Worktrees")}));

    gate->release();
    ASSERT_TRUE(awaitFuture(opening));
    EXPECT_EQ(modelSectionTitles(rows, QStringLiteral("本地分支")), QStringList{QStringLiteral("main")});
    EXPECT_EQ(modelSectionTitles(rows, QStringLiteral("远端")), QStringList{QStringLiteral("origin")});
    EXPECT_EQ(modelSectionTitles(rows, QStringLiteral("标签")), QStringList{QStringLiteral("v1")});
    EXPECT_EQ(modelSectionTitles(rows, QStringLiteral("贮藏")), QStringList{QStringLiteral("没有贮藏记录")});

    // A later refresh keeps what is known on show: nothing says "loading" again.
    gate->release();
    const QFuture<void> refreshing = model->refresh(WorkspaceRefreshScope::full);
    EXPECT_TRUE(model->isLoading());
    EXPECT_EQ(modelSectionTitles(rows, QStringLiteral("本地分支")), QStringList{QStringLiteral("main")});
    ASSERT_TRUE(awaitFuture(refreshing));
}

// "没有贮藏记录" is only a caption: it leads to the stash screen, but while that screen is shown
// no row of the sidebar is drawn as the selection.
TEST_F(SidebarViewTest, ACaptionRowIsNeverTheSelection)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    auto model = open(repo);
    SidebarView view(*model);
    view.resize(260, 700);
    view.show();
    // As the window does: the item chosen comes back as the selection.
    QObject::connect(&view, &SidebarView::itemSelected, &view, &SidebarView::setSelectedItem);
    QSignalSpy chosen(&view, &SidebarView::itemSelected);

    const int caption = view.model()->rowOf(SidebarItem(SidebarItem::Kind::stashes));
    ASSERT_GE(caption, 0);
    ASSERT_EQ(view.model()->rowList().at(caption).title, "没有贮藏记录");
    QListView *list = view.listView();
    const QModelIndex index = view.model()->index(caption);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<SidebarItem>(), SidebarItem(SidebarItem::Kind::stashes));

    EXPECT_FALSE(list->selectionModel()->isSelected(index));
    EXPECT_TRUE(list->selectionModel()->selectedIndexes().isEmpty());

    // A stash made meanwhile: its "管理贮藏" row now stands for the screen and is drawn selected.
    repo.write("a.txt", "2\n");
    repo.git({"stash"});
    ASSERT_TRUE(awaitFuture(model->refresh(WorkspaceRefreshScope::full)));
    const int manage = view.model()->rowOf(SidebarItem(SidebarItem::Kind::stashes));
    ASSERT_GE(manage, 0);
    EXPECT_EQ(view.model()->rowList().at(manage).title, "管理贮藏");
    EXPECT_TRUE(list->selectionModel()->isSelected(view.model()->index(manage)));
}

// The arrow keys walk the rows that can be chosen and step over the section headers, both ways.
TEST_F(SidebarViewTest, ArrowKeysStepOverSectionHeaders)
{
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "first");
    repo.git({"branch", "topic"});
    auto model = open(repo);
    SidebarView view(*model);
    view.resize(260, 900);
    view.show();
    QObject::connect(&view, &SidebarView::itemSelected, &view, &SidebarView::setSelectedItem);
    QListView *list = view.listView();
    const SidebarModel &rows = *view.model();

    // The rows a walk from the top passes, up to the first caption, which is no selection.
    QList<SidebarItem> selectable;
    int headersCrossed = 0;
    for (const SidebarRow &row : rows.rowList()) {
        if (row.style == SidebarRow::Style::header) {
            headersCrossed += selectable.isEmpty() ? 0 : 1;
            continue;
        }
        if (row.style == SidebarRow::Style::empty)
            break;
        selectable << *row.item;
    }
    ASSERT_GE(headersCrossed, 1);
    ASSERT_GE(selectable.size(), 3);

    view.setSelectedItem(selectable.first());
    list->setFocus();
    const auto current = [&] { return rows.rowList().at(list->currentIndex().row()).item; };
    for (int i = 1; i < selectable.size(); ++i) {
        QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(current(), selectable.at(i)) << i;
        EXPECT_TRUE(list->selectionModel()->isSelected(list->currentIndex()));
    }
    for (int i = selectable.size() - 2; i >= 0; --i) {
        QTest::keyClick(list, Qt::Key_Up);
        ASSERT_EQ(current(), selectable.at(i)) << i;
    }
}
