#include "Platform/GitCommandRunner.h"

namespace {

GitCommandResult resultOf(const GitCommand &command, Process::Result &&r)
{
    GitCommandResult result;
    result.outcome = r.outcome;
    result.exitCode = r.exitCode;
    result.signaled = r.signaled;
    result.standardOutput = std::move(r.standardOutput);
    result.standardError = std::move(r.standardError);
    result.launchError = std::move(r.launchError);
    result.accepted = r.exited() && !r.signaled
        && (command.acceptedExitCodes.isEmpty() || command.acceptedExitCodes.contains(r.exitCode));
    return result;
}

} // namespace

void GitCommandResult::throwIfNotRun() const
{
    if (outcome == Process::Outcome::launchFailed)
        throw Process::ProcessLaunchError(GitCommand::executable(), launchError);
    if (outcome == Process::Outcome::cancelled)
        throw CancellationError();
}

GitCommandResult GitCommandRunner::run(const GitCommand &command)
{
    GitCommandResult result = resultOf(command, Process::run(command.request()));
    result.throwIfNotRun();
    return result;
}

std::vector<GitCommandResult> GitCommandRunner::runAll(const std::vector<GitCommand> &commands)
{
    std::vector<Process::Request> requests;
    requests.reserve(commands.size());
    for (const GitCommand &command : commands)
        requests.push_back(command.request());
    std::vector<Process::Result> results = Process::runAll(requests);
    std::vector<GitCommandResult> out;
    out.reserve(results.size());
    for (size_t i = 0; i < results.size(); ++i)
        out.push_back(resultOf(commands[i], std::move(results[i])));
    return out;
}

GitCommandRunner &GitCommandRunner::shared()
{
    static GitCommandRunner runner;
    return runner;
}
