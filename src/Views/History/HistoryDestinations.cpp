#include "Views/History/HistoryDestinations.h"

#include "Views/History/CommitHistoryView.h"
#include "Views/Shell/DestinationFactory.h"

void registerHistoryDestinations(DestinationFactory &factory)
{
    factory.registerScreen(SidebarItem::Kind::commits, [](const ScreenEnvironment &environment, const SidebarItem &) {
        return new CommitHistoryView(environment.workspace);
    });
}
