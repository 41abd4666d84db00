#pragma once

class DestinationFactory;

// Plugs the home screen (the cross-project workbench) into the program's destination
// factory as the page of a window without an open repository.
void registerDashboardDestinations(DestinationFactory &factory);
