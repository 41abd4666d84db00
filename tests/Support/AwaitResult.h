#pragma once

#include <QFuture>
#include <QTest>

#include <stdexcept>

// Runs the GUI event loop until the future is finished, then gives its result or throws
// its failure. A future still running after the limit throws instead of hanging the test.
template<typename T>
T awaitResult(QFuture<T> future, int limitMs = 20000)
{
    if (!QTest::qWaitFor([&future] { return future.isFinished(); }, limitMs))
        throw std::runtime_error("the future did not finish in time");
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}
