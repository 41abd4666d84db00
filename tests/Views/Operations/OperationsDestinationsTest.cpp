/*
 * Checks that registering the operations destinations makes the factory offer the pull sheet and
 * build the Git Flow and submodule pages over an opened workspace model. Before registration the
 * pull sheet is reported absent; afterwards each create call returns the expected widget type,
 * checked with qobject_cast.
 */
#include "Views/Operations/OperationsDestinations.h"

#include "Views/Operations/GitFlowWorkspaceView.h"
#include "Views/Operations/GitPullSheet.h"
#include "Views/Operations/GitSubmoduleWorkspaceView.h"
#include "Views/Shell/DestinationFactory.h"
#include "Views/Workspace/WorkspaceScreenFixture.h"

#include <QPointer>

using OperationsDestinationsTest = WorkspaceScreenFixture;

TEST_F(OperationsDestinationsTest, WindowGetsThePullSheetAndBothPanels)
{
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    auto model = open(repo);
    DestinationFactory factory;
    EXPECT_FALSE(factory.hasSheet(DestinationFactory::Sheet::pull)) << "the toolbar entry stays off until registered";
    registerOperationsDestinations(factory);
    ScreenEnvironment environment;
    environment.workspace = model.get();

    EXPECT_TRUE(factory.hasSheet(DestinationFactory::Sheet::pull));
    QWidget window;
    QPointer<QDialog> sheet = factory.createSheet(DestinationFactory::Sheet::pull, environment, &window);
    EXPECT_NE(qobject_cast<GitPullSheet *>(sheet.data()), nullptr);
    // The test deletes the sheet itself; the QPointer holds null if the sheet is already gone, and
    // deleting null does nothing.
    delete sheet;

    std::unique_ptr<ScreenPage> flow(factory.create(environment, SidebarItem(SidebarItem::Kind::gitFlow)));
    ASSERT_NE(qobject_cast<GitFlowWorkspaceView *>(flow.get()), nullptr);
    EXPECT_EQ(flow->title(), "Git Flow");
    std::unique_ptr<ScreenPage> submodules(factory.create(environment, SidebarItem(SidebarItem::Kind::submodules)));
    ASSERT_NE(qobject_cast<GitSubmoduleWorkspaceView *>(submodules.get()), nullptr);
    // The repository has no submodules, so the subtitle counts zero.
    EXPECT_EQ(submodules->subtitle(), "0 个子模块");
}
