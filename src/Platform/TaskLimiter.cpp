#include "Platform/TaskLimiter.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <deque>

namespace Async {

struct TaskLimiter::State
{
    QMutex mutex;
    int limit = 1;
    int running = 0;
    std::deque<std::function<void()>> waiting;
};

TaskLimiter::TaskLimiter(int limit)
    : m_state(std::make_shared<State>())
{
    m_state->limit = std::max(1, limit);
}

int TaskLimiter::limit() const
{
    return m_state->limit;
}

void TaskLimiter::schedule(std::function<void()> task)
{
    {
        QMutexLocker lock(&m_state->mutex);
        if (m_state->running >= m_state->limit) {
            m_state->waiting.push_back(std::move(task));
            return;
        }
        ++m_state->running;
    }
    start(m_state, std::move(task));
}

void TaskLimiter::start(const std::shared_ptr<State> &state, std::function<void()> task)
{
    processPool()->start([state, task = std::move(task)]() mutable {
        task();
        // The place goes to the next waiting task, started from here: nothing waits for it.
        std::function<void()> next;
        {
            QMutexLocker lock(&state->mutex);
            if (state->waiting.empty()) {
                --state->running;
                return;
            }
            next = std::move(state->waiting.front());
            state->waiting.pop_front();
        }
        start(state, std::move(next));
    });
}

} // namespace Async
