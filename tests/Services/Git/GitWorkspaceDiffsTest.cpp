/*
 * Checks GitWorkspaceService's diff readers against temporary repositories built with TestRepo.
 * Each test puts files into a known state, asks for a FileDiff of a working-tree change or a stash
 * entry, and compares only the content lines. contentLines drops hunk headers and notices, so
 * those rows cannot upset the expectations. The cases cover staged, unstaged and untracked files,
 * the synchronous and async entry points, stash diffs that reach untracked files and renames,
 * pattern-like file names, and the size limits past which no lines are read.
 */
#include "Services/Git/GitWorkspaceService.h"

#include "Support/WorkingTreeChanges.h"

#include "WorkspaceOperationsTestSupport.h"

#include <gtest/gtest.h>

using namespace WorkspaceOperationsTest;

namespace {

// "+text" / "-text" / " text" for the content lines, hunk headers and notices left out.
QStringList contentLines(const FileDiff &diff)
{
    // Builds the list by walking diff.lines once and prefixing each kept line with its marker, so
    // an expectation reads like a unified diff body.
    QStringList out;
    for (const DiffLine &line : diff.lines) {
        switch (line.type) {
        case DiffLineType::added: out << QStringLiteral("+") + line.content; break;
        case DiffLineType::removed: out << QStringLiteral("-") + line.content; break;
        case DiffLineType::unchanged: out << QStringLiteral(" ") + line.content; break;
        // Context rows are dropped, so a test that looks for a header such as a rename notice has
        // to scan diff.lines itself, as the rename test does.
        case DiffLineType::context: break;
        }
    }
    return out;
}

} // namespace

TEST(GitWorkspaceDiffsTest, DiffOfEachKindOfChange)
{
    TestRepo repo;
    // After these three steps a.txt reads "one" in HEAD, "two" in the index and "three" on disk.
    // The staged diff is therefore one→two and the unstaged diff two→three, while "new file.txt"
    // is never added and stays untracked.
    repo.commitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("one"));
    repo.write(QStringLiteral("a.txt"), "two\n").add(QStringLiteral("a.txt"));
    repo.write(QStringLiteral("a.txt"), "three\n").write(QStringLiteral("new file.txt"), "fresh\n");

    struct Row
    {
        const char *name;
        WorkingTreeChange change;
        QStringList expected;
    };
    const Row rows[] = {
        {"staged",
         makeChange(QStringLiteral("a.txt"), FileStatus::modified, WorkingTreeArea::staged),
         {QStringLiteral("-one"), QStringLiteral("+two")}},
        {"unstaged",
         makeChange(QStringLiteral("a.txt"), FileStatus::modified, WorkingTreeArea::unstaged),
         {QStringLiteral("-two"), QStringLiteral("+three")}},
        // git exits with 1 for a file compared with /dev/null; that is the normal result.
        {"untracked",
         makeChange(QStringLiteral("new file.txt"), FileStatus::untracked, WorkingTreeArea::unstaged),
         {QStringLiteral("+fresh")}},
    };
    // All three rows run against the same repository state, so their order does not matter.
    for (const Row &row : rows) {
        // SCOPED_TRACE adds the row name to every failure inside the loop.
        SCOPED_TRACE(row.name);
        const FileDiff diff = GitWorkspaceService::fileDiff(row.change, repo.path());
        EXPECT_EQ(diff.path, row.change.path);
        EXPECT_EQ(diff.status, row.change.status);
        EXPECT_EQ(contentLines(diff), row.expected);
    }

    // rows[2] is the untracked row, and result() waits for the async diff, which must give the
    // same lines as the synchronous call.
    auto future = GitWorkspaceService::fileDiffAsync(rows[2].change, repo.path());
    EXPECT_EQ(contentLines(future.result()), rows[2].expected);
}

TEST(GitWorkspaceDiffsTest, StashFileDiffIncludingUntrackedFilesThroughTheThirdParent)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("one"));
    // a.txt gets a tracked change and loose.txt is new, and includeUntracked stores both in
    // stash@{0}.
    repo.write(QStringLiteral("a.txt"), "two\n").write(QStringLiteral("loose.txt"), "loose\n");
    GitWorkspaceService::stashPush(QString(), GitStashContentScope::includeUntracked, false, repo.path());

    const QList<GitStashFile> files = GitWorkspaceService::stashChangedFiles(QStringLiteral("stash@{0}"), repo.path());
    QStringList listed;
    // Each entry becomes "status path additions/deletions", with -1 standing for a count that is
    // absent.
    for (const GitStashFile &file : files)
        listed << rawValue(file.status) + QLatin1Char(' ') + file.path + QLatin1Char(' ')
                + QString::number(file.additions.value_or(-1)) + QLatin1Char('/')
                + QString::number(file.deletions.value_or(-1));
    // a.txt replaced one line, giving 1/1, and loose.txt is listed as added with one line and no
    // deletions.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("modified a.txt 1/1"), QStringLiteral("added loose.txt 1/0")}));

    // Only the path is set and status keeps its default, unlike the untracked entry below, which
    // is marked added as the listing reports it.
    GitStashFile tracked;
    tracked.path = QStringLiteral("a.txt");
    EXPECT_EQ(contentLines(GitWorkspaceService::stashFileDiff(QStringLiteral("stash@{0}"), tracked, repo.path())),
              (QStringList{QStringLiteral("-one"), QStringLiteral("+two")}));

    GitStashFile untracked;
    untracked.path = QStringLiteral("loose.txt");
    untracked.status = FileStatus::added;
    const FileDiff loose = GitWorkspaceService::stashFileDiff(QStringLiteral("stash@{0}"), untracked, repo.path());
    EXPECT_EQ(contentLines(loose), QStringList{QStringLiteral("+loose")});
    // The diff is expected to keep the added status it was asked with.
    EXPECT_EQ(loose.status, FileStatus::added);

    // Without an untracked part an empty diff stays empty.
    repo.git({QStringLiteral("stash"), QStringLiteral("drop"), QStringLiteral("-q")});
    // loose.txt is removed and a.txt is changed again, so the next stash, pushed trackedOnly, has
    // no untracked part at all.
    repo.remove(QStringLiteral("loose.txt"));
    repo.write(QStringLiteral("a.txt"), "three\n");
    GitWorkspaceService::stashPush(QString(), GitStashContentScope::trackedOnly, false, repo.path());
    // Asking for loose.txt in that stash must return an empty diff and must not throw.
    EXPECT_TRUE(
        GitWorkspaceService::stashFileDiff(QStringLiteral("stash@{0}"), untracked, repo.path()).lines.isEmpty());
}

TEST(GitWorkspaceDiffsTest, StashFileDiffOfARenamePassesBothPaths)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("old.txt"), "same content\nline\n", QStringLiteral("one"));
    // git mv stages the rename, so the stash records old.txt gone and new.txt present with the
    // same content.
    repo.git({QStringLiteral("mv"), QStringLiteral("old.txt"), QStringLiteral("new.txt")});
    GitWorkspaceService::stashPush(QString(), GitStashContentScope::trackedOnly, false, repo.path());

    GitStashFile renamed;
    renamed.path = QStringLiteral("new.txt");
    renamed.oldPath = QStringLiteral("old.txt");
    renamed.status = FileStatus::renamed;
    const FileDiff diff = GitWorkspaceService::stashFileDiff(QStringLiteral("stash@{0}"), renamed, repo.path());
    // Both sides are named, so git sees the rename instead of a bare addition.
    bool mentionsRename = false;
    // The whole of diff.lines is scanned because the rename header is not a content line and
    // contentLines would drop it.
    for (const DiffLine &line : diff.lines)
        mentionsRename = mentionsRename || line.content.startsWith(QStringLiteral("rename from old.txt"));
    EXPECT_TRUE(mentionsRename);

    // missingRepository gives a path with no repository behind it, so the refusal is expected from
    // checking the reference alone. The expected message ends with the rejected reference.
    EXPECT_EQ(refusal([&] {
                  GitWorkspaceService::stashFileDiff(QStringLiteral("--output=/tmp/x"), renamed, missingRepository());
              }),
              QStringLiteral("贮藏引用不能以“-”开头：--output=/tmp/x"));
}

// A file named like a pattern shows its own diff, not the diffs of every file it matches.
TEST(GitWorkspaceDiffsTest, GlobLikeNamesShowOnlyTheirOwnDiff)
{
    TestRepo repo;
    // As a pathspec, "*.txt" would match both files. Both are committed and then changed, so each
    // one has a diff of its own.
    repo.write(QStringLiteral("*.txt"), "star\n")
        .write(QStringLiteral("a.txt"), "a\n")
        .commitAll(QStringLiteral("base"));
    repo.write(QStringLiteral("*.txt"), "star 2\n").write(QStringLiteral("a.txt"), "a 2\n");

    // Only the star file's own lines are expected, which holds only if the name reaches git as a
    // literal path and not as a pattern.
    const FileDiff unstaged = GitWorkspaceService::fileDiff(
        makeChange(QStringLiteral("*.txt"), FileStatus::modified, WorkingTreeArea::unstaged), repo.path());
    EXPECT_EQ(contentLines(unstaged), (QStringList{QStringLiteral("-star"), QStringLiteral("+star 2")}));

    // add -A stages both files, and the staged diff must still show "*.txt" alone.
    repo.git({QStringLiteral("add"), QStringLiteral("-A")});
    const FileDiff staged = GitWorkspaceService::fileDiff(
        makeChange(QStringLiteral("*.txt"), FileStatus::modified, WorkingTreeArea::staged), repo.path());
    EXPECT_EQ(contentLines(staged), (QStringList{QStringLiteral("-star"), QStringLiteral("+star 2")}));

    // The plain stash push takes both staged changes into stash@{0}, and the stash diff must again
    // be limited to the one file.
    repo.git({QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("-q")});
    GitStashFile file;
    file.path = QStringLiteral("*.txt");
    file.status = FileStatus::modified;
    const FileDiff stashed = GitWorkspaceService::stashFileDiff(QStringLiteral("stash@{0}"), file, repo.path());
    EXPECT_EQ(contentLines(stashed), (QStringList{QStringLiteral("-star"), QStringLiteral("+star 2")}));
}

// A diff past the byte or line limit is not read on: it comes back without lines and with
// the file's size, for the screen to say so. Just under the limits it is the whole diff.
TEST(GitWorkspaceDiffsTest, LargeDiffsStopAtTheLimit)
{
    // bigLines repeats a 27-byte line bytes/27+10 times, so it always passes the byte limit. For a
    // limit of 1000 that gives 47 lines and 1269 bytes.
    const qint64 bytes = GitWorkspaceService::diffByteLimit;
    const QByteArray bigLines =
        QByteArray("a line of a generated file\n").repeated(bytes / 27 + 10); // past the byte limit
    const QByteArray manyLines =
        QByteArray("x\n").repeated(GitWorkspaceService::diffLineLimit + 10); // past the line limit
    // fewLines stays 100 lines under the line limit, and its size in bytes is small beside the
    // byte limit.
    const QByteArray fewLines = QByteArray("x\n").repeated(GitWorkspaceService::diffLineLimit - 100);

    TestRepo repo;
    // tracked.log is committed with one line and then overwritten with manyLines, giving an
    // unstaged modification past the line limit. staged.log is added, so it is new in the index.
    repo.commitFile(QStringLiteral("tracked.log"), "start\n", QStringLiteral("start"));
    repo.write(QStringLiteral("big-untracked.log"), bigLines);
    repo.write(QStringLiteral("staged.log"), bigLines).add(QStringLiteral("staged.log"));
    repo.write(QStringLiteral("tracked.log"), manyLines);
    repo.write(QStringLiteral("small.log"), fewLines);

    struct Row
    {
        const char *name;
        WorkingTreeChange change;
        // Holds the expected omittedFileSize, which is the byte size of the file written, or
        // nullopt when the whole diff should come back.
        std::optional<qint64> omitted;
    };
    const Row rows[] = {
        {"untracked past the bytes", makeChange(QStringLiteral("big-untracked.log"), FileStatus::untracked),
         bigLines.size()},
        {"staged past the bytes", makeChange(QStringLiteral("staged.log"), FileStatus::added, WorkingTreeArea::staged),
         bigLines.size()},
        {"modified past the lines", makeChange(QStringLiteral("tracked.log")), manyLines.size()},
        {"untracked under both", makeChange(QStringLiteral("small.log"), FileStatus::untracked), std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const FileDiff diff = GitWorkspaceService::fileDiff(row.change, repo.path());
        EXPECT_EQ(diff.path, row.change.path);
        EXPECT_EQ(diff.omittedFileSize, row.omitted);
        // With a size reported there must be no lines at all. Otherwise every one of the
        // diffLineLimit-100 added lines must be present.
        if (row.omitted)
            EXPECT_TRUE(diff.lines.isEmpty());
        else
            EXPECT_EQ(contentLines(diff).size(), GitWorkspaceService::diffLineLimit - 100);
    }
}
