/*
 * Tests how conflict hunks are traced to authors through git blame. The pure parser gets hand-made
 * blame lines, and blameArguments is checked for its argument list. A real repository with two
 * diverging branches then checks blame over a line range and attributeHunk, which blames the ours
 * range at one revision and the theirs range at another and reports an author for each side. A
 * side with no lines or an unknown revision gives no author without failing the call, while blame
 * on an option-like revision throws GitError.
 */
#include "Services/Git/ConflictAttributionService.h"

#include "Services/Git/GitError.h"
#include "Support/TestRepo.h"

#include <gtest/gtest.h>

namespace {

// Stages everything and commits with the given author, so each side of the conflict has a distinct
// last author.
void commitAs(TestRepo &repo, const QString &author, const QString &file, const QByteArray &content,
              const QString &message)
{
    repo.write(file, content);
    repo.git({QStringLiteral("add"), QStringLiteral("-A")});
    repo.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--author=") + author,
              QStringLiteral("-m"), message});
}

} // namespace

TEST(ConflictAttributionServiceTest, ParsesBlameLines)
{
    const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    // These hand-made blame lines use -l full hashes. They cover a name padded with blanks, a name
    // followed by <email>, a boundary line marked ^, an impossible month, and a line not shaped
    // like blame.
    const QString output = hash + QStringLiteral(" (Alice Liu    2023-11-14 22:13:20 +0800 1) first\n") + hash
        + QStringLiteral(" (Bob   <bob@example.com> 2023-11-14 22:13:20 -0130 2) \n") + QStringLiteral("^") + hash
        + QStringLiteral(" (Boundary 2023-11-14 22:13:20 +0000 3) skipped\n") + hash
        + QStringLiteral(" (Carol 2023-13-45 22:13:20 +0000 4) bad date\r\n") + QStringLiteral("not a blame line\n");
    const QList<BlameLine> lines = ConflictAttributionService::parseBlame(output);
    // The boundary line and the non-blame line are skipped, while the bad date keeps its line with
    // no date.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].lineNumber, 1);
    EXPECT_EQ(lines[0].commitHash, hash);
    EXPECT_EQ(lines[0].authorName, QStringLiteral("Alice Liu"));
    EXPECT_EQ(lines[0].authorEmail, QString());
    EXPECT_EQ(lines[0].commitMessage, QString());
    ASSERT_TRUE(lines[0].commitDate.has_value());
    // At +0800, local 22:13:20 is 14:13:20 UTC.
    EXPECT_EQ(lines[0].commitDate->toUTC(), QDateTime(QDate(2023, 11, 14), QTime(14, 13, 20), Qt::UTC));
    EXPECT_EQ(lines[1].authorName, QStringLiteral("Bob"));
    EXPECT_EQ(lines[1].authorEmail, QStringLiteral("bob@example.com"));
    // At -0130, an hour and a half is added: 22:13:20 becomes 23:43:20 UTC.
    EXPECT_EQ(lines[1].commitDate->toUTC(), QDateTime(QDate(2023, 11, 14), QTime(23, 43, 20), Qt::UTC));
    EXPECT_EQ(lines[2].authorName, QStringLiteral("Carol"));
    EXPECT_FALSE(lines[2].commitDate.has_value());

    EXPECT_TRUE(ConflictAttributionService::parseBlame(QString()).isEmpty());
    EXPECT_EQ(ConflictAttributionService::blameArguments(QStringLiteral("f"), QStringLiteral("HEAD"), std::nullopt),
              (QStringList{QStringLiteral("blame"), QStringLiteral("-l"), QStringLiteral("HEAD"), QStringLiteral("--"),
                           QStringLiteral("f")}));
    // A range goes in as -L start,end before the revision, and -- keeps the path from being read
    // as a revision.
    EXPECT_EQ(
        ConflictAttributionService::blameArguments(QStringLiteral("f"), QStringLiteral("HEAD"), std::make_pair(12, 20)),
        (QStringList{QStringLiteral("blame"), QStringLiteral("-l"), QStringLiteral("-L"), QStringLiteral("12,20"),
                     QStringLiteral("HEAD"), QStringLiteral("--"), QStringLiteral("f")}));
}

TEST(ConflictAttributionServiceTest, AttributesEachSideToItsLastAuthor)
{
    TestRepo repo;
    // Lines of the root commit are boundary lines, which blame marks and the parser skips.
    repo.commitFile(QStringLiteral("root.txt"), "r\n", QStringLiteral("root"));
    commitAs(repo, QStringLiteral("Alice <alice@example.com>"), QStringLiteral("f.txt"), "1\n2\n3\n",
             QStringLiteral("base"));
    repo.checkoutNew(QStringLiteral("theirs"));
    commitAs(repo, QStringLiteral("Bob <bob@example.com>"), QStringLiteral("f.txt"), "1\n2\nbob\n",
             QStringLiteral("bob"));
    repo.checkout(QStringLiteral("main"));
    commitAs(repo, QStringLiteral("Carol <carol@example.com>"), QStringLiteral("f.txt"), "carol\n2\n3\n",
             QStringLiteral("carol"));

    ConflictAttributionService service;
    const auto lines =
        service.blame(QStringLiteral("f.txt"), QStringLiteral("main"), std::make_pair(1, 2), repo.path());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].authorName, QStringLiteral("Carol"));
    EXPECT_EQ(lines[0].commitHash, repo.head());
    EXPECT_EQ(lines[1].authorName, QStringLiteral("Alice"));
    EXPECT_EQ(lines[1].lineNumber, 2);

    ConflictHunk hunk;
    hunk.filePath = QStringLiteral("f.txt");
    hunk.oursStart = 1;
    hunk.oursEnd = 1;
    hunk.theirsStart = 2;
    hunk.theirsEnd = 3;
    const auto [ours, theirs] =
        service.attributeHunk(hunk, QStringLiteral("main"), QStringLiteral("theirs"), repo.path());
    ASSERT_TRUE(ours && theirs);
    EXPECT_EQ(ours->name, QStringLiteral("Carol"));
    EXPECT_EQ(ours->displayName, QStringLiteral("Carol"));
    EXPECT_EQ(ours->confidence, 100);
    EXPECT_EQ(theirs->name, QStringLiteral("Bob"));

    // A side without lines, or one git cannot blame, has no author; the call still succeeds.
    hunk.oursEnd = 0;
    const auto [noOurs, stillTheirs] =
        service.attributeHunk(hunk, QStringLiteral("main"), QStringLiteral("theirs"), repo.path());
    EXPECT_FALSE(noOurs.has_value());
    ASSERT_TRUE(stillTheirs.has_value());
    EXPECT_EQ(stillTheirs->name, QStringLiteral("Bob"));
    // An unknown theirs revision gives no theirs author, and ours stays empty from the range
    // above.
    const auto [a, b] = service.attributeHunk(hunk, QStringLiteral("main"), QStringLiteral("no-such-rev"), repo.path());
    EXPECT_FALSE(a.has_value());
    EXPECT_FALSE(b.has_value());

    EXPECT_TRUE(service.resolveAuthors({}).isEmpty());
    // A revision that looks like an option makes blame throw rather than return nothing.
    EXPECT_THROW(service.blame(QStringLiteral("f.txt"), QStringLiteral("--since=1"), std::nullopt, repo.path()),
                 GitError);
}

// One line that is not UTF-8 reads with U+FFFD; the lines around it keep their authors.
TEST(ConflictAttributionServiceTest, ALatin1LineKeepsTheWholeBlame)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("root.txt"), "r\n", QStringLiteral("root"));
    commitAs(repo, QStringLiteral("Alice <alice@example.com>"), QStringLiteral("f.txt"), "one\ncaf\xe9\nthree\n",
             QStringLiteral("latin-1"));

    ConflictAttributionService service;
    // Every line, the non-UTF-8 one included, keeps its author and its line number.
    const auto lines = service.blame(QStringLiteral("f.txt"), QStringLiteral("HEAD"), std::nullopt, repo.path());
    ASSERT_EQ(lines.size(), 3);
    for (const BlameLine &line : lines)
        EXPECT_EQ(line.authorName, QStringLiteral("Alice"));
    EXPECT_EQ(lines[1].lineNumber, 2);
}
