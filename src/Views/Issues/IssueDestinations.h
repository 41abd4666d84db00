#pragma once

class DestinationFactory;

// The issue screens and the notification center, for the sidebar's
// destinations.
void registerIssueDestinations(DestinationFactory &factory);
