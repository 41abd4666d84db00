#include "Platform/Async.h"

#include "Platform/AppError.h"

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

void CancellationToken::throwIfCancelled() const
{
    if (isCancelled())
        throw CancellationError();
}

} // namespace Async
