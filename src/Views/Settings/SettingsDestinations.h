#pragma once

class DestinationFactory;

// The settings screen, for the sidebar's settings destination.
void registerSettingsDestinations(DestinationFactory &factory);
