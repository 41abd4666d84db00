#pragma once

#include "Platform/KeychainStore.h"

#include <QMap>
#include <QMutex>
#include <QPair>
#include <QStringList>

// A KeychainStore in memory for unit tests. It can play a missing Secret Service
// (KeychainError unavailable) and logs each call as "store <account>", "lookup <account>",
// "remove <account>".
class InMemoryKeychain final : public KeychainStore
{
public:
    void store(const QString &service, const QString &account, const QByteArray &secret) override;
    std::optional<QByteArray> lookup(const QString &service, const QString &account) override;
    void remove(const QString &service, const QString &account) override;

    // Seeds an item without logging, e.g. bytes that are not UTF-8.
    void put(const QString &service, const QString &account, const QByteArray &secret);
    std::optional<QByteArray> secret(const QString &service, const QString &account) const;
    int itemCount() const;

    void setUnavailable(bool unavailable);
    QStringList calls() const;
    void clearCalls();

private:
    void throwIfUnavailable() const;

    mutable QMutex m_mutex;
    QMap<QPair<QString, QString>, QByteArray> m_items;
    QStringList m_calls;
    bool m_unavailable = false;
};
