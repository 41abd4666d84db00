// File names on Linux are bytes. Names that are not UTF-8 (here Latin-1) must keep their
// bytes from git's listing to the next git command, so each file can be staged, unstaged,
// diffed and resolved, and two of them never become one.
#include "Services/Git/GitWorkspaceService.h"

#include "Platform/LosslessText.h"
#include "WorkspaceOperationsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace WorkspaceOperationsTest;

namespace {

// Two names that differ only in one byte that is not UTF-8; a lossy decode would give them the
// same text, as the displayed form checked below shows.
const QByteArray eAcute("caf\xe9.txt");
const QByteArray eGrave("caf\xe8.txt");

// The path is built from the raw bytes through std::string, with no Qt text conversion.
std::filesystem::path nativePath(const TestRepo &repo, const QByteArray &relative)
{
    return std::filesystem::path(repo.path().toStdString()) / std::filesystem::path(relative.toStdString());
}

void writeRaw(const TestRepo &repo, const QByteArray &relative, const QByteArray &content)
{
    std::ofstream out(nativePath(repo, relative), std::ios::binary | std::ios::trunc);
    out.write(content.constData(), content.size());
}

// A file that cannot be opened reads as "<missing>", so a comparison fails with a visible value.
QByteArray readRaw(const TestRepo &repo, const QByteArray &relative)
{
    std::ifstream in(nativePath(repo, relative), std::ios::binary);
    return in ? QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}))
              : QByteArray("<missing>");
}

// Qt cannot name these files, so the temporary folder is emptied by the standard library.
struct RawNamedRepo : TestRepo
{
    ~RawNamedRepo() { std::filesystem::remove_all(path().toStdString()); }
};

// With core.quotePath=true git prints non-ASCII bytes as quoted octal escapes, so the status stays
// ASCII and shows exactly which bytes each name has.
QByteArray statusBytes(const TestRepo &repo)
{
    QString out;
    repo.gitStatus({QStringLiteral("-c"), QStringLiteral("core.quotePath=true"), QStringLiteral("status"),
                    QStringLiteral("--porcelain=v1")},
                   &out);
    return out.toUtf8();
}

// Matches a change by the bytes its path encodes back to; returns nullptr when no change has that
// name.
const WorkingTreeChange *changeNamed(const QList<WorkingTreeChange> &changes, const QByteArray &name)
{
    for (const WorkingTreeChange &change : changes) {
        if (LosslessText::encode(change.path) == name)
            return &change;
    }
    return nullptr;
}

} // namespace

TEST(LatinFileNamesTest, EachFileIsListedOnceAndStagedUnstagedAndDiffedByItsOwnName)
{
    RawNamedRepo repo;
    repo.commitFile(QStringLiteral("seed.txt"), "seed\n", QStringLiteral("seed"));
    writeRaw(repo, eAcute, "acute line\n");
    writeRaw(repo, eGrave, "grave line\n");

    auto changes = GitWorkspaceService::loadWorkingTreeChanges(repo.path());
    ASSERT_EQ(changes.unstaged.size(), 2);
    // Two distinct ids show that the two files were not merged into one entry.
    EXPECT_NE(changes.unstaged[0].id(), changes.unstaged[1].id());
    const WorkingTreeChange *acute = changeNamed(changes.unstaged, eAcute);
    const WorkingTreeChange *grave = changeNamed(changes.unstaged, eGrave);
    ASSERT_TRUE(acute && grave);
    // The displayed text replaces the undecodable byte, while path keeps enough to restore the
    // bytes.
    EXPECT_EQ(LosslessText::displayed(acute->path), QStringLiteral("caf\uFFFD.txt"));
    const QString acutePath = acute->path;
    const QString gravePath = grave->path;

    // Untracked: the diff shows that file's own line.
    FileDiff diff = GitWorkspaceService::fileDiff(*acute, repo.path());
    ASSERT_FALSE(diff.lines.isEmpty());
    EXPECT_TRUE(std::any_of(diff.lines.begin(), diff.lines.end(),
                            [](const DiffLine &l) { return l.content == QStringLiteral("acute line"); }));

    // Staging one name must leave the other untracked.
    GitWorkspaceService::stage(acutePath, repo.path());
    EXPECT_EQ(statusBytes(repo), QByteArray("A  \"caf\\351.txt\"\n?? \"caf\\350.txt\"\n"));
    GitWorkspaceService::stage(gravePath, repo.path());
    changes = GitWorkspaceService::loadWorkingTreeChanges(repo.path());
    ASSERT_EQ(changes.staged.size(), 2);
    const WorkingTreeChange *stagedGrave = changeNamed(changes.staged, eGrave);
    ASSERT_TRUE(stagedGrave);
    EXPECT_EQ(stagedGrave->additions, 1) << "its own line count";
    diff = GitWorkspaceService::fileDiff(*stagedGrave, repo.path());
    EXPECT_TRUE(std::any_of(diff.lines.begin(), diff.lines.end(),
                            [](const DiffLine &l) { return l.content == QStringLiteral("grave line"); }));

    // Unstaging the grave name through the path from the staged list restores the earlier status
    // exactly.
    GitWorkspaceService::unstage(stagedGrave->path, repo.path());
    EXPECT_EQ(statusBytes(repo), QByteArray("A  \"caf\\351.txt\"\n?? \"caf\\350.txt\"\n"));

    // All at once, as "stage all" and "unstage all" do.
    GitWorkspaceService::stagePaths({acutePath, gravePath}, repo.path());
    EXPECT_EQ(statusBytes(repo), QByteArray("A  \"caf\\350.txt\"\nA  \"caf\\351.txt\"\n"));
    GitWorkspaceService::unstagePaths({acutePath, gravePath}, repo.path());
    EXPECT_EQ(statusBytes(repo), QByteArray("?? \"caf\\350.txt\"\n?? \"caf\\351.txt\"\n"));
    // The acute file is staged again so the commit below makes it tracked.
    GitWorkspaceService::stage(acutePath, repo.path());

    // Tracked and modified: the unstaged diff of that name.
    GitWorkspaceService::commit(QStringLiteral("acute"), repo.path());
    writeRaw(repo, eAcute, "acute changed\n");
    changes = GitWorkspaceService::loadWorkingTreeChanges(repo.path());
    const WorkingTreeChange *modified = changeNamed(changes.unstaged, eAcute);
    ASSERT_TRUE(modified);
    EXPECT_EQ(modified->status, FileStatus::modified);
    // The unstaged diff of the tracked file must show its new line, found through its own name.
    diff = GitWorkspaceService::fileDiff(*modified, repo.path());
    EXPECT_TRUE(std::any_of(diff.lines.begin(), diff.lines.end(),
                            [](const DiffLine &l) { return l.content == QStringLiteral("acute changed"); }));
}

TEST(LatinFileNamesTest, ConflictsOnSuchNamesAreReadAndResolved)
{
    // Each pass resolves the conflict one way: by taking the incoming side, or by writing a text.
    for (const bool takeSide : {false, true}) {
        SCOPED_TRACE(takeSide ? "take a side" : "write a text");
        RawNamedRepo repo;
        repo.commitFile(QStringLiteral("seed.txt"), "seed\n", QStringLiteral("seed"));
        writeRaw(repo, eAcute, "base\n");
        repo.commitAll(QStringLiteral("base")).checkoutNew(QStringLiteral("theirs"));
        writeRaw(repo, eAcute, "theirs\n");
        repo.commitAll(QStringLiteral("theirs")).checkout(QStringLiteral("main"));
        writeRaw(repo, eAcute, "ours\n");
        // Both branches changed the same line of the same file, so the merge stops with a conflict
        // on it.
        repo.commitAll(QStringLiteral("ours")).merge(QStringLiteral("theirs"));

        const auto operation = GitWorkspaceService::loadOperationStatus(repo.path());
        ASSERT_TRUE(operation.has_value());
        ASSERT_EQ(operation->conflictPaths.size(), 1);
        const QString path = operation->conflictPaths.first();
        // The reported conflict path must encode back to the file's exact bytes.
        EXPECT_EQ(LosslessText::encode(path), eAcute);

        const GitConflictContent content = GitWorkspaceService::conflictContent(path, repo.path());
        EXPECT_EQ(content.current, QStringLiteral("ours\n"));
        EXPECT_EQ(content.incoming, QStringLiteral("theirs\n"));
        EXPECT_TRUE(content.result.contains(QStringLiteral("<<<<<<<")));

        if (takeSide) {
            GitWorkspaceService::acceptConflictSide(path, GitWorkspaceService::ConflictSide::incoming, repo.path());
            EXPECT_EQ(readRaw(repo, eAcute), QByteArray("theirs\n"));
        } else {
            GitWorkspaceService::resolveConflict(path, QStringLiteral("both\n"), repo.path());
            EXPECT_EQ(readRaw(repo, eAcute), QByteArray("both\n"));
        }
        // No unmerged paths may remain after either way of resolving.
        EXPECT_TRUE(repo.git({QStringLiteral("diff"), QStringLiteral("--name-only"), QStringLiteral("--diff-filter=U")})
                        .isEmpty());
        // Resolution must write only under the raw-byte name; a file under the name checked here
        // would mean the path was re-encoded before writing.
        EXPECT_FALSE(std::filesystem::exists(nativePath(repo, "caf\xef\xbf\xbd.txt")))
            << "no stand-in file was written";
    }
}
