#pragma once

class DestinationFactory;

// The issue screen, for the window's Issues destination.
void registerIssueDestinations(DestinationFactory &factory);
