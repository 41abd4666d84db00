#pragma once

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>

// Runs the GUI event loop until the future is finished (continuations on the GUI thread
// included); fails the test after a generous limit instead of hanging.
template<typename T> inline bool awaitFuture(const QFuture<T> &future, int limitMs = 60000)
{
    if (future.isFinished())
        return true;
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    EXPECT_TRUE(future.isFinished()) << "the future did not finish in time";
    return future.isFinished();
}

// The one wait of the test kit: runs the event loop (deferred deletes included) until
// `condition` holds; false after the limit. Never a fixed sleep before a check.
template<typename Condition> inline bool waitUntil(Condition condition, int limitMs = 20000)
{
    return QTest::qWaitFor(std::move(condition), limitMs);
}

// Runs the GUI event loop until the future is finished, then gives its result or throws
// its failure. A future still running after the limit throws instead of hanging the test.
template<typename T> T awaitResult(QFuture<T> future, int limitMs = 20000)
{
    if (!QTest::qWaitFor([&future] { return future.isFinished(); }, limitMs))
        throw std::runtime_error("the future did not finish in time");
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}
