/*
 * Registers the home stage: each time the factory asks for it, a RepositoryListView is built from
 * the environment's repository view model, the window's dashboard view model and home inbox, and
 * the selection callback.
 */
#include "Views/Dashboard/DashboardDestinations.h"

#include "Views/Dashboard/RepositoryListView.h"
#include "Views/Shell/DestinationFactory.h"
#include "Views/Shell/WindowHost.h"

void registerDashboardDestinations(DestinationFactory &factory)
{
    factory.registerHomeStage(
        [](const ScreenEnvironment &environment, DestinationFactory::HomeDestination onRepositorySelected) {
            WindowHost &window = *environment.window;
            return new RepositoryListView(*environment.repository, window.dashboardViewModel(), window.homeInbox(),
                                          std::move(onRepositorySelected));
        });
}
