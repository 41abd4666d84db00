#pragma once

class DestinationFactory;

// Plugs the branch, remote, tag and worktree screens and the create-branch and create-tag
// sheets into the destination factory. Called once at start-up.
void registerReferenceDestinations(DestinationFactory &factory);
