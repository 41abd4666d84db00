#include "Views/History/HistoryDestinations.h"

#include "Views/History/CommitHistoryView.h"
#include "Views/Shell/DestinationFactory.h"
#include "Views/Shell/WindowHost.h"

void registerHistoryDestinations(DestinationFactory &factory)
{
    factory.registerScreen(
        SidebarItem::Kind::commits,
        [](const ScreenEnvironment &environment, const SidebarItem &) {
            // The window's own defaults keep the column widths (tests hand in a temporary file).
            CommitHistoryView::Dependencies dependencies;
            if (environment.window)
                dependencies.defaults = &environment.window->defaults();
            return new CommitHistoryView(environment.workspace, std::move(dependencies));
        },
        DestinationFactory::FirstRead::screen);
}
