/*
 * Picks and builds the chat service the user configured, taking the key from the keychain or,
 * failing that, from the config. The async forms do this work through Async::run.
 * configuredServiceAsync also loads the config and turns a missing service into
 * invalidCredentials. sendToConfiguredService then sends the messages through that service with
 * its default model and flattens the nested future.
 */
#include "Services/AI/AIServiceFactory.h"

#include "Platform/Async.h"
#include "Services/AI/AIError.h"
#include "Services/AI/CustomAIService.h"
#include "Services/AI/OpenAIService.h"
#include "Utilities/Constants.h"
#include "Utilities/KeychainManager.h"
#include "Utilities/UserDefaultsManager.h"

std::shared_ptr<AIServiceProtocol> AIServiceFactory::createService(const UserConfig &config, KeychainManager &keychain)
{
    switch (config.aiServiceType) {
    case AIServiceType::openAI: {
        // The keychain key wins, and the config key is used only when the keychain has none. With
        // neither, the result is null.
        std::optional<QString> key = keychain.load(Constants::Keychain::openAIAPIKey);
        if (!key)
            key = config.customAPIKey;
        if (!key)
            return nullptr;
        return std::make_shared<OpenAIService>(*key);
    }
    case AIServiceType::claude:
    case AIServiceType::qwen: return nullptr;
    // The custom service needs a base URL but not a key; the key is passed on even when there is
    // none.
    case AIServiceType::custom: {
        if (!config.customAPIBaseURL)
            return nullptr;
        std::optional<QString> key = keychain.load(Constants::Keychain::customAPIKey);
        if (!key)
            key = config.customAPIKey;
        return std::make_shared<CustomAIService>(*config.customAPIBaseURL, key);
    }
    }
    return nullptr;
}

QFuture<std::shared_ptr<AIServiceProtocol>> AIServiceFactory::createServiceAsync(const UserConfig &config,
                                                                                 KeychainManager &keychain)
{
    KeychainManager *manager = &keychain;
    // The keychain is captured by pointer, so it must outlive the future, while the config is
    // copied into the task.
    return Async::run([config, manager] { return createService(config, *manager); });
}

QFuture<AIServiceFactory::ConfiguredService> AIServiceFactory::configuredServiceAsync(UserDefaultsManager &store,
                                                                                      KeychainManager &keychain)
{
    UserDefaultsManager *settings = &store;
    KeychainManager *manager = &keychain;
    return Async::run([settings, manager] {
        const UserConfig config = settings->loadUserConfig();
        std::shared_ptr<AIServiceProtocol> service = createService(config, *manager);
        // Every null case, whether an unsupported type, a missing key or a missing URL, surfaces
        // as the same invalidCredentials error.
        if (!service)
            throw AIError::invalidCredentials();
        return ConfiguredService{std::move(service), config.defaultModel};
    });
}

QFuture<AIResponse> AIServiceFactory::sendToConfiguredService(UserDefaultsManager &store, KeychainManager &keychain,
                                                              const QList<ChatMessage> &messages, QObject *context,
                                                              const Async::CancellationToken &cancellation)
{
    return configuredServiceAsync(store, keychain)
        .then(context,
              [messages, cancellation](const ConfiguredService &chat) {
                  // Runs in the context object's thread. unwrap then turns the future of a future
                  // into a future of AIResponse.
                  return chat.service->sendMessage(messages, chat.model, cancellation);
              })
        .unwrap();
}
