#pragma once

#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>

// The one async layer. Child-process work runs on a dedicated pool; results come back to
// the GUI thread with QFuture::then(context, ...), so a destroyed window never sees them.
//
//   Async::run([path] { return service.loadSnapshot(path); })
//       .then(this, [this, gen](Snapshot s) { if (m_loads.isCurrent(gen)) apply(s); })
//       .onFailed(this, [this](const AppError &e) { showError(e.localizedDescription()); });
//
// Pool threads never block waiting for other pool tasks: fan out with QtFuture::whenAll
// or run several children at once with Process::runAll (GitCommandRunner::runAll for git).
namespace Async {

// Pool for git and CLI children. Sized for I/O-bound work, separate from the global pool.
QThreadPool *processPool();

template<typename F>
auto run(F &&function) -> QFuture<std::invoke_result_t<std::decay_t<F>>>
{
    return QtConcurrent::run(processPool(), std::forward<F>(function));
}

// Shared flag a running task polls; copies share one state.
class CancellationToken
{
public:
    CancellationToken() : m_state(std::make_shared<std::atomic_bool>(false)) {}
    void cancel() const { m_state->store(true, std::memory_order_release); }
    bool isCancelled() const { return m_state->load(std::memory_order_acquire); }
    // Throws CancellationError when cancelled.
    void throwIfCancelled() const;

private:
    std::shared_ptr<std::atomic_bool> m_state;
};

// "Latest request wins": each request takes a number; only the newest may publish.
class Generation
{
public:
    quint64 next() { return ++m_value; }
    quint64 current() const { return m_value; }
    bool isCurrent(quint64 value) const { return value == m_value; }
    void invalidate() { ++m_value; }

private:
    quint64 m_value = 0;
};

} // namespace Async
