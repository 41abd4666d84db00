/*
 * Tests Async::CancellationToken callbacks. One registered with onCancelled for a context object
 * runs exactly once, on that object's thread, even when the token is cancelled twice from a pool
 * thread. One registered after the cancel still runs, while one whose context was destroyed first
 * never runs.
 */
#include "Platform/Async.h"

#include <QObject>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

TEST(CancellationTokenTest, ACallbackRunsOnceInItsContextsThread)
{
    Async::CancellationToken token;
    QObject context;
    int calls = 0;
    QThread *ranOn = nullptr;
    token.onCancelled(&context, [&] {
        ++calls;
        ranOn = QThread::currentThread();
    });
    EXPECT_EQ(calls, 0);

    // Cancelled twice, from a pool thread.
    Async::run([token] {
        token.cancel();
        token.cancel();
    }).waitForFinished();
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 2000));
    // The extra wait gives a second, unwanted call time to arrive before the count is checked to
    // be exactly one.
    QTest::qWait(20);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ranOn, context.thread());
}

TEST(CancellationTokenTest, AskingAfterTheCancelStillCallsAndAGoneContextIsNotCalled)
{
    Async::CancellationToken token;
    auto gone = std::make_unique<QObject>();
    bool goneCalled = false;
    token.onCancelled(gone.get(), [&] { goneCalled = true; });
    gone.reset();
    token.cancel();

    QObject late;
    int lateCalls = 0;
    token.onCancelled(&late, [&] { ++lateCalls; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return lateCalls > 0; }, 2000));
    QTest::qWait(20);
    EXPECT_EQ(lateCalls, 1);
    EXPECT_FALSE(goneCalled);
}
