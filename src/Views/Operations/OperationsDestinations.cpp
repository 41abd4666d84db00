/*
 * Registers three destinations on a factory: the pull sheet under Sheet::pull, and the Git Flow
 * and submodule screens under their sidebar kinds. Each is built on the environment's workspace
 * view model. The sheet is given the caller's parent. The screens are created without one and
 * ignore the sidebar item.
 */
#include "Views/Operations/OperationsDestinations.h"

#include "Views/Operations/GitFlowWorkspaceView.h"
#include "Views/Operations/GitPullSheet.h"
#include "Views/Operations/GitSubmoduleWorkspaceView.h"
#include "Views/Shell/DestinationFactory.h"

void registerOperationsDestinations(DestinationFactory &factory)
{
    factory.registerSheet(DestinationFactory::Sheet::pull, [](const ScreenEnvironment &environment, QWidget *parent) {
        return new GitPullSheet(environment.workspace, parent);
    });
    factory.registerScreen(SidebarItem::Kind::gitFlow, [](const ScreenEnvironment &environment, const SidebarItem &) {
        return new GitFlowWorkspaceView(environment.workspace);
    });
    factory.registerScreen(SidebarItem::Kind::submodules,
                           [](const ScreenEnvironment &environment, const SidebarItem &) {
                               return new GitSubmoduleWorkspaceView(environment.workspace);
                           });
}
