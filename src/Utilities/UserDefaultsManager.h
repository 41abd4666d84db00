#pragma once

#include "Models/Repository.h"
#include "Models/UserConfig.h"
#include "Utilities/JsonSettingStore.h"

#include <QFuture>

#include <functional>

class KeychainManager;
class UserDefaults;

// The configuration record in the user defaults ("userConfig"). A key never stays there:
// loading moves an old record's key into the keyring.
class UserDefaultsManager
{
public:
    UserDefaultsManager(UserDefaults &defaults, KeychainManager &keychain);

    // The stored record, or the default one when nothing usable is stored (the stored
    // data is then left alone). May touch the keyring when an old record still holds a
    // key: GUI code uses loadUserConfigAsync().
    UserConfig loadUserConfig();
    QFuture<UserConfig> loadUserConfigAsync();

    // Stores the record without its key. A key that an earlier load could not move into
    // the keyring stays where it is until a load succeeds in moving it.
    void saveUserConfig(const UserConfig &config);
    // The record as stored now, without touching the keyring (an old key still in it is
    // left out); the default one when none is usable.
    UserConfig storedUserConfig() const;
    // One edit of a screen: the record as stored now (the default one when none is usable),
    // changed by `change` and stored again, so what another window stored since stays. Never
    // touches the keyring. Returns the stored record.
    UserConfig updateUserConfig(const std::function<void(UserConfig &)> &change);

    // "recentRepositories": most recently used first, one record per normalized path.
    // An unreadable element is skipped without rewriting what is stored.
    QList<Repository> loadRecentRepositories();
    void saveRecentRepositories(const QList<Repository> &repositories);
    // Keeps the first record of each normalized path, in order.
    static QList<Repository> deduplicatedRepositories(const QList<Repository> &repositories);

private:
    std::optional<UserConfig> storedConfig() const;
    void write(const UserConfig &config);

    JsonSettingStore m_store;
    KeychainManager &m_keychain;
};
