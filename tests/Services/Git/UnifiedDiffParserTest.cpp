#include "Services/Git/UnifiedDiffParser.h"

#include <gtest/gtest.h>

namespace {

std::string render(const FileDiff &diff)
{
    std::string out;
    for (const DiffLine &l : diff.lines) {
        const char *type = l.type == DiffLineType::added ? "+"
            : l.type == DiffLineType::removed            ? "-"
            : l.type == DiffLineType::unchanged          ? " "
                                                         : "c";
        out += type;
        if (!l.combinedMarkers.isEmpty())
            out += "[" + l.combinedMarkers.toStdString() + "]";
        out += l.oldLineNumber ? std::to_string(*l.oldLineNumber) : "_";
        out += "/";
        out += l.newLineNumber ? std::to_string(*l.newLineNumber) : "_";
        out += "|" + l.content.toStdString() + "\n";
    }
    return out;
}

struct DiffCase
{
    const char *name;
    QByteArray text;
    std::string expected;
};

} // namespace

TEST(UnifiedDiffParserTest, LinesAndNumbers)
{
    const std::vector<DiffCase> cases = {
        {"hunk numbering",
         "diff --git a/f b/f\nindex 1..2 100644\n--- a/f\n+++ b/f\n@@ -10,3 +12,4 @@ name\n same\n+new\n-old\n same2\n",
         "c_/_|@@ -10,3 +12,4 @@ name\n 10/12|same\n+_/13|new\n-11/_|old\n 12/14|same2\n"},
        {"counts left out", "@@ -1 +1 @@\n-a\n+b\n\\ No newline at end of file\n",
         "c_/_|@@ -1 +1 @@\n-1/_|a\n+_/1|b\nc_/_|\\ No newline at end of file\n"},
        {"odd hunk header keeps counters", "@@ -5,1 +7,1 @@\n x\n@@ weird @@\n y\n",
         "c_/_|@@ -5,1 +7,1 @@\n 5/7|x\nc_/_|@@ weird @@\n 6/8|y\n"},
        {"binary", "diff --git a/b.png b/b.png\nindex 1..2\nBinary files a/b.png and b/b.png differ\n",
         "c_/_|Binary files a/b.png and b/b.png differ\n"},
        {"mode change and rename notices",
         "diff --git a/a b/b\nold mode 100644\nnew mode 100755\nsimilarity index 90%\nrename from a\nrename to b\n",
         "c_/_|old mode 100644\nc_/_|new mode 100755\nc_/_|similarity index 90%\nc_/_|rename from a\nc_/_|rename to "
         "b\n"},
        // A removed line "-- x" and an added line "++ y" are content while the hunk
        // still expects them; a later file header is not.
        {"content lines that look like file headers",
         "@@ -1,2 +1,2 @@\n--- x\n+++ y\n same\ndiff --git a/g b/g\n--- a/g\n+++ b/g\n",
         "c_/_|@@ -1,2 +1,2 @@\n-1/_|-- x\n+_/1|++ y\n 2/2|same\n"},
        {"crlf counts one line per line", "@@ -1,2 +1,2 @@\r\n a\r\n-b\r\n+c\r\n",
         "c_/_|@@ -1,2 +1,2 @@\n 1/1|a\n-2/_|b\n+_/2|c\n"},
        {"line separators inside content stay in the line", "@@ -1 +1 @@\n-a\xe2\x80\xa8z\n+b\x0b\x0cz\n",
         "c_/_|@@ -1 +1 @@\n-1/_|a\xe2\x80\xa8z\n+_/1|b\x0b\x0cz\n"},
        {"empty", "", ""},
    };
    for (const DiffCase &c : cases) {
        SCOPED_TRACE(c.name);
        const FileDiff diff =
            UnifiedDiffParser::parse(QByteArrayView(c.text), QStringLiteral("f"), FileStatus::modified);
        EXPECT_EQ(render(diff), c.expected);
        EXPECT_EQ(diff.path, QStringLiteral("f"));
    }
}

TEST(UnifiedDiffParserTest, BytesThatAreNotUtf8SpoilOnlyTheirLine)
{
    const QByteArray text = "@@ -1,2 +1,2 @@\n-caf\xe9\n+caf\xc3\xa9\n same\n";
    const FileDiff diff = UnifiedDiffParser::parse(QByteArrayView(text), QStringLiteral("f"), FileStatus::renamed);
    ASSERT_EQ(diff.lines.size(), 4);
    EXPECT_EQ(diff.lines[1].content, QStringLiteral("caf\uFFFD"));
    EXPECT_EQ(diff.lines[2].content, QStringLiteral("café"));
    EXPECT_EQ(diff.lines[3].oldLineNumber, 2);
    EXPECT_EQ(diff.status, FileStatus::renamed);
}

// A conflicted file as git diff shows it: one marker column per side. The old number is
// the line's on the current side, the new one its number in the working file.
TEST(UnifiedDiffParserTest, CombinedDiffsOfConflictedFiles)
{
    const std::vector<DiffCase> cases = {
        {"two-parent conflict",
         "diff --cc f.txt\nindex d584456,d7dd9fa..0000000\n--- a/f.txt\n+++ b/f.txt\n@@@ -1,5 -1,5 +1,9 @@@\n"
         "  1\n  2\n++<<<<<<< HEAD\n +ours\n++=======\n+ theirs\n++>>>>>>> feature\n  4\n  5\n",
         "c_/_|@@@ -1,5 -1,5 +1,9 @@@\n"
         " [  ]1/1|1\n [  ]2/2|2\n+[++]_/3|<<<<<<< HEAD\n+[ +]3/4|ours\n+[++]_/5|=======\n+[+ ]_/6|theirs\n"
         "+[++]_/7|>>>>>>> feature\n [  ]4/8|4\n [  ]5/9|5\n"},
        {"added on both sides",
         "diff --cc both.txt\nindex f1af6d0,a3805c7..0000000\n--- a/both.txt\n+++ b/both.txt\n"
         "@@@ -1,2 -1,2 +1,6 @@@\n++<<<<<<< HEAD\n +main\n++=======\n+ feat\n++>>>>>>> feature\n  same\n",
         "c_/_|@@@ -1,2 -1,2 +1,6 @@@\n"
         "+[++]_/1|<<<<<<< HEAD\n+[ +]1/2|main\n+[++]_/3|=======\n+[+ ]_/4|feat\n+[++]_/5|>>>>>>> feature\n"
         " [  ]2/6|same\n"},
        {"a side that deleted the file",
         "diff --cc gone.txt\nindex 0000000,b77b4eb..04ec35a\nmode 000000,100644..100644\n--- a/gone.txt\n"
         "+++ b/gone.txt\n@@@ -1,0 -1,2 +1,3 @@@\n+ x\n+ y\n++z\n",
         "c_/_|@@@ -1,0 -1,2 +1,3 @@@\n+[+ ]_/1|x\n+[+ ]_/2|y\n+[++]_/3|z\n"},
        {"lines gone from the working file, then the next file's header",
         "@@@ -3,4 -3,4 +3,3 @@@\n  a\n- ours\n -theirs\n--both\n++merged\n  b\n"
         "diff --cc g\n--- a/g\n+++ b/g\n",
         "c_/_|@@@ -3,4 -3,4 +3,3 @@@\n [  ]3/3|a\n-[- ]4/_|ours\n-[ -]_/_|theirs\n-[--]5/_|both\n"
         "+[++]_/4|merged\n [  ]6/5|b\n"},
        {"no newline at the end, three sides", "@@@@ -1,1 -1,1 -1,1 +1,1 @@@@\n+++x\n\\ No newline at end of file\n",
         "c_/_|@@@@ -1,1 -1,1 -1,1 +1,1 @@@@\n+[+++]_/1|x\nc_/_|\\ No newline at end of file\n"},
    };
    for (const DiffCase &c : cases) {
        SCOPED_TRACE(c.name);
        const FileDiff diff =
            UnifiedDiffParser::parse(QByteArrayView(c.text), QStringLiteral("f"), FileStatus::modified);
        EXPECT_EQ(render(diff), c.expected);
    }
}
