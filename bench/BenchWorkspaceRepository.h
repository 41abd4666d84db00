/*
 * Builds, once, the large git working tree the workspace benchmarks read, and skips the build when
 * the cached copy under /tmp is already complete. The steps run in order: commit 50,000 files, add
 * four small commits, refresh the index, write all references into packed-refs, set up an
 * upstream, then modify and add files without committing. The ready marker is written last, so a
 * build that stops part-way is removed and redone on the next run.
 */
#pragma once

// The large working tree the workspace benchmarks read: 50,000 files in 2,000 folders, 5,000
// of them modified and 1,000 untracked, 1,000 branches, 200 remote branches and 500 tags, built
// once and cached under /tmp.

#include "BenchSupport.h"

#include <QDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace BenchWorkspaceRepository {

using BenchSupport::writeFileOrDie;

inline const QString kRepo = QStringLiteral("/tmp/ravidiv-bench-workspace-v2");
constexpr int kFolders = 2000;
constexpr int kFilesPerFolder = 25;
// Counted by a file's overall index, folder × 25 + file, not within each folder.
constexpr int kModifiedEvery = 10; // 5,000 of 50,000
constexpr int kUntracked = 1000;
constexpr int kBranches = 1000;
constexpr int kTags = 500;

inline QString runOrDie(const QStringList &args)
{
    return BenchSupport::runGitOrDie(kRepo, args);
}

// Eight lines naming the folder, file and line, so each file's content differs.
inline QByteArray fileContent(int folder, int file)
{
    QByteArray out;
    for (int line = 0; line < 8; ++line)
        out += "folder " + QByteArray::number(folder) + " file " + QByteArray::number(file) + " line "
            + QByteArray::number(line) + '\n';
    return out;
}

inline void buildRepository()
{
    // false means the ready marker is already there; otherwise the folder has been emptied and
    // initialised for this build.
    if (!BenchSupport::startRepository(kRepo))
        return;

    for (int d = 0; d < kFolders; ++d) {
        // Folder names are padded to four digits: d = 7 gives dir0007.
        const QString folder = kRepo + QStringLiteral("/dir%1").arg(d, 4, 10, QLatin1Char('0'));
        QDir().mkpath(folder);
        for (int f = 0; f < kFilesPerFolder; ++f)
            writeFileOrDie(folder + QStringLiteral("/file%1.txt").arg(f), fileContent(d, f));
    }
    runOrDie({QStringLiteral("add"), QStringLiteral("-A")});
    runOrDie({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("initial")});
    QStringList commits{runOrDie({QStringLiteral("rev-parse"), QStringLiteral("HEAD")})};
    // Four more commits on dir0000/chain.txt, giving five commit hashes for references to point
    // at.
    for (int i = 0; i < 4; ++i) {
        writeFileOrDie(kRepo + QStringLiteral("/dir0000/chain.txt"), QByteArray::number(i));
        runOrDie({QStringLiteral("add"), QStringLiteral("dir0000/chain.txt")});
        runOrDie(
            {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("chain %1").arg(i)});
        commits << runOrDie({QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
    }

    // Files written in the same second as the index stay "racily clean" and git would read
    // all 50,000 on every status; refresh the index once they are older than it.
    QThread::sleep(2);
    runOrDie({QStringLiteral("update-index"), QStringLiteral("--really-refresh")});

    // References go straight into packed-refs: a thousand update-ref runs would add nothing.
    QByteArray packed = "# pack-refs with: peeled fully-peeled sorted \n";
    QStringList refs;
    // References repeat over the five commits: branch0007 points at commits[7 % 5], the third one.
    for (int b = 0; b < kBranches; ++b)
        refs << commits[b % commits.size()] + QStringLiteral(" refs/heads/branch%1").arg(b, 4, 10, QLatin1Char('0'));
    for (int b = 0; b < 200; ++b)
        refs << commits[b % commits.size()]
                + QStringLiteral(" refs/remotes/origin/branch%1").arg(b, 4, 10, QLatin1Char('0'));
    // origin/main points at the second-to-last commit, so main is one commit ahead of its
    // upstream.
    refs << commits[commits.size() - 2] + QStringLiteral(" refs/remotes/origin/main");
    for (int t = 0; t < kTags; ++t)
        refs << commits[t % commits.size()] + QStringLiteral(" refs/tags/v%1").arg(t, 4, 10, QLatin1Char('0'));
    // Sorted by reference name, the part after the hash, to match the header.
    std::sort(refs.begin(), refs.end(),
              [](const QString &a, const QString &b) { return a.section(u' ', 1) < b.section(u' ', 1); });
    for (const QString &ref : refs)
        packed += ref.toUtf8() + '\n';
    writeFileOrDie(kRepo + QStringLiteral("/.git/packed-refs"), packed);
    // The remote's URL is never contacted. It only serves, with the two settings below, to give
    // main a tracked upstream.
    runOrDie({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
              QStringLiteral("/nonexistent/origin.git")});
    runOrDie({QStringLiteral("config"), QStringLiteral("branch.main.remote"), QStringLiteral("origin")});
    runOrDie({QStringLiteral("config"), QStringLiteral("branch.main.merge"), QStringLiteral("refs/heads/main")});

    int modified = 0;
    for (int d = 0; d < kFolders; ++d) {
        for (int f = 0; f < kFilesPerFolder; ++f) {
            // Overall index divisible by 10: files 0, 10 and 20 in dir0000, then files 5 and 15 in
            // dir0001.
            if ((d * kFilesPerFolder + f) % kModifiedEvery != 0)
                continue;
            const QString path = kRepo + QStringLiteral("/dir%1/file%2.txt").arg(d, 4, 10, QLatin1Char('0')).arg(f);
            writeFileOrDie(path, fileContent(d, f) + "changed\n");
            ++modified;
        }
    }
    for (int u = 0; u < kUntracked; ++u)
        writeFileOrDie(kRepo + QStringLiteral("/dir%1/untracked.txt").arg(u * 2, 4, 10, QLatin1Char('0')), "new\n");
    std::fprintf(stderr, "modified %d, untracked %d\n", modified, kUntracked);
    // Written only after every step above has succeeded.
    BenchSupport::markReady(kRepo);
}

} // namespace BenchWorkspaceRepository
