#pragma once

#include "Platform/Async.h"

#include <QFuture>
#include <QPromise>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// The result of pool work carried back as a value: either what the work returned or the
// exception it threw. The GUI-thread continuation then sees both in one place, whatever
// the exception type, and no failure can slip past an onFailed handler of the wrong type.
template<typename T> struct Outcome
{
    std::optional<T> value;
    std::exception_ptr error;

    bool succeeded() const { return !error; }
};

template<> struct Outcome<void>
{
    std::exception_ptr error;

    bool succeeded() const { return !error; }
};

namespace OutcomeDetail {
template<typename F> using ResultOf = std::invoke_result_t<std::decay_t<F>>;
}

// Runs `function` on Async::processPool() and catches whatever it throws.
template<typename F> QFuture<Outcome<OutcomeDetail::ResultOf<F>>> runCaught(F &&function)
{
    using R = OutcomeDetail::ResultOf<F>;
    return Async::run([work = std::forward<F>(function)]() mutable {
        Outcome<R> outcome;
        try {
            if constexpr (std::is_void_v<R>)
                work();
            else
                outcome.value.emplace(work());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
}

// The value of a finished future, or what it failed with.
template<typename T> Outcome<T> outcomeOf(QFuture<T> future)
{
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>)
            future.waitForFinished();
        else
            outcome.value.emplace(future.result());
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

// A future finished by a callback: `start` gets a `done` function to call once. A callback
// that is never called (its owner went away) leaves the future cancelled, not hanging.
template<typename T = void, typename Start> QFuture<T> futureFromCallback(Start &&start)
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    if constexpr (std::is_void_v<T>) {
        start([promise] { promise->finish(); });
    } else {
        start([promise](const T &value) {
            promise->addResult(value);
            promise->finish();
        });
    }
    return future;
}
