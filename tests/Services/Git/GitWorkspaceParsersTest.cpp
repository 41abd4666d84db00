/*
 * Feeds raw git output into the pure functions of GitWorkspaceParsers and checks the structures
 * they return, with no git process involved. RAW builds a QByteArray from a string literal with
 * its embedded NUL bytes, so NUL-separated formats can be written inline: status -z, numstat,
 * branch and tag records, worktree porcelain and config. Table rows pair each input with its
 * expected result, and SCOPED_TRACE names the failing row. The cases cover status codes, short or
 * odd records, bytes that are not UTF-8, ordering rules, stash and submodule records, and the
 * git-flow settings.
 */
#include "Services/Git/GitWorkspaceParsers.h"

#include "Platform/LosslessText.h"

#include <gtest/gtest.h>

using namespace GitWorkspaceParsers;

namespace {

QByteArray bytes(const char *text, size_t size)
{
    // Takes an explicit size, so NULs inside the text are kept instead of ending the array.
    return QByteArray(text, qsizetype(size));
}
// sizeof counts the literal's own terminating NUL, and the -1 drops only that one. Escapes written
// as \000 end the octal escape after three digits, so the digits that follow stay text.
#define RAW(literal) bytes(literal, sizeof(literal) - 1)

struct Side
{
    std::optional<FileStatus> status; // none: no change on this side
    // Expected counts for the entry on this side. They are left empty when the row expects no
    // entry.
    std::optional<qint64> additions;
    std::optional<qint64> deletions;
};

} // namespace

TEST(GitWorkspaceParsersTest, StatusCodesMapToBothSides)
{
    // The two maps give f different counts, 4/1 and 2/0, so each side can be checked to take its
    // counts from its own map.
    const LineCountMap staged{{QStringLiteral("f"), {4, 1}}};
    const LineCountMap unstaged{{QStringLiteral("f"), {2, 0}}};
    struct Row
    {
        const char *name;
        QByteArray output;
        Side staged;
        Side unstaged;
        std::optional<QString> oldPath;
    };
    const std::vector<Row> rows{
        {"MM", RAW("MM f\0"), {FileStatus::modified, 4, 1}, {FileStatus::modified, 2, 0}, {}},
        {"M.", RAW("M  f\0"), {FileStatus::modified, 4, 1}, {}, {}},
        {".M", RAW(" M f\0"), {}, {FileStatus::modified, 2, 0}, {}},
        {"T", RAW(" T f\0"), {}, {FileStatus::modified, 2, 0}, {}},
        {"A", RAW("A  f\0"), {FileStatus::added, 4, 1}, {}, {}},
        {"R", RAW("R  f\0old name\0"), {FileStatus::renamed, 4, 1}, {}, QStringLiteral("old name")},
        {"RM", RAW("RM f\0old\0"), {FileStatus::renamed, 4, 1}, {FileStatus::modified, 2, 0}, QStringLiteral("old")},
        {"C", RAW("C  f\0src\0"), {FileStatus::renamed, 4, 1}, {}, QStringLiteral("src")},
        {"UU", RAW("UU f\0"), {FileStatus::modified, 4, 1}, {FileStatus::modified, 2, 0}, {}},
        {"AA", RAW("AA f\0"), {FileStatus::added, 4, 1}, {FileStatus::added, 2, 0}, {}},
        {"DD", RAW("DD f\0"), {FileStatus::deleted, 4, 1}, {FileStatus::deleted, 2, 0}, {}},
        {"UD", RAW("UD f\0"), {FileStatus::modified, 4, 1}, {FileStatus::deleted, 2, 0}, {}},
        {"DU", RAW("DU f\0"), {FileStatus::deleted, 4, 1}, {FileStatus::modified, 2, 0}, {}},
        {"untracked", RAW("?? f\0"), {}, {FileStatus::untracked, 2, 0}, {}},
        {"ignored", RAW("!! f\0"), {}, {}, {}},
        {"unknown letters", RAW("XY f\0"), {}, {}, {}},
        {"rename at the very end", RAW("R  f\0"), {FileStatus::renamed, 4, 1}, {}, {}},
        {"short record", RAW("M\0"), {}, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const WorkingTreeChanges result = parseStatusEntries(row.output, staged, unstaged);
        // ASSERT_EQ inside this void lambda returns from the lambda only, so the other side is
        // still checked for the same row.
        auto check = [&row](const QList<WorkingTreeChange> &list, const Side &side, WorkingTreeArea area) {
            if (!side.status) {
                EXPECT_TRUE(list.isEmpty());
                return;
            }
            ASSERT_EQ(list.size(), 1);
            EXPECT_EQ(list[0].path, QStringLiteral("f"));
            EXPECT_EQ(list[0].status, *side.status);
            EXPECT_EQ(list[0].area, area);
            EXPECT_EQ(list[0].oldPath, row.oldPath);
            EXPECT_EQ(list[0].additions, side.additions);
            EXPECT_EQ(list[0].deletions, side.deletions);
        };
        check(result.staged, row.staged, WorkingTreeArea::staged);
        check(result.unstaged, row.unstaged, WorkingTreeArea::unstaged);
    }
}

TEST(GitWorkspaceParsersTest, OldPathRecordIsNotAnEntry)
{
    // The old path looks like an entry ("M  x") but belongs to the rename before it.
    const auto result = parseStatusEntries(RAW("R  new\0M  x\0 M other\0"), {}, {});
    // The first record takes "M  x" as its old path, so only "R  new" and " M other" become
    // entries.
    ASSERT_EQ(result.staged.size(), 1);
    EXPECT_EQ(result.staged[0].oldPath, QStringLiteral("M  x"));
    ASSERT_EQ(result.unstaged.size(), 1);
    EXPECT_EQ(result.unstaged[0].path, QStringLiteral("other"));
}

TEST(GitWorkspaceParsersTest, NumstatCountsAndOddRecords)
{
    // Records are additions, TAB, deletions, TAB, path, ending in NUL. "-" (binary) gives empty
    // counts, and only the first two tabs split, so a path keeps its own tab. A record without
    // tabs is skipped, and a count that is not a number (x) is left empty while +5 reads as 5.
    const LineCountMap counts = parseNumstat(RAW("3\t1\ta.txt\0-\t-\tbin.png\0"
                                                 "1\t2\ttab\there\0"
                                                 "garbage\0"
                                                 "x\t+5\tsigned\0"
                                                 "7\t0\ta.txt\0"
                                                 "2\t2\tcaf\xe9.txt\0"));
    EXPECT_EQ(counts.value(QStringLiteral("a.txt")), (LineCounts{7, 0})); // later record wins
    EXPECT_EQ(counts.value(QStringLiteral("bin.png")), (LineCounts{}));
    EXPECT_EQ(counts.value(QStringLiteral("tab\there")), (LineCounts{1, 2}));
    EXPECT_EQ(counts.value(QStringLiteral("signed")), (LineCounts{std::nullopt, 5}));
    // A path that is not UTF-8 keeps its bytes.
    EXPECT_EQ(counts.value(LosslessText::decode("caf\xe9.txt")), (LineCounts{2, 2}));
    // Five paths remain: the garbage record is dropped, and the second a.txt record replaced the
    // first.
    EXPECT_EQ(counts.size(), 5);
}

TEST(GitWorkspaceParsersTest, UndecodablePathSpoilsOnlyItsRecord)
{
    // Two of the three paths hold bytes that are not UTF-8, and each record must still become an
    // entry.
    const auto result = parseStatusEntries(RAW("?? caf\xe9.txt\0?? b.txt\0 M d\xff\xfe/x\0"), {}, {});
    ASSERT_EQ(result.unstaged.size(), 3);
    QStringList paths;
    QList<QByteArray> kept;
    for (const auto &change : result.unstaged) {
        // displayed gives the text shown on screen, and encode gives back the bytes that were
        // read.
        paths << LosslessText::displayed(change.path);
        kept << LosslessText::encode(change.path);
    }
    EXPECT_TRUE(paths.contains(QStringLiteral("b.txt")));
    EXPECT_TRUE(paths.contains(QStringLiteral("caf\uFFFD.txt")));
    // Shown with a replacement character, kept byte for byte for git.
    EXPECT_TRUE(kept.contains(QByteArray("caf\xe9.txt")));
    EXPECT_TRUE(kept.contains(QByteArray("d\xff\xfe/x")));
}

TEST(GitWorkspaceParsersTest, FileBrowserOrder)
{
    // The expected order ignores case and compares digit runs as numbers, so file2 comes before
    // file10 while "dir/file1" sorts by its full text.
    const auto result =
        parseStatusEntries(RAW("?? file10\0?? c.txt\0?? file2\0?? B.txt\0?? a.txt\0?? dir/file1\0?? A.txt\0"), {}, {});
    QStringList paths;
    for (const auto &change : result.unstaged)
        paths << change.path;
    // Case-insensitive: "A.txt" and "a.txt" compare equal and keep git's order.
    EXPECT_EQ(
        paths,
        (QStringList{QStringLiteral("a.txt"), QStringLiteral("A.txt"), QStringLiteral("B.txt"), QStringLiteral("c.txt"),
                     QStringLiteral("dir/file1"), QStringLiteral("file2"), QStringLiteral("file10")}));
}

TEST(GitWorkspaceParsersTest, BranchRecords)
{
    const QString current = QStringLiteral("main");
    struct Row
    {
        const char *name;
        QByteArray line;
        bool isLocal;
        bool parsed;
        bool isCurrent;
        std::optional<QString> subject;
        std::optional<QString> upstream;
        bool hasDate;
    };
    // Records are name, hash, subject, Unix time and upstream, separated by NUL. With only four
    // fields the record is refused. An empty fifth field gives no upstream, a non-numeric date
    // leaves the date empty but keeps the branch, and fields past the fifth are ignored. A remote
    // record is never current, even when its name equals current.
    const std::vector<Row> rows{
        {"current with upstream", RAW("main\0abc1234\0fix it\0001700000000\0origin/main"), true, true, true,
         QStringLiteral("fix it"), QStringLiteral("origin/main"), true},
        {"no upstream", RAW("dev\0abc1234\0s\0001700000000\0"), true, true, false, QStringLiteral("s"), std::nullopt,
         true},
        {"remote never current", RAW("main\0abc1234\0s\0001700000000\0"), false, true, false, QStringLiteral("s"),
         std::nullopt, true},
        {"four fields", RAW("dev\0abc1234\0s\0001700000000"), true, false, false, {}, {}, false},
        {"unreadable date", RAW("dev\0abc\0s\0soon\0"), true, true, false, QStringLiteral("s"), std::nullopt, false},
        {"extra fields ignored", RAW("dev\0abc\0s\0001\0up\0more"), true, true, false, QStringLiteral("s"),
         QStringLiteral("up"), true},
        {"subject with odd bytes", RAW("dev\0abc\0caf\xe9\0001\0"), true, true, false, QStringLiteral("caf\uFFFD"),
         std::nullopt, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto branch = parseBranchRecord(row.line, row.isLocal, current);
        ASSERT_EQ(branch.has_value(), row.parsed);
        if (!branch)
            continue;
        EXPECT_EQ(branch->isLocal, row.isLocal);
        EXPECT_EQ(branch->isCurrent, row.isCurrent);
        EXPECT_EQ(branch->commitMessage, row.subject);
        EXPECT_EQ(branch->upstreamBranch, row.upstream);
        EXPECT_EQ(branch->lastCommitDate.has_value(), row.hasDate);
    }
    const auto dated = parseBranchRecord(RAW("a\0b\0c\0001700000000\0"), true, current);
    // The date is read as seconds since the epoch, in UTC.
    EXPECT_EQ(dated->lastCommitDate, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
}

TEST(GitWorkspaceParsersTest, BranchListSplitsOnlyAtLineFeeds)
{
    // A subject may hold a form feed, a vertical tab, a carriage return or U+2028.
    const QByteArray output = RAW("a\0h1\0one\x0c"
                                  "two\0001\0\n"
                                  "b\0h2\0line\xe2\x80\xa8sep\0002\0\n"
                                  "c\0h3\0cr\rvt\x0b\0003\0\n");
    // Records end only at \n, so each subject keeps its own separator character. Only the second
    // name, b, matches the current branch.
    const QList<Branch> branches = parseBranchList(output, true, QStringLiteral("b"));
    ASSERT_EQ(branches.size(), 3);
    EXPECT_EQ(branches[0].commitMessage, QStringLiteral("one\x0ctwo"));
    EXPECT_EQ(branches[1].commitMessage, QStringLiteral("line\u2028sep"));
    EXPECT_TRUE(branches[1].isCurrent);
    EXPECT_EQ(branches[2].name, QStringLiteral("c"));
    EXPECT_EQ(branches[2].upstreamBranch, std::nullopt);
}

TEST(GitWorkspaceParsersTest, TagList)
{
    // name, type, object, peeled object, creator date, committer date, peeled committer date,
    // peeled subject, subject (as the tag reader asks for them).
    const QList<GitTagInfo> tags = parseTagList(
        RAW("v1.1\0tag\000408523a\0001956c3c\0001700000090\0\0001700000010\0Fix it\0Release\xe2\x80\xa8two\n"
            "light\0commit\0001956c3c\0\0001700000010\0001700000010\0\0\0Fix it\n"
            "quiet\0tag\0aaaaaaa\0001956c3c\0\0\0\0\0\n"
            "short\0commit\0x\0\0001\n"
            "v0\0commit\0fff\0\0001700000000\0001700000000\0\0\0form\x0c"
            "feed\n"));
    ASSERT_EQ(tags.size(), 4);
    // Annotated: the commit it marks, not the tag object; the tag's note stays its own.
    EXPECT_EQ(tags[0].name, QStringLiteral("v1.1"));
    EXPECT_TRUE(tags[0].isAnnotated);
    // For an annotated tag the hash is the peeled object, the subject is the tag's own last field,
    // and the date is the creator date, while commitDate and commitSubject come from the peeled
    // commit.
    EXPECT_EQ(tags[0].shortHash, QStringLiteral("1956c3c"));
    EXPECT_EQ(tags[0].subject, QStringLiteral("Release\u2028two"));
    EXPECT_EQ(tags[0].commitSubject, QStringLiteral("Fix it"));
    EXPECT_EQ(tags[0].date, QDateTime::fromSecsSinceEpoch(1700000090, Qt::UTC));
    EXPECT_EQ(tags[0].commitDate, QDateTime::fromSecsSinceEpoch(1700000010, Qt::UTC));
    // Lightweight: the ref is the commit, and its subject is the commit's.
    EXPECT_FALSE(tags[1].isAnnotated);
    // With the peeled fields empty, a lightweight tag takes its hash from the object field, and
    // its commit subject falls back to its own subject.
    EXPECT_EQ(tags[1].shortHash, QStringLiteral("1956c3c"));
    EXPECT_EQ(tags[1].subject, QStringLiteral("Fix it"));
    EXPECT_EQ(tags[1].commitSubject, QStringLiteral("Fix it"));
    EXPECT_EQ(tags[1].date, QDateTime::fromSecsSinceEpoch(1700000010, Qt::UTC));
    EXPECT_EQ(tags[1].commitDate, QDateTime::fromSecsSinceEpoch(1700000010, Qt::UTC));
    // An annotated tag with an empty message and no dates.
    EXPECT_EQ(tags[2].shortHash, QStringLiteral("1956c3c"));
    EXPECT_EQ(tags[2].subject, QString());
    EXPECT_EQ(tags[2].date, std::nullopt);
    EXPECT_EQ(tags[2].commitDate, std::nullopt);
    // A line with too few fields is skipped; a form feed stays inside its subject.
    EXPECT_EQ(tags[3].name, QStringLiteral("v0"));
    EXPECT_EQ(tags[3].subject,
              QStringLiteral("form\x0c"
                             "feed"));
}

TEST(GitWorkspaceParsersTest, StashList)
{
    // Fields are split by \x1f, and each record ends with \x1e and a newline. The fields are
    // reference, hash, space-separated parents, author, Unix time and summary. The third record
    // has too few fields and is dropped.
    const QByteArray output = RAW("stash@{0}\x1f"
                                  "aaa\x1f"
                                  "p1 p2\x1f"
                                  "Ann\x1f"
                                  "1700000000\x1fWIP on main: 1234 msg\x1e\n"
                                  "stash@{12}\x1f"
                                  "bbb\x1f"
                                  "p3\x1f"
                                  "Bob\x1fnever\x1fOn feature/x: caf\xe9\x1f"
                                  "extra\x1e\n"
                                  "broken\x1f"
                                  "only\x1e\n");
    const QList<GitStashInfo> stashes = parseStashList(output);
    ASSERT_EQ(stashes.size(), 2);
    EXPECT_EQ(stashes[0].reference, QStringLiteral("stash@{0}"));
    EXPECT_EQ(stashes[0].index, 0);
    EXPECT_EQ(stashes[0].parentHashes, (QList<QString>{QStringLiteral("p1"), QStringLiteral("p2")}));
    EXPECT_EQ(stashes[0].date, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    // originalBranch is taken from the summary, using the rules tested in StashOriginalBranch.
    EXPECT_EQ(stashes[0].originalBranch, QStringLiteral("main"));
    EXPECT_EQ(stashes[1].index, 12);
    EXPECT_EQ(stashes[1].author, QStringLiteral("Bob"));
    EXPECT_EQ(stashes[1].date, std::nullopt);
    // The field after the sixth separator is ignored; an odd byte stays in its record.
    EXPECT_EQ(stashes[1].summary, QStringLiteral("On feature/x: caf\uFFFD"));
    EXPECT_EQ(stashes[1].originalBranch, QStringLiteral("feature/x"));

    struct IndexRow
    {
        const char *reference;
        qint64 index;
    };
    // The index is the number inside the braces. An empty, missing or non-numeric one gives 0, and
    // the text before the brace is not checked, so s{3} gives 3.
    for (const IndexRow &row :
         {IndexRow{"stash@{}", 0}, IndexRow{"stash", 0}, IndexRow{"stash@{x}", 0}, IndexRow{"s{3}", 3}}) {
        SCOPED_TRACE(row.reference);
        // The parents field is left empty here and the record must still parse.
        const auto stash = parseStashRecord(QString::fromLatin1(row.reference)
                                            + QStringLiteral("\x1fh\x1f\x1f"
                                                             "a\x1f"
                                                             "1\x1fs"));
        ASSERT_TRUE(stash);
        EXPECT_EQ(stash->index, row.index);
    }
}

TEST(GitWorkspaceParsersTest, StashOriginalBranch)
{
    struct Row
    {
        const char *summary;
        std::optional<QString> branch;
    };
    // The branch is the text between "On " or "WIP on " and the first colon, trimmed. No colon, an
    // empty name or any other prefix gives none.
    const std::vector<Row> rows{
        {"WIP on main: abc message", QStringLiteral("main")},
        {"On feature/x: message", QStringLiteral("feature/x")},
        {"On  spaced : m", QStringLiteral("spaced")},
        {"WIP on main without colon", std::nullopt},
        {"autostash: x", std::nullopt},
        {"On : empty", std::nullopt},
        {"On", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.summary);
        EXPECT_EQ(stashOriginalBranch(QString::fromUtf8(row.summary)), row.branch);
    }
}

TEST(GitWorkspaceParsersTest, WorktreeList)
{
    // In the porcelain -z output, each worktree is a run of NUL-separated attributes closed by an
    // empty record. The block without a worktree line (HEAD 4444) is dropped, which leaves four
    // entries.
    const QByteArray output = RAW("worktree /repo\0HEAD 1111\0branch refs/heads/main\0\0"
                                  "worktree /wt/detached\0HEAD 2222\0detached\0\0"
                                  "worktree /wt/locked\0HEAD 3333\0branch refs/heads/feature/x\0locked under "
                                  "review\0prunable gitdir file points to non-existent location\0\0"
                                  "HEAD 4444\0\0"
                                  "worktree /bare.git\0bare\0\0");
    const QList<GitWorktreeInfo> worktrees = parseWorktreeList(output);
    ASSERT_EQ(worktrees.size(), 4);
    EXPECT_EQ(worktrees[0].path, QStringLiteral("/repo"));
    // The refs/heads/ prefix is stripped from the branch. A detached entry sets isDetached and has
    // no branch.
    EXPECT_EQ(worktrees[0].branch, QStringLiteral("main"));
    EXPECT_FALSE(worktrees[0].isDetached);
    EXPECT_EQ(worktrees[1].headHash, QStringLiteral("2222"));
    EXPECT_TRUE(worktrees[1].isDetached);
    EXPECT_EQ(worktrees[1].branch, std::nullopt);
    EXPECT_EQ(worktrees[2].branch, QStringLiteral("feature/x"));
    // locked and prunable set their flags even when reason text follows them.
    EXPECT_TRUE(worktrees[2].isLocked);
    EXPECT_TRUE(worktrees[2].isPrunable);
    EXPECT_TRUE(worktrees[3].isBare);
    // A bare entry carries no HEAD line, so its hash stays empty.
    EXPECT_EQ(worktrees[3].headHash, QString());
}

TEST(GitWorkspaceParsersTest, SubmodulePathsAndStatus)
{
    // Each record is a key, a newline and a value, ending in NUL. The name is the key between
    // "submodule." and the last ".path", so a name may hold slashes, spaces and even ".path". An
    // empty value drops the record, which leaves three.
    const QList<SubmodulePathEntry> entries = parseSubmodulePaths(RAW("submodule.libs/a.path\nlibs/a\0"
                                                                      "submodule.my lib.path\nvendor/my lib\0"
                                                                      "submodule.x.path.y.path\nx\0"
                                                                      "submodule.empty.path\n\0"));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].name, QStringLiteral("libs/a"));
    EXPECT_EQ(entries[1].name, QStringLiteral("my lib"));
    EXPECT_EQ(entries[1].path, QStringLiteral("vendor/my lib"));
    EXPECT_EQ(entries[2].name, QStringLiteral("x.path.y"));

    // Maps a submodule path to its name and URL, as the status lines are looked up by path.
    const SubmoduleNames names{{QStringLiteral("libs/a"), {QStringLiteral("a"), QStringLiteral("https://h/a.git")}},
                               {QStringLiteral("vendor/my lib"), {QStringLiteral("my lib"), QStringLiteral("u")}}};
    struct Row
    {
        const char *line;
        QString path;
        QString name;
        QString url;
        bool initialized;
        bool different;
        bool conflict;
    };
    // The first character is the state: a space means initialized, - means not initialized, +
    // means the checked-out commit differs, and U means a conflict. Then come the hash, the path
    // and an optional describe text in parentheses. A path missing from names (nested/deep) takes
    // its last component as its name and an empty URL.
    const std::vector<Row> rows{
        {" 1111 libs/a (heads/main)", QStringLiteral("libs/a"), QStringLiteral("a"), QStringLiteral("https://h/a.git"),
         true, false, false},
        {"-2222 libs/a", QStringLiteral("libs/a"), QStringLiteral("a"), QStringLiteral("https://h/a.git"), false, false,
         false},
        {"+3333 libs/a (v1.0-2-g3333)", QStringLiteral("libs/a"), QStringLiteral("a"),
         QStringLiteral("https://h/a.git"), true, true, false},
        {"U4444 libs/a", QStringLiteral("libs/a"), QStringLiteral("a"), QStringLiteral("https://h/a.git"), true, false,
         true},
        {" 5555 vendor/my lib (heads/main)", QStringLiteral("vendor/my lib"), QStringLiteral("my lib"),
         QStringLiteral("u"), true, false, false},
        {"-6666 vendor/my lib", QStringLiteral("vendor/my lib"), QStringLiteral("my lib"), QStringLiteral("u"), false,
         false, false},
        {" 7777 libs/a/nested/deep (heads/main)", QStringLiteral("libs/a/nested/deep"), QStringLiteral("deep"),
         QString(), true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line);
        const auto info = parseSubmoduleStatusLine(QString::fromUtf8(row.line), names);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->path, row.path);
        EXPECT_EQ(info->name, row.name);
        EXPECT_EQ(info->url, row.url);
        EXPECT_EQ(info->isInitialized, row.initialized);
        EXPECT_EQ(info->hasDifferentCommit, row.different);
        EXPECT_EQ(info->hasMergeConflict, row.conflict);
    }
    // Both an empty line and a line with no path give no entry.
    EXPECT_FALSE(parseSubmoduleStatusLine(QString(), names));
    EXPECT_FALSE(parseSubmoduleStatusLine(QStringLiteral(" 1111"), names));
    // Blank lines in the full output are skipped, so two entries remain.
    EXPECT_EQ(parseSubmoduleStatus(RAW(" 1 a (x)\n\n-2 b\n"), names).size(), 2);
}

TEST(GitWorkspaceParsersTest, HeadTrackingAndConflicts)
{
    EXPECT_EQ(parseCurrentBranch(RAW("main\n")), QStringLiteral("main"));
    // Empty output reads as a detached HEAD, which is the same text detachedHeadText returns.
    EXPECT_EQ(parseCurrentBranch(RAW("")), QStringLiteral("HEAD（分离）"));
    EXPECT_EQ(detachedHeadText(), QStringLiteral("HEAD（分离）"));

    const auto tracking = parseAheadBehind(RAW("3\t2\n"), QStringLiteral("origin/main"));
    // The two counts arrive swapped in the expected status, so "3\t2" gives 2 and then 3.
    EXPECT_EQ(tracking, (BranchTrackingStatus{QStringLiteral("origin/main"), 2, 3}));
    // A single number gives both counts as 0. In "x 4" the unreadable x becomes 0, and after the
    // swap the result is 4 and 0.
    EXPECT_EQ(parseAheadBehind(RAW("7\n"), QStringLiteral("u")), (BranchTrackingStatus{QStringLiteral("u"), 0, 0}));
    EXPECT_EQ(parseAheadBehind(RAW("x 4"), QStringLiteral("u")), (BranchTrackingStatus{QStringLiteral("u"), 4, 0}));

    // Code-point order: upper case before lower case, "é" after "z", U+1F600 after U+FFFD.
    EXPECT_EQ(parseConflictPaths(RAW("z\0\xc3\xa9\0B\0a\0\xf0\x9f\x98\x80\0\xef\xbf\xbd\0\0")),
              (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("é"),
                           QStringLiteral("\uFFFD"), QStringLiteral("😀")}));

    // Both counts are trimmed before they are put into the message.
    EXPECT_EQ(rebaseProgressText(RAW("3\n"), RAW(" 7\n")), QStringLiteral("第 3 / 7 步"));
}

TEST(GitWorkspaceParsersTest, GitFlowConfiguration)
{
    struct Row
    {
        const char *name;
        QByteArray output;
        std::optional<GitFlowConfiguration> expected;
    };
    // The values parseGitFlowConfiguration is expected to produce when the branches are set and
    // the prefixes are empty.
    const GitFlowConfiguration defaults{QStringLiteral("master"), QStringLiteral("develop"), QStringLiteral("feature/"),
                                        QStringLiteral("release/"), QStringLiteral("hotfix/")};
    GitFlowConfiguration custom = defaults;
    custom.productionBranch = QStringLiteral("main");
    custom.featurePrefix = QStringLiteral("feat-");
    // Nothing set, or a missing or empty develop key, gives no configuration. Empty prefixes fall
    // back to the defaults, a later key replaces an earlier one, and unknown keys such as
    // versiontag are ignored.
    const std::vector<Row> rows{
        {"nothing set", QByteArray(), std::nullopt},
        {"no develop", RAW("gitflow.branch.master\nmaster\0gitflow.prefix.feature\nf/\0"), std::nullopt},
        {"empty develop", RAW("gitflow.branch.master\nmaster\0gitflow.branch.develop\n\0"), std::nullopt},
        {"defaults for empty prefixes",
         RAW("gitflow.branch.master\nmaster\0gitflow.branch.develop\ndevelop\0gitflow.prefix.feature\n\0"), defaults},
        {"last value wins",
         RAW("gitflow.branch.master\nold\0gitflow.branch.develop\ndevelop\0gitflow.branch.master\nmain\0"
             "gitflow.prefix.feature\nfeat-\0gitflow.prefix.versiontag\nv\0"),
         custom},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parseGitFlowConfiguration(row.output), row.expected);
    }

    QList<Branch> branches;
    for (const char *name : {"feature/a", "main", "hotfix/b", "Feature/c", "release/1.0", "develop"}) {
        Branch b;
        b.name = QString::fromLatin1(name);
        branches.append(b);
    }
    // Only names that start with a feature, release or hotfix prefix are listed, and the match is
    // case-sensitive, so Feature/c is left out. The main and develop branches themselves are not
    // listed.
    EXPECT_EQ(activeGitFlowBranches(defaults, branches),
              (QStringList{QStringLiteral("feature/a"), QStringLiteral("hotfix/b"), QStringLiteral("release/1.0")}));
}

#undef RAW
