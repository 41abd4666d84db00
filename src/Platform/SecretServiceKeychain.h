#pragma once

#include "Platform/KeychainStore.h"

// KeychainStore on the freedesktop Secret Service through libsecret (gnome-keyring,
// KWallet's bridge, KeePassXC). Items go into the default collection with the attributes
// "service" and "account". Thread-safe: libsecret's synchronous calls run their own loop.
class SecretServiceKeychain final : public KeychainStore
{
public:
    // The process-wide instance.
    static SecretServiceKeychain &shared();

    void store(const QString &service, const QString &account, const QByteArray &secret) override;
    std::optional<QByteArray> lookup(const QString &service, const QString &account) override;
    void remove(const QString &service, const QString &account) override;
};
