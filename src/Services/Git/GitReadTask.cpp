#include "Services/Git/GitReadTask.h"

#include "Platform/GitCommandRunner.h"

namespace GitReadDriver {

void runTogether(const std::vector<GitReadControl> &tasks, const QString &repositoryPath, bool stopAfterFirstFailure)
{
    GitCommandGroup group;
    struct Owner
    {
        size_t task;
        size_t call;
    };
    std::vector<Owner> owners; // by the group's command number
    std::vector<size_t> outstanding(tasks.size(), 0); // commands a task still waits for

    // Whether the task may go on: with stopAfterFirstFailure, none after a failed one does
    // (its result would be dropped anyway); those before it run to their end.
    const auto mayContinue = [&tasks, stopAfterFirstFailure](size_t taskIndex) {
        if (!stopAfterFirstFailure)
            return true;
        for (size_t i = 0; i < taskIndex; ++i)
            if (tasks[i].failed())
                return false;
        return true;
    };
    // Resumes the task and starts what it waits for next, at once.
    const auto resume = [&](size_t taskIndex) {
        const GitReadControl &task = tasks[taskIndex];
        task.promise->pending.clear();
        task.handle.resume();
        if (task.done())
            return;
        const std::vector<GitCall> &calls = task.promise->pending;
        task.promise->replies.assign(calls.size(), GitReply());
        for (size_t k = 0; k < calls.size(); ++k) {
            const size_t number = group.start(
                GitWorkspaceService::gitCommand(calls[k].arguments, repositoryPath, calls[k].acceptedExitCodes));
            if (owners.size() <= number)
                owners.resize(number + 1);
            owners[number] = {taskIndex, k};
        }
        outstanding[taskIndex] = calls.size();
    };

    // Each task runs up to its first commands (or to its end).
    for (size_t i = 0; i < tasks.size(); ++i)
        if (!tasks[i].done() && mayContinue(i))
            resume(i);

    // A task goes on the moment its own commands have ended, not when every command of
    // every task has: a read that needs another's output never waits for unrelated ones.
    while (group.isRunning()) {
        for (auto &[number, result] : group.wait()) {
            const auto [taskIndex, callIndex] = owners[number];
            GitReadPromiseBase &promise = *tasks[taskIndex].promise;
            const GitCall &call = promise.pending[callIndex];
            try {
                promise.replies[callIndex] =
                    GitReply(GitWorkspaceService::checkedOutput(std::move(result), call.arguments));
            } catch (...) {
                promise.replies[callIndex] = GitReply(std::current_exception());
            }
            if (--outstanding[taskIndex] == 0 && mayContinue(taskIndex))
                resume(taskIndex);
        }
    }
}

} // namespace GitReadDriver
