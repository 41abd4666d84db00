#pragma once

// The generated repository the history benchmarks share: 200,000 commits (about 200
// branches, a quarter of the commits merges, a tag every 500), built once with git
// fast-import and kept under /tmp between runs; and git's own time for the history log.
//
//   RAVIDIV_BENCH_COMMITS=N picks another size.

#include "Platform/Process.h"
#include "Services/Git/CommitService.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

extern char **environ;

namespace BenchHistoryRepository {

inline int commitCount()
{
    const int n = qEnvironmentVariableIntValue("RAVIDIV_BENCH_COMMITS");
    return n > 0 ? n : 200000;
}

inline QString repositoryPath()
{
    return QStringLiteral("/tmp/ravidiv-bench-history-%1").arg(commitCount());
}

inline bool runGit(const QStringList &args, const QString &dir)
{
    Process::Request r;
    r.program = QStringLiteral("/usr/bin/git");
    r.arguments = args;
    r.workingDirectory = dir;
    const auto result = Process::run(r);
    if (!result.succeeded())
        std::fprintf(stderr, "git %s failed: %s\n", qPrintable(args.join(u' ')), result.standardError.constData());
    return result.succeeded();
}

// Branches start from a linear trunk; each later commit goes on a random branch, and a
// quarter of them also merge the tip of another branch.
inline void generateRepository(const QString &path, int total = commitCount(), int branches = 200)
{
    const int trunk = std::min(1000, total / 4);
    std::fprintf(stderr, "generating %d commits in %s ...\n", total, qPrintable(path));
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    runGit({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")}, path);

    const QByteArray command = "git -C '" + path.toLocal8Bit() + "' fast-import --quiet";
    FILE *pipe = ::popen(command.constData(), "w");
    std::mt19937 rng(42);
    static const char *verbs[] = {"Fix", "Add", "Refactor", "Update", "Remove", "Improve", "Document", "Test"};
    static const char *things[] = {"parser",    "network layer", "settings screen", "commit graph", "cache",
                                   "diff view", "branch list",   "build scripts",   "README",       "error texts"};
    std::vector<int> tip(branches, 0);
    QByteArray out;
    out.reserve(1 << 20);
    for (int i = 1; i <= total; ++i) {
        int branch = 0;
        int from = i - 1;
        int merge = 0;
        if (i > trunk) {
            branch = int(rng() % branches);
            from = tip[branch] ? tip[branch] : 1 + int(rng() % trunk);
            const int other = int(rng() % branches);
            if (rng() % 4 == 0 && other != branch && tip[other] && tip[other] != from)
                merge = tip[other];
        }
        const int author = int(rng() % 500);
        const QByteArray subject = QByteArray(verbs[rng() % 8]) + ' ' + things[rng() % 10] + " for case #"
            + QByteArray::number(i) + (merge ? " (merge)" : "");
        const QByteArray when = QByteArray::number(1500000000 + qint64(i) * 60) + " +0000";
        const QByteArray who =
            "Developer " + QByteArray::number(author) + " <dev" + QByteArray::number(author) + "@example.com> ";
        out += "commit refs/heads/" + (branch ? "branch-" + QByteArray::number(branch) : QByteArray("main")) + "\n";
        out += "mark :" + QByteArray::number(i) + "\n";
        out += "author " + who + when + "\ncommitter " + who + when + "\n";
        out += "data " + QByteArray::number(subject.size() + 1) + "\n" + subject + "\n";
        if (i == 1)
            out += "M 644 inline README\ndata 6\nhello\n";
        else
            out += "from :" + QByteArray::number(from) + "\n";
        if (merge)
            out += "merge :" + QByteArray::number(merge) + "\n";
        out += "\n";
        if (i > trunk)
            tip[branch] = i;
        if (i % 500 == 0)
            out += "tag v" + QByteArray::number(i) + "\nfrom :" + QByteArray::number(i)
                + "\ntagger Release <rel@example.com> " + when + "\ndata 4\nrel\n\n";
        if (out.size() > (1 << 20)) {
            std::fwrite(out.constData(), 1, size_t(out.size()), pipe);
            out.clear();
        }
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), pipe);
    if (::pclose(pipe) != 0) {
        std::fprintf(stderr, "fast-import failed\n");
        std::exit(1);
    }
    runGit({QStringLiteral("update-ref"), QStringLiteral("refs/remotes/origin/main"), QStringLiteral("main")}, path);
    // What gc leaves in a real repository: reachability data that speeds up --topo-order.
    runGit({QStringLiteral("commit-graph"), QStringLiteral("write"), QStringLiteral("--reachable")}, path);
    QFile marker(path + QStringLiteral("/.bench-complete"));
    marker.open(QIODevice::WriteOnly);
}

// The repository, generated on first use.
inline QString ensureRepository()
{
    if (!QFile::exists(repositoryPath() + QStringLiteral("/.bench-complete")))
        generateRepository(repositoryPath());
    return repositoryPath();
}

// A small one of the same shape for looking at: a few hundred commits on a few branches.
inline QString ensureDemoRepository(int total = 400, int branches = 6)
{
    const QString path = QStringLiteral("/tmp/ravidiv-bench-history-demo-%1-%2").arg(total).arg(branches);
    if (!QFile::exists(path + QStringLiteral("/.bench-complete-demo"))) {
        generateRepository(path, total, branches);
        // One commit with more references than a row has room for.
        for (const char *tag : {"v2.0.0", "v2.0.0-rc1", "v2.0.0-rc2", "release-candidate", "deployed/staging"})
            runGit({QStringLiteral("tag"), QString::fromLatin1(tag), QStringLiteral("branch-1")}, path);
        QFile marker(path + QStringLiteral("/.bench-complete-demo"));
        marker.open(QIODevice::WriteOnly);
    }
    return path;
}

// git's own time: the same command writing straight to /dev/null, no reader at all, and
// without per-commit flushes (git's fastest way of writing this log).
inline double gitLogToDevNull(GitHistoryScope scope = GitHistoryScope::allReferences)
{
    std::vector<QByteArray> args{"/usr/bin/git"};
    for (const QString &a : CommitService::logArguments(std::nullopt, scope))
        args.push_back(a.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray dir = repositoryPath().toLocal8Bit();
    qputenv("GIT_FLUSH", "0");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&actions);
    qunsetenv("GIT_FLUSH");
    return seconds;
}

} // namespace BenchHistoryRepository
