#pragma once

// Plugs the workbench and stash screens and the create-stash sheet into the window's
// destination factory. Called once at start-up.
void registerWorkspaceDestinations();
