#pragma once

#include "Platform/AppError.h"
#include "Platform/Async.h"

#include <QFuture>
#include <QString>

#include <optional>
#include <type_traits>

// What a pool task ended with: its value, or the text of the error it threw. View models
// run git through this so a failure arrives in the same continuation as a success and
// never escapes as an unhandled exception.
template<typename T>
struct AsyncOutcome {
    std::optional<T> value {};
    bool failed = false;
    bool cancelled = false;
    QString error {};
};

template<>
struct AsyncOutcome<void> {
    bool failed = false;
    bool cancelled = false;
    QString error {};
};

namespace AsyncOutcomes {

template<typename Outcome>
void capture(Outcome &outcome)
{
    const std::exception_ptr error = std::current_exception();
    outcome.failed = true;
    outcome.cancelled = isCancellation(error);
    outcome.error = describeError(error);
}

// Runs `function` on the process pool and catches whatever it throws.
template<typename F, typename R = std::invoke_result_t<std::decay_t<F>>>
QFuture<AsyncOutcome<R>> run(F &&function)
{
    return Async::run([function = std::forward<F>(function)]() mutable {
        AsyncOutcome<R> outcome;
        try {
            if constexpr (std::is_void_v<R>)
                function();
            else
                outcome.value = function();
        } catch (...) {
            capture(outcome);
        }
        return outcome;
    });
}

} // namespace AsyncOutcomes
