#include "Views/Shell/SidebarView.h"

#include "Services/Git/GitWorkspaceService.h"
#include "Views/Shell/SidebarModel.h"
#include "Views/Workspace/WorkspaceScreenFixture.h"

#include <QSemaphore>

namespace {

class SidebarViewTest : public WorkspaceScreenFixture
{
};

// The rows under one section header, up to the next header.
QStringList section(const SidebarModel &model, const QString &header)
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
        EXPECT_EQ(section(rows, header), QStringList{loading});
    }
    EXPECT_EQ(section(rows, QStringLiteral("Worktrees")), (QStringList{loading, QStringLiteral("管理 Worktrees")}));

    gate->release();
    ASSERT_TRUE(awaitFuture(opening));
    EXPECT_EQ(section(rows, QStringLiteral("本地分支")), QStringList{QStringLiteral("main")});
    EXPECT_EQ(section(rows, QStringLiteral("远端")), QStringList{QStringLiteral("origin")});
    EXPECT_EQ(section(rows, QStringLiteral("标签")), QStringList{QStringLiteral("v1")});
    EXPECT_EQ(section(rows, QStringLiteral("贮藏")), QStringList{QStringLiteral("没有贮藏记录")});

    // A later refresh keeps what is known on show: nothing says "loading" again.
    gate->release();
    const QFuture<void> refreshing = model->refresh(WorkspaceRefreshScope::full);
    EXPECT_TRUE(model->isLoading());
    EXPECT_EQ(section(rows, QStringLiteral("本地分支")), QStringList{QStringLiteral("main")});
    ASSERT_TRUE(awaitFuture(refreshing));
}
