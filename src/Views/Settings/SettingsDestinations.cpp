/*
 * Registers the builder of the settings screen for the sidebar's settings destination; it creates
 * a SettingsView from the environment's hosting view model and its window's store, keychain and
 * theme.
 */
#include "Views/Settings/SettingsDestinations.h"

#include "Views/Settings/SettingsView.h"
#include "Views/Shell/DestinationFactory.h"
#include "Views/Shell/WindowHost.h"

void registerSettingsDestinations(DestinationFactory &factory)
{
    factory.registerScreen(SidebarItem::Kind::settings, [](const ScreenEnvironment &environment, const SidebarItem &) {
        // The environment's window is dereferenced, so it must be set whenever a settings screen
        // is built.
        WindowHost &window = *environment.window;
        return new SettingsView({environment.hosting, &window.store(), &window.keychain(), &window.theme()});
    });
}
