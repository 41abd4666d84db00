#pragma once

class DestinationFactory;

// Plugs the pull sheet and the Git Flow and submodule panels into a destination factory.
void registerOperationsDestinations(DestinationFactory &factory);
