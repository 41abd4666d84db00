/*
 * Keeps secrets in a map keyed by the pair (service, account) behind one mutex, so calls from
 * several threads stay ordered. Each of the three KeychainStore overrides logs the call first and
 * then throws when the store is marked unavailable, so a failed call still shows up in calls().
 * put, secret and itemCount let a test seed and inspect items without logging and without the
 * unavailable check.
 */
#include "Support/InMemoryKeychain.h"

#include "Platform/KeychainError.h"

#include <QMutexLocker>

void InMemoryKeychain::throwIfUnavailable() const
{
    if (m_unavailable)
        throw KeychainError(KeychainError::Kind::unavailable,
                            QStringLiteral("The name org.freedesktop.secrets was not provided by any .service files"));
}

void InMemoryKeychain::store(const QString &service, const QString &account, const QByteArray &secret)
{
    QMutexLocker lock(&m_mutex);
    // Logged before the availability check, so a refused store is recorded too.
    m_calls.append(QStringLiteral("store ") + account);
    throwIfUnavailable();
    // Inserting an existing pair replaces its secret, so the count stays one per pair.
    m_items.insert({service, account}, secret);
}

std::optional<QByteArray> InMemoryKeychain::lookup(const QString &service, const QString &account)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append(QStringLiteral("lookup ") + account);
    throwIfUnavailable();
    // A missing pair gives nullopt, not an empty array, so a stored empty secret remains
    // distinguishable.
    const auto found = m_items.constFind({service, account});
    if (found == m_items.constEnd())
        return std::nullopt;
    return *found;
}

void InMemoryKeychain::remove(const QString &service, const QString &account)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append(QStringLiteral("remove ") + account);
    throwIfUnavailable();
    // Removing a pair that is not stored changes nothing and does not throw.
    m_items.remove({service, account});
}

void InMemoryKeychain::put(const QString &service, const QString &account, const QByteArray &secret)
{
    QMutexLocker lock(&m_mutex);
    m_items.insert({service, account}, secret);
}

std::optional<QByteArray> InMemoryKeychain::secret(const QString &service, const QString &account) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_items.constFind({service, account});
    if (found == m_items.constEnd())
        return std::nullopt;
    return *found;
}

int InMemoryKeychain::itemCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_items.size());
}

void InMemoryKeychain::setUnavailable(bool unavailable)
{
    QMutexLocker lock(&m_mutex);
    m_unavailable = unavailable;
}

QStringList InMemoryKeychain::calls() const
{
    QMutexLocker lock(&m_mutex);
    // Returns a copy taken under the lock, so the caller may read it while other threads keep
    // logging.
    return m_calls;
}

void InMemoryKeychain::clearCalls()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
}
