/*
 * Runs GitCommands on the Process layer and turns each Process::Result into a GitCommandResult.
 * The `accepted` flag is computed from the command's own exit codes. run() throws for a launch
 * failure or a cancellation. runAll() and GitCommandGroup never throw. The group remembers each
 * started command's accepted codes by index until wait() reports it.
 */
#include "Platform/GitCommandRunner.h"

namespace {

GitCommandResult resultOf(const QSet<int> &acceptedExitCodes, Process::Result &&r)
{
    GitCommandResult result;
    result.outcome = r.outcome;
    result.exitCode = r.exitCode;
    result.signaled = r.signaled;
    result.standardOutput = std::move(r.standardOutput);
    result.standardError = std::move(r.standardError);
    result.launchError = std::move(r.launchError);
    result.workingDirectoryMissing = r.workingDirectoryMissing;
    // For example, with {0, 128} an exit of 128 is accepted. A child killed by a signal never is,
    // and an empty set accepts any status.
    result.accepted =
        r.exited() && !r.signaled && (acceptedExitCodes.isEmpty() || acceptedExitCodes.contains(r.exitCode));
    return result;
}

} // namespace

void GitCommandResult::throwIfNotRun() const
{
    if (outcome == Process::Outcome::launchFailed)
        throw Process::ProcessLaunchError(GitCommand::executable(), launchError, workingDirectoryMissing);
    if (outcome == Process::Outcome::cancelled)
        throw CancellationError();
}

GitCommandResult GitCommandRunner::run(const GitCommand &command)
{
    // The throw comes after the conversion, so a launch error carries the system's text and the
    // missing-folder flag.
    GitCommandResult result = resultOf(command.acceptedExitCodes, Process::run(command.request()));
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
    // Results are paired with commands by position.
    for (size_t i = 0; i < results.size(); ++i)
        out.push_back(resultOf(commands[i].acceptedExitCodes, std::move(results[i])));
    return out;
}

size_t GitCommandGroup::start(const GitCommand &command)
{
    const size_t index = m_group.start(command.request());
    // The vector grows to fit whatever index the group hands out.
    if (m_accepted.size() <= index)
        m_accepted.resize(index + 1);
    m_accepted[index] = command.acceptedExitCodes;
    return index;
}

std::vector<std::pair<size_t, GitCommandResult>> GitCommandGroup::wait()
{
    std::vector<std::pair<size_t, GitCommandResult>> ended;
    for (auto &[index, result] : m_group.wait())
        ended.emplace_back(index, resultOf(m_accepted[index], std::move(result)));
    return ended;
}

GitCommandRunner &GitCommandRunner::shared()
{
    // A function-local static, created once on the first call; C++ makes that initialization
    // thread-safe.
    static GitCommandRunner runner;
    return runner;
}
