/*
 * Registers the review list as the screen for the sidebar's reviews item, built from the
 * environment's hosting and workspace view models.
 */
#include "Views/Reviews/ReviewDestinations.h"

#include "Views/Reviews/ReviewListView.h"

#include "Views/Reviews/CreateReviewView.h"
#include "Views/Shell/DestinationFactory.h"

void registerReviewDestinations(DestinationFactory &factory)
{
    factory.registerScreen(SidebarItem::Kind::reviews, [](const ScreenEnvironment &environment, const SidebarItem &) {
        return new ReviewListView(*environment.hosting, *environment.workspace);
    });
}
