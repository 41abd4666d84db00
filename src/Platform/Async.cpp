#include "Platform/Async.h"

#include "Platform/AppError.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

namespace Async {

QThreadPool *processPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        // Children spend their time waiting on git; a snapshot alone starts a dozen.
        p->setMaxThreadCount(qMax(24, QThread::idealThreadCount() * 3));
        p->setExpiryTimeout(30000);
        return p;
    }();
    return pool;
}

// Carries cancel() to the waiting objects: a signal reaches each receiver in its own
// thread, and Qt drops the connection when the receiver goes away.
class CancellationRelay : public QObject
{
    Q_OBJECT
signals:
    void cancelled();
};

struct CancellationToken::State
{
    std::atomic_bool cancelled{false};
    QMutex mutex;
    std::unique_ptr<CancellationRelay> relay; // made on the first onCancelled()
};

CancellationToken::CancellationToken()
    : m_state(std::make_shared<State>())
{
}

void CancellationToken::cancel() const
{
    m_state->cancelled.store(true, std::memory_order_release);
    CancellationRelay *relay = nullptr;
    {
        QMutexLocker lock(&m_state->mutex);
        relay = m_state->relay.get();
    }
    // Outside the lock: a receiver in this thread may ask for another callback.
    if (relay)
        emit relay->cancelled();
}

bool CancellationToken::isCancelled() const
{
    return m_state->cancelled.load(std::memory_order_acquire);
}

void CancellationToken::throwIfCancelled() const
{
    if (isCancelled())
        throw CancellationError();
}

void CancellationToken::onCancelled(QObject *context, std::function<void()> callback) const
{
    // The signal and the check below may both see the cancellation; the callback runs once.
    auto once = std::make_shared<std::atomic_bool>(false);
    auto call = [once, callback = std::move(callback)] {
        if (!once->exchange(true))
            callback();
    };
    {
        QMutexLocker lock(&m_state->mutex);
        if (!m_state->relay)
            m_state->relay = std::make_unique<CancellationRelay>();
        QObject::connect(m_state->relay.get(), &CancellationRelay::cancelled, context, call);
    }
    if (isCancelled())
        QMetaObject::invokeMethod(context, call, Qt::QueuedConnection);
}

} // namespace Async

#include "Async.moc"
