#pragma once

#include "Services/Git/GitWorkspaceService.h"

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

// A workspace reader written once as a coroutine over git commands. The reader awaits
// commands instead of running them; a driver starts what each reader asks for at once
// (GitCommandGroup) and resumes a reader the moment its own commands have ended. So one
// thread runs a dozen readers side by side without parking a pool thread per reader, a
// read that needs another's output never waits for unrelated ones, and the same reader
// runs alone for the synchronous form.
//
//   GitReadTask<QStringList> remoteNames() {
//       const auto out = co_await GitReadTask<>::git({"remote"});
//       co_return parseRemoteNames(out.output);
//   }
//
// Coroutine parameters are copied into the frame: take them by value, never by reference.

struct GitCall
{
    QStringList arguments;
    QSet<int> acceptedExitCodes{0};
};

// One finished command: its checked output, or the error runGit would have thrown.
class GitReply
{
public:
    GitReply() = default;
    explicit GitReply(GitWorkspaceService::GitRawOutput output)
        : m_output(std::move(output))
    {
    }
    explicit GitReply(std::exception_ptr error)
        : m_error(std::move(error))
    {
    }

    bool failed() const { return m_error != nullptr; }
    // The output; rethrows the command's error.
    const GitWorkspaceService::GitRawOutput &get() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return m_output;
    }

private:
    GitWorkspaceService::GitRawOutput m_output;
    std::exception_ptr m_error;
};

class GitReadPromiseBase
{
public:
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void unhandled_exception() { error = std::current_exception(); }

    std::vector<GitCall> pending; // what the suspended reader waits for
    std::vector<GitReply> replies; // filled by the driver before it resumes the reader
    std::exception_ptr error;
};

// Awaiting a list of commands gives their replies in the same order; none of them throws
// until get() is called, so a reader decides which failure counts first.
struct GitCallsAwaiter
{
    std::vector<GitCall> calls;
    GitReadPromiseBase *promise = nullptr;

    bool await_ready() const noexcept { return calls.empty(); }
    template<typename Promise> void await_suspend(std::coroutine_handle<Promise> handle) noexcept
    {
        promise = &handle.promise();
        promise->pending = calls;
    }
    std::vector<GitReply> await_resume()
    {
        if (!promise)
            return {};
        return std::exchange(promise->replies, {});
    }
};

// Awaiting one command gives its checked output, or throws its error.
struct GitCallAwaiter : GitCallsAwaiter
{
    GitWorkspaceService::GitRawOutput await_resume()
    {
        const std::vector<GitReply> replies = GitCallsAwaiter::await_resume();
        return replies.front().get();
    }
};

inline GitCallsAwaiter gitAll(std::vector<GitCall> calls)
{
    return GitCallsAwaiter{std::move(calls)};
}

// g++ 12 rejects a braced list whose temporary lives across co_await ("array used as
// initializer"): inside a reader, build argument lists in a statement of their own and
// pass accepted statuses from these constants.
namespace GitAccept {
inline const QSet<int> zero{0};
inline const QSet<int> zeroOrOne{0, 1};
inline const QSet<int> zeroOr128{0, 128};
inline const QSet<int> zeroOneOr128{0, 1, 128};
} // namespace GitAccept

inline GitCallAwaiter git(QStringList arguments, const QSet<int> &acceptedExitCodes = GitAccept::zero)
{
    GitCallAwaiter awaiter;
    awaiter.calls.push_back({std::move(arguments), acceptedExitCodes});
    return awaiter;
}

// What the driver sees of a task, whatever its result type.
struct GitReadControl
{
    std::coroutine_handle<> handle;
    GitReadPromiseBase *promise = nullptr;

    bool done() const { return handle.done(); }
    bool failed() const { return handle.done() && promise->error != nullptr; }
};

template<typename T> class GitReadTask
{
public:
    struct promise_type : GitReadPromiseBase
    {
        std::optional<T> value;
        GitReadTask get_return_object()
        {
            return GitReadTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        void return_value(T result) { value = std::move(result); }
    };

    GitReadTask(GitReadTask &&other) noexcept
        : m_handle(std::exchange(other.m_handle, {}))
    {
    }
    GitReadTask &operator=(GitReadTask &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    GitReadTask(const GitReadTask &) = delete;
    GitReadTask &operator=(const GitReadTask &) = delete;
    ~GitReadTask() { reset(); }

    GitReadControl control() const { return {m_handle, &m_handle.promise()}; }

    // The reader's result; rethrows its error. Only for a task that has run to its end.
    T result()
    {
        promise_type &p = m_handle.promise();
        if (p.error)
            std::rethrow_exception(p.error);
        return std::move(*p.value);
    }

private:
    explicit GitReadTask(std::coroutine_handle<promise_type> handle)
        : m_handle(handle)
    {
    }
    void reset()
    {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }

    std::coroutine_handle<promise_type> m_handle;
};

namespace GitReadDriver {

// Runs the tasks side by side on the calling thread: every command a task waits for starts
// at once, and a task is resumed as soon as all of its own commands have ended. With
// `stopAfterFirstFailure`, a task that comes after a failed one starts nothing more (its
// result would be dropped anyway); those before it run to their end. Returns once no
// command runs any more, so no child is left behind.
void runTogether(const std::vector<GitReadControl> &tasks, const QString &repositoryPath,
                 bool stopAfterFirstFailure = false);

template<typename T> T runAlone(GitReadTask<T> task, const QString &repositoryPath)
{
    runTogether({task.control()}, repositoryPath);
    return task.result();
}

} // namespace GitReadDriver
