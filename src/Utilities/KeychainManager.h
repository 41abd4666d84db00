#pragma once

#include "Platform/KeychainStore.h"

#include <QFuture>
#include <QString>

#include <optional>

// The AI keys in the system keyring: one UTF-8 secret per account of the service
// "com.ravidiv.app". Every call may wait on D-Bus: GUI code uses the ...Async forms;
// the synchronous ones are for pool threads and tests.
class KeychainManager
{
public:
    static inline const QString service = QStringLiteral("com.ravidiv.app");

    explicit KeychainManager(KeychainStore &store);

    // Quiet forms: false / none on any failure.
    bool save(const QString &value, const QString &account);
    // None when there is no item, the keyring fails, or the bytes are not UTF-8.
    std::optional<QString> load(const QString &account);
    // True when no item of the account is left (also when there was none).
    bool remove(const QString &account);

    // The same, throwing KeychainError with the text to show.
    void saveChecked(const QString &value, const QString &account);
    std::optional<QString> loadChecked(const QString &account);
    void removeChecked(const QString &account);

    // On the pool; failures arrive as KeychainError.
    QFuture<void> saveAsync(const QString &value, const QString &account);
    QFuture<std::optional<QString>> loadAsync(const QString &account);
    QFuture<void> removeAsync(const QString &account);

private:
    KeychainStore &m_store;
};
