#pragma once

class DestinationFactory;

// The request list for the sidebar's "Code Review" destination.
void registerReviewDestinations(DestinationFactory &factory);
