#pragma once

class DestinationFactory;

// Plugs the history screen into the program's destination factory. Called once, when the
// environment is built.
void registerHistoryDestinations(DestinationFactory &factory);
