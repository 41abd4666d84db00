/*
 * Registers the task list and notification center screens with the destination factory under their
 * sidebar kinds. Each builder ignores the sidebar item and builds its screen from the
 * environment's hosting view model, which must be set.
 */
#include "Views/Issues/IssueDestinations.h"

#include "Views/Issues/NotificationCenterView.h"
#include "Views/Issues/TaskListView.h"
#include "Views/Shell/DestinationFactory.h"
#include "Views/Shell/WindowHost.h"

void registerIssueDestinations(DestinationFactory &factory)
{
    factory.registerScreen(SidebarItem::Kind::tasks, [](const ScreenEnvironment &environment, const SidebarItem &) {
        return new TaskListView(*environment.hosting);
    });
    factory.registerScreen(
        SidebarItem::Kind::notifications, [](const ScreenEnvironment &environment, const SidebarItem &) {
            // The notification center also needs the window's notification manager.
            return new NotificationCenterView(environment.window->notifications(), *environment.hosting);
        });
}
