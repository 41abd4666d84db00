#include "Utilities/UserDefaultsManager.h"

#include <QSet>

#include "Platform/Async.h"
#include "Platform/UserDefaults.h"
#include "Utilities/SettingsKeys.h"
#include "Utilities/KeychainManager.h"

UserDefaultsManager::UserDefaultsManager(UserDefaults &defaults, KeychainManager &keychain)
    : m_store(defaults)
    , m_keychain(keychain)
{
}

std::optional<UserConfig> UserDefaultsManager::storedConfig() const
{
    return m_store.value(SettingsKeys::userConfig, UserConfig::read);
}

void UserDefaultsManager::write(const UserConfig &config)
{
    m_store.setValue(SettingsKeys::userConfig, config.toJsonObject());
}

UserConfig UserDefaultsManager::loadUserConfig()
{
    std::optional<UserConfig> config = storedConfig();
    if (!config)
        return UserConfig();
    if (!config->customAPIKey || config->customAPIKey->isEmpty())
        return *config;

    // The key leaves the settings file only once the keyring holds it; if the keyring
    // refuses, the caller still gets the key (the factory falls back to it) and the
    // stored record keeps it for the next attempt.
    if (!m_keychain.save(*config->customAPIKey, keychainAccount(config->aiServiceType)))
        return *config;
    config->customAPIKey.reset();
    write(*config);
    return *config;
}

QFuture<UserConfig> UserDefaultsManager::loadUserConfigAsync()
{
    return Async::run([this] { return loadUserConfig(); });
}

void UserDefaultsManager::saveUserConfig(const UserConfig &config)
{
    UserConfig copy = config;
    copy.customAPIKey.reset();
    // Keep a key still waiting to move into the keyring, or it would be lost.
    if (const std::optional<UserConfig> stored = storedConfig();
        stored && stored->customAPIKey && !stored->customAPIKey->isEmpty())
        copy.customAPIKey = stored->customAPIKey;
    write(copy);
}

UserConfig UserDefaultsManager::storedUserConfig() const
{
    UserConfig config = storedConfig().value_or(UserConfig());
    config.customAPIKey.reset();
    return config;
}

UserConfig UserDefaultsManager::updateUserConfig(const std::function<void(UserConfig &)> &change)
{
    UserConfig config = storedConfig().value_or(UserConfig());
    change(config);
    saveUserConfig(config);
    // What was stored, without a key still waiting to move into the keyring.
    config.customAPIKey.reset();
    return config;
}

QList<Repository> UserDefaultsManager::deduplicatedRepositories(const QList<Repository> &repositories)
{
    QSet<QString> seen;
    QList<Repository> kept;
    kept.reserve(repositories.size());
    for (const Repository &repository : repositories) {
        const QString key = repository.normalizedPath();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        kept.append(repository);
    }
    return kept;
}

QList<Repository> UserDefaultsManager::loadRecentRepositories()
{
    const QList<Repository> stored =
        m_store.list(SettingsKeys::recentRepositories, Repository::read).value_or(QList<Repository>());
    const QList<Repository> cleaned = deduplicatedRepositories(stored);
    if (cleaned.size() != stored.size())
        saveRecentRepositories(cleaned);
    return cleaned;
}

void UserDefaultsManager::saveRecentRepositories(const QList<Repository> &repositories)
{
    m_store.setValue(SettingsKeys::recentRepositories,
                     JsonCoding::array(deduplicatedRepositories(repositories), &Repository::toJson));
}
