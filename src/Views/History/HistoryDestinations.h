#pragma once

// Plugs the history screen into the window's destination factory. Called once at start-up.
void registerHistoryDestinations();
