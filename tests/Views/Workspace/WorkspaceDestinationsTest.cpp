/*
 * Checks that registerWorkspaceDestinations wires the factory so that a file-status sidebar item
 * builds the workbench view, a stash item builds the stash view and selects that stash in the
 * model, and the create-stash sheet request builds its dialog. SetUp commits one file first, so
 * each test's repository has a commit to stash changes against.
 */
#include "Views/Workspace/WorkspaceDestinations.h"

#include "Views/Shell/DestinationFactory.h"
#include "Views/Workspace/GitStashView.h"
#include "Views/Workspace/GitWorkspaceView.h"
#include "Views/Workspace/WorkspaceCreateStashSheet.h"
#include "WorkspaceScreenFixture.h"

#include <QDialog>

namespace {

class WorkspaceDestinationsTest : public WorkspaceScreenFixture
{
protected:
    TestRepo repo;

    DestinationFactory factory;

    void SetUp() override
    {
        repo.commitFile("a.txt", "one\n", "first");
        registerWorkspaceDestinations(factory);
    }
};

} // namespace

TEST_F(WorkspaceDestinationsTest, WindowGetsTheWorkbenchStashScreenAndSheet)
{
    repo.write("a.txt", "work\n");
    // Modifying the committed file and then stashing leaves exactly one stash, stash@{0}, for the
    // sidebar item to name.
    repo.git({"stash", "push", "-m", "saved"});
    auto model = open(repo);
    ScreenEnvironment environment;
    environment.workspace = model.get();

    std::unique_ptr<ScreenPage> workbench(factory.create(environment, SidebarItem(SidebarItem::Kind::fileStatus)));
    EXPECT_NE(dynamic_cast<GitWorkspaceView *>(workbench.get()), nullptr);

    // A stash chosen in the sidebar opens the stash screen at that stash.
    std::unique_ptr<ScreenPage> stashes(factory.create(environment, SidebarItem::stash("stash@{0}")));
    ASSERT_NE(dynamic_cast<GitStashView *>(stashes.get()), nullptr);
    // The stash selection reaches the model asynchronously, so the test polls instead of checking
    // once.
    ASSERT_TRUE(waitUntil([&] { return model->selectedStashReference() == std::optional<QString>("stash@{0}"); }));

    QWidget parent;
    QDialog *sheet = factory.createSheet(DestinationFactory::Sheet::createStash, environment, &parent);
    EXPECT_NE(dynamic_cast<WorkspaceCreateStashSheet *>(sheet), nullptr);
}
