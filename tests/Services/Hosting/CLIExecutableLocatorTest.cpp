/*
 * Tests how the locator builds its search list from PATH and HOME and then probes candidates in
 * that order. Each locator gets an environment map from env, and sometimes a predicate that
 * decides whether a path is executable. The real check is exercised against files made in a
 * temporary folder. searchPaths gives the order, locate walks it and returns the first hit, and
 * the default constructor reads the process environment.
 */
#include "Services/Hosting/CLIExecutableLocator.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A null path leaves PATH out of the map, while an empty string sets PATH to empty; the "no PATH"
// and "empty PATH" cases rely on this difference. HOME defaults to /home/u, which is what ~
// expands to in the expected lists.
QHash<QString, QString> env(const QString &path, const QString &home = QStringLiteral("/home/u"))
{
    QHash<QString, QString> e{{QStringLiteral("HOME"), home}};
    if (!path.isNull())
        e.insert(QStringLiteral("PATH"), path);
    return e;
}

void writeExecutable(const QString &path, QFile::Permissions permissions)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    ASSERT_TRUE(f.setPermissions(permissions));
}

// Only the owner execute bit separates kExecutable from kPlain.
const QFile::Permissions kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
const QFile::Permissions kPlain = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

TEST(CLIExecutableLocatorTest, SearchPathOrder)
{
    // These four directories follow the PATH entries, and each is dropped when PATH already listed
    // it earlier.
    const QString fixedTail[] = {QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/usr/local/bin"),
                                 QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
    struct Case
    {
        const char *name;
        QString path;
        QStringList expected;
    };
    // First case traced: /usr/bin, /opt/homebrew/bin, the empty entry dropped, ~/bin as
    // /home/u/bin; the tail then adds only /usr/local/bin and /bin, since the other two are
    // already present. In the fourth case the trailing and doubled slashes are cleaned, "." and
    // "bin" are dropped as relative, and /usr/bin leaves the tail. In the last case a ~ inside a
    // path stays literal and ~other is dropped like a relative entry.
    const Case cases[] = {
        {"repeated, empty and ~/bin entries",
         QStringLiteral("/usr/bin:/opt/homebrew/bin::~/bin"),
         {QStringLiteral("/usr/bin"), QStringLiteral("/opt/homebrew/bin"), QStringLiteral("/home/u/bin"),
          QStringLiteral("/usr/local/bin"), QStringLiteral("/bin")}},
        {"no PATH", QString(), {fixedTail[0], fixedTail[1], fixedTail[2], fixedTail[3]}},
        {"empty PATH", QStringLiteral(""), {fixedTail[0], fixedTail[1], fixedTail[2], fixedTail[3]}},
        {"bare tilde, trailing slash and relative entries",
         QStringLiteral("~:/usr/bin/:.:bin:/x//y/"),
         {QStringLiteral("/home/u"), QStringLiteral("/usr/bin"), QStringLiteral("/x/y"), fixedTail[0], fixedTail[1],
          fixedTail[3]}},
        {"tilde only at the start",
         QStringLiteral("/a/~/b:~other/bin"),
         {QStringLiteral("/a/~/b"), fixedTail[0], fixedTail[1], fixedTail[2], fixedTail[3]}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CLIExecutableLocator(env(c.path)).searchPaths(), c.expected);
    }
}

TEST(CLIExecutableLocatorTest, LocateTakesTheFirstExecutableInOrder)
{
    QStringList asked;
    QSet<QString> executables{QStringLiteral("/home/u/bin/glab"), QStringLiteral("/usr/bin/glab"),
                              QStringLiteral("/bin/gh")};
    // The injected predicate replaces the file-system check and logs each probe, so the test sees
    // exactly which candidates were tried.
    const CLIExecutableLocator locator(env(QStringLiteral("/usr/local/bin:~/bin")), [&](const QString &path) {
        asked << path;
        return executables.contains(path);
    });
    EXPECT_EQ(locator.locate(QStringLiteral("glab")), QStringLiteral("/home/u/bin/glab"));
    // The search order is /usr/local/bin, /home/u/bin, then the fixed tail; the search stops at
    // the first hit, so /usr/bin/glab is never probed.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("/usr/local/bin/glab"), QStringLiteral("/home/u/bin/glab")}));
    // gh exists only in /bin, the last directory, so every earlier candidate misses first.
    EXPECT_EQ(locator.locate(QStringLiteral("gh")), QStringLiteral("/bin/gh"));
    EXPECT_EQ(locator.locate(QStringLiteral("tea")), std::nullopt);
    EXPECT_EQ(locator.locate(QString()), std::nullopt);
}

TEST(CLIExecutableLocatorTest, SkipsFilesThatAreNotExecutable)
{
    QTemporaryDir dir;
    QDir root(dir.path());
    for (const char *sub : {"plain", "folder", "link", "good"})
        root.mkpath(QString::fromLatin1(sub));
    // Each of the first three directories holds a gh that must be passed over: a file without the
    // execute bit, a directory, and a symlink whose target does not exist.
    writeExecutable(root.filePath(QStringLiteral("plain/gh")), kPlain);
    root.mkpath(QStringLiteral("folder/gh"));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("nowhere")), root.filePath(QStringLiteral("link/gh"))));
    writeExecutable(root.filePath(QStringLiteral("good/gh")), kExecutable);

    QStringList path;
    for (const char *sub : {"plain", "folder", "link", "good"})
        path << root.filePath(QString::fromLatin1(sub));
    const CLIExecutableLocator locator(env(path.join(QLatin1Char(':'))));
    EXPECT_EQ(locator.locate(QStringLiteral("gh")), root.filePath(QStringLiteral("good/gh")));

    // A symlink to an executable file counts; the path found is the link's own.
    root.mkpath(QStringLiteral("first"));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("good/gh")), root.filePath(QStringLiteral("first/gh"))));
    const CLIExecutableLocator withLink(
        env(root.filePath(QStringLiteral("first")) + QLatin1Char(':') + path.join(QLatin1Char(':'))));
    EXPECT_EQ(withLink.locate(QStringLiteral("gh")), root.filePath(QStringLiteral("first/gh")));
}

TEST(CLIExecutableLocatorTest, DefaultsToTheApplicationEnvironment)
{
    // Only the first absolute entry of the process PATH is compared, after cleanPath; if PATH has
    // no absolute entry, only the non-empty check applies.
    const QStringList appPath = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QStringList paths = CLIExecutableLocator().searchPaths();
    ASSERT_FALSE(paths.isEmpty());
    for (const QString &entry : appPath) {
        if (QDir::isAbsolutePath(entry)) {
            EXPECT_EQ(paths.first(), QDir::cleanPath(entry));
            break;
        }
    }
    EXPECT_EQ(CLIExecutableLocator::applicationEnvironment().value(QStringLiteral("PATH")),
              qEnvironmentVariable("PATH"));
}
