#pragma once

class DestinationFactory;

// Plugs the workbench and stash screens and the create-stash sheet into the program's
// destination factory. Called once, when the environment is built.
void registerWorkspaceDestinations(DestinationFactory &factory);
