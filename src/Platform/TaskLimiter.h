#pragma once

#include "Platform/Async.h"

#include <QFuture>
#include <QPromise>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

namespace Async {

// At most `limit` tasks of one limiter run at once on processPool(); the rest wait in a
// queue, in the order they were given, without holding a pool thread, so a task's own
// time-outs count from its start and a burst of hundreds never starves the pool or the
// file descriptors. Copies share the queue. A task that throws fails its future.
//
//   Async::TaskLimiter git(QThread::idealThreadCount());
//   for (const Repository &r : repositories)
//       futures << git.run([r] { return readStatus(r); });
class TaskLimiter
{
public:
    explicit TaskLimiter(int limit);

    int limit() const;

    template<typename F> auto run(F &&function) -> QFuture<std::invoke_result_t<std::decay_t<F>>>
    {
        using R = std::invoke_result_t<std::decay_t<F>>;
        auto promise = std::make_shared<QPromise<R>>();
        promise->start();
        QFuture<R> future = promise->future();
        auto work = std::make_shared<std::decay_t<F>>(std::forward<F>(function));
        schedule([promise, work] {
            try {
                if constexpr (std::is_void_v<R>)
                    (*work)();
                else
                    promise->addResult((*work)());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

private:
    struct State;
    // Starts `task` on the pool when a place is free, else queues it.
    void schedule(std::function<void()> task);
    static void start(const std::shared_ptr<State> &state, std::function<void()> task);

    std::shared_ptr<State> m_state;
};

} // namespace Async
