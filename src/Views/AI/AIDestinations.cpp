/*
 * Ties the sidebar's aiAssistant destination to a new AIAssistantView, built from the window's git
 * manager, store and keychain and the environment's repository view model.
 */
#include "Views/AI/AIDestinations.h"

#include "Views/AI/AIAssistantView.h"
#include "Views/Shell/DestinationFactory.h"
#include "Views/Shell/WindowHost.h"

void registerAIDestinations(DestinationFactory &factory)
{
    factory.registerScreen(SidebarItem::Kind::aiAssistant,
                           [](const ScreenEnvironment &environment, const SidebarItem &) {
                               // The window pointer is dereferenced here, so the environment must
                               // carry one; the sidebar item is not used.
                               WindowHost &window = *environment.window;
                               return new AIAssistantView({&window.gitManager(), &window.store(), &window.keychain()},
                                                          environment.repository);
                           });
}
