/*
 * Tests Process::run, runAll and Group by running /bin/sh scripts as children. Each test builds a
 * request with shell() and sets fields such as environment, working folder, time-out, output
 * limit, cancellation token or callbacks. It then checks the Result's outcome, exit code and
 * captured streams. Several scripts write their pid to a temporary file, so processGone can
 * confirm afterwards that a timed-out, cancelled or abandoned child was killed and reaped. The
 * record splitting and decoding helpers are checked last.
 */
#include "Platform/Process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>
#include <map>
#include <gtest/gtest.h>

namespace {

Process::Request shell(const QString &script)
{
    Process::Request r;
    r.program = QStringLiteral("/bin/sh");
    r.arguments = {QStringLiteral("-c"), script};
    return r;
}

// Signal 0 delivers nothing; it only tests whether the pid still exists.
bool processGone(pid_t pid)
{
    // A zombie still answers kill(pid, 0); a reaped child does not.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

// Standard output and error land in separate buffers. exit 3 comes back as exitCode 3 with
// signaled false.
TEST(ProcessTest, SeparatesStreamsAndReportsExitStatus)
{
    const auto r = Process::run(shell(QStringLiteral("printf out; printf err >&2; exit 3")));
    EXPECT_EQ(r.outcome, Process::Outcome::exited);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(r.signaled);
    EXPECT_EQ(r.standardOutput, "out");
    EXPECT_EQ(r.standardError, "err");
}

// With mergeOutput, both streams share one buffer in write order, and standardError stays empty.
TEST(ProcessTest, MergedOutputKeepsOrder)
{
    auto req = shell(QStringLiteral("printf a; printf b >&2; printf c"));
    req.mergeOutput = true;
    const auto r = Process::run(req);
    EXPECT_EQ(r.standardOutput, "abc");
    EXPECT_TRUE(r.standardError.isEmpty());
}

// The added variable reaches the child as UTF-8 text. The child runs in the given folder, compared
// after resolving links because pwd -P prints the physical path. HOME is still inherited, and the
// parent's own environment is left unchanged.
TEST(ProcessTest, EnvironmentWorkingDirectoryAndStdin)
{
    QTemporaryDir dir;
    auto req =
        shell(QStringLiteral("printf '%s|%s|' \"$RAVIDIV_X\" \"$(pwd -P)\"; cat; printf '|%s' \"${HOME:+home}\""));
    req.environment.insert(QStringLiteral("RAVIDIV_X"), QStringLiteral("值"));
    req.workingDirectory = dir.path();
    const auto r = Process::run(req);
    const QString expectedDir = QDir(dir.path()).canonicalPath();
    // stdin is /dev/null, so cat ends at once instead of waiting for input.
    EXPECT_EQ(QString::fromUtf8(r.standardOutput), QStringLiteral("值|%1||home").arg(expectedDir));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("RAVIDIV_X"));
}

// A missing program gives launchFailed with a launch error text, and the message built from it
// contains the program's file name, not its full path. A missing working folder sets
// workingDirectoryMissing, and the message then names the folder instead of the program.
TEST(ProcessTest, LaunchFailuresAreReported)
{
    Process::Request missing;
    missing.program = QStringLiteral("/nonexistent/tool");
    auto r = Process::run(missing);
    EXPECT_EQ(r.outcome, Process::Outcome::launchFailed);
    EXPECT_FALSE(r.launchError.isEmpty());
    EXPECT_FALSE(r.workingDirectoryMissing);
    EXPECT_TRUE(Process::ProcessLaunchError(missing.program, r.launchError)
                    .localizedDescription()
                    .contains(QStringLiteral("无法启动 tool")));

    // A missing working folder is named as the cause, not the program.
    auto badDir = shell(QStringLiteral("true"));
    badDir.workingDirectory = QStringLiteral("/nonexistent/folder");
    r = Process::run(badDir);
    EXPECT_EQ(r.outcome, Process::Outcome::launchFailed);
    EXPECT_TRUE(r.workingDirectoryMissing);
    const QString text =
        Process::ProcessLaunchError(badDir.program, r.launchError, r.workingDirectoryMissing).localizedDescription();
    EXPECT_TRUE(text.contains(QStringLiteral("/nonexistent/folder"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("无法启动"))) << text.toStdString();
}

// A NUL in an argument, an environment name or value, or the working folder is refused before any
// child starts. This holds for run, for runAll and for Group, each giving the same fixed
// launchError, and the marker the script would touch never appears.
TEST(ProcessTest, ATextHoldingNulStartsNoChildWhereverItIs)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("ran"));
    const QString nul = QStringLiteral("subject") + QChar(u'\0') + QStringLiteral("rest");
    struct Case
    {
        const char *name;
        std::function<void(Process::Request &)> spoil;
    };
    const Case cases[] = {
        {"argument", [&](Process::Request &r) { r.arguments << nul; }},
        {"environment value", [&](Process::Request &r) { r.environment.insert(QStringLiteral("RAVIDIV_X"), nul); }},
        {"environment name", [&](Process::Request &r) { r.environment.insert(nul, QStringLiteral("x")); }},
        {"working folder", [&](Process::Request &r) { r.workingDirectory = dir.path() + u'/' + nul; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // $0 of the script: the NUL argument would arrive as "subject" and the script succeed.
        Process::Request request = shell(QStringLiteral("touch '%1'").arg(marker));
        c.spoil(request);
        // [1] is the second of two identical requests in one runAll batch.
        const std::vector<Process::Result> results = {Process::run(request), Process::runAll({request, request})[1]};
        Process::Group group;
        group.start(request);
        const auto ended = group.wait();
        for (const Process::Result &r : results) {
            EXPECT_EQ(r.outcome, Process::Outcome::launchFailed);
            EXPECT_EQ(r.launchError, QStringLiteral("参数含有空字符（U+0000），命令没有运行"));
            EXPECT_FALSE(r.succeeded());
        }
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].second.outcome, Process::Outcome::launchFailed);
        EXPECT_FALSE(QFile::exists(marker));
    }
}

// timeoutSeconds of 0 means an immediate time-out, not no limit, so sleep 30 ends as timedOut.
TEST(ProcessTest, TimeoutZeroStopsAtOnce)
{
    auto req = shell(QStringLiteral("sleep 30"));
    req.timeoutSeconds = 0;
    const auto r = Process::run(req);
    EXPECT_EQ(r.outcome, Process::Outcome::timedOut);
}

// At the time-out, a child that ignores SIGTERM must still be killed. The background sleep holding
// stdout must not keep run waiting, and the shell's pid must be gone afterwards.
TEST(ProcessTest, ChildIgnoringTermIsKilledAndGroupIsReaped)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    // The child ignores SIGTERM and leaves a grandchild holding stdout open.
    auto req =
        shell(QStringLiteral("trap '' TERM; echo $$ > '%1'; sleep 30 & while :; do sleep 0.1; done").arg(pidFile));
    // Long enough for the shell to write its pid on a loaded machine.
    req.timeoutSeconds = 3;
    const auto r = Process::run(req);
    EXPECT_EQ(r.outcome, Process::Outcome::timedOut);
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t pid = f.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(processGone(pid));
}

// The canceller waits for the pid file and then 50 ms more, so cancel arrives while run waits on
// sleep. exec gives sleep the shell's pid, so that pid must be reaped after the cancelled outcome.
TEST(ProcessTest, CancellationFromAnotherThreadLeavesNoZombie)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    auto req = shell(QStringLiteral("echo $$ > '%1'; printf partial; exec sleep 30").arg(pidFile));
    Async::CancellationToken token;
    req.cancellation = token;
    QThread *canceller = QThread::create([token, pidFile] {
        while (!QFile::exists(pidFile))
            QThread::msleep(10);
        QThread::msleep(50);
        token.cancel();
    });
    canceller->start();
    const auto r = Process::run(req);
    canceller->wait();
    delete canceller;
    EXPECT_EQ(r.outcome, Process::Outcome::cancelled);
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(processGone(f.readAll().trimmed().toInt()));
}

// A token cancelled before run means no child at all: the outcome is cancelled and no marker
// exists.
TEST(ProcessTest, AlreadyCancelledTokenStartsNothing)
{
    QTemporaryDir dir;
    auto req = shell(QStringLiteral("touch '%1'").arg(dir.filePath(QStringLiteral("ran"))));
    req.cancellation.cancel();
    EXPECT_EQ(Process::run(req).outcome, Process::Outcome::cancelled);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ran"))));
}

// outputLimit counts standard output and error together. 600 + 424 = 1024 passes, while 600 + 425
// = 1025 exceeds the limit. Past the limit, the outcome is outputLimitExceeded and standard output
// is discarded.
TEST(ProcessTest, OutputLimitCountsBothStreams)
{
    struct Case
    {
        const char *name;
        int out;
        int err;
        bool passes;
    };
    const Case cases[] = {
        {"exactly the limit", 600, 424, true},
        {"one byte more", 600, 425, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto req = shell(QStringLiteral("head -c %1 /dev/zero; head -c %2 /dev/zero >&2").arg(c.out).arg(c.err));
        req.outputLimit = 1024;
        const auto r = Process::run(req);
        if (c.passes) {
            EXPECT_EQ(r.outcome, Process::Outcome::exited);
            EXPECT_EQ(r.standardOutput.size() + r.standardError.size(), 1024);
        } else {
            EXPECT_EQ(r.outcome, Process::Outcome::outputLimitExceeded);
            EXPECT_TRUE(r.standardOutput.isEmpty());
        }
    }
}

// The limit also holds for bytes read after the shell itself has ended. The background subshell
// writes 1025 bytes 0.2 s later through the pipe it inherited.
TEST(ProcessTest, OutputPastTheLimitAfterTheChildHasEndedIsStillTheLimit)
{
    // The child ends at once; a grandchild holding its pipe writes one byte too many
    // before the quiet period after the exit runs out. That output was silently cut.
    auto req = shell(QStringLiteral("(sleep 0.2; head -c 1025 /dev/zero) &"));
    req.outputLimit = 1024;
    const auto r = Process::run(req);
    EXPECT_EQ(r.outcome, Process::Outcome::outputLimitExceeded);
    EXPECT_TRUE(r.standardOutput.isEmpty());
}

// cat /dev/zero never ends on its own; only the 1 MiB limit stops it.
TEST(ProcessTest, OutputLimitStopsEndlessWriter)
{
    auto req = shell(QStringLiteral("exec cat /dev/zero"));
    req.outputLimit = 1 << 20;
    const auto r = Process::run(req);
    EXPECT_EQ(r.outcome, Process::Outcome::outputLimitExceeded);
}

// 3,000,000 bytes on each stream is far beyond a pipe buffer, so both streams must be drained as
// data arrives. Reading stdout to its end first would leave the child blocked writing stderr.
TEST(ProcessTest, LargeOutputOnBothStreamsDoesNotDeadlock)
{
    const auto r = Process::run(shell(QStringLiteral("head -c 3000000 /dev/zero >&2; head -c 3000000 /dev/zero")));
    EXPECT_EQ(r.outcome, Process::Outcome::exited);
    EXPECT_EQ(r.standardOutput.size(), 3000000);
    EXPECT_EQ(r.standardError.size(), 3000000);
}

// run returns once the child exits, even though the detached sleep keeps standard error open for
// 20 s.
TEST(ProcessTest, ExitedChildWithLingeringGrandchildReturns)
{
    // A daemon-like grandchild keeps stderr open long after the child has gone.
    const auto r = Process::run(shell(QStringLiteral("printf done; (sleep 20 >&2 &) ; exit 0")));
    EXPECT_EQ(r.outcome, Process::Outcome::exited);
    EXPECT_EQ(r.standardOutput, "done");
}

// onProgressLine receives standard error split at both carriage return and newline. The empty
// piece between the two newlines is not delivered, but the unterminated tail "last" is.
TEST(ProcessTest, ProgressLinesSplitAtReturnAndNewline)
{
    QStringList lines;
    auto req = shell(QStringLiteral("printf 'a 10%%\\ra 50%%\\rb\\n\\nlast' >&2"));
    req.onProgressLine = [&lines](const QString &l) { lines << l; };
    Process::run(req);
    EXPECT_EQ(
        lines,
        (QStringList{QStringLiteral("a 10%"), QStringLiteral("a 50%"), QStringLiteral("b"), QStringLiteral("last")}));
}

TEST(ProcessTest, RunAllRunsChildrenConcurrently)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString b = dir.filePath(QStringLiteral("b"));
    // Each child waits for the other's file: only concurrent children both finish.
    std::vector<Process::Request> reqs{
        shell(QStringLiteral("touch '%1'; while [ ! -e '%2' ]; do sleep 0.02; done; printf A").arg(a, b)),
        shell(QStringLiteral("touch '%1'; while [ ! -e '%2' ]; do sleep 0.02; done; printf B").arg(b, a)),
    };
    // The 20 s time-out bounds the wait if the children ever ran one after the other. Results come
    // back in request order.
    for (auto &r : reqs)
        r.timeoutSeconds = 20;
    const auto results = Process::runAll(reqs);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].standardOutput, "A");
    EXPECT_EQ(results[1].standardOutput, "B");
}

// start numbers children from 0 in start order, and wait returns the children that have ended as
// number and result pairs. A caller can therefore start more children from inside the loop while
// others still run. An empty group's wait returns nothing at once.
TEST(ProcessTest, GroupStartsAChildWhileOthersStillRun)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("marker"));
    Process::Group group;
    EXPECT_TRUE(group.wait().empty());
    // The first child waits for a file that only a child started after the second one's end
    // writes: a group that waited for every child before starting the next would never see it.
    const size_t waiting = group.start(
        shell(QStringLiteral(
                  "i=0; while [ ! -e '%1' ]; do i=$((i+1)); [ $i -gt 500 ] && exit 1; sleep 0.02; done; printf waited")
                  .arg(marker)));
    const size_t quick = group.start(shell(QStringLiteral("printf quick")));
    EXPECT_EQ(waiting, 0u);
    EXPECT_EQ(quick, 1u);

    std::map<size_t, Process::Result> ended;
    // The loop ends when isRunning turns false, by which point all three children have been
    // reported.
    while (group.isRunning()) {
        for (auto &[number, result] : group.wait()) {
            if (number == quick)
                EXPECT_EQ(group.start(shell(QStringLiteral("touch '%1'").arg(marker))), 2u);
            ended[number] = std::move(result);
        }
    }
    ASSERT_EQ(ended.size(), 3u);
    EXPECT_EQ(ended[quick].standardOutput, "quick");
    EXPECT_TRUE(ended[2].succeeded());
    EXPECT_TRUE(ended[waiting].succeeded());
    EXPECT_EQ(ended[waiting].standardOutput, "waited");
}

TEST(ProcessTest, AGroupChildThatCannotStartIsStillReported)
{
    // A working folder that has gone away (a repository deleted while open): the child never
    // starts, and its end is reported like any other, alone or beside a running child.
    QTemporaryDir dir;
    Process::Request missingFolder = shell(QStringLiteral("printf never"));
    missingFolder.workingDirectory = dir.filePath(QStringLiteral("gone"));
    for (const bool alone : {true, false}) {
        SCOPED_TRACE(alone ? "alone" : "beside another");
        Process::Group group;
        if (!alone)
            group.start(shell(QStringLiteral("sleep 0.1; printf ran")));
        // Its number is 0 when alone and 1 beside the sleeper. The failure comes back from wait,
        // like any other end.
        const size_t failing = group.start(missingFolder);
        std::map<size_t, Process::Result> ended;
        while (group.isRunning()) {
            for (auto &[number, result] : group.wait())
                ended[number] = std::move(result);
        }
        ASSERT_EQ(ended.size(), alone ? 1u : 2u);
        EXPECT_EQ(ended[failing].outcome, Process::Outcome::launchFailed);
        EXPECT_TRUE(ended[failing].workingDirectoryMissing);
        if (!alone)
            EXPECT_EQ(ended[0].standardOutput, "ran");
    }
}

// Destroying a Group while a child still runs must kill and reap that child. The pid is written
// under a temporary name and then renamed, so the waiting child never reads a half-written file.
// exec makes that pid the sleep's.
TEST(ProcessTest, GroupLeftWithChildrenRunningLeavesNone)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    {
        Process::Group group;
        group.start(shell(QStringLiteral("echo $$ > '%1.tmp'; mv '%1.tmp' '%1'; exec sleep 30").arg(pidFile)));
        group.start(shell(QStringLiteral("while [ ! -e '%1' ]; do sleep 0.01; done").arg(pidFile)));
        // Only the second one ends; the group goes with the sleeper still running.
        while (group.wait().empty()) {
        }
    }
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t sleeper = pid_t(file.readAll().trimmed().toInt());
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(processGone(sleeper));
}

// A child killed by a signal still has outcome exited, with signaled true and exitCode holding the
// signal number: 9 for kill -9.
TEST(ProcessTest, SignaledChildReportsSignalNumber)
{
    const auto r = Process::run(shell(QStringLiteral("kill -9 $$")));
    EXPECT_EQ(r.outcome, Process::Outcome::exited);
    EXPECT_TRUE(r.signaled);
    EXPECT_EQ(r.exitCode, 9);
}

// splitRecords cuts at each NUL into three records. decodeLossy turns the lone 0xE9 into U+FFFD
// and reads the valid three-byte sequence as one character. decodeStrict gives no value for the
// invalid record.
TEST(ProcessTest, DecodingIsPerRecordAndLossy)
{
    const QByteArray bytes("ok\0caf\xe9\0\xe4\xb8\xad", 11);
    const auto records = Process::splitRecords(bytes, '\0');
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(Process::decodeLossy(records[0]), QStringLiteral("ok"));
    EXPECT_EQ(Process::decodeLossy(records[1]), QStringLiteral("caf\uFFFD"));
    EXPECT_EQ(Process::decodeLossy(records[2]), QStringLiteral("中"));
    EXPECT_FALSE(Process::decodeStrict(records[1]).has_value());
    EXPECT_EQ(Process::decodeStrict(records[2]).value(), QStringLiteral("中"));
}
