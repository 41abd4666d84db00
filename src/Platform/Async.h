#pragma once

#include <QFuture>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <functional>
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

// A future that has already finished, for a step with nothing to do.
inline QFuture<void> finished()
{
    return QtFuture::makeReadyFuture();
}

template<typename F> auto run(F &&function) -> QFuture<std::invoke_result_t<std::decay_t<F>>>
{
    return QtConcurrent::run(processPool(), std::forward<F>(function));
}

// Shared flag a running task polls; copies share one state. Work that waits on events
// instead of polling (a network reply) asks to be told with onCancelled().
class CancellationToken
{
public:
    CancellationToken();
    void cancel() const;
    bool isCancelled() const;
    // Throws CancellationError when cancelled.
    void throwIfCancelled() const;
    // Calls `callback` once, in `context`'s thread, when the token is cancelled (soon after
    // this call when it already is); never after `context` is destroyed.
    void onCancelled(QObject *context, std::function<void()> callback) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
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
