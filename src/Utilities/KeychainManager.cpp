/*
 * Stores one UTF-8 secret per account under the fixed service name, through a KeychainStore. The
 * checked forms do the work and let KeychainError escape. The quiet forms wrap them and turn only
 * that error into false or none, and the async forms run the checked forms on a pool.
 */
#include "Utilities/KeychainManager.h"

#include "Platform/Async.h"
#include "Platform/KeychainError.h"

#include <QStringDecoder>

KeychainManager::KeychainManager(KeychainStore &store)
    : m_store(store)
{
}

void KeychainManager::saveChecked(const QString &value, const QString &account)
{
    // A lone surrogate would be replaced on the way to UTF-8: refuse rather than alter the key.
    if (!value.isValidUtf16())
        throw KeychainError(KeychainError::Kind::invalidText);
    m_store.store(service, account, value.toUtf8());
}

std::optional<QString> KeychainManager::loadChecked(const QString &account)
{
    const std::optional<QByteArray> bytes = m_store.lookup(service, account);
    if (!bytes)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(*bytes);
    // Bytes that are not valid UTF-8 read as no key, rather than as text with replacement
    // characters.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

void KeychainManager::removeChecked(const QString &account)
{
    m_store.remove(service, account);
}

bool KeychainManager::save(const QString &value, const QString &account)
{
    try {
        saveChecked(value, account);
        return true;
    } catch (const KeychainError &) {
        return false;
    }
}

std::optional<QString> KeychainManager::load(const QString &account)
{
    try {
        return loadChecked(account);
    } catch (const KeychainError &) {
        return std::nullopt;
    }
}

bool KeychainManager::remove(const QString &account)
{
    try {
        removeChecked(account);
        return true;
    } catch (const KeychainError &) {
        return false;
    }
}

QFuture<void> KeychainManager::saveAsync(const QString &value, const QString &account)
{
    // The lambda copies value and account but keeps only this, so the manager must outlive the
    // future.
    return Async::run([this, value, account] { saveChecked(value, account); });
}

QFuture<std::optional<QString>> KeychainManager::loadAsync(const QString &account)
{
    return Async::run([this, account] { return loadChecked(account); });
}

QFuture<void> KeychainManager::removeAsync(const QString &account)
{
    return Async::run([this, account] { removeChecked(account); });
}
