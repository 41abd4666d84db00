#include "Platform/Process.h"

#include "Platform/LosslessText.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace Process {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// After the child itself has ended, a grandchild that inherited a pipe (a credential
// daemon, a hook's background job) must not hold the call: stop reading after this much silence.
constexpr auto kQuietAfterExit = 500ms;
constexpr auto kKillDelay = 2s;
constexpr auto kCancellationPoll = 50ms;
constexpr int kPidfdSlot = 2;
constexpr qint64 kStreamBatch = 256 * 1024;
constexpr auto kStreamPause = 2ms;

enum class StopReason { none, timeout, cancellation, outputLimit };

struct Stream
{
    int fd = -1;
    QByteArray *sink = nullptr;
    bool progress = false;
    QByteArray pendingLine;
};

struct Child
{
    const Request *request = nullptr;
    Result *result = nullptr;
    pid_t pid = -1;
    int pidfd = -1; // readable once the child has ended
    Stream streams[2];
    bool running = false;
    bool reaped = false;
    StopReason stop = StopReason::none;
    Clock::time_point deadline = Clock::time_point::max();
    Clock::time_point killAt = Clock::time_point::max();
    Clock::time_point lastData;
    Clock::time_point reapedAt;
    bool killed = false;
    qint64 totalBytes = 0;

    bool finished() const { return reaped && streams[0].fd < 0 && streams[1].fd < 0; }
};

void closeFd(int &fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

void emitLines(Stream &stream, const Request &request, bool flush)
{
    if (!request.onProgressLine)
        return;
    QByteArray &buf = stream.pendingLine;
    qsizetype start = 0;
    for (qsizetype i = 0; i < buf.size(); ++i) {
        const char c = buf.at(i);
        if (c == '\n' || c == '\r') {
            if (i > start)
                request.onProgressLine(decodeLossy(QByteArrayView(buf).sliced(start, i - start)));
            start = i + 1;
        }
    }
    if (flush) {
        if (start < buf.size())
            request.onProgressLine(decodeLossy(QByteArrayView(buf).sliced(start)));
        buf.clear();
    } else {
        buf.remove(0, start);
    }
}

// The child's environment: the application's `environ` as it is now, with the request's
// removals and overrides. Entries are borrowed from `environ` (glibc never frees them), so a
// call costs no copy of the whole environment; `storage` owns the overriding entries.
std::vector<char *> buildEnvironment(const Request &request, std::vector<QByteArray> &storage)
{
    std::vector<char *> envp;
    if (request.environment.isEmpty() && request.unsetEnvironment.isEmpty()) {
        for (char **e = environ; e && *e; ++e)
            envp.push_back(*e);
        envp.push_back(nullptr);
        return envp;
    }
    std::vector<QByteArray> dropped;
    for (const QString &name : request.unsetEnvironment)
        dropped.push_back(name.toLocal8Bit());
    for (auto it = request.environment.cbegin(); it != request.environment.cend(); ++it) {
        const QByteArray name = it.key().toLocal8Bit();
        dropped.push_back(name);
        storage.push_back(name + '=' + it.value().toLocal8Bit());
    }
    for (char **e = environ; e && *e; ++e) {
        const char *eq = std::strchr(*e, '=');
        const QByteArrayView name(*e, eq ? eq - *e : qsizetype(std::strlen(*e)));
        bool keep = true;
        for (const QByteArray &d : dropped) {
            if (name == d) {
                keep = false;
                break;
            }
        }
        if (keep)
            envp.push_back(*e);
    }
    for (QByteArray &entry : storage)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    return envp;
}

void signalGroup(Child &child, int sig)
{
    if (child.pid <= 0)
        return;
    // The child leads its own group; the group reaches grandchildren that hold our pipes.
    if (::kill(-child.pid, sig) != 0 && !child.reaped)
        ::kill(child.pid, sig);
}

void requestStop(Child &child, StopReason reason, Clock::time_point now)
{
    if (child.stop != StopReason::none)
        return;
    // After the child has ended, a cancellation changes nothing of a complete result; a
    // time-out or the output cap still stops a grandchild holding the pipe and decides the outcome.
    if (child.reaped && reason == StopReason::cancellation)
        return;
    child.stop = reason;
    signalGroup(child, SIGTERM);
    child.killAt = now + kKillDelay;
}

// argv, the environment and a path end at the first NUL: a text holding one would reach
// the child cut short and the call could still succeed ("subject\0rest" committed as "subject").
bool holdsNul(const Request &req)
{
    const auto hasNul = [](const QString &text) { return text.contains(QChar(u'\0')); };
    if (hasNul(req.program) || hasNul(req.workingDirectory)
        || std::any_of(req.arguments.cbegin(), req.arguments.cend(), hasNul)
        || std::any_of(req.unsetEnvironment.cbegin(), req.unsetEnvironment.cend(), hasNul))
        return true;
    for (auto it = req.environment.cbegin(); it != req.environment.cend(); ++it) {
        if (hasNul(it.key()) || hasNul(it.value()))
            return true;
    }
    return false;
}

bool launch(Child &child)
{
    const Request &req = *child.request;
    Result &res = *child.result;

    if (holdsNul(req)) {
        res.launchError = QStringLiteral("参数含有空字符（U+0000），命令没有运行");
        return false;
    }

    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || (!req.mergeOutput && ::pipe2(errPipe, O_CLOEXEC) != 0)) {
        res.launchError = QString::fromLocal8Bit(std::strerror(errno));
        closeFd(outPipe[0]);
        closeFd(outPipe[1]);
        return false;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, req.mergeOutput ? outPipe[1] : errPipe[1], STDERR_FILENO);
    const QByteArray workDir = req.workingDirectory.toLocal8Bit();
    if (!workDir.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, workDir.constData());

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t empty;
    sigemptyset(&empty);
    sigset_t defaults;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigmask(&attr, &empty);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    // A new session is also a new process group (setpgid would fail on a session leader).
    if (req.withoutTerminal) {
        flags |= POSIX_SPAWN_SETSID;
    } else {
        posix_spawnattr_setpgroup(&attr, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attr, flags);

    const QByteArray program = req.program.toLocal8Bit();
    std::vector<QByteArray> argBytes;
    argBytes.reserve(req.arguments.size() + 1);
    argBytes.push_back(program);
    // A file name read from git keeps bytes that are not UTF-8 (LosslessText); they go back as they came.
    for (const QString &a : req.arguments)
        argBytes.push_back(LosslessText::encode(a));
    std::vector<char *> argv;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<QByteArray> envStorage;
    std::vector<char *> envp = buildEnvironment(req, envStorage);

    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, program.constData(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    closeFd(outPipe[1]);
    closeFd(errPipe[1]);
    if (rc != 0) {
        // The folder is the cause the user can act on, not the system's "no such file".
        res.workingDirectoryMissing = !req.workingDirectory.isEmpty() && !QFileInfo(req.workingDirectory).isDir();
        res.launchError = res.workingDirectoryMissing ? QStringLiteral("文件夹已不存在：") + req.workingDirectory
                                                      : QString::fromLocal8Bit(std::strerror(rc));
        closeFd(outPipe[0]);
        closeFd(errPipe[0]);
        return false;
    }

    child.pid = pid;
    child.running = true;
    // Lets poll() wake the moment the child ends instead of sleeping in steps (close-on-exec by itself).
    child.pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    // A larger pipe lets a child that writes a long listing (git log) run on without
    // waiting for this thread to be scheduled every 64 KiB; best effort, capped by the system.
    ::fcntl(outPipe[0], F_SETPIPE_SZ, 1 << 20);
    ::fcntl(outPipe[0], F_SETFL, ::fcntl(outPipe[0], F_GETFL) | O_NONBLOCK);
    child.streams[0].fd = outPipe[0];
    child.streams[0].sink = &res.standardOutput;
    child.streams[0].progress = req.mergeOutput;
    if (errPipe[0] >= 0) {
        ::fcntl(errPipe[0], F_SETFL, ::fcntl(errPipe[0], F_GETFL) | O_NONBLOCK);
        child.streams[1].fd = errPipe[0];
        child.streams[1].sink = &res.standardError;
        child.streams[1].progress = true;
    }
    return true;
}

void readStream(Child &child, Stream &stream, Clock::time_point now)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(stream.fd, buffer, sizeof buffer);
        if (n > 0) {
            child.lastData = now;
            if (child.stop == StopReason::outputLimit)
                continue; // drained and dropped
            child.totalBytes += n;
            const qint64 limit = child.request->outputLimit;
            if (limit >= 0 && child.totalBytes > limit) {
                requestStop(child, StopReason::outputLimit, now);
                continue;
            }
            if (stream.sink == &child.result->standardOutput && child.request->onStandardOutputChunk)
                child.request->onStandardOutputChunk(QByteArrayView(buffer, n));
            else
                stream.sink->append(buffer, n);
            if (stream.progress && child.request->onProgressLine) {
                stream.pendingLine.append(buffer, n);
                emitLines(stream, *child.request, false);
            }
            if (n < static_cast<ssize_t>(sizeof buffer))
                return;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n < 0 && errno == EINTR)
            continue;
        // End of file or a read error: this stream is done.
        if (stream.progress)
            emitLines(stream, *child.request, true);
        closeFd(stream.fd);
        return;
    }
}

void reap(Child &child, Clock::time_point now)
{
    if (child.reaped || child.pid <= 0)
        return;
    int status = 0;
    const pid_t r = ::waitpid(child.pid, &status, WNOHANG);
    if (r == child.pid) {
        closeFd(child.pidfd);
        child.reaped = true;
        child.reapedAt = now;
        child.lastData = now;
        if (WIFEXITED(status)) {
            child.result->exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            child.result->exitCode = WTERMSIG(status);
            child.result->signaled = true;
        }
    } else if (r < 0 && errno == ECHILD) {
        closeFd(child.pidfd);
        child.reaped = true;
        child.reapedAt = now;
    }
}

void finishChild(Child &child)
{
    closeFd(child.pidfd);
    for (Stream &s : child.streams) {
        if (s.fd >= 0) {
            if (s.progress)
                emitLines(s, *child.request, true);
            closeFd(s.fd);
        }
    }
    Result &res = *child.result;
    switch (child.stop) {
    case StopReason::none: res.outcome = Outcome::exited; break;
    case StopReason::timeout: res.outcome = Outcome::timedOut; break;
    case StopReason::cancellation: res.outcome = Outcome::cancelled; break;
    case StopReason::outputLimit: res.outcome = Outcome::outputLimitExceeded; break;
    }
    if (child.stop == StopReason::outputLimit) {
        res.standardOutput.clear();
        res.standardError.clear();
    }
}

} // namespace

struct Group::State
{
    // Stable addresses: a child points at its own request and result.
    std::deque<Request> requests;
    std::deque<Result> results;
    std::deque<Child> children;
    std::vector<pollfd> fds;
    std::vector<std::pair<size_t, int>> owners;
    size_t running = 0;
};

Group::Group()
    : m_state(std::make_unique<State>())
{
}

Group::~Group()
{
    // Whoever left early still leaves no child behind.
    for (Child &c : m_state->children) {
        if (!c.running)
            continue;
        signalGroup(c, SIGKILL);
        if (!c.reaped && c.pid > 0)
            ::waitpid(c.pid, nullptr, 0);
        for (Stream &s : c.streams)
            closeFd(s.fd);
        closeFd(c.pidfd);
    }
}

bool Group::isRunning() const
{
    // A child that could not start has ended at once, but wait() has yet to give its result.
    return m_state->running > 0 || !m_finished.empty();
}

size_t Group::start(Request request)
{
    State &st = *m_state;
    const size_t index = st.children.size();
    st.requests.push_back(std::move(request));
    st.results.emplace_back();
    Child &c = st.children.emplace_back();
    c.request = &st.requests.back();
    c.result = &st.results.back();
    const auto now = Clock::now();
    if (c.request->cancellation.isCancelled()) {
        c.result->outcome = Outcome::cancelled;
        c.reaped = true;
        m_finished.push_back(index);
        return index;
    }
    if (!launch(c)) {
        c.result->outcome = Outcome::launchFailed;
        c.reaped = true;
        m_finished.push_back(index);
        return index;
    }
    ++st.running;
    c.lastData = now;
    const double t = c.request->timeoutSeconds;
    if (t == 0) {
        requestStop(c, StopReason::timeout, now);
    } else if (t > 0) {
        c.deadline = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(t));
    }
    return index;
}

std::vector<std::pair<size_t, Result>> Group::wait()
{
    State &st = *m_state;
    for (;;) {
        auto now = Clock::now();
        auto wake = Clock::time_point::max();

        for (size_t i = 0; i < st.children.size(); ++i) {
            Child &c = st.children[i];
            if (!c.running)
                continue;
            reap(c, now);
            if (c.request->cancellation.isCancelled())
                requestStop(c, StopReason::cancellation, now);
            if (now >= c.deadline && (!c.reaped || c.streams[0].fd >= 0 || c.streams[1].fd >= 0))
                requestStop(c, StopReason::timeout, now);
            if (c.stop != StopReason::none && !c.killed && now >= c.killAt) {
                signalGroup(c, SIGKILL);
                c.killed = true;
            }
            if (c.reaped && (c.streams[0].fd >= 0 || c.streams[1].fd >= 0)) {
                // The child is gone but someone still holds a pipe.
                const bool quiet = now - c.lastData >= kQuietAfterExit;
                if (quiet || c.killed) {
                    for (Stream &s : c.streams)
                        if (s.fd >= 0)
                            readStream(c, s, now);
                    for (Stream &s : c.streams) {
                        if (s.fd >= 0) {
                            if (s.progress)
                                emitLines(s, *c.request, true);
                            closeFd(s.fd);
                        }
                    }
                }
            }
            if (c.finished()) {
                finishChild(c);
                c.running = false;
                --st.running;
                m_finished.push_back(i);
                continue;
            }
            if (!c.reaped)
                wake = std::min(wake, now + kCancellationPoll);
            else
                wake = std::min(wake, c.lastData + kQuietAfterExit);
            wake = std::min(wake, c.deadline);
            if (c.stop != StopReason::none && !c.killed)
                wake = std::min(wake, c.killAt);
        }
        if (!m_finished.empty() || st.running == 0) {
            std::vector<std::pair<size_t, Result>> ended;
            ended.reserve(m_finished.size());
            for (const size_t index : std::exchange(m_finished, {}))
                ended.emplace_back(index, std::move(st.results[index]));
            return ended;
        }

        st.fds.clear();
        st.owners.clear();
        for (size_t i = 0; i < st.children.size(); ++i) {
            Child &c = st.children[i];
            if (!c.running)
                continue;
            for (int s = 0; s < 2; ++s) {
                if (c.streams[s].fd >= 0) {
                    st.fds.push_back({c.streams[s].fd, POLLIN, 0});
                    st.owners.emplace_back(i, s);
                }
            }
            if (c.pidfd >= 0 && !c.reaped) {
                st.fds.push_back({c.pidfd, POLLIN, 0});
                st.owners.emplace_back(i, kPidfdSlot);
            }
        }
        int timeoutMs = 0;
        if (wake > now)
            timeoutMs = int(std::min<long long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count() + 1, 1000));
        if (st.fds.empty()) {
            // Only without a pidfd (older kernels): wait for the end in short steps.
            if (timeoutMs > 0)
                ::usleep(useconds_t(std::min(timeoutMs, 1) * 1000));
            continue;
        }
        const int ready = ::poll(st.fds.data(), st.fds.size(), timeoutMs);
        if (ready <= 0)
            continue;
        now = Clock::now();
        qint64 streamed = 0;
        bool onlyStreamed = true;
        for (size_t k = 0; k < st.fds.size(); ++k) {
            if (st.fds[k].revents == 0)
                continue;
            if (st.owners[k].second == kPidfdSlot)
                continue; // reaped at the top of the loop
            Child &c = st.children[st.owners[k].first];
            Stream &s = c.streams[st.owners[k].second];
            if (s.fd < 0)
                continue;
            const qint64 before = c.totalBytes;
            readStream(c, s, now);
            if (st.owners[k].second == 0 && c.request->onStandardOutputChunk && s.fd >= 0)
                streamed += c.totalBytes - before;
            else
                onlyStreamed = false;
        }
        // A child streaming a long listing writes a few KiB at a time; waking for each
        // write costs both sides a context switch. While it has only just started filling
        // the (1 MiB) pipe, let it write on for a moment and read in larger pieces.
        if (onlyStreamed && streamed > 0 && streamed < kStreamBatch)
            ::usleep(useconds_t(std::chrono::duration_cast<std::chrono::microseconds>(kStreamPause).count()));
    }
}

std::vector<Result> runAll(const std::vector<Request> &requests)
{
    std::vector<Result> results(requests.size());
    Group group;
    for (const Request &request : requests)
        group.start(request);
    for (;;) {
        for (auto &[index, result] : group.wait())
            results[index] = std::move(result);
        if (!group.isRunning())
            break;
    }
    return results;
}

Result run(const Request &request)
{
    return std::move(runAll({request}).front());
}

QString decodeLossy(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

std::optional<QString> decodeStrict(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::vector<QByteArrayView> splitRecords(QByteArrayView bytes, char separator)
{
    std::vector<QByteArrayView> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == separator) {
            out.push_back(bytes.sliced(start, i - start));
            start = i + 1;
        }
    }
    if (start < bytes.size())
        out.push_back(bytes.sliced(start));
    return out;
}

} // namespace Process

QString Process::ProcessLaunchError::localizedDescription() const
{
    if (m_workingDirectoryMissing)
        return m_reason;
    return QStringLiteral("无法启动 %1：%2").arg(m_program.section(QLatin1Char('/'), -1), m_reason);
}
