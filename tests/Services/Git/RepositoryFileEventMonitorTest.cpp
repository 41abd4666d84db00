#include "Services/Git/RepositoryFileEventMonitor.h"

#include "Support/AwaitFuture.h"
#include "Support/ManualDebounceTimer.h"
#include "Support/TestRepo.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

void writeWatchedFile(const QString &path, const QByteArray &content = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append)) << path.toStdString();
    f.write(content);
}

// A started monitor whose watches are in place; its quiet period ends when the test says.
struct Watching
{
    explicit Watching(const QString &path, int limit = -1)
        : timer(new ManualDebounceTimer)
        , monitor(
              0.25,
              [this](bool gitState) {
                  ++handlerCalls;
                  handlerGitState = gitState;
              },
              nullptr, std::unique_ptr<DebounceTimer>(timer))
        , calls(&monitor, &RepositoryFileEventMonitor::changed)
    {
        QSignalSpy started(&monitor, &RepositoryFileEventMonitor::watchingStarted);
        monitor.setWatchLimit(limit);
        monitor.start(path);
        EXPECT_TRUE(waitUntil([&] { return started.count() == 1; }));
    }
    // Waits until a change was seen since the last forget(), ends the quiet period, and
    // says whether that made exactly one call.
    bool deliver()
    {
        if (!waitUntil([&] { return timer->restarts > 0; }, 5000))
            return false;
        // One git command can reach the watcher in several batches (the index first, HEAD
        // later on a busy machine): the quiet period ends only once they have all come.
        for (int seen = -1, rounds = 0; seen != timer->restarts && rounds < 25; ++rounds) {
            seen = timer->restarts;
            QTest::qWait(200);
        }
        timer->fireNow();
        return calls.count() == 1;
    }
    // Drops what was seen so far (a quiet period still open included).
    void forget()
    {
        timer->stop();
        timer->restarts = 0;
        calls.clear();
        handlerCalls = 0;
    }

    // Whether the one call of deliver() said the repository's own state changed.
    bool deliveredGitState() const { return calls.count() == 1 && calls.at(0).at(0).toBool(); }

    ManualDebounceTimer *timer; // owned by the monitor
    int handlerCalls = 0;
    bool handlerGitState = false;
    RepositoryFileEventMonitor monitor;
    QSignalSpy calls;
};

} // namespace

TEST(RepositoryFileEventMonitorTest, WatchedPathsOfARepository)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    EXPECT_EQ(RepositoryFileEventMonitor::watchedPaths(repo.path() + QStringLiteral("/sub/..")),
              QStringList{repo.path()});

    QTemporaryDir parent;
    const QString worktree = QDir(parent.path()).canonicalPath() + QStringLiteral("/wt");
    repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
              QStringLiteral("side"), worktree});
    EXPECT_EQ(RepositoryFileEventMonitor::watchedPaths(worktree),
              (QStringList{worktree, repo.path() + QStringLiteral("/.git/worktrees/wt")}));

    const struct
    {
        const char *name;
        QByteArray text;
        QStringList extra;
    } cases[] = {
        {"relative, dots resolved",
         "gitdir: ../real/./git\n",
         {QDir(parent.path()).canonicalPath() + QStringLiteral("/real/git")}},
        {"capital prefix", "GitDir: /somewhere/else", {QStringLiteral("/somewhere/else")}},
        {"empty value", "gitdir:  \n", {}},
        {"other text", "hello", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QDir(parent.path()).canonicalPath() + QStringLiteral("/case");
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/.git"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text);
        f.close();
        EXPECT_EQ(RepositoryFileEventMonitor::watchedPaths(folder), QStringList{folder} + c.extra);
    }
}

TEST(RepositoryFileEventMonitorTest, BurstGivesOneCallAfterItsQuietPeriod)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    Watching w(repo.path());
    EXPECT_EQ(w.monitor.debounceInterval(), 0.25);
    EXPECT_EQ(w.timer->interval, 250);
    for (int i = 0; i < 10; ++i)
        writeWatchedFile(repo.filePath(QStringLiteral("a")));
    // Every batch of events restarts the quiet period; only its end delivers.
    ASSERT_TRUE(waitUntil([&] { return w.timer->pending; }));
    EXPECT_EQ(w.calls.count(), 0);
    w.timer->fireNow();
    EXPECT_EQ(w.calls.count(), 1);
    EXPECT_EQ(w.handlerCalls, 1);
    EXPECT_FALSE(w.timer->pending);
}

TEST(RepositoryFileEventMonitorTest, RealQuietPeriodDeliversOnce)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    int calls = 0;
    RepositoryFileEventMonitor monitor(0.05, [&](bool) { ++calls; });
    QSignalSpy started(&monitor, &RepositoryFileEventMonitor::watchingStarted);
    monitor.start(repo.path());
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }));
    writeWatchedFile(repo.filePath(QStringLiteral("a")));
    EXPECT_TRUE(waitUntil([&] { return calls >= 1; }, 5000));
}

TEST(RepositoryFileEventMonitorTest, NewFoldersAreWatched)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    Watching w(repo.path());
    const int before = w.monitor.watchCount();
    // Made in one go: the inner folders exist before the outer one's watch does.
    ASSERT_TRUE(QDir().mkpath(repo.filePath(QStringLiteral("new/deep/er"))));
    ASSERT_TRUE(w.deliver());
    for (const QString &file : {QStringLiteral("new/f"), QStringLiteral("new/deep/er/f")}) {
        SCOPED_TRACE(file.toStdString());
        w.forget();
        writeWatchedFile(repo.filePath(file));
        EXPECT_TRUE(w.deliver());
    }
    EXPECT_GT(before, 1);
}

TEST(RepositoryFileEventMonitorTest, CommitFromOutsideIsSeen)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    repo.write(QStringLiteral("a"), "2\n");
    Watching w(repo.path());
    repo.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"), QStringLiteral("two")});
    EXPECT_TRUE(w.deliver());
}

TEST(RepositoryFileEventMonitorTest, GitDirectoryOfADotGitFileIsWatched)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    QTemporaryDir parent;
    const QString worktree = QDir(parent.path()).canonicalPath() + QStringLiteral("/wt");
    repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"),
              QStringLiteral("side"), worktree});
    Watching w(worktree);
    // Only the linked worktree's own git directory changes, outside the watched tree.
    writeWatchedFile(repo.filePath(QStringLiteral(".git/worktrees/wt/probe")));
    EXPECT_TRUE(w.deliver());
}

TEST(RepositoryFileEventMonitorTest, EveryFolderButTheObjectStoreIsWatched)
{
    TestRepo repo;
    repo.write(QStringLiteral("src/lib/x.c"), "x").write(QStringLiteral("doc/y"), "y").commitAll(QStringLiteral("one"));
    int expected = 1;
    QDirIterator it(repo.path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString folder = it.next();
        if (!folder.startsWith(repo.filePath(QStringLiteral(".git/objects"))))
            ++expected;
    }
    Watching w(repo.path());
    EXPECT_EQ(w.monitor.watchCount(), expected);
    EXPECT_FALSE(w.monitor.isWatchLimitReached());
}

TEST(RepositoryFileEventMonitorTest, WatchLimitKeepsWhatFits)
{
    TestRepo repo;
    for (int i = 0; i < 20; ++i)
        QDir().mkpath(repo.filePath(QStringLiteral("d%1/e").arg(i)));
    Watching w(repo.path(), 5);
    EXPECT_EQ(w.monitor.watchCount(), 5);
    EXPECT_TRUE(w.monitor.isWatchLimitReached());
    // The shallowest folders come first: the top still reports.
    writeWatchedFile(repo.filePath(QStringLiteral("top.txt")));
    EXPECT_TRUE(w.deliver());
}

TEST(RepositoryFileEventMonitorTest, StartingAgainDropsThePendingCall)
{
    TestRepo first;
    TestRepo second;
    Watching w(first.path());
    writeWatchedFile(first.filePath(QStringLiteral("f")));
    ASSERT_TRUE(waitUntil([&] { return w.timer->pending; }));
    QSignalSpy started(&w.monitor, &RepositoryFileEventMonitor::watchingStarted);
    w.monitor.start(second.path());
    // The first repository's quiet period is over without a call.
    EXPECT_FALSE(w.timer->pending);
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }));
    EXPECT_EQ(w.calls.count(), 0);
    w.forget();
    writeWatchedFile(second.filePath(QStringLiteral("g")));
    EXPECT_TRUE(w.deliver());
}

TEST(RepositoryFileEventMonitorTest, MissingFolderGivesNoCalls)
{
    QTemporaryDir dir;
    Watching w(dir.path() + QStringLiteral("/missing"));
    // Nothing is watched, so nothing can restart the quiet period.
    EXPECT_EQ(w.monitor.watchCount(), 0);
    QDir().mkpath(dir.path() + QStringLiteral("/missing"));
    writeWatchedFile(dir.path() + QStringLiteral("/missing/f"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.timer->restarts, 0);
    EXPECT_EQ(w.calls.count(), 0);
}

TEST(RepositoryFileEventMonitorTest, GitStatePaths)
{
    const struct
    {
        const char *path;
        bool expected;
    } cases[] = {
        {"HEAD", true},
        {"packed-refs", true},
        {"config", true},
        {"refs", true},
        {"refs/heads/feature/x", true},
        {"refs/tags/v1", true},
        {"refs/stash", true},
        {"logs/refs/stash", true},
        {"modules/sub/HEAD", true},
        {"worktrees/wt/HEAD", true},
        {"index", false},
        {"index.lock", false},
        {"HEAD.lock", false},
        {"ORIG_HEAD", false},
        {"FETCH_HEAD", false},
        {"config.lock", false},
        {"logs/HEAD", false},
        {"refsx", false},
        {"objects/ab/cdef", false},
        {"MERGE_HEAD", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RepositoryFileEventMonitor::isGitStatePath(QString::fromLatin1(c.path)), c.expected) << c.path;
}

// What git does outside the program, and whether the call says the repository's own state
// changed (a full read needed) or only its working tree.
TEST(RepositoryFileEventMonitorTest, CallsSayWhetherTheRepositoryStateChanged)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    Watching w(repo.path());
    const struct
    {
        const char *name;
        std::function<void()> act;
        bool gitState;
    } cases[] = {
        {"file edited", [&] { repo.write(QStringLiteral("a"), "2\n"); }, false},
        {"file staged", [&] { repo.add(QStringLiteral("a")); }, false},
        {"branch made",
         [&] {
             repo.git({QStringLiteral("branch"), QStringLiteral("outside")});
         },
         true},
        {"tag made",
         [&] {
             repo.git({QStringLiteral("tag"), QStringLiteral("v9")});
         },
         true},
        {"branch switched",
         [&] {
             repo.git({QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("outside")});
         },
         true},
        {"config changed",
         [&] {
             repo.git({QStringLiteral("config"), QStringLiteral("user.note"), QStringLiteral("x")});
         },
         true},
        {".gitmodules written", [&] { repo.write(QStringLiteral(".gitmodules"), "\n"); }, true},
        {"refs packed",
         [&] {
             repo.git({QStringLiteral("pack-refs"), QStringLiteral("--all")});
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w.forget();
        c.act();
        ASSERT_TRUE(w.deliver());
        EXPECT_EQ(w.deliveredGitState(), c.gitState);
        EXPECT_EQ(w.handlerGitState, c.gitState);
    }
}

// A read that starts once afterChangesSoFar has answered has seen every change made before
// the call: by then that change has restarted the quiet period, and forgetting the burst
// drops its call, unless the read covers the working tree alone and the burst touched more.
TEST(RepositoryFileEventMonitorTest, ARefreshAfterTheChangesSoFarForgetsTheBurstItCovers)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    Watching w(repo.path());
    const struct
    {
        const char *name;
        std::function<void()> act;
        bool workingTreeOnly;
        bool stillCalls;
    } cases[] = {
        {"file staged, full read", [&] { repo.add(QStringLiteral("a")); }, false, false},
        {"file edited, working-tree read", [&] { repo.write(QStringLiteral("a"), "3\n"); }, true, false},
        {"branch made, full read",
         [&] {
             repo.git({QStringLiteral("branch"), QStringLiteral("b1")});
         },
         false, false},
        {"branch made, working-tree read",
         [&] {
             repo.git({QStringLiteral("branch"), QStringLiteral("b2")});
         },
         true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        w.forget();
        c.act();
        // No wait between the change and the call: the answer comes after its report.
        bool answered = false;
        bool pendingThen = false;
        w.monitor.afterChangesSoFar([&] {
            answered = true;
            pendingThen = w.timer->pending;
        });
        ASSERT_TRUE(waitUntil([&] { return answered; }));
        EXPECT_TRUE(pendingThen);
        w.monitor.forgetPending(c.workingTreeOnly);
        EXPECT_EQ(w.timer->pending, c.stillCalls);
        w.timer->fireNow();
        EXPECT_EQ(w.calls.count(), c.stillCalls ? 1 : 0);
        if (c.stillCalls)
            EXPECT_TRUE(w.deliveredGitState());
    }
}
