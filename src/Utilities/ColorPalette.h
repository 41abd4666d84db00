#pragma once

#include "Utilities/AppColor.h"

#include <QList>

// The named colours the screens paint with instead of literal values. Each entry is made
// once, on first use, and shared by the whole process.
class ColorPalette
{
public:
    static const AppColor &windowBackground();
    static const AppColor &controlBackground();

    static const AppColor &themeAmber();
    static const AppColor &themeGreen();
    static const AppColor &themeBlue();
    static const AppColor &themeCopper();
    static const AppColor &themeViolet();
    static const AppColor &themeTeal();

    // Reference badges: the very accents they name.
    static const AppColor &referenceHead(); // themeTeal
    static const AppColor &referenceLocalBranch(); // themeBlue
    static const AppColor &referenceRemoteBranch(); // themeCopper
    static const AppColor &referenceTag(); // themeViolet

    static const AppColor &surfaceSlate();
    static const AppColor &surfaceCool();
    static const AppColor &surfaceWarm();
    static const AppColor &surfaceNeutral();

    // The desktop's system tints the screens name by hue ("orange", "green", "purple"…):
    // status symbols, line counts, warnings, the accent choices. A lighter variant on dark.
    static const AppColor &systemBlue();
    static const AppColor &systemPurple();
    static const AppColor &systemIndigo();
    static const AppColor &systemPink();
    static const AppColor &systemOrange();
    static const AppColor &systemGreen();
    static const AppColor &systemRed();
    static const AppColor &systemYellow();
    static const AppColor &systemGray();

    // Repository avatars: 6 entries; callers index by their name hash modulo 6.
    static const QList<AppColor> &avatarPalette();
    // Commit-graph lanes: 8 entries.
    static const QList<AppColor> &graphLanePalette();
    // The lane colour of a non-negative colour index (modulo 8).
    static const AppColor &graphLaneColor(int colorIndex);

    ColorPalette() = delete;
};
