/*
 * Each named colour is a function-local static, built on its first call and returned by reference,
 * so every caller gets the same object and later calls build nothing. The two backgrounds come
 * from platform palette roles. The accents, surfaces and tints are adaptive pairs of 0–1
 * components, and the tints are given as 8-bit values through tint(). The reference badges hand
 * back the theme accents themselves, and graphLaneColor wraps any index into the lane list.
 */
#include "Utilities/ColorPalette.h"

const AppColor &ColorPalette::windowBackground()
{
    // The static is initialised only once, even when several threads make the first call together,
    // so the returned reference stays valid for the whole process.
    static const AppColor color = AppColor::system(QPalette::Window);
    return color;
}

const AppColor &ColorPalette::controlBackground()
{
    static const AppColor color = AppColor::system(QPalette::Base);
    return color;
}

const AppColor &ColorPalette::themeAmber()
{
    static const AppColor color = AppColor::adaptive({0.82, 0.62, 0.32}, {0.66, 0.43, 0.14});
    return color;
}

const AppColor &ColorPalette::themeGreen()
{
    static const AppColor color = AppColor::adaptive({0.40, 0.70, 0.48}, {0.20, 0.52, 0.30});
    return color;
}

const AppColor &ColorPalette::themeBlue()
{
    static const AppColor color = AppColor::adaptive({0.48, 0.70, 0.82}, {0.20, 0.43, 0.58});
    return color;
}

const AppColor &ColorPalette::themeCopper()
{
    static const AppColor color = AppColor::adaptive({0.84, 0.62, 0.43}, {0.68, 0.39, 0.20});
    return color;
}

const AppColor &ColorPalette::themeViolet()
{
    static const AppColor color = AppColor::adaptive({0.69, 0.61, 0.82}, {0.45, 0.36, 0.60});
    return color;
}

const AppColor &ColorPalette::themeTeal()
{
    static const AppColor color = AppColor::adaptive({0.46, 0.72, 0.72}, {0.20, 0.48, 0.49});
    return color;
}

const AppColor &ColorPalette::referenceHead()
{
    // This returns the very object themeTeal holds, so a badge and the accent it names cannot
    // drift apart.
    return themeTeal();
}
const AppColor &ColorPalette::referenceLocalBranch()
{
    return themeBlue();
}
const AppColor &ColorPalette::referenceRemoteBranch()
{
    return themeCopper();
}
const AppColor &ColorPalette::referenceTag()
{
    return themeViolet();
}

const AppColor &ColorPalette::surfaceSlate()
{
    static const AppColor color = AppColor::adaptive({0.18, 0.23, 0.27}, {0.88, 0.91, 0.94});
    return color;
}

const AppColor &ColorPalette::surfaceCool()
{
    static const AppColor color = AppColor::adaptive({0.13, 0.20, 0.24}, {0.91, 0.95, 0.97});
    return color;
}

const AppColor &ColorPalette::surfaceWarm()
{
    static const AppColor color = AppColor::adaptive({0.25, 0.19, 0.14}, {0.97, 0.94, 0.90});
    return color;
}

const AppColor &ColorPalette::surfaceNeutral()
{
    static const AppColor color = AppColor::adaptive({0.17, 0.18, 0.20}, {0.94, 0.95, 0.96});
    return color;
}

namespace {

// A system tint from its 8-bit components, dark value first.
AppColor tint(int darkRed, int darkGreen, int darkBlue, int lightRed, int lightGreen, int lightBlue)
{
    // Each 8-bit component is divided by 255.0 to land in the 0–1 range the other entries use: 255
    // gives 1.0, 10 gives about 0.039, and 0 gives 0.0. The first three arguments form the first
    // colour passed to adaptive.
    return AppColor::adaptive({darkRed / 255.0, darkGreen / 255.0, darkBlue / 255.0},
                              {lightRed / 255.0, lightGreen / 255.0, lightBlue / 255.0});
}

} // namespace

const AppColor &ColorPalette::systemBlue()
{
    static const AppColor color = tint(10, 132, 255, 0, 110, 230);
    return color;
}

const AppColor &ColorPalette::systemPurple()
{
    // Both triples are the same, so this tint does not change between the two appearances.
    static const AppColor color = tint(175, 82, 222, 175, 82, 222);
    return color;
}

const AppColor &ColorPalette::systemIndigo()
{
    static const AppColor color = tint(94, 92, 230, 88, 86, 214);
    return color;
}

const AppColor &ColorPalette::systemPink()
{
    static const AppColor color = tint(255, 55, 95, 255, 45, 85);
    return color;
}

const AppColor &ColorPalette::systemOrange()
{
    static const AppColor color = tint(255, 159, 10, 232, 130, 0);
    return color;
}

const AppColor &ColorPalette::systemGreen()
{
    static const AppColor color = tint(48, 209, 88, 36, 160, 70);
    return color;
}

const AppColor &ColorPalette::systemRed()
{
    static const AppColor color = tint(255, 69, 58, 220, 50, 40);
    return color;
}

const AppColor &ColorPalette::systemYellow()
{
    // Darker on light, so a yellow text stays readable on a white card.
    static const AppColor color = tint(255, 214, 10, 196, 148, 0);
    return color;
}

const AppColor &ColorPalette::systemGray()
{
    static const AppColor color = tint(152, 152, 157, 142, 142, 147);
    return color;
}

const QList<AppColor> &ColorPalette::avatarPalette()
{
    // The header promises six entries to callers that take a hash modulo 6, so adding or removing
    // an entry changes which colour a repository gets.
    static const QList<AppColor> colors = {
        AppColor::adaptive({0.39, 0.52, 0.66}, {0.27, 0.39, 0.53}),
        AppColor::adaptive({0.38, 0.64, 0.65}, {0.25, 0.50, 0.51}),
        AppColor::adaptive({0.50, 0.48, 0.69}, {0.36, 0.34, 0.55}),
        AppColor::adaptive({0.44, 0.60, 0.73}, {0.31, 0.47, 0.61}),
        AppColor::adaptive({0.43, 0.47, 0.52}, {0.28, 0.32, 0.37}),
        AppColor::adaptive({0.48, 0.54, 0.69}, {0.34, 0.40, 0.56}),
    };
    return colors;
}

const QList<AppColor> &ColorPalette::graphLanePalette()
{
    // Index order matters here: graphLaneColor maps index 0 to the first pair, and index 8 wraps
    // back to it.
    static const QList<AppColor> colors = {
        AppColor::adaptive({0.43, 0.66, 0.82}, {0.20, 0.43, 0.62}),
        AppColor::adaptive({0.84, 0.61, 0.42}, {0.70, 0.43, 0.24}),
        AppColor::adaptive({0.66, 0.59, 0.82}, {0.43, 0.36, 0.61}),
        AppColor::adaptive({0.43, 0.70, 0.70}, {0.20, 0.49, 0.49}),
        AppColor::adaptive({0.76, 0.57, 0.67}, {0.58, 0.36, 0.48}),
        AppColor::adaptive({0.64, 0.69, 0.47}, {0.43, 0.48, 0.27}),
        AppColor::adaptive({0.64, 0.67, 0.70}, {0.40, 0.43, 0.46}),
        AppColor::adaptive({0.54, 0.67, 0.76}, {0.31, 0.43, 0.53}),
    };
    return colors;
}

const AppColor &ColorPalette::graphLaneColor(int colorIndex)
{
    const QList<AppColor> &colors = graphLanePalette();
    const int count = int(colors.size());
    // The double modulo keeps the result in 0..count-1 for negative indices too. With 8 entries,
    // -3 % 8 is -3, plus 8 is 5, so the result is lane 5. An index of 10 gives lane 2.
    return colors[((colorIndex % count) + count) % count];
}
