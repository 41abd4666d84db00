#include "Services/Hosting/CLICommandRunner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>

namespace {

const QString kSh = QStringLiteral("/bin/sh");

QStringList runnerScript(const QString &text)
{
    return {QStringLiteral("-c"), text};
}

bool processGone(pid_t pid)
{
    // A zombie still answers kill(pid, 0); only a reaped child gives ESRCH.
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// For a grandchild that init reaps in its own time: dead or a zombie.
bool processNotRunning(pid_t pid)
{
    if (processGone(pid))
        return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) == "Z";
}

pid_t readPid(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? pid_t(f.readAll().trimmed().toInt()) : 0;
}

template<typename F> CLICommandError captureError(F &&call)
{
    try {
        call();
    } catch (const CLICommandError &e) {
        return e;
    }
    ADD_FAILURE() << "no CLICommandError was thrown";
    return CLICommandError::launchFailed(QStringLiteral("none"));
}

} // namespace

TEST(CLICommandRunnerTest, ErrorTextsOfEveryCase)
{
    struct Case
    {
        CLICommandError error;
        const char *text;
    };
    const Case cases[] = {
        {CLICommandError::executableNotFound(QStringLiteral("glab")), "未找到命令行工具 glab"},
        {CLICommandError::launchFailed(QStringLiteral("No such file or directory")),
         "无法启动命令：No such file or directory"},
        {CLICommandError::timedOut(QStringLiteral("gh pr list"), 60), "命令 gh pr list 在 60 秒后超时"},
        {CLICommandError::timedOut(QStringLiteral("gh pr list"), 2.5), "命令 gh pr list 在 2 秒后超时"},
        {CLICommandError::timedOut(QStringLiteral("gh pr list"), 0), "命令 gh pr list 在 0 秒后超时"},
        {CLICommandError::outputTooLarge(QStringLiteral("gh api x"), 10485760),
         "命令 gh api x 的输出超过 10485760 字节限制"},
        // Percent signs in the command are its own text, not places for the number.
        {CLICommandError::timedOut(QStringLiteral("glab api projects/group%2Fapp %1"), 60),
         "命令 glab api projects/group%2Fapp %1 在 60 秒后超时"},
        {CLICommandError::outputTooLarge(QStringLiteral("glab api projects/group%2Fapp"), 5),
         "命令 glab api projects/group%2Fapp 的输出超过 5 字节限制"},
        {CLICommandError::failed(QStringLiteral("git status --porcelain"), 128, QStringLiteral("fatal: x")),
         "命令 git status --porcelain 执行失败（128）：fatal: x"},
        {CLICommandError::invalidOutput(QStringLiteral("glab api milestones"), QStringLiteral("坏")),
         "命令 glab api milestones 返回了无法解析的数据：坏"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.error.localizedDescription(), QString::fromUtf8(c.text));
        EXPECT_EQ(c.error, c.error);
    }
    EXPECT_FALSE(CLICommandError::failed(QStringLiteral("gh"), 1, QStringLiteral("m"))
                 == CLICommandError::failed(QStringLiteral("gh"), 2, QStringLiteral("m")));
    EXPECT_FALSE(CLICommandError::timedOut(QStringLiteral("gh"), 1)
                 == CLICommandError::outputTooLarge(QStringLiteral("gh"), 1));
}

TEST(CLICommandRunnerTest, ExitCodesAndAcceptedSets)
{
    CLICommandRunner runner;
    const QStringList exit1 = runnerScript(QStringLiteral("printf out; printf ' err\\n' >&2; exit 1"));

    const CLICommandResult plain = runner.run(kSh, exit1);
    EXPECT_EQ(plain, (CLICommandResult{QStringLiteral("out"), QStringLiteral(" err\n"), 1}));

    const CLICommandError e = captureError([&] { runner.runChecked(kSh, exit1); });
    EXPECT_EQ(e, CLICommandError::failed(QStringLiteral("sh -c ") + exit1[1], 1, QStringLiteral("err")));

    const CLICommandResult accepted = runner.runChecked(kSh, exit1, {}, {}, 60, {0, 1});
    EXPECT_EQ(accepted, plain);

    // An accepted non-zero code is returned whatever standard error holds; 0 outside the set fails.
    EXPECT_THROW(runner.runChecked(kSh, runnerScript(QStringLiteral("exit 0")), {}, {}, 60, {1}), CLICommandError);

    // Killed by a signal: the signal number stands as the status.
    EXPECT_EQ(runner.run(kSh, runnerScript(QStringLiteral("kill -9 $$"))).exitCode, 9);
}

TEST(CLICommandRunnerTest, FailedGitShowsShortCommandAndTrimmedError)
{
    QTemporaryDir dir;
    CLICommandRunner runner;
    const QHash<QString, QString> env{{QStringLiteral("GIT_CEILING_DIRECTORIES"), QFileInfo(dir.path()).path()}};
    const CLICommandError e = captureError([&] {
        runner.runChecked(QStringLiteral("/usr/bin/git"),
                          {QStringLiteral("status"), QStringLiteral("--porcelain"), QStringLiteral("-z")}, dir.path(),
                          env);
    });
    EXPECT_EQ(e.kind(), CLICommandError::Kind::failed);
    EXPECT_EQ(e.command(), QStringLiteral("git status --porcelain"));
    EXPECT_EQ(e.exitCode(), 128);
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("fatal: not a git repository"))) << e.message().toStdString();
    EXPECT_EQ(e.message(), e.message().trimmed());
}

TEST(CLICommandRunnerTest, FailureWithoutErrorTextSaysSo)
{
    CLICommandRunner runner;
    for (const char *stderrText : {"", "  \\n\\t \\n"}) {
        SCOPED_TRACE(stderrText);
        const CLICommandError e = captureError([&] {
            runner.runChecked(kSh,
                              {QStringLiteral("-c"), QStringLiteral("printf 'ignored'; printf \"$0\" >&2; exit 3"),
                               QString::fromLatin1(stderrText)});
        });
        EXPECT_EQ(e.message(), QStringLiteral("未提供错误信息"));
        EXPECT_EQ(
            e.localizedDescription(),
            QStringLiteral("命令 sh -c printf 'ignored'; printf \"$0\" >&2; exit 3 执行失败（3）：未提供错误信息"));
    }
    // No arguments at all: the tool's name alone.
    const CLICommandError e = captureError([&] { runner.runChecked(QStringLiteral("/bin/false"), {}); });
    EXPECT_EQ(e.command(), QStringLiteral("false"));
}

TEST(CLICommandRunnerTest, FullCommandTextRedactsAndShortens)
{
    const QString a120(120, QLatin1Char('a'));
    const QString a121(121, QLatin1Char('a'));
    // 120 user-perceived characters, each "e" plus a combining accent: 240 UTF-16 units.
    QString accented;
    for (int i = 0; i < 120; ++i)
        accented += QStringLiteral("e\u0301");
    const QString emoji120 = QString(QStringLiteral("👍")).repeated(120);

    struct Case
    {
        const char *name;
        QString argument;
        QString shown;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("pr"), QStringLiteral("pr")},
        {"--Token= any case", QStringLiteral("--Token=abc"), QStringLiteral("<redacted>")},
        {"TOKEN inside", QStringLiteral("x-access-TOKEN"), QStringLiteral("<redacted>")},
        {"password", QStringLiteral("--PassWord=x"), QStringLiteral("<redacted>")},
        {"secret", QStringLiteral("client_Secret"), QStringLiteral("<redacted>")},
        {"120 characters", a120, a120},
        {"121 characters", a121, QStringLiteral("<long-argument>")},
        {"long and secret", QStringLiteral("secret") + a121, QStringLiteral("<redacted>")},
        {"120 accented characters", accented, accented},
        {"121 accented characters", accented + QStringLiteral("e\u0301"), QStringLiteral("<long-argument>")},
        {"120 emoji", emoji120, emoji120},
        {"URL user-info", QStringLiteral("https://user:tok@host/x"), QStringLiteral("https://***@host/x")},
        {"URL user only", QStringLiteral("remote=ssh://git@example.com/r.git"),
         QStringLiteral("remote=ssh://***@example.com/r.git")},
        {"URL without user-info", QStringLiteral("https://host/x?a=b@c"), QStringLiteral("https://host/x?a=b@c")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CLICommandRunner::fullCommandText(QStringLiteral("/usr/bin/gh"), {QStringLiteral("api"), c.argument}),
                  QStringLiteral("gh api ") + c.shown);
    }
    EXPECT_EQ(CLICommandRunner::fullCommandText(QStringLiteral("/usr/bin/glab"), {}), QStringLiteral("glab"));
}

TEST(CLICommandRunnerTest, ShortCommandTextNeverShowsSecrets)
{
    const QString a121(121, QLatin1Char('a'));
    struct Case
    {
        const char *name;
        QStringList arguments;
        QString shown;
    };
    const Case cases[] = {
        {"no arguments", {}, QStringLiteral("gh")},
        {"first two only",
         {QStringLiteral("pr"), QStringLiteral("list"), QStringLiteral("--json")},
         QStringLiteral("gh pr list")},
        {"token in the first two",
         {QStringLiteral("auth"), QStringLiteral("--with-token=abc"), QStringLiteral("x")},
         QStringLiteral("gh auth <redacted>")},
        {"URL in the first two",
         {QStringLiteral("clone"), QStringLiteral("https://u:p@h/r")},
         QStringLiteral("gh clone https://***@h/r")},
        {"long argument kept", {QStringLiteral("api"), a121}, QStringLiteral("gh api ") + a121},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CLICommandRunner::shortCommandText(QStringLiteral("/usr/bin/gh"), c.arguments), c.shown);
    }

    // And through a real failure: neither the argument nor a URL in the error text leaks.
    CLICommandRunner runner;
    const CLICommandError e = captureError([&] {
        runner.runChecked(kSh,
                          {QStringLiteral("-c"), QStringLiteral("echo \"fatal: $0\" >&2; exit 2"),
                           QStringLiteral("https://me:ghp_x@github.com/o/r")});
    });
    EXPECT_EQ(e.command(), QStringLiteral("sh -c echo \"fatal: $0\" >&2; exit 2"));
    EXPECT_EQ(e.message(), QStringLiteral("fatal: https://***@github.com/o/r"));
    const CLICommandError e2 = captureError([&] {
        runner.runChecked(kSh, {QStringLiteral("-c"), QStringLiteral("exit 2 # password")});
    });
    EXPECT_EQ(e2.command(), QStringLiteral("sh -c <redacted>"));
}

TEST(CLICommandRunnerTest, SharedRunnerOutputLimitCountsBothStreams)
{
    CLICommandRunner &runner = CLICommandRunner::shared();
    EXPECT_EQ(&defaultCommandRunner(), static_cast<CLICommandRunning *>(&runner));
    ASSERT_EQ(runner.maximumOutputBytes(), 10485760);

    const QStringList exact = runnerScript(
        QStringLiteral("head -c 6000000 /dev/zero | tr '\\0' a; head -c 4485760 /dev/zero | tr '\\0' b >&2"));
    const CLICommandResult r = runner.run(kSh, exact);
    EXPECT_EQ(r.standardOutput.size(), 6000000);
    EXPECT_EQ(r.standardError.size(), 4485760);
    EXPECT_EQ(r.exitCode, 0);

    const QStringList oneMore =
        runnerScript(QStringLiteral("head -c 6000000 /dev/zero; head -c 4485761 /dev/zero >&2"));
    const CLICommandError e = captureError([&] { runner.run(kSh, oneMore); });
    EXPECT_EQ(e.kind(), CLICommandError::Kind::outputTooLarge);
    EXPECT_EQ(e.limit(), 10485760);
    EXPECT_TRUE(e.localizedDescription().endsWith(QStringLiteral(" 的输出超过 10485760 字节限制")));
}

TEST(CLICommandRunnerTest, OutputCapStopsAnEndlessWriter)
{
    CLICommandRunner runner(4096);
    // Without the cap stopping the child this would run into the time-out instead.
    const CLICommandError e =
        captureError([&] { runner.run(kSh, runnerScript(QStringLiteral("exec cat /dev/zero")), {}, {}, 60); });
    EXPECT_EQ(e.kind(), CLICommandError::Kind::outputTooLarge);
    EXPECT_EQ(e.command(), QStringLiteral("sh -c exec cat /dev/zero"));
}

TEST(CLICommandRunnerTest, TimeOutsStopTheChild)
{
    CLICommandRunner runner;
    struct Case
    {
        double timeout;
        const char *shown;
    };
    for (const Case &c : {Case{0, "0"}, Case{-1, "-1"}, Case{2.5, "2"}}) {
        SCOPED_TRACE(c.shown);
        const CLICommandError e = captureError([&] {
            runner.run(kSh, {QStringLiteral("-c"), QStringLiteral("sleep 30"), QStringLiteral("--password=x")}, {}, {},
                       c.timeout);
        });
        EXPECT_EQ(e.kind(), CLICommandError::Kind::timedOut);
        EXPECT_EQ(e.seconds(), c.timeout);
        EXPECT_EQ(e.localizedDescription(),
                  QStringLiteral("命令 sh -c sleep 30 <redacted> 在 %1 秒后超时").arg(QString::fromLatin1(c.shown)));
    }
}

TEST(CLICommandRunnerTest, ChildIgnoringTermIsKilledWithItsGrandchildren)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    const QString grandchildFile = dir.filePath(QStringLiteral("grandchild"));
    CLICommandRunner runner;
    // The child ignores SIGTERM; a grandchild keeps both pipes open.
    const CLICommandError e = captureError([&] {
        runner.run(
            kSh,
            runnerScript(
                QStringLiteral("trap '' TERM; echo $$ > '%1'; sleep 60 & echo $! > '%2'; while :; do sleep 0.1; done")
                    .arg(pidFile, grandchildFile)),
            {}, {}, 0.3);
    });
    EXPECT_EQ(e.kind(), CLICommandError::Kind::timedOut);
    EXPECT_TRUE(processGone(readPid(pidFile)));
    // The grandchild is not ours to reap, but it must have been stopped with its group.
    const pid_t grandchild = readPid(grandchildFile);
    ASSERT_GT(grandchild, 0);
    for (int i = 0; i < 100 && !processNotRunning(grandchild); ++i)
        QThread::msleep(20);
    EXPECT_TRUE(processNotRunning(grandchild));
}

TEST(CLICommandRunnerTest, CancellationThrowsAndLeavesNoZombie)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    CLICommandRunner runner;
    Async::CancellationToken token;
    QThread *canceller = QThread::create([token, pidFile] {
        while (!QFile::exists(pidFile))
            QThread::msleep(10);
        QThread::msleep(50);
        token.cancel();
    });
    canceller->start();
    EXPECT_THROW(runner.run(kSh,
                            runnerScript(QStringLiteral("echo $$ > '%1'; printf partial; exec sleep 30").arg(pidFile)),
                            {}, {}, 60, token),
                 CancellationError);
    canceller->wait();
    delete canceller;
    EXPECT_TRUE(processGone(readPid(pidFile)));

    // Cancelled before the call: nothing is started; runChecked lets the cancellation through too.
    Async::CancellationToken early;
    early.cancel();
    const QString marker = dir.filePath(QStringLiteral("ran"));
    EXPECT_THROW(runner.runChecked(kSh, runnerScript(QStringLiteral("touch '%1'").arg(marker)), {}, {}, 60, {0}, early),
                 CancellationError);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(CLICommandRunnerTest, LaunchFailuresAreReported)
{
    QTemporaryDir dir;
    const QString notExecutable = dir.filePath(QStringLiteral("tool"));
    QFile f(notExecutable);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();

    CLICommandRunner runner;
    struct Case
    {
        const char *name;
        QString executable;
        QString folder;
    };
    const Case cases[] = {
        {"missing file", dir.filePath(QStringLiteral("missing")), {}},
        {"not executable", notExecutable, {}},
        {"missing working folder", kSh, dir.filePath(QStringLiteral("nowhere"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CLICommandError e =
            captureError([&] { runner.run(c.executable, runnerScript(QStringLiteral("true")), c.folder); });
        EXPECT_EQ(e.kind(), CLICommandError::Kind::launchFailed);
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_TRUE(e.localizedDescription().startsWith(QStringLiteral("无法启动命令：")));
    }
}

TEST(CLICommandRunnerTest, EnvironmentOverrideStaysWithTheChild)
{
    qputenv("RAVIDIV_RUNNER_PROBE", "app");
    QTemporaryDir dir;
    CLICommandRunner runner;
    const CLICommandResult r =
        runner.run(kSh,
                   runnerScript(QStringLiteral(
                       "printf '%s|%s|%s' \"$RAVIDIV_RUNNER_PROBE\" \"$RAVIDIV_RUNNER_NEW\" \"$(pwd -P)\"")),
                   dir.path(),
                   {{QStringLiteral("RAVIDIV_RUNNER_PROBE"), QStringLiteral("子进程")},
                    {QStringLiteral("RAVIDIV_RUNNER_NEW"), QStringLiteral("new")}});
    EXPECT_EQ(r.standardOutput, QStringLiteral("子进程|new|%1").arg(QDir(dir.path()).canonicalPath()));
    EXPECT_EQ(qgetenv("RAVIDIV_RUNNER_PROBE"), "app");
    EXPECT_FALSE(qEnvironmentVariableIsSet("RAVIDIV_RUNNER_NEW"));
    // Without an override the child inherits the application's value.
    EXPECT_EQ(runner.run(kSh, runnerScript(QStringLiteral("printf %s \"$RAVIDIV_RUNNER_PROBE\""))).standardOutput,
              QStringLiteral("app"));
    qunsetenv("RAVIDIV_RUNNER_PROBE");
}

TEST(CLICommandRunnerTest, OddBytesAreReplacedNotDropped)
{
    CLICommandRunner runner;
    const CLICommandResult r =
        runner.run(kSh, runnerScript(QStringLiteral("printf 'caf\\351 ok\\n'; printf '中\\377' >&2")));
    EXPECT_EQ(r.standardOutput, QStringLiteral("caf\uFFFD ok\n"));
    EXPECT_EQ(r.standardError, QStringLiteral("中\uFFFD"));
}

TEST(CLICommandRunnerTest, AsyncFormsCarryResultsAndErrors)
{
    CLICommandRunner runner;
    QFuture<CLICommandResult> ok = runner.runAsync(kSh, runnerScript(QStringLiteral("printf hi")));
    EXPECT_EQ(ok.result().standardOutput, QStringLiteral("hi"));

    QFuture<CLICommandResult> failed = runner.runCheckedAsync(kSh, runnerScript(QStringLiteral("echo no >&2; exit 4")));
    try {
        failed.waitForFinished();
        ADD_FAILURE() << "no error";
    } catch (const CLICommandError &e) {
        EXPECT_EQ(e, CLICommandError::failed(QStringLiteral("sh -c echo no >&2; exit 4"), 4, QStringLiteral("no")));
    }
}

namespace {

// A stand-in runner, as services receive one in tests.
class RecordingCLIRunner final : public CLICommandRunning
{
public:
    CLICommandResult run(const QString &executable, const QStringList &arguments, const QString &currentDirectory,
                         const QHash<QString, QString> &environment, double timeout,
                         const Async::CancellationToken &) override
    {
        calls << QStringList{executable, arguments.join(QLatin1Char(',')), currentDirectory,
                             environment.value(QStringLiteral("K")), QString::number(timeout)};
        if (fail)
            throw CLICommandError::timedOut(QStringLiteral("gh x"), timeout);
        return reply;
    }
    QList<QStringList> calls;
    CLICommandResult reply;
    bool fail = false;
};

} // namespace

TEST(CLICommandRunnerTest, RunCheckedWorksOnAnyRunner)
{
    RecordingCLIRunner fake;
    CLICommandRunning &runner = fake;
    fake.reply = {QStringLiteral("[]"), QStringLiteral(" rate limited \n"), 2};

    const CLICommandError e = captureError([&] {
        runner.runChecked(QStringLiteral("/usr/bin/gh"), {QStringLiteral("pr"), QStringLiteral("list")},
                          QStringLiteral("/repo"), {{QStringLiteral("K"), QStringLiteral("v")}});
    });
    EXPECT_EQ(e, CLICommandError::failed(QStringLiteral("gh pr list"), 2, QStringLiteral("rate limited")));
    ASSERT_EQ(fake.calls.size(), 1);
    EXPECT_EQ(fake.calls[0],
              (QStringList{QStringLiteral("/usr/bin/gh"), QStringLiteral("pr,list"), QStringLiteral("/repo"),
                           QStringLiteral("v"), QStringLiteral("60")}));

    EXPECT_EQ(runner.runChecked(QStringLiteral("/usr/bin/gh"), {}, {}, {}, 10, {2}), fake.reply);

    // Errors of run() pass through unchanged.
    fake.fail = true;
    EXPECT_EQ(captureError([&] { runner.runChecked(QStringLiteral("/usr/bin/gh"), {}, {}, {}, 5); }),
              CLICommandError::timedOut(QStringLiteral("gh x"), 5));
}
