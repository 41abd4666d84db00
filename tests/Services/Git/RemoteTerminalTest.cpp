// A remote child never waits on a terminal question nobody sees: against an ssh host whose
// key is unknown it fails at once with ssh's own text, also when the program itself was
// started from a terminal; a password helper the user set up still answers, and a wait for
// that helper can be cancelled.
#include "Platform/Async.h"
#include "Services/Git/GitWorkspaceService.h"
#include "Services/Git/RemoteService.h"
#include "Services/Git/RepositoryService.h"

#include "Support/RequiredService.h"
#include "Support/TestRepo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

const QString kSshd = QStringLiteral("/usr/sbin/sshd");

// A real sshd on a loopback port with a host key made for the test. No client is known to
// it and it knows no client: the tests end at the host-key question.
class LoopbackSshServer
{
public:
    LoopbackSshServer()
    {
        if (!QFileInfo::exists(kSshd)) {
            m_problem = QStringLiteral("no sshd at ") + kSshd
                + QStringLiteral(" (scripts/install-deps.sh installs openssh-server)");
            return;
        }
        // As root, sshd insists on its privilege-separation folder.
        if (::geteuid() == 0 && !QDir().mkpath(QStringLiteral("/run/sshd"))) {
            m_problem = QStringLiteral("cannot make /run/sshd");
            return;
        }
        const QString key = m_dir.filePath(QStringLiteral("host_key"));
        if (QProcess::execute(QStringLiteral("ssh-keygen"),
                              {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                               QStringLiteral("-N"), QString(), QStringLiteral("-f"), key})
            != 0) {
            m_problem = QStringLiteral("ssh-keygen failed");
            return;
        }
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            m_port = probe.serverPort();
        }
        const QString config = m_dir.filePath(QStringLiteral("sshd_config"));
        QFile file(config);
        file.open(QIODevice::WriteOnly);
        file.write(
            QStringLiteral("Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile none\nUsePAM no\nStrictModes no\n"
                           "PasswordAuthentication no\nKbdInteractiveAuthentication no\nAuthorizedKeysFile none\n"
                           "LogLevel ERROR\n")
                .arg(m_port)
                .arg(key)
                .toUtf8());
        file.close();
        m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("sshd.log")));
        m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("sshd.log")), QIODevice::Append);
        m_process.start(kSshd, {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), config});
        if (!m_process.waitForStarted(5000)) {
            m_problem = QStringLiteral("sshd did not start");
            return;
        }
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 10000 && m_process.state() == QProcess::Running) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (socket.waitForConnected(200))
                return;
            QThread::msleep(50);
        }
        m_problem = QStringLiteral("sshd does not listen on port %1").arg(m_port);
    }

    ~LoopbackSshServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Why the server cannot run here; empty when it runs.
    QString problem() const { return m_problem; }
    QString url(const QString &repository) const
    {
        return QStringLiteral("ssh://git@127.0.0.1:%1/%2").arg(m_port).arg(repository);
    }

    // An ssh that reads no configuration of the machine and knows no host key.
    QString sshCommand() const
    {
        const QString knownHosts = m_dir.filePath(QStringLiteral("known_hosts"));
        QFile(knownHosts).open(QIODevice::WriteOnly);
        return QStringLiteral("ssh -F /dev/null -o UserKnownHostsFile=%1 -o GlobalKnownHostsFile=/dev/null")
            .arg(knownHosts);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_problem;
};

// Sets environment variables for the scope, and puts back what was there.
class ScopedEnvironment
{
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char *, std::optional<QByteArray>>> values)
    {
        for (const auto &[name, value] : values) {
            m_saved.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};

// The failure text of an operation and how long it took.
struct Ending
{
    QString text;
    qint64 milliseconds = 0;
};

Ending endingOf(const std::function<void()> &operation)
{
    QElapsedTimer timer;
    timer.start();
    Ending ending;
    try {
        operation();
        ending.text = QStringLiteral("<no error>");
    } catch (const AppError &e) {
        ending.text = e.localizedDescription();
    }
    ending.milliseconds = timer.elapsed();
    return ending;
}

QString writeScript(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n" + body);
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

bool waitForFile(const QString &path, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        if (QFileInfo(path).size() > 0)
            return true;
        QThread::msleep(20);
    }
    return false;
}

// Alive and not a zombie waiting to be reaped.
bool processRuns(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.size() > close + 2 && text.at(close + 2) != 'Z';
}

} // namespace

// The program started from a terminal: the child test below runs with a pseudo-terminal as
// its controlling terminal, where ssh would print its question and wait for ever.
TEST(RemoteTerminalTest, UnknownSshHostKeyFailsAtOnceEvenUnderATerminal)
{
    LoopbackSshServer server;
    if (!server.problem().isEmpty())
        SKIP_OR_FAIL_IN_CI(server.problem().toStdString());

    TestRepo repo;
    repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("one"));
    repo.addRemote(QStringLiteral("origin"), server.url(QStringLiteral("repo.git")));
    QTemporaryDir scratch;

    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const QByteArray terminalName = ::ptsname(terminal);

    std::vector<QByteArray> environment;
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!entry.startsWith("SSH_ASKPASS") && !entry.startsWith("DISPLAY=") && !entry.startsWith("GIT_SSH"))
            environment.push_back(entry);
    }
    environment.push_back("RAVIDIV_SSH_CHILD_REPOSITORY=" + repo.path().toUtf8());
    environment.push_back("RAVIDIV_SSH_CHILD_URL=" + server.url(QStringLiteral("repo.git")).toUtf8());
    environment.push_back("RAVIDIV_SSH_CHILD_CLONE=" + scratch.filePath(QStringLiteral("clone")).toUtf8());
    environment.push_back("GIT_SSH_COMMAND=" + server.sshCommand().toUtf8());
    std::vector<char *> envp;
    for (QByteArray &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
    QByteArray filter = "--gtest_filter=RemoteTerminalChild.*";
    char *argv[] = {program.data(), filter.data(), nullptr};
    const QByteArray output = scratch.filePath(QStringLiteral("child.log")).toLocal8Bit();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opened by the leader of a new session, the terminal becomes its controlling terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, terminalName.constData(), O_RDWR, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program.constData(), &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ASSERT_EQ(spawned, 0);

    int status = 0;
    bool ended = false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        QThread::msleep(50);
    }
    if (!ended) {
        ::kill(-child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ::close(terminal);
    QFile log(QString::fromLocal8Bit(output));
    log.open(QIODevice::ReadOnly);
    const QString childOutput = QString::fromUtf8(log.readAll());
    ASSERT_TRUE(ended) << "a remote child waited on the terminal\n" << childOutput.toStdString();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << childOutput.toStdString();
    EXPECT_TRUE(childOutput.contains(QStringLiteral("[  PASSED  ] 1 test"))) << childOutput.toStdString();
}

TEST(RemoteTerminalChild, RemoteOperationsFailWithSshsOwnText)
{
    const QString repository = qEnvironmentVariable("RAVIDIV_SSH_CHILD_REPOSITORY");
    if (repository.isEmpty())
        GTEST_SKIP() << "Runs only as the child of UnknownSshHostKeyFailsAtOnceEvenUnderATerminal.";
    ASSERT_TRUE(::isatty(STDIN_FILENO));

    RemoteService remotes;
    RepositoryService repositories;
    const struct
    {
        const char *name;
        std::function<void()> operation;
    } rows[] = {
        {"workspace fetch", [&] { GitWorkspaceService::fetch(QStringLiteral("origin"), repository, {}); }},
        {"workspace push",
         [&] { GitWorkspaceService::push(QStringLiteral("origin"), QStringLiteral("main"), repository, {}); }},
        {"remote service fetch", [&] { remotes.fetch(repository, QStringLiteral("origin")); }},
        {"clone",
         [&] {
             repositories.cloneRepository(qEnvironmentVariable("RAVIDIV_SSH_CHILD_URL"),
                                          qEnvironmentVariable("RAVIDIV_SSH_CHILD_CLONE"));
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Ending ending = endingOf(row.operation);
        EXPECT_TRUE(ending.text.contains(QStringLiteral("Host key verification failed"))) << ending.text.toStdString();
        EXPECT_LT(ending.milliseconds, 10000);
    }
}

TEST(RemoteTerminalTest, PasswordHelperStillAnswersAndItsWaitCanBeCancelled)
{
    LoopbackSshServer server;
    if (!server.problem().isEmpty())
        SKIP_OR_FAIL_IN_CI(server.problem().toStdString());
    QTemporaryDir dir;
    const QString asked = dir.filePath(QStringLiteral("asked"));

    // A helper that answers "no" to the host-key question: ssh asks it, and stops.
    const QString answering =
        writeScript(dir, QStringLiteral("answer"), "printf '%s\\n' \"$1\" >> '" + asked.toUtf8() + "'\necho no\n");
    {
        ScopedEnvironment environment{{"GIT_SSH_COMMAND", server.sshCommand().toUtf8()},
                                      {"SSH_ASKPASS", answering.toUtf8()},
                                      {"SSH_ASKPASS_REQUIRE", std::nullopt},
                                      {"DISPLAY", QByteArray(":0")}};
        TestRepo repo;
        repo.addRemote(QStringLiteral("origin"), server.url(QStringLiteral("repo.git")));
        const Ending ending = endingOf([&] { GitWorkspaceService::fetch(QStringLiteral("origin"), repo.path(), {}); });
        EXPECT_TRUE(ending.text.contains(QStringLiteral("Host key verification failed"))) << ending.text.toStdString();
        QFile questions(asked);
        questions.open(QIODevice::ReadOnly);
        EXPECT_TRUE(QString::fromUtf8(questions.readAll()).contains(QStringLiteral("authenticity of host")));
    }

    // A helper whose dialog nobody answers: cancelling ends the clone and the helper.
    const QString helperPid = dir.filePath(QStringLiteral("helper.pid"));
    const QString waiting =
        writeScript(dir, QStringLiteral("wait"), "echo $$ > '" + helperPid.toUtf8() + "'\nsleep 60\necho yes\n");
    ScopedEnvironment environment{{"GIT_SSH_COMMAND", server.sshCommand().toUtf8()},
                                  {"SSH_ASKPASS", waiting.toUtf8()},
                                  {"SSH_ASKPASS_REQUIRE", std::nullopt},
                                  {"DISPLAY", QByteArray(":0")}};
    RepositoryService repositories;
    Async::CancellationToken cancellation;
    const QString target = dir.filePath(QStringLiteral("clone"));
    QFuture<Repository> clone = Async::run(
        [&] { return repositories.cloneRepository(server.url(QStringLiteral("repo.git")), target, cancellation); });
    ASSERT_TRUE(waitForFile(helperPid, 10000)) << "the helper was never asked";
    QElapsedTimer timer;
    timer.start();
    cancellation.cancel();
    bool cancelled = false;
    try {
        clone.waitForFinished();
    } catch (const CancellationError &) {
        cancelled = true;
    }
    EXPECT_TRUE(cancelled);
    EXPECT_LT(timer.elapsed(), 5000);
    QFile pidFile(helperPid);
    pidFile.open(QIODevice::ReadOnly);
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
    ASSERT_GT(pid, 0);
    QElapsedTimer gone;
    gone.start();
    while (processRuns(pid) && gone.elapsed() < 3000)
        QThread::msleep(20);
    EXPECT_FALSE(processRuns(pid)) << "the helper still runs";
    EXPECT_FALSE(QFileInfo::exists(target));
}
