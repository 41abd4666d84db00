/*
 * Checks how ColorPalette entries resolve against a given palette or the application palette.
 * Adaptive accents give different RGB values on a dark and a light palette. System entries copy a
 * palette role directly. Reference entries are the accent objects themselves. The avatar and
 * graph-lane lists have fixed lengths, and a lane index past the end wraps around.
 */
#include "Utilities/ColorPalette.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// Dark palette whose Window colour (30, 30, 30) the system-entry test expects back unchanged.
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(30, 30, 30));
    palette.setColor(QPalette::WindowText, QColor(240, 240, 240));
    palette.setColor(QPalette::Base, QColor(20, 20, 20));
    return palette;
}

// Light palette whose Base colour (255, 255, 255) is what controlBackground resolves to.
QPalette lightPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(239, 239, 239));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    palette.setColor(QPalette::Base, QColor(255, 255, 255));
    return palette;
}

// Each channel is compared to three decimals, so 0.84 and 0.83 count as different colours, while
// alpha must be exactly opaque.
void expectRgb(const QColor &color, double red, double green, double blue)
{
    EXPECT_NEAR(color.redF(), red, 0.001);
    EXPECT_NEAR(color.greenF(), green, 0.001);
    EXPECT_NEAR(color.blueF(), blue, 0.001);
    EXPECT_EQ(color.alphaF(), 1.0);
}

} // namespace

TEST(ColorPaletteTest, AdaptiveColoursFollowThePaletteLightness)
{
    expectRgb(ColorPalette::themeAmber().resolve(darkPalette()), 0.82, 0.62, 0.32);
    expectRgb(ColorPalette::themeAmber().resolve(lightPalette()), 0.66, 0.43, 0.14);
    expectRgb(ColorPalette::surfaceCool().resolve(darkPalette()), 0.13, 0.20, 0.24);
    // Lane 1 resolves to (0.84, 0.61, 0.42), which differs from themeCopper's (0.84, 0.62, 0.43)
    // by more than the 0.001 tolerance, so the lane is not an alias of that accent.
    expectRgb(ColorPalette::graphLaneColor(1).resolve(darkPalette()), 0.84, 0.61, 0.42);
    expectRgb(ColorPalette::themeCopper().resolve(darkPalette()), 0.84, 0.62, 0.43);
}

TEST(ColorPaletteTest, ResolvesAtPaintTimeFromTheApplicationPalette)
{
    // The application palette is global, so it is saved and restored; the EXPECTs are non-fatal,
    // which lets the restore run even when one fails.
    const QPalette saved = QGuiApplication::palette();
    QGuiApplication::setPalette(darkPalette());
    // resolve() with no argument reads the application palette each time it is called, so the same
    // entry changes colour after setPalette.
    expectRgb(ColorPalette::themeGreen().resolve(), 0.40, 0.70, 0.48);
    QGuiApplication::setPalette(lightPalette());
    expectRgb(ColorPalette::themeGreen().resolve(), 0.20, 0.52, 0.30);
    QGuiApplication::setPalette(saved);
}

TEST(ColorPaletteTest, SystemEntriesUseThePaletteRoles)
{
    EXPECT_EQ(ColorPalette::windowBackground().resolve(darkPalette()), QColor(30, 30, 30));
    EXPECT_EQ(ColorPalette::controlBackground().resolve(lightPalette()), QColor(255, 255, 255));
}

TEST(ColorPaletteTest, ReferenceEntriesAreTheAccentsThemselves)
{
    // Comparing addresses rather than colours proves each reference accessor returns the very same
    // object as the accent, not an equal copy.
    EXPECT_EQ(&ColorPalette::referenceTag(), &ColorPalette::themeViolet());
    EXPECT_EQ(&ColorPalette::referenceHead(), &ColorPalette::themeTeal());
    EXPECT_EQ(&ColorPalette::referenceLocalBranch(), &ColorPalette::themeBlue());
    EXPECT_EQ(&ColorPalette::referenceRemoteBranch(), &ColorPalette::themeCopper());
}

TEST(ColorPaletteTest, PalettesHaveTheirLengthsAndLaneIndicesWrap)
{
    // ASSERT stops the test here so that the indexing below, up to [5] and [7], stays in range.
    ASSERT_EQ(ColorPalette::avatarPalette().size(), 6);
    ASSERT_EQ(ColorPalette::graphLanePalette().size(), 8);
    // Lane indices wrap modulo the list length of 8, so 8 maps to slot 0 and 13 maps to slot 5.
    EXPECT_EQ(&ColorPalette::graphLaneColor(8), &ColorPalette::graphLanePalette()[0]);
    EXPECT_EQ(&ColorPalette::graphLaneColor(13), &ColorPalette::graphLanePalette()[5]);
    expectRgb(ColorPalette::avatarPalette()[5].resolve(lightPalette()), 0.34, 0.40, 0.56);
    expectRgb(ColorPalette::graphLanePalette()[7].resolve(lightPalette()), 0.31, 0.43, 0.53);
    // Lanes are colours of their own, not the accents.
    EXPECT_NE(ColorPalette::graphLanePalette()[0], ColorPalette::themeBlue());
}
