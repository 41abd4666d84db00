#include "Services/Git/GitReadTask.h"

#include "Platform/GitCommandRunner.h"

namespace GitReadDriver {

void runTogether(const std::vector<GitReadControl> &tasks, const QString &repositoryPath, bool stopAfterFirstFailure)
{
    // Each task runs up to its first command (or to its end).
    for (const GitReadControl &task : tasks)
        if (!task.done())
            task.handle.resume();

    for (;;) {
        size_t limit = tasks.size();
        if (stopAfterFirstFailure) {
            for (size_t i = 0; i < tasks.size(); ++i) {
                if (tasks[i].failed()) {
                    limit = i;
                    break;
                }
            }
        }

        std::vector<GitCommand> commands;
        std::vector<std::pair<size_t, size_t>> owners;   // task, index of its call
        for (size_t i = 0; i < limit; ++i) {
            const GitReadControl &task = tasks[i];
            if (task.done())
                continue;
            const std::vector<GitCall> &calls = task.promise->pending;
            for (size_t k = 0; k < calls.size(); ++k) {
                commands.push_back(GitWorkspaceService::gitCommand(calls[k].arguments, repositoryPath, calls[k].acceptedExitCodes));
                owners.emplace_back(i, k);
            }
        }
        if (commands.empty())
            return;

        std::vector<GitCommandResult> results = GitCommandRunner::shared().runAll(commands);
        for (size_t r = 0; r < results.size(); ++r) {
            const auto [taskIndex, callIndex] = owners[r];
            GitReadPromiseBase &promise = *tasks[taskIndex].promise;
            if (promise.replies.size() != promise.pending.size())
                promise.replies.resize(promise.pending.size());
            const GitCall &call = promise.pending[callIndex];
            try {
                promise.replies[callIndex] = GitReply(
                    GitWorkspaceService::checkedOutput(std::move(results[r]), call.arguments));
            } catch (...) {
                promise.replies[callIndex] = GitReply(std::current_exception());
            }
        }
        for (size_t i = 0; i < limit; ++i) {
            const GitReadControl &task = tasks[i];
            if (task.done() || task.promise->pending.empty())
                continue;
            task.promise->pending.clear();
            task.handle.resume();
        }
    }
}

} // namespace GitReadDriver
