#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QThread>

#include <functional>

// Spins the GUI thread's event loop (continuations queued with .then(context, ...) run
// there) until the condition holds; false when the generous limit passes first.
inline bool waitUntil(const std::function<bool()> &condition, int limitMs = 120000)
{
    QDeadlineTimer deadline(limitMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

template<typename T>
bool waitFor(const QFuture<T> &future, int limitMs = 120000)
{
    const bool done = waitUntil([&] { return future.isFinished(); }, limitMs);
    QCoreApplication::processEvents();
    return done;
}
