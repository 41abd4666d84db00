#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One secret per (service, account). Implementations throw KeychainError; they never
// fall back to a plain-text store. Calls may block (D-Bus): keep them off the GUI thread.
class KeychainStore
{
public:
    virtual ~KeychainStore() = default;

    // Creates the item or replaces its secret in place.
    virtual void store(const QString &service, const QString &account, const QByteArray &secret) = 0;
    // None when there is no item.
    virtual std::optional<QByteArray> lookup(const QString &service, const QString &account) = 0;
    // Succeeds when no item is left, also when there was none.
    virtual void remove(const QString &service, const QString &account) = 0;
};
