/*
 * Checks the repository dashboard in three ways: its parsing helpers against literal git output,
 * the service against real temporary repositories, and scheduling through a recording git runner.
 * Repositories built with TestRepo, often pushed to a bare remote by TrackedRepository, go through
 * localStatus or loadEntry, and the cards and summary that come back are compared field by field.
 * Summary precedence and card ordering are checked on hand-built values, with no git involved. For
 * the concurrency tests, RecordingGitRunner takes the place of git. It can hold status commands on
 * semaphores, so a test decides when reads finish, and it records how many commands ran at once.
 */
#include "Services/Dashboard/RepositoryDashboardService.h"

#include "Models/StoredJson.h"
#include "Platform/GitCommandRunner.h"
#include "Services/Dashboard/DashboardServiceFixture.h"
#include "Support/AwaitFuture.h"
#include "Support/TestRepo.h"

#include <QDir>
#include <QMutex>
#include <QSemaphore>

#include <atomic>

#include <gtest/gtest.h>

namespace {

using DashboardLane = RepositoryDashboardLane;
using Tone = RepositoryDashboardTone;
using DashboardKind = RepositoryDashboardItemKind;
using DashboardSource = RepositoryDashboardSource;

// Whole-hour UTC times, so comparisons do not depend on the machine's time zone.
QDateTime utc(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::UTC);
}

// The stored branch defaults to "main", as if the app had saved it. The fixed lastAccessed lets a
// test compare a card's updatedAt exactly, since the conflicts card copies it.
Repository repositoryAt(const QString &path, std::optional<QString> storedBranch = QString("main"))
{
    Repository repository{.path = path, .name = QDir(path).dirName(), .currentBranch = std::move(storedBranch)};
    repository.lastAccessed = utc(2024, 4, 1, 9);
    return repository;
}

// Card ids are the repository's UUID text followed by a suffix such as ":conflicts",
// ":local-changes" or ":sync".
QString idOf(const Repository &repository, const char *suffix)
{
    return StoredJson::uuidText(repository.id) + QString::fromUtf8(suffix);
}

// A repository with four commits on main pushed to a bare remote and tracked.
struct TrackedRepository
{
    // The bare remote is held here so it lives as long as the working repository that points at
    // it.
    std::unique_ptr<TestRepo> remote = TestRepo::bare();
    TestRepo repo;

    // After construction, main holds four commits, is pushed and tracks origin/main.
    // HEAD...@{upstream} then resolves and counts 0 and 0 until diverge is called.
    TrackedRepository()
    {
        for (int index = 1; index <= 4; ++index)
            repo.commitFile("a.txt", QByteArray::number(index), "commit " + QString::number(index));
        repo.addRemote("origin", remote->path()).pushUpstream("origin", "main");
    }
    // `behind` commits dropped locally (the upstream keeps them), then `ahead` new ones.
    void diverge(int ahead, int behind)
    {
        // A hard reset moves main back by `behind` commits, which the upstream still has. Then
        // `ahead` new commits go on top. Example: diverge(2, 3) resets to commit 1 and adds two
        // local commits, giving ahead 2 and behind 3.
        if (behind > 0)
            repo.git({"reset", "-q", "--hard", "HEAD~" + QString::number(behind)});
        for (int index = 0; index < ahead; ++index)
            repo.commitFile("local.txt", QByteArray::number(index), "local " + QString::number(index));
    }
};

} // namespace

TEST(RepositoryDashboardParsingTest, StatusCodes)
{
    struct Case
    {
        const char *entry;
        bool conflict;
    };
    const Case cases[] = {
        {"UU both.txt", true}, {"AU a.txt", true},   {"UA a.txt", true},     {"DU a.txt", true},
        {"UD a.txt", true},    {"AA a.txt", true},   {"DD a.txt", true},     {"AM a.txt", false},
        {"MM a.txt", false},   {"R  a -> b", false}, {" D gone.txt", false}, {"D  gone.txt", false},
        {"?? new.txt", false}, {" M a.txt", false},  {"M  a.txt", false},    {"U", true},
        {"A", false},          {"?? UU.txt", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(RepositoryDashboardParsing::isConflict(QString::fromUtf8(c.entry)), c.conflict);
    }
    // Four lines, one of them empty: the blank line is dropped and three entries remain.
    const QString output = "UU c.txt\n M m.txt\n\n?? n.txt\n";
    EXPECT_EQ(RepositoryDashboardParsing::statusEntries(output).size(), 3);
    // Empty output yields no entries rather than one empty entry.
    EXPECT_TRUE(RepositoryDashboardParsing::statusEntries(QString()).isEmpty());
}

TEST(RepositoryDashboardParsingTest, AheadBehindAndBranch)
{
    struct Case
    {
        const char *output;
        qint64 ahead, behind;
    };
    // Tokens split on any whitespace. Tokens that are not whole numbers are skipped, and the first
    // two numbers found become ahead and behind. "x 4  9 1" gives 4 and 9, "1.5 2 3" gives 2 and
    // 3, and a single number or empty output gives 0 and 0.
    const Case cases[] = {
        {"2\t3\n", 2, 3},   {"0\t0\n", 0, 0},    {"7", 0, 0},       {"", 0, 0},
        {"x 4  9 1", 4, 9}, {"12\t\n 5", 12, 5}, {"1.5 2 3", 2, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(RepositoryDashboardParsing::aheadBehind(QString::fromUtf8(c.output)),
                  std::make_pair(c.ahead, c.behind));
    }
    EXPECT_EQ(RepositoryDashboardParsing::currentBranch(QString("feature/x\n")), QString("feature/x"));
    // Output that is only whitespace means no branch name, as git prints nothing on a detached
    // HEAD.
    EXPECT_EQ(RepositoryDashboardParsing::currentBranch(QString(" \n")), std::nullopt);
}

TEST(RepositoryDashboardServiceTest, ConflictsHideTheChangesCard)
{
    DashboardServiceFixture fixture;
    TestRepo repo;
    // The merge leaves one conflicted file. The later writes add an edit and an untracked file on
    // top of it.
    repo.commitFile("other.txt", "1\n", "other").makeMergeConflict();
    repo.write("other.txt", "changed\n").write("untracked.txt", "new\n");
    const Repository repository = repositoryAt(repo.path());

    const LocalRepositoryDashboardStatus local = fixture.service().localStatus(repository);
    // The change count covers all three status entries, the conflicted one included. Yet only the
    // conflicts card is produced, because conflicts hide the changes card.
    EXPECT_EQ(local.localChangeCount, 3);
    EXPECT_EQ(local.conflictCount, 1);
    EXPECT_EQ(local.branch, QString("main"));
    ASSERT_EQ(local.items.size(), 1);
    const RepositoryDashboardItem &conflicts = local.items.first();
    EXPECT_EQ(conflicts.id, idOf(repository, ":conflicts"));
    EXPECT_EQ(conflicts.repositoryID, repository.id);
    EXPECT_EQ(conflicts.repositoryName, repository.name);
    EXPECT_EQ(conflicts.lane, DashboardLane::localRisk);
    EXPECT_EQ(conflicts.source, DashboardSource::localChanges);
    EXPECT_EQ(conflicts.kind, DashboardKind::conflict);
    EXPECT_EQ(conflicts.title, "存在合并冲突");
    EXPECT_EQ(conflicts.subtitle, "main");
    EXPECT_EQ(conflicts.detail, "1 个冲突文件");
    EXPECT_EQ(conflicts.status, "冲突");
    EXPECT_EQ(conflicts.tone, Tone::danger);
    EXPECT_EQ(conflicts.systemImage, "exclamationmark.triangle.fill");
    // With no timestamp of its own, the conflicts card takes the repository's lastAccessed.
    EXPECT_EQ(conflicts.updatedAt, repository.lastAccessed);

    const RepositoryDashboardEntry entry = fixture.service().loadEntry(repository);
    // The summary status is driven by the conflict count, in the danger tone.
    EXPECT_EQ(entry.summary.status, "冲突 1");
    EXPECT_EQ(entry.summary.tone, Tone::danger);
}

TEST(RepositoryDashboardServiceTest, ChangesOnlyGiveTheUncommittedCard)
{
    DashboardServiceFixture fixture;
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "one");
    // One edited tracked file plus three untracked files make four changed entries.
    repo.write("a.txt", "2\n").write("b.txt", "b\n").write("c.txt", "c\n").write("d.txt", "d\n");
    const Repository repository = repositoryAt(repo.path());
    const RepositoryDashboardEntry entry = fixture.service().loadEntry(repository);
    ASSERT_EQ(entry.items.size(), 1);
    const RepositoryDashboardItem &changes = entry.items.first();
    EXPECT_EQ(changes.id, idOf(repository, ":local-changes"));
    EXPECT_EQ(changes.kind, DashboardKind::localChange);
    EXPECT_EQ(changes.source, DashboardSource::localChanges);
    EXPECT_EQ(changes.title, "工作区有 4 个未提交文件");
    EXPECT_EQ(changes.detail, "本地 · 刚刚");
    EXPECT_EQ(changes.status, "未提交");
    EXPECT_EQ(changes.tone, Tone::warning);
    EXPECT_EQ(changes.systemImage, "externaldrive.badge.exclamationmark");
    EXPECT_EQ(entry.summary.status, "本地更改 4");
    EXPECT_EQ(entry.summary.tone, Tone::warning);
    // With no remote status loaded, the summary has no platform name and the entry carries no
    // warning.
    EXPECT_EQ(entry.summary.platformName, std::nullopt);
    EXPECT_EQ(entry.warningMessage, std::nullopt);
}

TEST(RepositoryDashboardServiceTest, AheadAndBehindGiveTheSyncCard)
{
    struct Case
    {
        int ahead, behind;
        const char *title, *status;
        Tone tone;
        const char *symbol, *summary;
    };
    // Ahead alone gives an accent card with an up arrow, and the summary stays clean. Any behind
    // count turns the card to warning with a down arrow, and the summary reports that count. With
    // both, the title names both numbers but the status shows only the behind count.
    const Case cases[] = {
        {2, 0, "本地有 2 个提交未推送", "领先 2", Tone::accent, "arrow.up.circle", "干净"},
        {0, 3, "当前分支落后 3 个提交", "落后 3", Tone::warning, "arrow.down.circle", "落后 3"},
        {2, 3, "当前分支领先 2，落后 3", "落后 3", Tone::warning, "arrow.down.circle", "落后 3"},
    };
    DashboardServiceFixture fixture;
    // Each case builds a fresh repository so that divergence does not pile up from one case to the
    // next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        TrackedRepository tracked;
        tracked.diverge(c.ahead, c.behind);
        const Repository repository = repositoryAt(tracked.repo.path());
        const RepositoryDashboardEntry entry = fixture.service().loadEntry(repository);
        EXPECT_EQ(entry.summary.ahead, c.ahead);
        EXPECT_EQ(entry.summary.behind, c.behind);
        EXPECT_EQ(entry.summary.status, QString::fromUtf8(c.summary));
        ASSERT_EQ(entry.items.size(), 1);
        const RepositoryDashboardItem &sync = entry.items.first();
        EXPECT_EQ(sync.id, idOf(repository, ":sync"));
        EXPECT_EQ(sync.lane, DashboardLane::sync);
        EXPECT_EQ(sync.source, DashboardSource::allWork);
        EXPECT_EQ(sync.kind, DashboardKind::sync);
        EXPECT_EQ(sync.title, QString::fromUtf8(c.title));
        // The sync card's detail is the literal text "upstream" in every case.
        EXPECT_EQ(sync.detail, "upstream");
        EXPECT_EQ(sync.status, QString::fromUtf8(c.status));
        EXPECT_EQ(sync.tone, c.tone);
        EXPECT_EQ(sync.systemImage, QString::fromUtf8(c.symbol));
    }

    // A repository level with its upstream yields no cards and a clean summary in the success
    // tone.
    TrackedRepository inStep;
    const RepositoryDashboardEntry clean = fixture.service().loadEntry(repositoryAt(inStep.repo.path()));
    EXPECT_TRUE(clean.items.isEmpty());
    EXPECT_EQ(clean.summary.status, "干净");
    EXPECT_EQ(clean.summary.tone, Tone::success);
}

TEST(RepositoryDashboardServiceTest, WithoutUpstreamOrBranchTheCardsFallBack)
{
    DashboardServiceFixture fixture;
    TestRepo repo;
    repo.commitFile("a.txt", "1\n", "one").commitFile("a.txt", "2\n", "two");
    // No upstream: no sync card, whatever the history.
    EXPECT_TRUE(fixture.service().localStatus(repositoryAt(repo.path())).items.isEmpty());

    // Detaching makes git report no current branch. The single edit then yields exactly one card,
    // the changes card.
    repo.git({"checkout", "-q", "--detach", "HEAD~1"});
    repo.write("a.txt", "changed\n");
    struct Case
    {
        const char *name;
        std::optional<QString> stored;
        const char *subtitle, *summaryBranch;
    };
    // When git names no branch, both the card subtitle and the summary use the stored branch. With
    // nothing stored, both fall back to "HEAD".
    const Case cases[] = {
        {"stored branch", QString("stale"), "stale", "stale"},
        {"nothing stored", std::nullopt, "HEAD", "HEAD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Repository repository = repositoryAt(repo.path(), c.stored);
        const RepositoryDashboardEntry entry = fixture.service().loadEntry(repository);
        ASSERT_EQ(entry.items.size(), 1);
        EXPECT_EQ(entry.items.first().subtitle, QString::fromUtf8(c.subtitle));
        EXPECT_EQ(entry.summary.branch, QString::fromUtf8(c.summaryBranch));
    }

    // The summary prefers the stored branch, the cards what git reports.
    repo.git({"checkout", "-q", "-b", "feature"});
    // On feature with "main" stored, the two sources disagree: the summary keeps the stored name
    // and the card shows git's.
    const RepositoryDashboardEntry entry = fixture.service().loadEntry(repositoryAt(repo.path(), QString("main")));
    EXPECT_EQ(entry.summary.branch, "main");
    EXPECT_EQ(entry.items.first().subtitle, "feature");
}

TEST(RepositoryDashboardServiceTest, AFolderGitCannotReadIsNeverClean)
{
    DashboardServiceFixture fixture;
    QTemporaryDir notARepository;
    const QString gone = notARepository.filePath("gone");
    // Covers both a path that does not exist and an existing folder that is not a repository.
    for (const QString &path : {gone, notARepository.path()}) {
        SCOPED_TRACE(path.toStdString());
        // loadEntry does not throw for these folders. It reports the unreadable status in a
        // neutral tone, with zero changes and no cards, so such a folder is never shown as clean.
        const RepositoryDashboardEntry entry = fixture.service().loadEntry(repositoryAt(path));
        EXPECT_EQ(entry.summary.status, "无法读取本地状态");
        EXPECT_EQ(entry.summary.tone, Tone::neutral);
        EXPECT_EQ(entry.summary.localChangeCount, 0);
        EXPECT_TRUE(entry.items.isEmpty());
    }
}

TEST(RepositoryDashboardServiceTest, SummaryStatusPrecedence)
{
    struct Case
    {
        const char *name;
        bool read;
        qint64 changes, conflicts, ahead, behind;
        const char *status;
        Tone tone;
    };
    // Precedence, first match wins: unreadable, then conflicts, then local changes, then behind,
    // then clean. Ahead alone never changes the status. Remote fields are the same in every case
    // and must pass through untouched.
    const Case cases[] = {
        {"unreadable", false, 0, 0, 0, 2, "无法读取本地状态", Tone::neutral},
        {"conflicts first", true, 4, 1, 0, 2, "冲突 1", Tone::danger},
        {"changes", true, 4, 0, 5, 2, "本地更改 4", Tone::warning},
        {"behind", true, 0, 0, 5, 2, "落后 2", Tone::warning},
        {"ahead only is clean", true, 0, 0, 3, 0, "干净", Tone::success},
        {"clean", true, 0, 0, 0, 0, "干净", Tone::success},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LocalRepositoryDashboardStatus local;
        local.statusRead = c.read;
        local.localChangeCount = c.changes;
        local.conflictCount = c.conflicts;
        local.ahead = c.ahead;
        local.behind = c.behind;
        RemoteRepositoryDashboardStatus remote;
        remote.workItemCount = 5;
        remote.warningMessage = QString("warning");
        // The static entry builder assembles the result from given parts without running git, so
        // each precedence case can be set up exactly.
        const RepositoryDashboardEntry entry = RepositoryDashboardService::entry(repositoryAt("/r"), local, remote);
        EXPECT_EQ(entry.summary.status, QString::fromUtf8(c.status));
        EXPECT_EQ(entry.summary.tone, c.tone);
        EXPECT_EQ(entry.summary.workItemCount, 5);
        EXPECT_EQ(entry.warningMessage, QString("warning"));
    }
}

TEST(RepositoryDashboardServiceTest, SortOrderByRankThenNewestFirst)
{
    auto card = [](const char *id, DashboardLane lane, Tone tone, std::optional<QDateTime> at) {
        // Only the id, lane, tone and time matter for sorting. The other fields stay at their
        // defaults.
        return RepositoryDashboardItem{.id = id, .lane = lane, .tone = tone, .updatedAt = at};
    };
    const QDateTime ten = utc(2024, 5, 1, 10);
    // The sync, changes and pending-today cards are dated a year later than the rest, so their
    // late places come from rank, not from age.
    const QList<RepositoryDashboardItem> items = {
        card("sync", DashboardLane::sync, Tone::warning, ten.addYears(1)),
        card("changes", DashboardLane::localRisk, Tone::warning, ten.addYears(1)),
        card("pending-today", DashboardLane::pending, Tone::accent, ten.addYears(1)),
        card("review-undated", DashboardLane::review, Tone::accent, std::nullopt),
        card("review-10", DashboardLane::review, Tone::accent, ten),
        card("review-11", DashboardLane::review, Tone::danger, ten.addSecs(3600)),
        card("conflicts", DashboardLane::localRisk, Tone::danger, std::nullopt),
        card("pending-a", DashboardLane::pending, Tone::neutral, ten),
        card("pending-b", DashboardLane::pending, Tone::accent, ten),
    };
    QStringList order;
    for (const RepositoryDashboardItem &item : sortDashboardItems(items))
        order << item.id;
    // The expected order shows that rank depends on tone as well as lane: the danger conflicts
    // card comes first, while the warning changes card of the same lane falls near the end. Within
    // a rank, newer comes first and undated comes last. pending-a and pending-b have the same time
    // and stay in input order.
    EXPECT_EQ(order,
              QStringList({"conflicts", "review-11", "review-10", "review-undated", "pending-today", "pending-a",
                           "pending-b", "changes", "sync"}));
    // Sorting an empty list returns an empty list.
    EXPECT_TRUE(sortDashboardItems({}).isEmpty());
}

TEST(RepositoryDashboardServiceTest, SyncDescriptions)
{
    // The both-directions wording applies only when both counts are non-zero. Otherwise the
    // ahead-only or behind-only sentence is used.
    EXPECT_EQ(syncDescription(2, 3), "当前分支领先 2，落后 3");
    EXPECT_EQ(syncDescription(2, 0), "本地有 2 个提交未推送");
    EXPECT_EQ(syncDescription(0, 3), "当前分支落后 3 个提交");
}

namespace {

// Answers every git command at once as if it had run, after an optional hold, and records
// what it was asked and how many ran at the same time.
class RecordingGitRunner : public GitCommandRunner
{
public:
    // Records each command under the mutex, counts it as running, and answers by its first
    // argument. status reports one modified file, rev-list reports ahead 1 and behind 0, and
    // anything else reports branch main. A status for stalledPath blocks until released and then
    // reports a time-out that is not accepted. Other statuses may block on `held` first.
    GitCommandResult run(const GitCommand &command) override
    {
        {
            QMutexLocker lock(&mutex);
            commands.append(command);
        }
        // The counter goes up before any hold, so held commands count as running while they wait.
        const int now = ++running;
        int seen = peak.load();
        // compare_exchange_weak reloads `seen` on failure. The loop raises peak to `now`, or stops
        // once another thread has stored a value at least as large.
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
        GitCommandResult result;
        result.outcome = Process::Outcome::exited;
        result.exitCode = 0;
        result.accepted = true;
        if (command.arguments.first() == "status") {
            if (command.repositoryPath == stalledPath) {
                // A status that hangs until git's time-out would have stopped it.
                stalled.acquire();
                result.outcome = Process::Outcome::timedOut;
                result.accepted = false;
            } else {
                if (holdEachStatus)
                    held.acquire();
                result.standardOutput = " M a.txt\n";
            }
        } else if (command.arguments.first() == "rev-list") {
            result.standardOutput = "1\t0\n";
        } else {
            result.standardOutput = "main\n";
        }
        // The counter drops only after the hold, so `running` counts commands still in progress.
        --running;
        return result;
    }

    // Copies the matches under the lock, because worker threads may still be appending.
    QList<GitCommand> commandsFor(const QString &path)
    {
        QMutexLocker lock(&mutex);
        QList<GitCommand> found;
        for (const GitCommand &command : commands)
            if (command.repositoryPath == path)
                found.append(command);
        return found;
    }

    QMutex mutex;
    QList<GitCommand> commands;
    std::atomic_int running{0};
    std::atomic_int peak{0};
    QString stalledPath;
    // Starts with no permits, so the stalled status waits until the test releases one.
    QSemaphore stalled;
    // Plain bool: it is set before the service starts any command.
    bool holdEachStatus = false;
    QSemaphore held;
};

} // namespace

TEST(RepositoryDashboardServiceTest, TheReadsAreReadOnlyCommandsWithATimeOutInTheRepository)
{
    DashboardServiceFixture fixture;
    RecordingGitRunner runner;
    const Repository repository = repositoryAt("/work/a repo 仓库");
    // The service is given the recording runner, so no real git runs and the path need not exist.
    const LocalRepositoryDashboardStatus local = fixture.service(&runner).localStatus(repository);
    // The ahead count comes from the runner's "1\t0" reply to rev-list.
    EXPECT_EQ(local.ahead, 1);
    ASSERT_EQ(runner.commands.size(), 3);
    // The three reads are expected in this order: status, ahead/behind against the upstream, then
    // the current branch.
    const QList<QStringList> arguments = {{"status", "--porcelain=v1"},
                                          {"rev-list", "--left-right", "--count", "HEAD...@{upstream}"},
                                          {"branch", "--show-current"}};
    for (int index = 0; index < 3; ++index) {
        const GitCommand &command = runner.commands.at(index);
        EXPECT_EQ(command.arguments, arguments.at(index));
        // Each command runs in the repository path as given, spaces and CJK characters included.
        // Each uses the read-only profile, a 10-second time-out, and accepts only exit code 0.
        EXPECT_EQ(command.repositoryPath, repository.path);
        EXPECT_EQ(command.profile, GitCommand::Profile::readOnly);
        EXPECT_EQ(command.timeoutSeconds, 10);
        EXPECT_EQ(command.acceptedExitCodes, QSet<int>({0}));
    }
    const QHash<QString, QString> environment = GitCommand::profileEnvironment(GitCommand::Profile::readOnly);
    // Git never prompts on a terminal, and GIT_OPTIONAL_LOCKS=0 keeps status from taking optional
    // locks.
    EXPECT_EQ(environment.value("GIT_TERMINAL_PROMPT"), "0");
    EXPECT_EQ(environment.value("GIT_OPTIONAL_LOCKS"), "0");

    // The refresh's cancellation reaches every child.
    Async::CancellationToken cancellation;
    awaitResult(
        fixture.service(&runner).localStatusAsync(repository, RepositoryDashboardService::Refresh(cancellation)));
    // The cancel comes after the load has finished, yet the recorded command's token sees it. So
    // the commands hold the refresh's own cancellation, not a snapshot of it.
    cancellation.cancel();
    EXPECT_TRUE(runner.commands.last().cancellation.isCancelled());
}

TEST(RepositoryDashboardServiceTest, AStalledRepositoryDelaysOnlyItselfAndItsLaterReadsStillRun)
{
    DashboardServiceFixture fixture;
    RecordingGitRunner runner;
    runner.stalledPath = "/work/r2";
    // At most two git commands run at once, across six repositories. r2's status stalls.
    RepositoryDashboardService service = fixture.service(&runner, 2);
    const RepositoryDashboardService::Refresh refresh;
    QList<QFuture<RepositoryDashboardEntry>> entries;
    for (int index = 0; index < 6; ++index)
        entries.append(service.loadEntryAsync(repositoryAt("/work/r" + QString::number(index)), refresh));
    for (int index = 0; index < 6; ++index) {
        if (index == 2)
            continue;
        // Every repository except r2 finishes with one change, so r2 holds up only itself.
        const RepositoryDashboardEntry entry = awaitResult(entries.at(index));
        EXPECT_EQ(entry.summary.status, "本地更改 1");
    }
    EXPECT_FALSE(entries.at(2).isFinished());
    // The stalled status may reach its child only after the others ended (a busy pool): wait for
    // it, then see that nothing after it ran.
    ASSERT_TRUE(waitUntil([&] { return !runner.commandsFor("/work/r2").isEmpty(); }));
    // Only r2's status has run: a repository's reads go in sequence, so its later reads wait
    // behind the stalled one.
    EXPECT_EQ(runner.commandsFor("/work/r2").size(), 1);

    runner.stalled.release();
    // The timed-out status makes the summary unreadable. The later reads still ran, so ahead 1 and
    // branch main are reported and r2 shows three commands.
    const RepositoryDashboardEntry stalled = awaitResult(entries.at(2));
    EXPECT_EQ(stalled.summary.status, "无法读取本地状态");
    EXPECT_EQ(stalled.summary.ahead, 1);
    EXPECT_EQ(stalled.summary.branch, "main");
    EXPECT_EQ(runner.commandsFor("/work/r2").size(), 3);
}

TEST(RepositoryDashboardServiceTest, GitChildrenStayWithinTheBound)
{
    DashboardServiceFixture fixture;
    RecordingGitRunner runner;
    runner.holdEachStatus = true;
    RepositoryDashboardService service = fixture.service(&runner, 4);
    const RepositoryDashboardService::Refresh refresh;
    QList<QFuture<RepositoryDashboardEntry>> entries;
    for (int index = 0; index < 30; ++index)
        entries.append(service.loadEntryAsync(repositoryAt("/work/r" + QString::number(index)), refresh));
    // With every status held, the runner fills to the bound of four. Exactly four commands
    // recorded means no fifth one started.
    ASSERT_TRUE(waitUntil([&] { return runner.running.load() == 4; }));
    EXPECT_EQ(runner.commands.size(), 4);
    // One permit per repository lets each held status go through.
    runner.held.release(30);
    for (const QFuture<RepositoryDashboardEntry> &entry : entries)
        awaitResult(entry);
    EXPECT_EQ(runner.peak.load(), 4);
    // Thirty repositories times three reads each makes 90 commands, and the peak never passed
    // four.
    EXPECT_EQ(runner.commands.size(), 90);
}

TEST(RepositoryDashboardServiceTest, RepositoriesWaitingForAPlaceStartInListOrder)
{
    DashboardServiceFixture fixture;
    RecordingGitRunner runner;
    // With one place, the test checks the order in which queued repositories get it.
    RepositoryDashboardService service = fixture.service(&runner, 1);
    const RepositoryDashboardService::Refresh refresh;
    QList<QFuture<RepositoryDashboardEntry>> entries;
    QStringList expected;
    for (int index = 0; index < 10; ++index) {
        expected << "/work/r" + QString::number(index);
        entries.append(service.loadEntryAsync(repositoryAt(expected.last()), refresh));
    }
    for (const QFuture<RepositoryDashboardEntry> &entry : entries)
        awaitResult(entry);
    QStringList started;
    for (const GitCommand &command : runner.commands) {
        if (command.arguments.first() == "status")
            started << command.repositoryPath;
    }
    // Status commands start in submission order, and no two commands ever overlapped.
    EXPECT_EQ(started, expected);
    EXPECT_EQ(runner.peak.load(), 1);
}
