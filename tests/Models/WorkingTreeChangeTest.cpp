/*
 * Tests working-tree records: a change's id built from its area and path, exact raw-value lookup
 * for areas and file statuses, cutting progress detail text to 90 perceived characters, and commit
 * equality that separately built records do not share.
 */
#include "Models/GitRecords.h"
#include "Models/WorkingTreeChange.h"

#include <gtest/gtest.h>

TEST(WorkingTreeChangeTest, IdentityCombinesAreaAndPath)
{
    // The same path staged and unstaged gives two different ids and hashes, so both can sit side
    // by side in one list or set.
    const WorkingTreeChange staged{.path = "src/a.c", .area = WorkingTreeArea::staged};
    const WorkingTreeChange unstaged{.path = "src/a.c", .area = WorkingTreeArea::unstaged};
    EXPECT_EQ(staged.id(), "staged:src/a.c");
    EXPECT_EQ(unstaged.id(), "unstaged:src/a.c");
    EXPECT_NE(qHash(staged), qHash(unstaged));
}

TEST(WorkingTreeChangeTest, RawValuesAreExact)
{
    EXPECT_EQ(fromRawValue<WorkingTreeArea>("staged"), WorkingTreeArea::staged);
    // Lookup is exact: a capital letter or an empty string gives none.
    EXPECT_EQ(fromRawValue<WorkingTreeArea>("Staged"), std::nullopt);
    EXPECT_EQ(fromRawValue<WorkingTreeArea>(""), std::nullopt);
    EXPECT_EQ(fromRawValue<FileStatus>("untracked"), FileStatus::untracked);
    EXPECT_EQ(fromRawValue<FileStatus>("Modified"), std::nullopt);
    EXPECT_EQ(fromRawValue<FileStatus>(""), std::nullopt);
}

TEST(WorkspaceOperationProgressTest, DetailIsCutToNinetyPerceivedCharacters)
{
    struct Case
    {
        const char *name;
        QString input;
        QString expected;
    };
    const QString ninety(90, u'a');
    const QString ninetyOne(91, u'b');
    // "é" written as e + combining acute: two code units, one character.
    const QString combined = QString::fromUtf8("e\xCC\x81");
    // Ninety combining pairs are 180 code units but 90 characters, so they must not be cut.
    QString ninetyCombined;
    for (int i = 0; i < 90; ++i)
        ninetyCombined += combined;
    // A family emoji is one character made of seven code points.
    const QString family =
        QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    QString ninetyOneFamilies;
    for (int i = 0; i < 91; ++i)
        ninetyOneFamilies += family;
    QString eightyNineFamilies;
    for (int i = 0; i < 89; ++i)
        eightyNineFamilies += family;
    const QString chinese91 = QString(91, QChar(0x4E2D));

    // More than 90 characters keeps 89 and adds an ellipsis, so the result is exactly 90. For the
    // emoji case that means 89 whole sequences, never part of one.
    const Case cases[] = {
        {"ninety stays whole", ninety, ninety},
        {"ninety-one is cut", ninetyOne, QString(89, u'b') + QChar(0x2026)},
        {"combining marks count once", ninetyCombined, ninetyCombined},
        {"emoji sequences are not split", ninetyOneFamilies, eightyNineFamilies + QChar(0x2026)},
        {"Chinese text", chinese91, QString(89, QChar(0x4E2D)) + QChar(0x2026)},
        {"empty", QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WorkspaceOperationProgress::limitedDetail(c.input), c.expected);
    }
    EXPECT_EQ(WorkspaceOperationProgress::maximumDetailLength, 90);
}

TEST(GitRecordsTest, IdentitiesMakeSeparateRecordsUnequal)
{
    const Commit first{.hash = "abc", .shortHash = "abc", .message = "m", .parentHashes = {"p1", "p2"}};
    const Commit second{.hash = "abc", .shortHash = "abc", .message = "m", .parentHashes = {"p1", "p2"}};
    const Commit copy = first;
    // Two commits built separately with the same fields are unequal, while a copy is equal, so
    // equality does not rest on the shown fields alone.
    EXPECT_NE(first, second);
    EXPECT_EQ(first, copy);
    EXPECT_EQ(first.parentHashes.first(), "p1");
    EXPECT_TRUE(first.changedFiles.isEmpty());
}
