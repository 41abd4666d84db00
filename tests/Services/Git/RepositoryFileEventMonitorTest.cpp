#include "Services/Git/RepositoryFileEventMonitor.h"

#include "Support/TestRepo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the event loop until the condition holds or the time is up.
bool waitUntil(const std::function<bool()> &condition, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

void writeFile(const QString &path, const QByteArray &content = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append)) << path.toStdString();
    f.write(content);
}

// A started monitor whose watches are in place.
struct Watching {
    explicit Watching(const QString &path, int limit = -1)
        : monitor(0.25, [this] { ++handlerCalls; })
        , calls(&monitor, &RepositoryFileEventMonitor::changed)
    {
        QSignalSpy started(&monitor, &RepositoryFileEventMonitor::watchingStarted);
        monitor.setWatchLimit(limit);
        monitor.start(path);
        EXPECT_TRUE(waitUntil([&] { return started.count() == 1; }));
    }
    // Waits for one call after a change, then for quiet, and forgets the calls.
    void settle()
    {
        waitUntil([&] { return calls.count() > 0; }, 2000);
        QTest::qWait(400);
        calls.clear();
        handlerCalls = 0;
    }

    int handlerCalls = 0;
    RepositoryFileEventMonitor monitor;
    QSignalSpy calls;
};

} // namespace

TEST(RepositoryFileEventMonitorTest, WatchedPathsOfARepository)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    EXPECT_EQ(RepositoryFileEventMonitor::watchedPaths(repo.path() + QStringLiteral("/sub/..")), QStringList{repo.path()});

    QTemporaryDir parent;
    const QString worktree = QDir(parent.path()).canonicalPath() + QStringLiteral("/wt");
    repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("side"), worktree});
    EXPECT_EQ(RepositoryFileEventMonitor::watchedPaths(worktree),
              (QStringList{worktree, repo.path() + QStringLiteral("/.git/worktrees/wt")}));

    const struct {
        const char *name;
        QByteArray text;
        QStringList extra;
    } cases[] = {
        {"relative, dots resolved", "gitdir: ../real/./git\n", {QDir(parent.path()).canonicalPath() + QStringLiteral("/real/git")}},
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

TEST(RepositoryFileEventMonitorTest, BurstGivesOneCallAfterItEnds)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    Watching w(repo.path());
    EXPECT_EQ(w.monitor.debounceInterval(), 0.25);
    for (int i = 0; i < 10; ++i) {
        writeFile(repo.filePath(QStringLiteral("a")));
        QTest::qWait(20);
    }
    // Still within the burst's quiet period.
    EXPECT_EQ(w.calls.count(), 0);
    ASSERT_TRUE(waitUntil([&] { return w.calls.count() == 1; }));
    QTest::qWait(600);
    EXPECT_EQ(w.calls.count(), 1);
    EXPECT_EQ(w.handlerCalls, 1);
}

TEST(RepositoryFileEventMonitorTest, NewFoldersAreWatched)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    Watching w(repo.path());
    const int before = w.monitor.watchCount();
    // Made in one go: the inner folders exist before the outer one's watch does.
    ASSERT_TRUE(QDir().mkpath(repo.filePath(QStringLiteral("new/deep/er"))));
    w.settle();
    for (const QString &file : {QStringLiteral("new/f"), QStringLiteral("new/deep/er/f")}) {
        SCOPED_TRACE(file.toStdString());
        writeFile(repo.filePath(file));
        EXPECT_TRUE(waitUntil([&] { return w.calls.count() == 1; }));
        w.settle();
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
    EXPECT_TRUE(waitUntil([&] { return w.calls.count() == 1; }));
}

TEST(RepositoryFileEventMonitorTest, GitDirectoryOfADotGitFileIsWatched)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a"), "1\n", QStringLiteral("one"));
    QTemporaryDir parent;
    const QString worktree = QDir(parent.path()).canonicalPath() + QStringLiteral("/wt");
    repo.git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("side"), worktree});
    Watching w(worktree);
    // Only the linked worktree's own git directory changes, outside the watched tree.
    writeFile(repo.filePath(QStringLiteral(".git/worktrees/wt/probe")));
    EXPECT_TRUE(waitUntil([&] { return w.calls.count() == 1; }));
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
    writeFile(repo.filePath(QStringLiteral("top.txt")));
    EXPECT_TRUE(waitUntil([&] { return w.calls.count() == 1; }));
}

TEST(RepositoryFileEventMonitorTest, StartingAgainDropsThePendingCall)
{
    TestRepo first;
    TestRepo second;
    Watching w(first.path());
    writeFile(first.filePath(QStringLiteral("f")));
    QTest::qWait(50);
    QSignalSpy started(&w.monitor, &RepositoryFileEventMonitor::watchingStarted);
    w.monitor.start(second.path());
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }));
    writeFile(first.filePath(QStringLiteral("f")));
    QTest::qWait(700);
    EXPECT_EQ(w.calls.count(), 0);
    writeFile(second.filePath(QStringLiteral("g")));
    EXPECT_TRUE(waitUntil([&] { return w.calls.count() == 1; }));
}

TEST(RepositoryFileEventMonitorTest, MissingFolderGivesNoCalls)
{
    QTemporaryDir dir;
    Watching w(dir.path() + QStringLiteral("/missing"));
    EXPECT_EQ(w.monitor.watchCount(), 0);
    QDir().mkpath(dir.path() + QStringLiteral("/missing"));
    QTest::qWait(400);
    EXPECT_EQ(w.calls.count(), 0);
}
