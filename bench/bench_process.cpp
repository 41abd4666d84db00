// Cost of the process layer against a bare posix_spawn of the same child.
// Both loops run `git --version` 1,000 times, one child after the other, reading both
// pipes to their end; the ratio shows what the layer adds per child.
#include "Platform/Process.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The child gets this process's environment, as it would when spawned through the process layer.
extern char **environ;

namespace {

constexpr int kRuns = 1000;
// posix_spawn does not search PATH, so the git binary is given by full path.
const char *const kGit = "/usr/bin/git";

void viaProcessLayer(benchmark::State &state)
{
    // The request is built once. Each iteration runs it again and waits for the full result.
    Process::Request req;
    req.program = QString::fromLatin1(kGit);
    req.arguments = {QStringLiteral("--version")};
    for (auto _ : state) {
        const Process::Result r = Process::run(req);
        // A failed run or empty output marks the benchmark as failed instead of timing a broken
        // child.
        if (!r.succeeded() || r.standardOutput.isEmpty())
            state.SkipWithError("git --version failed");
        benchmark::DoNotOptimize(r.standardOutput.size());
    }
}

void viaPosixSpawn(benchmark::State &state)
{
    // These are writable arrays because posix_spawn takes char * arguments.
    char arg0[] = "git";
    char arg1[] = "--version";
    char *argv[] = {arg0, arg1, nullptr};
    for (auto _ : state) {
        int out[2], err[2];
        // O_CLOEXEC stops the child from inheriting the pipe ends. Only the dup2 copies on stdout
        // and stderr reach it, since descriptors made by dup2 are not close-on-exec.
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
            state.SkipWithError("pipe");
            break;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Stdin comes from /dev/null, so git cannot wait on input.
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        pid_t pid = -1;
        const int rc = ::posix_spawn(&pid, kGit, &actions, nullptr, argv, environ);
        // The parent's write ends must be closed, or read would never reach end of file while the
        // parent still holds a writer.
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        std::string collected[2];
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        // When the spawn failed, there is nothing to read, so the loop is skipped.
        int open = rc == 0 ? 2 : 0;
        char buffer[65536];
        while (open > 0) {
            // On a poll error such as an interrupt, the loop simply polls again.
            if (::poll(fds, 2, -1) < 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                // A descriptor of -1 marks a finished stream, and poll ignores negative
                // descriptors.
                if (fds[i].fd < 0 || fds[i].revents == 0)
                    continue;
                // End of file or a read error both close the stream and lower the open count.
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    collected[i].append(buffer, size_t(n));
                } else {
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        ::close(out[0]);
        ::close(err[0]);
        int status = 0;
        // The check short-circuits on a failed spawn, so waitpid never gets pid -1. waitpid also
        // reaps each child, so no zombies pile up over the runs.
        if (rc != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0
            || collected[0].empty())
            state.SkipWithError("git --version failed");
        benchmark::DoNotOptimize(collected[0].size());
    }
}

// Three rounds each, compared by their medians: the machine is shared, so one round can be noisy.
BENCHMARK(viaProcessLayer)->Iterations(kRuns)->Repetitions(3)->Unit(benchmark::kMicrosecond)->UseRealTime();
// Both benchmarks use the same iterations and repetitions. Real time is used because the wait for
// the child happens in another process.
BENCHMARK(viaPosixSpawn)->Iterations(kRuns)->Repetitions(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    RatioReporter reporter;
    // The reporter collects each benchmark's median per child while the runs report as usual.
    runBenchmarks(argc, argv, reporter);
    const auto layer = reporter.medians.find("viaProcessLayer");
    const auto spawn = reporter.medians.find("viaPosixSpawn");
    // Both medians must exist and the divisor must be positive. If a filter runs only one
    // benchmark, nothing is printed.
    if (layer != reporter.medians.end() && spawn != reporter.medians.end() && spawn->second > 0) {
        std::printf("per child: process layer %.1f us, posix_spawn %.1f us (median of 3 rounds of %d runs)\n",
                    layer->second, spawn->second, kRuns);
        // For example, 1500 us against 1200 us prints 1.25.
        std::printf("ratio process-layer/posix_spawn: %.2f\n", layer->second / spawn->second);
    }
    return 0;
}
