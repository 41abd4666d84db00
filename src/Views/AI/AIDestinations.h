#pragma once

class DestinationFactory;

// The AI assistant's screen, for the sidebar's aiAssistant destination.
void registerAIDestinations(DestinationFactory &factory);
