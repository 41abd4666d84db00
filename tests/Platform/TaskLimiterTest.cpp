/*
 * Checks Async::TaskLimiter, whose run() takes a callable and returns a QFuture for its result.
 * The tests show three things: no more than the limit run at once, waiting tasks start in the
 * order given, and a task that throws fails its own future and frees its slot. The tests hold
 * tasks on a QSemaphore so the queue fills before anything finishes, then release it and collect
 * the results with awaitResult.
 */
#include "Platform/TaskLimiter.h"

#include "Platform/AppError.h"
#include "Support/AwaitFuture.h"

#include <QMutex>
#include <QSemaphore>

#include <atomic>

#include <gtest/gtest.h>

TEST(TaskLimiterTest, RunsAtMostItsLimitAtOnce)
{
    Async::TaskLimiter limiter(3);
    std::atomic_int running{0};
    std::atomic_int peak{0};
    QSemaphore gate;
    QList<QFuture<int>> futures;
    for (int index = 0; index < 12; ++index) {
        futures.append(limiter.run([&, index] {
            const int now = ++running;
            int seen = peak.load();
            // Raises peak to now; a failed compare-exchange reloads seen, so the loop ends once
            // peak is at least now.
            while (now > seen && !peak.compare_exchange_weak(seen, now)) {
            }
            gate.acquire();
            --running;
            return index * 10;
        }));
    }
    // Only three tasks can reach gate.acquire() under a limit of 3, so the other nine stay queued
    // here.
    ASSERT_TRUE(waitUntil([&] { return running.load() == 3; }));
    gate.release(12);
    for (int index = 0; index < 12; ++index)
        EXPECT_EQ(awaitResult(futures.at(index)), index * 10);
    EXPECT_EQ(peak.load(), 3);
}

TEST(TaskLimiterTest, WaitingTasksStartInTheOrderGiven)
{
    Async::TaskLimiter limiter(1);
    QMutex mutex;
    QList<int> started;
    QSemaphore gate;
    QList<QFuture<void>> futures;
    for (int index = 0; index < 8; ++index) {
        futures.append(limiter.run([&, index] {
            // Only the first task blocks, so the other seven queue behind it and the limiter alone
            // decides their start order.
            if (index == 0)
                gate.acquire();
            QMutexLocker lock(&mutex);
            started.append(index);
        }));
    }
    gate.release();
    for (const QFuture<void> &future : futures)
        awaitResult(future);
    EXPECT_EQ(started, QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(TaskLimiterTest, AFailingTaskFailsItsFutureAndFreesItsPlace)
{
    Async::TaskLimiter limiter(1);
    QFuture<int> failing = limiter.run([]() -> int { throw CancellationError(); });
    QFuture<int> next = limiter.run([] { return 7; });
    EXPECT_EQ(awaitResult(next), 7);
    // next can only finish if the throwing task released the single slot, so it is checked first.
    EXPECT_THROW(awaitResult(failing), CancellationError);
}
