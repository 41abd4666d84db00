#pragma once

// Helpers the benchmark programs share: building their cached repositories and timing.

#include "Platform/KeychainStore.h"
#include "Platform/Process.h"
#include "Services/Git/GitWorkspaceService.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace BenchSupport {

// Runs git in `repository` with the user's configuration shut out and fixed dates; ends the
// program when git fails. Returns standard output, trimmed.
inline QString runGitOrDie(const QString &repository, const QStringList &args)
{
    Process::Request req = GitWorkspaceService::gitCommand(args, repository).request();
    req.environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    req.environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
    req.environment.insert(QStringLiteral("GIT_AUTHOR_DATE"), QStringLiteral("1700000000 +0000"));
    req.environment.insert(QStringLiteral("GIT_COMMITTER_DATE"), QStringLiteral("1700000000 +0000"));
    const Process::Result r = Process::run(req);
    if (!r.succeeded()) {
        std::fprintf(stderr, "git %s failed: %s\n", qPrintable(args.join(u' ')), r.standardError.constData());
        std::exit(1);
    }
    return QString::fromUtf8(r.standardOutput).trimmed();
}

inline void writeFileOrDie(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    file.write(content);
}

// A cached repository is built once: false when `repository` is already complete; otherwise
// it is emptied and initialised ("main", a fixed identity) for the caller to fill, who calls
// markReady() at the end.
inline bool startRepository(const QString &repository)
{
    if (QFileInfo::exists(repository + QStringLiteral("/.git/ravidiv-bench-ready")))
        return false;
    std::fprintf(stderr, "building %s (once)...\n", qPrintable(repository));
    QDir(repository).removeRecursively();
    QDir().mkpath(repository);
    runGitOrDie(repository,
                {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
    runGitOrDie(repository, {QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Bench")});
    runGitOrDie(repository,
                {QStringLiteral("config"), QStringLiteral("user.email"), QStringLiteral("bench@example.com")});
    return true;
}

// The fast-import stream of `count` commits on main, marked :1 to :count, a minute apart,
// each writing its number to file.txt; `subject` names commit i, and `firstFiles` (file
// commands) adds to the first commit.
inline QByteArray linearHistory(int count, const std::function<QByteArray(int)> &subject,
                                const QByteArray &firstFiles = {})
{
    QByteArray out;
    for (int i = 1; i <= count; ++i) {
        const QByteArray when = QByteArray::number(1700000000 + qint64(i) * 60) + " +0000";
        const QByteArray text = subject(i);
        out += "commit refs/heads/main\nmark :" + QByteArray::number(i) + "\n";
        out += "author Bench <bench@example.com> " + when + "\ncommitter Bench <bench@example.com> " + when + "\n";
        out += "data " + QByteArray::number(text.size()) + "\n" + text + "\n";
        out += i == 1 ? firstFiles : "from :" + QByteArray::number(i - 1) + "\n";
        out += "M 644 inline file.txt\ndata " + QByteArray::number(QByteArray::number(i).size() + 1) + "\n"
            + QByteArray::number(i) + "\n\n";
    }
    return out;
}

// Feeds `stream` to git fast-import in `repository`; ends the program when it fails.
inline void fastImportOrDie(const QString &repository, const QByteArray &stream)
{
    const QByteArray command = "git -C '" + repository.toLocal8Bit() + "' fast-import --quiet";
    FILE *pipe = ::popen(command.constData(), "w");
    std::fwrite(stream.constData(), 1, size_t(stream.size()), pipe);
    if (::pclose(pipe) != 0) {
        std::fprintf(stderr, "fast-import failed\n");
        std::exit(1);
    }
}

// A keyring that holds nothing: the screens measured need no secret.
class NoKeychain final : public KeychainStore
{
public:
    void store(const QString &, const QString &, const QByteArray &) override { }
    std::optional<QByteArray> lookup(const QString &, const QString &) override { return std::nullopt; }
    void remove(const QString &, const QString &) override { }
};

inline void markReady(const QString &repository)
{
    writeFileOrDie(repository + QStringLiteral("/.git/ravidiv-bench-ready"), "1\n");
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

inline double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Keeps each benchmark's time and counters for the summary, under its name without the
// "/iterations:…" suffix ("BM_StageAll/3000"), in the order they ran.
class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string full = run.benchmark_name();
            const std::string name = full.substr(0, full.find("/iterations:"));
            names.push_back(name);
            times[name] = run.GetAdjustedRealTime();
            for (const auto &[key, counter] : run.counters)
                counters[name + "." + key] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double counter(const std::string &key) const { return counters.count(key) ? counters.at(key) : 0.0; }
    double time(const std::string &name) const { return times.count(name) ? times.at(name) : 0.0; }

    std::vector<std::string> names;
    std::map<std::string, double> times;
    std::map<std::string, double> counters;
};

} // namespace BenchSupport
