/*
 * Checks the helpers behind the working-tree change list without any view. changeListItems turns
 * changes into root file items and folder items. A ChangeListGrouping prepared for one list fits
 * only the same paths in the same order. Ids and folder totals come from the changes,
 * filteredChanges matches text, and FileStatusStyle formats counts and symbols. Most tests are
 * tables whose paths go through makeChange and whose results are compared as short strings or ids.
 */
#include "Views/Workspace/WorkingTreeChangeListItem.h"

#include "Utilities/ChangeListGrouping.h"
#include "Views/Common/FileStatusStyle.h"

#include "Support/WorkingTreeChanges.h"

#include <gtest/gtest.h>

namespace {

// Keeps the input order, so each case decides the order the grouping sees; every change takes
// makeChange's default status and area.
QList<WorkingTreeChange> modifiedChanges(const QStringList &paths)
{
    QList<WorkingTreeChange> list;
    for (const QString &path : paths)
        list.append(makeChange(path));
    return list;
}

// "F:path" for a file item, "D:folder[a,b]" for a folder item.
QStringList describe(const QList<WorkingTreeChangeListItem> &items)
{
    // A folder's children are written in the order group().changes holds them, so the expected
    // strings also check the order inside a folder.
    QStringList out;
    for (const WorkingTreeChangeListItem &item : items) {
        if (!item.isDirectory()) {
            out << "F:" + item.change().path;
            continue;
        }
        QStringList inner;
        for (const WorkingTreeChange &c : item.group().changes)
            inner << c.path;
        out << "D:" + item.group().directoryPath + "[" + inner.join(',') + "]";
    }
    return out;
}

} // namespace

TEST(WorkingTreeChangeListItemTest, GroupsByTopLevelFolderAndOrdersByFileName)
{
    struct Case
    {
        const char *name;
        QStringList paths;
        QStringList expected;
    };
    // The expected orders compare digit runs by value and ignore letter case when ordering
    // ("File1" comes before "file2"), yet folder membership uses exact strings. A folder with one
    // change stays a file item under its full path, as lib/x/y.c does here.
    const Case cases[] = {
        {"mixed root files and folders",
         {"src/b.c", "README.md", "src/a.c", "lib/x/y.c"},
         {"F:lib/x/y.c", "F:README.md", "D:src[src/a.c,src/b.c]"}},
        {"digit runs by value, files",
         {"file10.txt", "file2.txt", "File1.txt"},
         {"F:File1.txt", "F:file2.txt", "F:file10.txt"}},
        {"digit runs by value, folders",
         {"dir10/a", "dir10/b", "dir2/a", "dir2/b"},
         {"D:dir2[dir2/a,dir2/b]", "D:dir10[dir10/a,dir10/b]"}},
        {"folder names are exact strings",
         {"Docs/a.md", "docs/b.md", "docs/c.md"},
         {"D:docs[docs/b.md,docs/c.md]", "F:Docs/a.md"}}, // "docs" sorts before "Docs/a.md"
        {"single change in a folder stays a file with its full path",
         {"docs/guide.md", "zeta.txt", "app.c"},
         {"F:app.c", "F:docs/guide.md", "F:zeta.txt"}},
        {"root file equal to a folder name stays ahead", {"src/a", "src/b", "src"}, {"F:src", "D:src[src/a,src/b]"}},
        {"children sorted numerically", {"src/v10.c", "src/v9.c", "src/V1.c"}, {"D:src[src/V1.c,src/v9.c,src/v10.c]"}},
        {"empty list", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SCOPED_TRACE puts the case name on any failure, so a failing row of the table can be
        // found.
        EXPECT_EQ(describe(WorkingTreeChangeList::changeListItems(modifiedChanges(c.paths))), c.expected);
    }
}

TEST(WorkingTreeChangeListItemTest, APreparedGroupingFitsOnlyTheSamePathsInTheSameOrder)
{
    // Order matters here: the grouping below records indexes into this exact list.
    const QList<WorkingTreeChange> listed = modifiedChanges({"src/b.c", "README.md", "src/a.c"});
    const ChangeListGrouping grouping(listed);
    // One list of indexes per item, in item order: README.md is index 1 alone, then the src folder
    // holds 2 (src/a.c) and 0 (src/b.c), sorted by name.
    EXPECT_EQ(grouping.positions(), (QList<QList<qsizetype>>{{1}, {2, 0}}));

    // Only counts and status differ, so fits must still hold: it compares paths and their order,
    // not values.
    QList<WorkingTreeChange> counted = listed;
    for (WorkingTreeChange &change : counted) {
        change.additions = 3;
        change.status = FileStatus::added;
    }
    QList<WorkingTreeChange> renamed = listed;
    renamed[2].path = "src/c.c";
    const struct
    {
        const char *name;
        QList<WorkingTreeChange> list;
        bool fits;
    } cases[] = {
        {"the same list", listed, true},
        {"other counts and status, same paths", counted, true},
        {"one path differs", renamed, false},
        {"the same paths in another order", modifiedChanges({"README.md", "src/b.c", "src/a.c"}), false},
        {"one change more", listed + modifiedChanges({"x"}), false},
        {"one change fewer", listed.first(2), false},
        {"empty", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grouping.fits(c.list), c.fits);
    }
    // A default grouping fits the empty list, while the grouping built from three changes above
    // does not.
    EXPECT_TRUE(ChangeListGrouping().fits({}));
}

TEST(WorkingTreeChangeListItemTest, IdentitiesBadgeAndGrowingFolder)
{
    // All three changes are staged, so every id starts with "staged:".
    QList<WorkingTreeChange> list = {makeChange("src/b.c", FileStatus::modified, WorkingTreeArea::staged),
                                     makeChange("README.md", FileStatus::added, WorkingTreeArea::staged),
                                     makeChange("src/a.c", FileStatus::deleted, WorkingTreeArea::staged)};
    const auto items = WorkingTreeChangeList::changeListItems(list);
    // README.md and the src folder, in that order.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id(), "staged:README.md");
    EXPECT_EQ(items[1].id(), "staged:directory:src");
    EXPECT_EQ(items[1].group().area, WorkingTreeArea::staged);
    EXPECT_EQ(items[1].group().changes.size(), 2); // the count badge

    // One change under lib: a file item; a second one turns it into the folder "lib".
    list.append(makeChange("lib/one.c", FileStatus::modified, WorkingTreeArea::staged));
    // Index 0 because lib sorts ahead of README.md and src.
    EXPECT_EQ(WorkingTreeChangeList::changeListItems(list)[0].id(), "staged:lib/one.c");
    list.append(makeChange("lib/two.c", FileStatus::modified, WorkingTreeArea::staged));
    EXPECT_EQ(WorkingTreeChangeList::changeListItems(list)[0].id(), "staged:directory:lib");
}

TEST(WorkingTreeChangeListItemTest, FilterMatchesPathOrStatusCaseInsensitively)
{
    WorkingTreeChange renamed = makeChange("src/new_name.c", FileStatus::renamed);
    renamed.oldPath = "src/legacy.c";
    const QList<WorkingTreeChange> list = {makeChange("src/Address.c", FileStatus::modified),
                                           makeChange("notes.txt", FileStatus::added),
                                           makeChange("my file.txt", FileStatus::untracked),
                                           makeChange("tmp/x", FileStatus::untracked),
                                           renamed,
                                           makeChange("lib/main.c", FileStatus::deleted)};
    struct Case
    {
        const char *name;
        QString text;
        QStringList expected;
    };
    // The text is not trimmed, so a single blank matches only the path with a blank; "add" matches
    // src/Address.c by its path and notes.txt by its status, ignoring case.
    const Case cases[] = {
        {"empty text keeps all in order",
         "",
         {"src/Address.c", "notes.txt", "my file.txt", "tmp/x", "src/new_name.c", "lib/main.c"}},
        {"a blank is a query for blanks", " ", {"my file.txt"}},
        {"status raw value, any case", "UNTRACKED", {"my file.txt", "tmp/x"}},
        {"path or status, any case", "add", {"src/Address.c", "notes.txt"}},
        {"old path is not searched", "legacy", {}},
        {"area is not searched", "unstaged", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList got;
        for (const WorkingTreeChange &kept : WorkingTreeChangeList::filteredChanges(list, c.text))
            got << kept.path;
        EXPECT_EQ(got, c.expected);
    }
}

TEST(WorkingTreeChangeListItemTest, DisplayPathTotalsAndLineCounts)
{
    // The folder prefix and its slash are cut only when the path lies inside that folder;
    // "SourcesX" shares the letters but not the folder, so it stays whole.
    EXPECT_EQ(WorkingTreeChangeList::displayPath(makeChange("Sources/App/main.c"), "Sources"), "App/main.c");
    EXPECT_EQ(WorkingTreeChangeList::displayPath(makeChange("SourcesX/main.c"), "Sources"), "SourcesX/main.c");

    WorkingTreeChangeDirectoryGroup group{WorkingTreeArea::unstaged,
                                          "src",
                                          {makeChange("src/a", FileStatus::modified, WorkingTreeArea::unstaged, 3, 1),
                                           makeChange("src/b", FileStatus::modified, WorkingTreeArea::unstaged, 4, 2)}};
    EXPECT_EQ(group.id(), "unstaged:directory:src");
    // Sums of the children: additions 3 + 4 = 7, deletions 1 + 2 = 3.
    EXPECT_EQ(group.additions(), 7);
    EXPECT_EQ(group.deletions(), 3);
    group.changes[1].deletions.reset();
    EXPECT_EQ(group.additions(), 7);
    // One unknown child count makes the folder's deletion total unknown, while additions still sum
    // to 7.
    EXPECT_FALSE(group.deletions().has_value());
    // An empty group sums its additions to 0.
    EXPECT_EQ(WorkingTreeChangeDirectoryGroup{}.additions(), 0);

    const auto pair = FileStatusStyle::lineCountPair(12, 3);
    EXPECT_EQ(pair.additions, "+12");
    // Deletions are prefixed with the character U+2212, not an ASCII hyphen.
    EXPECT_EQ(pair.deletions, QString(QChar(0x2212)) + "3");
    EXPECT_EQ(FileStatusStyle::symbol(FileStatus::renamed), "arrow.right.circle.fill");
    EXPECT_EQ(FileStatusStyle::symbol(FileStatus::untracked), "doc.badge.plus");
}
