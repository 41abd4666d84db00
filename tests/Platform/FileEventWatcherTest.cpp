/*
 * Tests that FileEventWatcher tracks a tree as it changes. Folders moved into a watched root are
 * watched along with their subfolders, and folders moved out stop producing changed signals. A
 * symbolic link to another tree is not followed, and stop drops every watch. changedWithin waits
 * on a QSignalSpy of the changed signal, and touch appends one byte to a file to cause an event.
 */
#include "Platform/FileEventWatcher.h"

#include "Support/AwaitFuture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool changedWithin(QSignalSpy &spy, int milliseconds)
{
    // True once the spy has recorded at least one changed signal within the given time.
    return waitUntil([&] { return spy.count() > 0; }, milliseconds);
}

void touch(const QString &path)
{
    QFile f(path);
    // ASSERT_TRUE inside a void helper returns only from the helper, so the calling test carries
    // on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append)) << path.toStdString();
    f.write("x");
}

} // namespace

TEST(FileEventWatcherTest, FoldersMovedInAreWatchedAndMovedOutAreDropped)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    QDir().mkpath(outside.path() + QStringLiteral("/incoming/inner"));
    QDir().mkpath(root.path() + QStringLiteral("/leaving/inner"));

    FileEventWatcher watcher;
    QSignalSpy spy(&watcher, &FileEventWatcher::changed);
    ASSERT_TRUE(watcher.watch({root.path()}));
    // Three watches are expected: root, leaving and leaving/inner. The incoming tree is still
    // outside the root.
    EXPECT_EQ(watcher.watchCount(), 3);

    ASSERT_TRUE(QDir().rename(outside.path() + QStringLiteral("/incoming"), root.path() + QStringLiteral("/incoming")));
    ASSERT_TRUE(QDir().rename(root.path() + QStringLiteral("/leaving"), outside.path() + QStringLiteral("/leaving")));
    ASSERT_TRUE(changedWithin(spy, 2000));
    // Gives the watcher time to add the arrived folders and drop the departed ones before the
    // count is read again.
    QTest::qWait(100);
    EXPECT_EQ(watcher.watchCount(), 3); // root, incoming, incoming/inner

    spy.clear();
    touch(root.path() + QStringLiteral("/incoming/inner/f"));
    EXPECT_TRUE(changedWithin(spy, 2000));

    spy.clear();
    touch(outside.path() + QStringLiteral("/leaving/inner/f"));
    // A short window that is expected to stay silent, because leaving/inner is no longer under the
    // root.
    EXPECT_FALSE(changedWithin(spy, 300));

    // Symbolic links are not followed into other trees.
    QFile::link(outside.path(), root.path() + QStringLiteral("/link"));
    QTest::qWait(100);
    spy.clear();
    touch(outside.path() + QStringLiteral("/other"));
    // The root now holds a link to outside, yet a change there must not be reported.
    EXPECT_FALSE(changedWithin(spy, 300));

    watcher.stop();
    EXPECT_FALSE(watcher.isWatching());
    EXPECT_EQ(watcher.watchCount(), 0);
}
