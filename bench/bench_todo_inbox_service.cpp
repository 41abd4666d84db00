// One to-do inbox load over 50 GitHub repositories whose gh (a stand-in script) answers each
// query after 100 ms with 50 issues or 50 review requests (5,000 to-dos), plus one host's
// notifications, a tenth of them about those items. Reported: the wall time of the load
// against the floor its bound allows (the calls in waves of kCLIChildren, 100 ms each), the
// most gh children seen at once, the longest the GUI thread went without its 1 ms timer
// firing while the load ran (against the same timer on an idle GUI thread), and how long a
// load cancelled halfway takes to end.
#include "Services/TodoInbox/TodoInboxService.h"
#include "Utilities/HostingPreferenceStore.h"
#include "Platform/UserDefaults.h"

#include "../tests/Support/CountingCliRunner.h"
#include "BenchGuiTiming.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

// Each repository costs two gh calls, one for issues and one for review requests, and one more
// call fetches the notifications. So 50 repositories give the 101 calls that main splits into
// waves.
constexpr int kRepositories = 50;
// Items in each answer. Issues and requests together make 50 × 50 × 2 = 5,000 to-dos, and
// notifications() writes 2,500 / 5 = 500 entries.
constexpr int kPerQuery = 50;
// The script sleeps this long before it answers. The value is written into the script with
// QByteArray::number, so 0.1 becomes "sleep 0.1". The floor and the halfway point scale it to
// milliseconds.
constexpr double kAnswerSeconds = 0.1;

// Ends the whole bench with status 1 on a failed open or a short write, so a load never runs
// against a half-written data file.
void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Builds one JSON array of kPerQuery open issues numbered from 1. The repository index goes into
// each url, so items differ between repositories. A comma goes before every item but the first.
QByteArray issues(int repository)
{
    QByteArray list = "[";
    for (int n = 1; n <= kPerQuery; ++n) {
        if (n > 1)
            list += ',';
        const QByteArray number = QByteArray::number(n);
        list += R"({"assignees":[],"author":{"id":"U_1","is_bot":false,"login":"octocat","name":"Octo"},"body":"",)"
                R"("closedAt":null,"createdAt":"2024-05-01T08:30:00Z","labels":[{"id":"LA_1","name":"p1",)"
                R"("description":"","color":"ededed"}],"milestone":null,"number":)"
            + number + R"(,"state":"OPEN","title":"启动时崩溃 )" + number
            + R"(","updatedAt":"2024-05-02T09:00:00Z","url":"https://github.com/team/project-)"
            + QByteArray::number(repository) + "/issues/" + number + R"("})";
    }
    return list + "]";
}

// Review requests are numbered 1001 to 1050, so in the same repository they never share a number
// with issues 1 to 50.
QByteArray requests(int repository)
{
    QByteArray list = "[";
    for (int n = 1; n <= kPerQuery; ++n) {
        if (n > 1)
            list += ',';
        const QByteArray number = QByteArray::number(1000 + n);
        list += R"({"additions":1,"assignees":[],"author":{"id":"U_1","is_bot":false,"login":"octocat","name":"Octo"},)"
                R"("baseRefName":"main","body":"","changedFiles":1,"closedAt":null,"createdAt":"2024-05-01T08:30:00Z",)"
                R"("deletions":1,"headRefName":"feature/x","isDraft":false,"labels":[],"mergeStateStatus":"CLEAN",)"
                R"("mergeable":"MERGEABLE","mergedAt":null,"number":)"
            + number
            + R"(,"reviewDecision":"REVIEW_REQUIRED","reviewRequests":[],"state":"OPEN","statusCheckRollup":[],)"
              R"("title":"修复 )"
            + number + R"(","updatedAt":"2024-05-01T09:00:00Z","url":"https://github.com/team/project-)"
            + QByteArray::number(repository) + "/pull/" + number + R"("})";
    }
    return list + "]";
}

QByteArray notifications()
{
    QByteArray list = "[";
    // Writes 500 entries. i % kRepositories picks the repository and 1 + i % kPerQuery picks the
    // issue: i = 57 points at project-7, issue 8.
    for (int i = 0; i < kRepositories * kPerQuery / 5; ++i) {
        if (i > 0)
            list += ',';
        const QByteArray id = QByteArray::number(i + 1);
        const QByteArray path = "team/project-" + QByteArray::number(i % kRepositories);
        list += R"({"id":")" + id
            + R"(","unread":true,"reason":"mention","updated_at":"2024-05-01T08:30:00Z",)"
              R"("last_read_at":null,"subject":{"title":"Subject","url":"https://api.github.com/repos/)"
            + path + "/issues/" + QByteArray::number(1 + i % kPerQuery)
            + R"(","latest_comment_url":null,"type":"Issue"},"repository":{"id":1,"full_name":")" + path
            + R"(","html_url":"https://github.com/)" + path
            + R"(","private":false},"url":"https://api.github.com/)"
              R"(notifications/threads/)"
            + id + R"(","subscription_url":"https://api.github.com/notifications/threads/)" + id + R"(/subscription"})";
    }
    return list + "]";
}

// A gh that answers after a pause: issue and request lists from the project's file, the
// notification list from its own.
struct StandInGh
{
    // Holds the data files and the script, and is deleted with this object. main keeps gh alive
    // for the whole run.
    QTemporaryDir folder;

    StandInGh()
    {
        const QString data = folder.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        for (int r = 0; r < kRepositories; ++r) {
            write(data + QStringLiteral("/issue-team_project-%1.json").arg(r), issues(r));
            write(data + QStringLiteral("/pr-team_project-%1.json").arg(r), requests(r));
        }
        write(data + QStringLiteral("/notifications.json"), notifications());
        const QString script = folder.filePath(QStringLiteral("gh"));
        // The script sleeps, then switches on its first argument. For issue or pr it reads the
        // file named by its fourth argument with each slash turned into an underscore, so
        // team/project-3 reads issue-team_project-3.json. For api it prints the notification list.
        // Anything else exits 1.
        write(script,
              "#!/bin/bash\nsleep " + QByteArray::number(kAnswerSeconds) + "\nd='" + data.toUtf8()
                  + "'\ncase \"$1\" in\n  issue|pr) cat \"$d/$1-${4//\\//_}.json\" ;;\n"
                    "  api) cat \"$d/notifications.json\" ;;\n  *) exit 1 ;;\nesac\n");
        // The execute bit is what lets the file run as a program.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // PATH names only the folder that holds the script, and HOME is the same folder.
    CLIExecutableLocator locator() const
    {
        return CLIExecutableLocator({{QStringLiteral("PATH"), folder.path()}, {QStringLiteral("HOME"), folder.path()}});
    }
};

// The result of one load. cancelled is set when the future's result throws CancellationError
// instead of giving a snapshot.
struct Run
{
    double wallMs = 0;
    double longestStallMs = 0;
    qsizetype actions = 0;
    qsizetype warnings = 0;
    bool cancelled = false;
};

// Starts the heartbeat and the clock before calling service.load. It then spins the GUI event loop
// until the future finishes, so the timer keeps firing and the stall measures only what the load
// blocks.
Run load(const TodoInboxService &service, const QList<Repository> &repositories, bool cancelHalfway,
         CountingCliRunner &runner)
{
    BenchGuiTiming::Heartbeat heartbeat;
    Async::CancellationToken cancellation;
    QElapsedTimer clock;
    heartbeat.start();
    clock.start();
    QFuture<TodoInboxSnapshot> loading = service.load(repositories, cancellation);
    if (cancelHalfway) {
        // Halfway by the bound's own waves.
        const double half =
            std::ceil((2.0 * kRepositories + 1) / TodoInboxService::kCLIChildren) * kAnswerSeconds * 500;
        // half is ceil(101 / kCLIChildren) × 0.1 × 500 ms, half the floor. With a bound of 8 that
        // is 13 waves, so 650 ms.
        BenchGuiTiming::spinUntil([&] { return clock.elapsed() >= half; });
        // The clock restarts at the cancel, so wallMs on this path counts only from the cancel to
        // the end.
        clock.restart();
        cancellation.cancel();
    }
    BenchGuiTiming::spinUntil([&] { return loading.isFinished(); });
    Run run;
    // nsecsElapsed keeps the sub-millisecond part that elapsed() would drop.
    run.wallMs = clock.nsecsElapsed() / 1e6;
    run.longestStallMs = heartbeat.stop();
    // result() rethrows the exception the future was finished with, which is how a cancelled load
    // shows up here.
    try {
        const TodoInboxSnapshot snapshot = loading.result();
        run.actions = snapshot.actions.size();
        run.warnings = snapshot.warnings.size();
    } catch (const CancellationError &) {
        run.cancelled = true;
    }
    // Once the future has finished, no gh child may still run. A leftover child means the load
    // ended before its calls did, and the bench exits 1.
    if (runner.running() != 0) {
        std::fprintf(stderr, "children still running after the load ended\n");
        std::exit(1);
    }
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StandInGh gh;
    CountingCliRunner runner;
    // A separate folder for the defaults file and the project folders, so each run starts with
    // empty preferences.
    QTemporaryDir home;
    UserDefaults defaults(home.filePath(QStringLiteral("defaults.ini")));
    // Both providers share the counting runner, so every gh child is counted toward running() and
    // the peak.
    const TodoInboxService service(
        {.registry = HostingProviderRegistry(GitHubCLIProvider(runner, gh.locator()), GitLabCLIProvider(runner)),
         .preferences = HostingPreferenceStore(defaults)});

    QList<Repository> repositories;
    for (int r = 0; r < kRepositories; ++r) {
        const QString path = home.filePath(QStringLiteral("project-%1").arg(r));
        QDir().mkpath(path);
        // The remote url names team/project-r, the same repository the script turns into a file
        // name.
        repositories.append({.path = path,
                             .name = QStringLiteral("project-%1").arg(r),
                             .remotes = {GitRemote(QStringLiteral("origin"),
                                                   QStringLiteral("https://github.com/team/project-%1.git").arg(r))}});
    }

    const int calls = 2 * kRepositories + 1;
    // The floor is the number of waves times one answer. With a bound of 8, ceil(101 / 8) = 13
    // waves × 100 ms = 1,300 ms.
    const double floorMs = std::ceil(double(calls) / TodoInboxService::kCLIChildren) * kAnswerSeconds * 1000;
    std::printf("%d repositories, %d gh calls answering after %.0f ms, at most %d at once\n", kRepositories, calls,
                kAnswerSeconds * 1000, TodoInboxService::kCLIChildren);
    {
        // The baseline: the same heartbeat on an idle GUI thread, so the machine's own stalls show.
        BenchGuiTiming::Heartbeat heartbeat;
        QElapsedTimer clock;
        heartbeat.start();
        clock.start();
        // Three idle seconds with the same 1 ms timer, so the machine's own stalls can be told
        // apart from the load's.
        BenchGuiTiming::spinUntil([&] { return clock.elapsed() >= 3000; });
        std::printf("idle GUI thread for 3 s: longest stall %.1f ms\n", heartbeat.stop());
    }
    for (int round = 1; round <= 3; ++round) {
        // The peak is reset so each round reports its own most children at once.
        runner.resetPeak();
        const Run full = load(service, repositories, false, runner);
        std::printf("load %d: %.0f ms (floor of the bound %.0f ms, ratio %.2f), %lld actions, %lld warnings, peak "
                    "children %d, longest GUI stall %.1f ms\n",
                    round, full.wallMs, floorMs, full.wallMs / floorMs, qlonglong(full.actions),
                    qlonglong(full.warnings), runner.peak(), full.longestStallMs);
    }
    // Runs after the three full rounds against the same service. On this path a snapshot counts as
    // a wrong result.
    const Run cancelled = load(service, repositories, true, runner);
    std::printf("cancelled halfway: ended %.0f ms after the cancel, %s, longest GUI stall %.1f ms\n", cancelled.wallMs,
                cancelled.cancelled ? "no snapshot" : "a snapshot came back (wrong)", cancelled.longestStallMs);
    return 0;
}
