#pragma once

#include "Models/UserConfig.h"
#include "Services/AI/AIServiceProtocol.h"

#include <QFuture>

#include <memory>

class KeychainManager;
class UserDefaultsManager;

// Builds the chat service a configuration names, with its key from the keyring (or the
// record's own key when the keyring has none). No service for claude, qwen, openAI
// without any key and custom without a base URL: callers then throw
// AIError::invalidCredentials.
class AIServiceFactory
{
public:
    // Reads the keyring: pool threads and tests.
    static std::shared_ptr<AIServiceProtocol> createService(const UserConfig &config, KeychainManager &keychain);
    // The same on the pool, for GUI code.
    static QFuture<std::shared_ptr<AIServiceProtocol>> createServiceAsync(const UserConfig &config,
                                                                          KeychainManager &keychain);

    // The service of the saved configuration with the model to ask, both read anew on the
    // pool (so a change in the settings applies to the next request). Fails with
    // AIError::invalidCredentials when the configuration allows no service.
    struct ConfiguredService
    {
        std::shared_ptr<AIServiceProtocol> service;
        QString model;
    };
    static QFuture<ConfiguredService> configuredServiceAsync(UserDefaultsManager &store, KeychainManager &keychain);
    // Sends `messages` to that service, the request going out on `context`'s thread (the
    // GUI thread) and cancelled with `cancellation`.
    static QFuture<AIResponse> sendToConfiguredService(UserDefaultsManager &store, KeychainManager &keychain,
                                                       const QList<ChatMessage> &messages, QObject *context,
                                                       const Async::CancellationToken &cancellation);

    AIServiceFactory() = delete;
};
