/*
 * Registers the workspace screens and the create-stash sheet with the destination factory; each
 * entry is a lambda that builds its widget from the environment's workspace view model.
 */
#include "Views/Workspace/WorkspaceDestinations.h"

#include "Views/Shell/DestinationFactory.h"
#include "Views/Workspace/GitStashView.h"
#include "Views/Workspace/GitWorkspaceView.h"
#include "Views/Workspace/WorkspaceCreateStashSheet.h"

void registerWorkspaceDestinations(DestinationFactory &factory)
{
    factory.registerScreen(SidebarItem::Kind::fileStatus,
                           [](const ScreenEnvironment &environment, const SidebarItem &) {
                               return new GitWorkspaceView(environment.workspace);
                           });
    // Shared by the stash list and single-stash items. Only a single stash passes its payload as
    // the reference to select; the list opens with none.
    const auto stashScreen = [](const ScreenEnvironment &environment, const SidebarItem &item) {
        std::optional<QString> reference;
        if (item.kind() == SidebarItem::Kind::stash)
            reference = item.payload();
        return new GitStashView(environment.workspace, reference);
    };
    factory.registerScreen(SidebarItem::Kind::stashes, stashScreen);
    factory.registerScreen(SidebarItem::Kind::stash, stashScreen);
    factory.registerSheet(DestinationFactory::Sheet::createStash,
                          [](const ScreenEnvironment &environment, QWidget *parent) {
                              return new WorkspaceCreateStashSheet(environment.workspace, parent);
                          });
}
