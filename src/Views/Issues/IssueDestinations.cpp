#include "Views/Issues/IssueDestinations.h"

#include "Views/Issues/TaskListView.h"
#include "Views/Shell/DestinationFactory.h"

void registerIssueDestinations(DestinationFactory &factory)
{
    factory.registerScreen(SidebarItem::Kind::tasks, [](const ScreenEnvironment &environment, const SidebarItem &) {
        return new TaskListView(*environment.hosting);
    });
}
