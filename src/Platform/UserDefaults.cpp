/*
 * Keeps each INI file's values in memory behind a mutex and saves changes on a writer thread that
 * the first change starts. Set and remove update the map at once, add the change to a pending
 * batch and bump a running counter. The writer waits for changes and lets them gather. It then
 * saves the batch through QSettings and publishes the counter it reached, which flush waits for.
 * Instances on one absolute path share a single Store through a map of weak pointers, so the Store
 * lives as long as its last instance.
 */
#include "Platform/UserDefaults.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>
#include <QWaitCondition>

#include <thread>
#include <utility>

namespace {

// How long the writer lets further writes gather before it saves: opening a repository
// writes several keys in a row, and each save ends in a sync of the file to the disk.
constexpr int gatherMilliseconds = 50;

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Types must match too: QVariant compares an int 1 and a double 1.0 as equal, yet replacing
    // one with the other must still be written.
    return a.metaType() == b.metaType() && a == b;
}

using Changes = QMap<QString, std::optional<QVariant>>;

} // namespace

// The values of one file and the thread that saves them.
class UserDefaults::Store
{
public:
    explicit Store(const QString &path)
        : m_path(path)
    {
        // Creates the folder so that later saves can write the file. A missing file simply yields
        // no keys.
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QSettings settings(path, QSettings::IniFormat);
        for (const QString &key : settings.allKeys())
            m_values.insert(key, settings.value(key));
    }

    ~Store()
    {
        {
            QMutexLocker lock(&m_mutex);
            // Stopping wakes the writer out of both of its waits. The writer still saves any
            // pending batch before it returns, so the join below waits for that last save.
            m_stopping = true;
            m_wake.wakeAll();
        }
        // No writer exists when nothing was ever changed.
        if (m_writer.joinable())
            m_writer.join();
    }

    const QString &path() const { return m_path; }

    QVariant value(const QString &key) const
    {
        QMutexLocker lock(&m_mutex);
        return m_values.value(key);
    }

    bool contains(const QString &key) const
    {
        QMutexLocker lock(&m_mutex);
        return m_values.contains(key);
    }

    void set(const QString &key, const QVariant &value)
    {
        QMutexLocker lock(&m_mutex);
        const auto held = m_values.constFind(key);
        // Setting an equal value of the same type queues nothing, so the file is not touched.
        if (held != m_values.cend() && sameValue(*held, value))
            return;
        m_values.insert(key, value);
        queue(key, value);
    }

    void remove(const QString &key)
    {
        QMutexLocker lock(&m_mutex);
        // Removing a key that is absent queues nothing.
        if (!m_values.remove(key))
            return;
        queue(key, std::nullopt);
    }

    void flush()
    {
        QMutexLocker lock(&m_mutex);
        // Waits for the count as of this call, not for writes made later. For example, with 7
        // queued it returns once a batch through 7 is saved, and at once if nothing was ever
        // queued. The waiter count cuts the writer's gathering short.
        const quint64 wanted = m_queued;
        ++m_flushWaiters;
        m_wake.wakeAll();
        while (m_saved < wanted)
            m_savedCondition.wait(&m_mutex);
        --m_flushWaiters;
    }

private:
    // Called with the mutex held.
    void queue(const QString &key, const std::optional<QVariant> &value)
    {
        // A later write of the same key replaces the earlier pending entry, so a batch holds only
        // the last value per key.
        m_pending.insert(key, value);
        ++m_queued;
        // The thread is started under the mutex and stays joinable afterwards, so only one writer
        // is ever created.
        if (!m_writer.joinable())
            m_writer = std::thread([this] { writeLoop(); });
        m_wake.wakeAll();
    }

    void writeLoop()
    {
        QMutexLocker lock(&m_mutex);
        for (;;) {
            // Checked under the mutex, so a wake sent before the wait is not lost.
            while (m_pending.isEmpty() && !m_stopping)
                m_wake.wait(&m_mutex);
            // Reached only when stopping with nothing left to save.
            if (m_pending.isEmpty())
                return;
            // Waits up to 50 ms for more writes, ending early on stop or when a flush is waiting.
            const QDeadlineTimer gathered(gatherMilliseconds);
            while (!m_stopping && m_flushWaiters == 0 && !gathered.hasExpired())
                m_wake.wait(&m_mutex, gathered);

            // The batch and the counter are taken under the same lock, so every write counted in
            // `through` is in this batch or an earlier one.
            const Changes batch = std::exchange(m_pending, {});
            const quint64 through = m_queued;
            // Unlocking during the disk write lets readers and setters go on. Writes made
            // meanwhile go into the next batch.
            lock.unlock();
            save(batch);
            lock.relock();
            m_saved = through;
            m_savedCondition.wakeAll();
        }
    }

    // QSettings merges the batch into the file as it is now, so keys another program
    // wrote meanwhile stay.
    void save(const Changes &batch) const
    {
        QSettings settings(m_path, QSettings::IniFormat);
        for (auto it = batch.cbegin(); it != batch.cend(); ++it) {
            if (it.value())
                settings.setValue(it.key(), *it.value());
            else
                settings.remove(it.key());
        }
        settings.sync();
    }

    const QString m_path;
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    QWaitCondition m_savedCondition;
    QMap<QString, QVariant> m_values;
    // Keys written since the last save: the value, or none for a removed key.
    Changes m_pending;
    quint64 m_queued = 0;
    quint64 m_saved = 0;
    int m_flushWaiters = 0;
    bool m_stopping = false;
    std::thread m_writer;
};

std::shared_ptr<UserDefaults::Store> UserDefaults::storeFor(const QString &iniPath)
{
    // Instances on one file share its store, as they share the file.
    static QMutex mutex;
    static QHash<QString, std::weak_ptr<Store>> stores;
    // Keying by absolute path makes relative and absolute spellings of one file share a store.
    const QString path = QFileInfo(iniPath).absoluteFilePath();
    QMutexLocker lock(&mutex);
    // A store whose instances have all gone has expired here, so a new one reloads the file.
    std::shared_ptr<Store> store = stores.value(path).lock();
    if (!store) {
        store = std::make_shared<Store>(path);
        stores.insert(path, store);
    }
    return store;
}

UserDefaults::UserDefaults(const QString &iniPath)
    : m_store(storeFor(iniPath))
{
}

UserDefaults::~UserDefaults() = default;

UserDefaults &UserDefaults::standard()
{
    static UserDefaults instance(standardPath());
    return instance;
}

QString UserDefaults::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/ravidiv/ravidiv.ini");
}

QString UserDefaults::fileName() const
{
    return m_store->path();
}

std::optional<QByteArray> UserDefaults::data(const QString &key) const
{
    const QVariant stored = value(key);
    // Only a stored QByteArray counts. A string under the key gives none rather than being
    // converted.
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return stored.toByteArray();
}

void UserDefaults::setData(const QString &key, const QByteArray &value)
{
    setValue(key, QVariant(value));
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

void UserDefaults::setString(const QString &key, const QString &value)
{
    setValue(key, QVariant(value));
}

QVariant UserDefaults::value(const QString &key) const
{
    return m_store->value(key);
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    m_store->set(key, value);
}

bool UserDefaults::contains(const QString &key) const
{
    return m_store->contains(key);
}

void UserDefaults::remove(const QString &key)
{
    m_store->remove(key);
}

void UserDefaults::flush() const
{
    m_store->flush();
}
