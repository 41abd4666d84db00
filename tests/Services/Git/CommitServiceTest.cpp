/*
 * Exercises the git history service against real repositories built with TestRepo and against
 * hand-made git output. The pure parsers each get crafted bytes: log arguments, streamed log
 * records, reference listings, name-status/numstat listings and porcelain status. getHistory,
 * loadHistory, getChangedFiles, getCommitDiff and getWorkingTreeStatus run against repositories.
 * Several tests compare two routes to one result: feeding the parser byte by byte versus in one
 * piece, the layout of the compact HistoryStore versus the layout of a plain commit list, and a
 * first page handed out early versus the same rows of a complete read.
 */
#include "Services/Git/CommitService.h"

#include "Platform/Process.h"
#include "Services/Git/GitGraphLayoutEngine.h"
#include "Support/TestRepo.h"

#include <QFileInfo>
#include <QFile>
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Turns references into comparable strings and marks the current one with a trailing asterisk. For
// example, a checked-out main becomes main* and a detached HEAD becomes HEAD*.
QStringList displayNames(const QList<GitReference> &refs)
{
    QStringList out;
    for (const GitReference &r : refs)
        out << r.displayName + (r.isCurrent ? QStringLiteral("*") : QString());
    return out;
}

// Reduces commits to their full hashes in list order, so order can be compared against git
// rev-list.
QStringList hashes(const QList<Commit> &commits)
{
    QStringList out;
    for (const Commit &c : commits)
        out << c.hash;
    return out;
}

} // namespace

TEST(CommitServiceTest, LogArguments)
{
    // A limit of 200 asks git for 201 commits, and the extra one shows whether the history was cut
    // off. allReferences adds branches, remotes and tags. In git's format string, fields are split
    // by the 0x1f byte and records end with 0x1e, in the order full hash, short hash, subject,
    // author name, author email, commit time, parents.
    EXPECT_EQ(CommitService::logArguments(200, GitHistoryScope::allReferences),
              (QStringList{s("log"), s("--max-count=201"), s("--branches"), s("--remotes"), s("--tags"),
                           s("--topo-order"), s("--format=%H%x1f%h%x1f%s%x1f%an%x1f%ae%x1f%ct%x1f%P%x1e")}));
    // With no limit, --max-count is left out entirely, and currentBranch adds no ref options, so
    // log walks from HEAD.
    EXPECT_EQ(CommitService::logArguments(std::nullopt, GitHistoryScope::currentBranch),
              (QStringList{s("log"), s("--topo-order"), s("--format=%H%x1f%h%x1f%s%x1f%an%x1f%ae%x1f%ct%x1f%P%x1e")}));
}

TEST(CommitServiceTest, HistoryRecordsAndTruncation)
{
    TestRepo repo;
    repo.commitFile(s("a.txt"), "1\n", s("first"));
    const QString root = repo.head();
    // Builds a diamond: root, a side-branch commit, a second main commit, then a merge, so HEAD
    // has two parents and exactly four commits reach it.
    repo.checkoutNew(s("side")).commitFile(s("b.txt"), "b\n", s("on side"));
    const QString side = repo.head();
    repo.checkout(s("main")).commitFile(s("a.txt"), "2\n", s("second"));
    const QString second = repo.head();
    repo.merge(s("side"), s("merge side"));
    const QString merge = repo.head();

    // git's own topological order is the reference, and the service must list commits in the same
    // order.
    const QStringList expected =
        repo.git({s("rev-list"), s("--topo-order"), s("HEAD")}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(expected.size(), 4);

    struct Case
    {
        const char *name;
        std::optional<int> limit;
        int commits;
        bool truncated;
    };
    // With four commits reachable: limit 4 reads all four with nothing extra, so it is not
    // truncated. Limit 3 sees a fourth and reports truncation. Limit 0 still yields one commit and
    // reports truncation because more exist.
    const Case cases[] = {
        {"exactly limit", 4, 4, false},
        {"limit + 1 and more", 3, 3, true},
        {"no limit", std::nullopt, 4, false},
        {"limit 0 counts as 1", 0, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto snapshot = CommitService::getHistory(repo.path(), c.limit, GitHistoryScope::currentBranch);
        EXPECT_EQ(hashes(snapshot.commits), expected.mid(0, c.commits));
        EXPECT_EQ(snapshot.isTruncated, c.truncated);
    }

    const auto snapshot = CommitService::getHistory(repo.path(), std::nullopt, GitHistoryScope::allReferences);
    const Commit &top = snapshot.commits.front();
    EXPECT_EQ(top.hash, merge);
    // Parents keep git's order, first parent first: the main commit, then the merged side commit.
    EXPECT_EQ(top.parentHashes, (QList<QString>{second, side}));
    EXPECT_EQ(top.message, s("merge side"));
    EXPECT_EQ(top.author, s("Test User"));
    EXPECT_EQ(top.authorEmail, s("test@example.com"));
    EXPECT_EQ(top.shortHash, repo.git({s("rev-parse"), s("--short"), s("HEAD")}).trimmed());
    EXPECT_EQ(top.date.toSecsSinceEpoch(), repo.git({s("log"), s("-1"), s("--format=%ct")}).trimmed().toLongLong());
    // A log read leaves changed files empty; they come from getChangedFiles when asked for.
    EXPECT_TRUE(top.changedFiles.isEmpty());
    EXPECT_TRUE(snapshot.commits.back().parentHashes.isEmpty());
    EXPECT_EQ(snapshot.commits.back().hash, root);
    // Two reads of one commit are two records.
    EXPECT_NE(CommitService::getCommits(repo.path(), 1).front().id, top.id);
}

// Records in this hand-built output are malformed in different ways: a non-numeric time, a record
// with only two fields, a time with a leading blank plus an extra trailing field, a subject ending
// in a byte that is not UTF-8, and a last record with an empty parent field.
TEST(CommitServiceTest, LogRecordsAreReadLeniently)
{
    const QByteArray h1(40, 'a');
    const QByteArray h2(40, 'b');
    const QByteArray h3(40, 'c');
    const QByteArray text = h1
        + "\x1f"
          "aaaa\x1fsubject one\x1f"
          "Ann\x1f"
          "ann@x\x1f"
          "oops\x1f"
        + h2 + " " + h3 + "\x1e\n" + h2
        + "\x1f"
          "bbb\x1fshort record\x1e\n"
        + h2
        + "\x1f"
          "bbbbbbb\x1f"
          "caf\xe9\x1f"
          "Ann\x1f"
          "ann@x\x1f 5\x1f\x1f"
          "extra\x1e\n"
        + h3
        + "\x1f"
          "ccc\x1fthird\x1f"
          "Bob\x1f"
          "bob@x\x1f"
          "1700000000\x1f"
          "\x1e\n";
    // Byte by byte and in one piece must read alike.
    for (int step : {1, 7, int(text.size())}) {
        SCOPED_TRACE(step);
        // Step sizes 1 and 7 split records, and even single separators, across feed calls, so the
        // parser has to carry partial bytes from one call to the next.
        HistoryStore::Parser parser;
        for (qsizetype i = 0; i < text.size(); i += step)
            parser.feed(QByteArrayView(text).sliced(i, std::min<qsizetype>(step, text.size() - i)));
        const HistoryStore store = parser.finish();
        // The two-field record is dropped, so three of the four remain. Index 1 is the later,
        // complete h2 record, which is why its short hash is bbbbbbb and not bbb.
        ASSERT_EQ(store.size(), 3);
        EXPECT_EQ(store.time(0), 0); // not a number
        EXPECT_EQ(store.time(1), 0); // leading blank
        EXPECT_EQ(store.time(2), 1700000000);
        EXPECT_EQ(store.parentHashes(0), (QList<QString>{QString::fromLatin1(h2), QString::fromLatin1(h3)}));
        EXPECT_TRUE(store.parentHashes(2).isEmpty());
        EXPECT_EQ(store.shortHash(1), s("bbbbbbb"));
        EXPECT_EQ(store.message(1), s("caf\uFFFD")); // only this record is touched
        EXPECT_EQ(store.message(2), s("third"));
        EXPECT_EQ(store.author(2), s("Bob"));
        EXPECT_EQ(store.authorEmail(0), s("ann@x"));
        EXPECT_EQ(store.indexOf(QString::fromLatin1(h3)), 2);
        // nodeCount counts each distinct hash, whether listed or only named as a parent. Here both
        // parents of record 0 are listed too, so it stays 3.
        EXPECT_EQ(store.nodeCount(), 3);
    }
}

TEST(CommitServiceTest, HashesSharingLongPrefixesAreAllFoundWithTheirParents)
{
    // A chain whose hashes differ only in their last digits, in both widths git prints, and
    // a parent outside the list; each one found by its whole hash, a missing one not.
    for (const int digits : {40, 64}) {
        SCOPED_TRACE(digits);
        const int rows = 3000;
        const auto hashOf = [digits](int n) {
            // Every digit is e except the last six hex digits. For example, with 40 digits n=255
            // gives 34 e's then 0000ff, so no short prefix tells two hashes apart.
            return QByteArray(digits - 6, 'e') + QByteArray::number(n, 16).rightJustified(6, '0');
        };
        QByteArray text;
        for (int n = 0; n < rows; ++n)
            text += hashOf(n) + "\x1f" + hashOf(n).left(9) + "\x1fsubject\x1f" + "Ann\x1f" + "ann@x\x1f" + "1\x1f"
                + hashOf(n + 1) + "\x1e\n";
        HistoryStore::Parser parser;
        parser.feed(text);
        const HistoryStore store = parser.finish();
        ASSERT_EQ(store.size(), rows);
        // 3000 listed commits plus that one unlisted parent make 3001 nodes.
        EXPECT_EQ(store.nodeCount(), rows + 1);
        for (int n = 0; n < rows; ++n) {
            ASSERT_EQ(store.indexOf(QString::fromLatin1(hashOf(n))), n);
            ASSERT_EQ(store.parentHashes(n), QList<QString>{QString::fromLatin1(hashOf(n + 1))});
        }
        EXPECT_EQ(store.indexOf(QString::fromLatin1(hashOf(rows))), std::nullopt); // the parent outside
        // hashOf(3001) appears nowhere, not even as a parent.
        EXPECT_EQ(store.indexOf(QString::fromLatin1(hashOf(rows + 1))), std::nullopt);
    }
}

TEST(CommitServiceTest, SubjectThatIsNotUtf8KeepsTheHistory)
{
    TestRepo repo;
    repo.commitFile(s("a"), "1\n", s("fine"));
    // git commit would convert the text to UTF-8, so write the commit object by hand.
    const QString tree = repo.git({s("rev-parse"), s("HEAD^{tree}")}).trimmed();
    // The raw commit carries a Latin-1 subject byte. It is hashed into the object store and main
    // is pointed at it, so it sits on top of the first commit.
    repo.write(s("object"),
               "tree " + tree.toLatin1() + "\nparent " + repo.head().toLatin1()
                   + "\nauthor A <a@x> 1700000000 +0000\ncommitter A <a@x> 1700000000 +0000\n\ncaf\xe9 latin-1\n");
    const QString object =
        repo.git({s("hash-object"), s("-t"), s("commit"), s("-w"), repo.filePath(s("object"))}).trimmed();
    repo.git({s("update-ref"), s("refs/heads/main"), object});
    const auto commits = CommitService::getCommits(repo.path(), 10);
    ASSERT_EQ(commits.size(), 2);
    // The bad byte becomes U+FFFD while the older commit still reads normally.
    EXPECT_EQ(commits[0].message, s("caf\uFFFD latin-1"));
    EXPECT_EQ(commits[1].message, s("fine"));
}

TEST(CommitServiceTest, ReferenceOrderAndPlaces)
{
    TestRepo repo;
    repo.commitFile(s("a"), "1\n", s("one"));
    const QString first = repo.head();
    repo.tag(s("v1-annotated"), s("annotated"));
    repo.commitFile(s("a"), "2\n", s("two"));
    const QString second = repo.head();
    // Expected order for these refs: the current branch first, then local branches
    // case-insensitively with feature-9 before feature-10, then remotes, then tags.
    repo.branch(s("dev")).branch(s("feature-10")).branch(s("feature-9")).branch(s("Feature-8")).tag(s("release-2"));
    auto remote = TestRepo::bare();
    repo.addRemote(s("origin"), remote->path()).pushUpstream(s("origin"), s("main"));
    // origin/HEAD is made a symbolic ref, yet it is absent from the expected names below.
    repo.git({s("symbolic-ref"), s("refs/remotes/origin/HEAD"), s("refs/remotes/origin/main")});
    repo.git({s("stash"), s("list")});

    auto refs = CommitService::loadReferenceMap(repo.path());
    EXPECT_EQ(displayNames(refs.value(second)),
              (QStringList{s("main*"), s("dev"), s("Feature-8"), s("feature-9"), s("feature-10"), s("origin/main"),
                           s("release-2")}));
    // The annotated tag sits on its commit, not on the tag object.
    EXPECT_EQ(displayNames(refs.value(first)), QStringList{s("v1-annotated")});
    // Only two commits carry references: the annotated tag's commit and the second commit.
    EXPECT_EQ(refs.size(), 2);

    // Detaching at the first commit puts a current HEAD entry at the front of that commit's list.
    // main loses its asterisk and sorts among the other branches.
    repo.git({s("checkout"), s("-q"), s("--detach"), first});
    refs = CommitService::loadReferenceMap(repo.path());
    ASSERT_FALSE(refs.value(first).isEmpty());
    EXPECT_EQ(refs.value(first).front(), (GitReference{s("HEAD"), s("HEAD"), GitReference::Kind::head, true}));
    EXPECT_EQ(displayNames(refs.value(second)),
              (QStringList{s("dev"), s("Feature-8"), s("feature-9"), s("feature-10"), s("main"), s("origin/main"),
                           s("release-2")}));

    // The loader lists references with the history.
    const auto snapshot = CommitService::getHistory(repo.path(), 1, GitHistoryScope::allReferences);
    // Although only one commit is requested, the snapshot carries the whole reference map, and its
    // current commit is the detached HEAD's.
    EXPECT_EQ(snapshot.referencesByHash, refs);
    EXPECT_EQ(snapshot.currentCommitHash(), first);
}

TEST(CommitServiceTest, ReferenceLinesAreParsedByTheLineRules)
{
    // The first line has leading blanks and a CRLF ending, yet still gives abc its HEAD entry. The
    // peeled t^{} entry puts tag t on 123 and leaves def without it, as with the annotated tag in
    // the previous test.
    const QString out = s("  abc HEAD\r\n"
                          "abc refs/heads/main\n"
                          "def refs/tags/t\x0b"
                          "123 refs/tags/t^{}\n"
                          "lonely\n"
                          "fff \n"
                          "abc refs/stash\n"
                          "fatal: something\n");
    const auto detached = CommitService::parseReferenceMap(out, std::nullopt);
    // With no current branch, HEAD itself is current. abc gets exactly HEAD* and main, so the
    // refs/stash line adds nothing there.
    EXPECT_EQ(displayNames(detached.value(s("abc"))), (QStringList{s("HEAD*"), s("main")}));
    EXPECT_EQ(displayNames(detached.value(s("123"))), QStringList{s("t")});
    EXPECT_FALSE(detached.contains(s("def")));
    // With main current, the HEAD line is dropped and main carries the asterisk instead.
    const auto onMain = CommitService::parseReferenceMap(out, s("main"));
    EXPECT_EQ(displayNames(onMain.value(s("abc"))), QStringList{s("main*")});
}

TEST(CommitServiceTest, RunnerFailureTexts)
{
    TestRepo repo;
    QTemporaryDir plainFolder;
    try {
        // A folder outside any repository raises GitError carrying git's own message.
        CommitService::getHistory(plainFolder.path(), 5, GitHistoryScope::currentBranch);
        FAIL() << "a folder that is no repository has no log";
    } catch (const GitError &e) {
        EXPECT_TRUE(e.message().contains(s("not a git repository"))) << e.message().toStdString();
    }
    try {
        // rev-parse -q fails silently, so the message falls back to the arguments joined by
        // spaces.
        CommitService::runGit({s("rev-parse"), s("--verify"), s("-q"), s("nope")}, repo.path());
        FAIL();
    } catch (const GitError &e) {
        EXPECT_EQ(e.message(), s("rev-parse --verify -q nope"));
    }
    // Passing true lets a non-zero exit return normally with status 1 instead of throwing.
    EXPECT_EQ(CommitService::runGit({s("rev-parse"), s("--verify"), s("-q"), s("nope")}, repo.path(), true).exitStatus,
              1);
    // A working directory that does not exist fails at launch with Process's exception, not with
    // GitError.
    EXPECT_THROW(CommitService::runGit({s("status")}, repo.path() + s("/missing")), Process::ProcessLaunchError);
    try {
        // A commit argument shaped like an option is refused with a GitError whose message begins
        // with the service's fixed text.
        CommitService::getChangedFiles(s("--output=/tmp/x"), repo.path());
        FAIL();
    } catch (const GitError &e) {
        EXPECT_TRUE(e.message().startsWith(s("无效的提交")));
    }
}

TEST(CommitServiceTest, ABranchWithoutCommitsHasAnEmptyHistory)
{
    // git's log refuses a branch that has no commit yet; the history is empty, not an error.
    TestRepo empty;
    for (GitHistoryScope scope : {GitHistoryScope::currentBranch, GitHistoryScope::allReferences}) {
        const GitHistorySnapshot history = CommitService::getHistory(empty.path(), 5, scope);
        EXPECT_TRUE(history.commits.isEmpty());
        EXPECT_FALSE(history.isTruncated);
    }

    // An orphan branch beside a branch with commits: its own history is empty, the others keep theirs.
    TestRepo repo;
    repo.commitFile("a.txt", "one\n", "first");
    // --orphan points HEAD at an unborn branch while main keeps its commit.
    repo.git({s("checkout"), s("--orphan"), s("fresh")});
    EXPECT_TRUE(CommitService::getHistory(repo.path(), 5, GitHistoryScope::currentBranch).commits.isEmpty());
    // allReferences still walks main's single commit.
    EXPECT_EQ(CommitService::getHistory(repo.path(), 5, GitHistoryScope::allReferences).commits.size(), 1);
}

TEST(CommitServiceTest, ChangedFilesAndDiffs)
{
    TestRepo repo;
    QByteArray body;
    // Twenty lines keep the renamed file similar enough for git to pair old name.txt with new
    // name.txt after one appended line.
    for (int i = 1; i <= 20; ++i)
        body += "line " + QByteArray::number(i) + "\n";
    repo.write(s("old name.txt"), body).write(s("gone.txt"), "x\n").write(s("keep.txt"), "a\n").commitAll(s("root"));
    const QString root = repo.head();
    repo.git({s("mv"), s("old name.txt"), s("new name.txt")});
    repo.write(s("new name.txt"), body + "line 21\n").remove(s("gone.txt")).write(s("keep.txt"), "a\nb\n");
    // bin.png contains NUL bytes, so git treats it as binary and numstat gives it no line counts.
    repo.write(s("bin.png"), QByteArray("\x89PNG\0\0\x01", 7)).commitAll(s("change"));
    const QString change = repo.head();

    // The root commit has no parent, yet each of its three files comes back as added.
    const auto rootFiles = CommitService::getChangedFiles(root, repo.path());
    ASSERT_EQ(rootFiles.size(), 3);
    for (const ChangedFile &f : rootFiles)
        EXPECT_EQ(f.status, FileStatus::added) << f.path.toStdString();

    const auto files = CommitService::getChangedFiles(change, repo.path());
    QStringList seen;
    // Each file becomes status:path:oldPath:additions/deletions, with - where a count is absent,
    // as for the binary file.
    for (const ChangedFile &f : files)
        seen << rawValue(f.status) + u':' + f.path + u':' + f.oldPath.value_or(QString()) + u':'
                + (f.additions ? QString::number(*f.additions) : s("-")) + u'/'
                + (f.deletions ? QString::number(*f.deletions) : s("-"));
    // Files come in path order. The rename keeps its old name and counts only the appended line.
    EXPECT_EQ(seen,
              (QStringList{s("added:bin.png::-/-"), s("deleted:gone.txt::0/1"), s("modified:keep.txt::1/0"),
                           s("renamed:new name.txt:old name.txt:1/0")}));

    // Index 3 is the rename, by the order just checked.
    const ChangedFile renamed = files[3];
    const FileDiff diff = CommitService::getCommitDiff(change, renamed, repo.path());
    EXPECT_EQ(diff.path, s("new name.txt"));
    EXPECT_EQ(diff.status, FileStatus::renamed);
    ASSERT_FALSE(diff.lines.isEmpty());
    // Paired by both names: one added line at the end, not a whole new file.
    int added = 0;
    for (const DiffLine &l : diff.lines)
        added += l.type == DiffLineType::added;
    EXPECT_EQ(added, 1);
    EXPECT_EQ(diff.lines.back().newLineNumber, 21);

    // The first root file holds a single line, so its diff is a mode line, one hunk header and one
    // added line numbered 1.
    const FileDiff rootDiff = CommitService::getCommitDiff(root, rootFiles[0], repo.path());
    ASSERT_EQ(rootDiff.lines.size(), 3);
    EXPECT_EQ(rootDiff.lines[0].content, s("new file mode 100644"));
    EXPECT_EQ(rootDiff.lines[1].content, s("@@ -0,0 +1 @@"));
    EXPECT_EQ(rootDiff.lines[2].newLineNumber, 1);
}

TEST(CommitServiceTest, MergeCommitFilesAgainstFirstParent)
{
    TestRepo repo;
    repo.commitFile(s("a"), "1\n", s("base"));
    repo.checkoutNew(s("side")).commitFile(s("side.txt"), "s\n", s("side"));
    repo.checkout(s("main")).commitFile(s("main.txt"), "m\n", s("main"));
    repo.merge(s("side"), s("merge"));
    // A merge's files are compared with its first parent, main, so only side.txt from the merged
    // branch shows and main.txt does not.
    const auto files = CommitService::getChangedFiles(repo.head(), repo.path());
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].path, s("side.txt"));
}

TEST(CommitServiceTest, NameStatusAndNumstatListings)
{
    struct Case
    {
        const char *name;
        QByteArray nameStatus;
        QByteArray numstat;
        QStringList expected;
    };
    // Explicit byte counts keep the embedded NULs, where a plain C string would stop. In these -z
    // listings, R and C carry two paths, and a numstat rename has an empty path field followed by
    // old and new names; - marks binary counts.
    const Case cases[] = {
        {"modify, rename, binary",
         QByteArray("M\0a.txt\0R087\0old.txt\0new.txt\0A\0bin.png\0", 38),
         QByteArray("3\t1\ta.txt\0"
                    "10\t2\t\0old.txt\0new.txt\0-\t-\tbin.png\0",
                    44),
         {s("modified a.txt 3/1"), s("renamed new.txt<old.txt 10/2"), s("added bin.png -/-")}},
        {"copy, type change, unmerged",
         QByteArray("C100\0src\0dst\0T\0t\0U\0u\0", 21),
         QByteArray(),
         {s("renamed dst<src -/-"), s("modified t -/-"), s("modified u -/-")}},
        {"listing cut after a status", QByteArray("D\0d\0M\0", 6), QByteArray(), {s("deleted d -/-")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got;
        for (const ChangedFile &f : CommitService::parseNameStatusAndNumstat(c.nameStatus, c.numstat))
            got << rawValue(f.status) + u' ' + f.path + (f.oldPath ? u'<' + *f.oldPath : QString()) + u' '
                    + (f.additions ? QString::number(*f.additions) : s("-")) + u'/'
                    + (f.deletions ? QString::number(*f.deletions) : s("-"));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(CommitServiceTest, PlainStatus)
{
    TestRepo repo;
    repo.write(s("staged.txt"), "1\n").write(s("changed.txt"), "1\n").commitAll(s("base"));
    EXPECT_TRUE(CommitService::getWorkingTreeStatus(repo.path()).isEmpty());
    // This makes a staged change, an unstaged change and an untracked file; both tracked files
    // read as modified whether staged or not.
    repo.write(s("staged.txt"), "2\n").add(s("staged.txt")).write(s("changed.txt"), "2\n").write(s("new.txt"), "n\n");
    QStringList got;
    for (const FileChange &c : CommitService::getWorkingTreeStatus(repo.path()))
        got << rawValue(c.status) + u' ' + c.path;
    EXPECT_EQ(got, (QStringList{s("modified changed.txt"), s("modified staged.txt"), s("untracked new.txt")}));

    QTemporaryDir plain;
    // A folder that is no repository gives an empty list, unlike getHistory, which throws.
    EXPECT_TRUE(CommitService::getWorkingTreeStatus(plain.path()).isEmpty());

    const auto parsed =
        CommitService::parsePorcelainStatus("M  staged.txt\n M changed.txt\n?? new.txt\nUU both.txt\nR  a -> b\n");
    got.clear();
    for (const FileChange &c : parsed)
        got << rawValue(c.status) + u' ' + c.path;
    EXPECT_EQ(got,
              (QStringList{s("modified staged.txt"), s("modified changed.txt"), s("untracked new.txt"),
                           s("renamed a -> b")}));
}

TEST(CommitServiceTest, LoadedHistoryLaysOutLikeItsRecords)
{
    TestRepo repo;
    repo.commitFile(s("a"), "1\n", s("base"));
    for (int i = 0; i < 3; ++i) {
        // Three side branches fork from successive main commits, and then b1 is merged, which
        // gives several lanes.
        repo.checkoutNew(s("b%1").arg(i)).commitFile(s("f%1").arg(i), "x\n", s("side %1").arg(i));
        repo.checkout(s("main")).commitFile(s("a"), QByteArray::number(i + 2) + "\n", s("main %1").arg(i));
    }
    repo.merge(s("b1"), s("merge b1"));
    auto store = std::make_shared<const HistoryStore>(
        CommitService::loadHistory(repo.path(), 5, GitHistoryScope::allReferences));
    ASSERT_EQ(store->size(), 5);
    // The store-based layout must agree row by row with the layout of the materialised commit list
    // and reference map.
    const auto compact = GitGraphLayoutEngine::layout(store);
    const auto plain = GitGraphLayoutEngine::layout(store->commits(), store->referencesByHash());
    ASSERT_EQ(compact.rowCount(), plain.rowCount());
    EXPECT_EQ(compact.maximumLaneCount(), plain.maximumLaneCount());
    for (int i = 0; i < compact.rowCount(); ++i) {
        const auto a = compact.row(i);
        const auto b = plain.row(i);
        EXPECT_EQ(a.commit.hash, b.commit.hash);
        EXPECT_EQ(a.references, b.references);
        EXPECT_EQ(a.segments, b.segments);
        EXPECT_EQ(a.nodeLane, b.nodeLane);
        EXPECT_EQ(a.laneCount, b.laneCount);
    }
}

// A long history's first page is its first rows as the whole read has them, with their
// branch labels, laid out alike, handed over before the read ends; a history no longer than
// the page, or cut off before it, gives none.
TEST(CommitServiceTest, ALongHistorysFirstPageIsItsFirstRows)
{
    TestRepo repo;
    repo.commitFile(s("a"), "1\n", s("base"));
    for (int i = 0; i < 3; ++i) {
        repo.checkoutNew(s("b%1").arg(i)).commitFile(s("f%1").arg(i), "x\n", s("side %1").arg(i));
        repo.checkout(s("main")).commitFile(s("a"), QByteArray::number(i + 2) + "\n", s("main %1").arg(i));
    }
    repo.merge(s("b1"), s("merge b1"));
    // A tag one commit below main's tip adds labels that the page must carry too.
    repo.git({s("tag"), s("v1"), s("main~1")});
    const auto whole = std::make_shared<const HistoryStore>(
        CommitService::loadHistory(repo.path(), std::nullopt, GitHistoryScope::allReferences));
    // There are eight commits: base, three side, three main and one merge.
    ASSERT_EQ(whole->size(), 8);
    const auto wholeLayout = GitGraphLayoutEngine::layout(whole);

    struct Case
    {
        int rows;
        std::optional<int> limit;
        bool gives;
    };
    // A page comes only when its row count is below what the read returns. With 8 commits, rows 1,
    // 4 or 7 give one and 8 or 20 give none. With limit 4, a 4-row page is not given; with limit
    // 6, it is.
    const Case cases[] = {{1, std::nullopt, true}, {4, std::nullopt, true}, {7, std::nullopt, true},
                          {8, std::nullopt, false}, {20, std::nullopt, false}, {4, 4, false}, {4, 6, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, limit " << c.limit.value_or(-1));
        std::shared_ptr<const HistoryStore> page;
        int pages = 0;
        CommitService::FirstPage firstPage;
        firstPage.rows = c.rows;
        // Counts calls, so a page can be checked to arrive exactly once.
        firstPage.ready = [&](std::shared_ptr<const HistoryStore> store) {
            page = std::move(store);
            ++pages;
        };
        const HistoryStore loaded =
            CommitService::loadHistory(repo.path(), c.limit, GitHistoryScope::allReferences, firstPage);
        // The full load returns everything up to the limit whether or not a page was handed out.
        EXPECT_EQ(loaded.size(), c.limit.value_or(8));
        EXPECT_EQ(pages, c.gives ? 1 : 0);
        if (!c.gives)
            continue;
        ASSERT_EQ(page->size(), c.rows);
        const auto layout = GitGraphLayoutEngine::layout(page);
        for (int row = 0; row < c.rows; ++row) {
            EXPECT_EQ(page->hash(row), whole->hash(row));
            EXPECT_EQ(page->message(row), whole->message(row));
            EXPECT_EQ(page->parentHashes(row), whole->parentHashes(row));
            EXPECT_EQ(displayNames(page->references(page->hash(row))),
                      displayNames(whole->references(whole->hash(row))));
            EXPECT_EQ(layout.row(row).nodeLane, wholeLayout.row(row).nodeLane);
        }
    }
}

// Our own status must not refresh the index: that write would wake the file-event monitor
// and start another refresh.
TEST(CommitServiceTest, PlainStatusLeavesTheIndexUntouched)
{
    TestRepo repo;
    repo.commitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("first"));
    // Same content, new timestamp: plain `git status` would rewrite the index.
    QFile file(repo.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Moving the modification time forward a minute makes the index's stat data stale while the
    // content stays the same.
    file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime);
    file.close();
    const QString index = repo.filePath(QStringLiteral(".git/index"));
    const QDateTime before = QFileInfo(index).lastModified();
    const QByteArray bytes = [&] {
        QFile f(index);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // Both the index timestamp and its bytes must stay as they were.
    EXPECT_TRUE(CommitService::getWorkingTreeStatus(repo.path()).isEmpty());
    EXPECT_EQ(QFileInfo(index).lastModified(), before);
    QFile after(index);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

// A file named like a pattern shows its own diff in a commit, not the diffs of every file it matches.
TEST(CommitServiceTest, GlobLikeNamesShowOnlyTheirOwnCommitDiff)
{
    TestRepo repo;
    // A file literally named * would match every path if read as a pathspec.
    repo.write(QStringLiteral("*"), "star\n").write(QStringLiteral("b.txt"), "b\n").commitAll(QStringLiteral("base"));
    repo.write(QStringLiteral("*"), "star 2\n")
        .write(QStringLiteral("b.txt"), "b 2\n")
        .commitAll(QStringLiteral("both"));

    ChangedFile file;
    file.path = QStringLiteral("*");
    file.status = FileStatus::modified;
    const FileDiff diff = CommitService::getCommitDiff(repo.head(), file, repo.path());
    QStringList changed;
    for (const DiffLine &line : diff.lines) {
        if (line.type == DiffLineType::added || line.type == DiffLineType::removed)
            changed << line.content;
    }
    // Only the * file's old and new lines appear, none of b.txt's.
    EXPECT_EQ(changed, (QStringList{QStringLiteral("star"), QStringLiteral("star 2")}));
}
