/*
 * Checks the repository avatar's style helpers: the palette index and initial derived from a name,
 * the corner radius and letter size derived from the side, and that paint fills a rounded square
 * with the indexed palette colour.
 */
#include "Views/Dashboard/RepositoryAvatar.h"

#include "Utilities/ColorPalette.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

TEST(RepositoryAvatarTest, ColourIndexAndLetter)
{
    // The expected indices assume six palette entries.
    ASSERT_EQ(ColorPalette::avatarPalette().size(), 6);
    struct Case
    {
        const char *name;
        QString repository;
        int index; // -1: not checked
        QString letter;
    };
    // The letter is the name's first user-perceived character, uppercased: an emoji with its
    // skin-tone modifier and a letter with its combining accent stay whole.
    const QList<Case> cases{
        {"plain name", "abc", 5, "A"},
        {"empty: the start value, no letter", "", 1, ""},
        {"accented first letter", QString::fromUtf8("été"), -1, QString::fromUtf8("É")},
        {"emoji with a skin tone kept whole", QString::fromUtf8("👍🏽 app"), -1, QString::fromUtf8("👍🏽")},
        {"combining mark kept with its letter", QString::fromUtf8("e\u0301cole"), -1, QString::fromUtf8("E\u0301")},
        {"Chinese", QString::fromUtf8("仓库"), -1, QString::fromUtf8("仓")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.index >= 0)
            EXPECT_EQ(RepositoryAvatarStyle::colorIndex(c.repository), c.index);
        EXPECT_EQ(RepositoryAvatarStyle::letter(c.repository), c.letter);
    }
    // Case counts: the colour is that of the name as typed.
    EXPECT_NE(RepositoryAvatarStyle::colorIndex("Abc"), RepositoryAvatarStyle::colorIndex("abc"));
    // The initial is uppercased, so both spellings share it.
    EXPECT_EQ(RepositoryAvatarStyle::letter("Abc"), RepositoryAvatarStyle::letter("abc"));
}

TEST(RepositoryAvatarTest, CornerAndLetterSizes)
{
    // Both radii are a quarter of the side. 13.44 is 0.48 × 28, while the same ratio at 18 would
    // give 8.64, below the expected 10.
    EXPECT_DOUBLE_EQ(RepositoryAvatarStyle::cornerRadius(18), 4.5);
    EXPECT_DOUBLE_EQ(RepositoryAvatarStyle::letterPointSize(18), 10);
    EXPECT_DOUBLE_EQ(RepositoryAvatarStyle::cornerRadius(28), 7);
    EXPECT_DOUBLE_EQ(RepositoryAvatarStyle::letterPointSize(28), 13.44);
}

TEST(RepositoryAvatarTest, PaintsThePaletteColourOfTheName)
{
    QImage image(28, 28, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // An empty name paints no letter and, per the first test, uses palette index 1.
        RepositoryAvatarStyle::paint(painter, QRectF(0, 0, 28, 28), QString(), QPalette());
    }
    // A point inside the square away from the (absent) letter carries the colour of index 1.
    EXPECT_EQ(image.pixelColor(4, 14).rgb(), ColorPalette::avatarPalette().at(1).resolve(QPalette()).rgb());
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0); // rounded corner left clear
}
