/*
 * Checks ThemeManager, which reads the stored app theme from UserDefaults when constructed,
 * applies it to the application palette and style, and stores it again when changed. It also
 * checks ThemeSettingsView, whose picker and accent swatches drive the manager. Each test uses its
 * own TempUserDefaults store. The fixture saves the application palette in SetUp and restores it
 * in TearDown, because every manager changes that global state. Brightness is judged by the Window
 * colour's lightness: below 100 counts as dark, above 180 as light.
 */
#include "Support/TempUserDefaults.h"
#include "Views/Shell/ThemeManager.h"
#include "Views/Shell/ThemeSettingsView.h"
#include "Utilities/SettingsKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QStyle>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class ThemeManagerTest : public ::testing::Test
{
protected:
    // The palette is process-wide, so without this restore one test's dark theme would carry into
    // the next.
    void SetUp() override { original = QApplication::palette(); }
    void TearDown() override { QApplication::setPalette(original); }

    static QColor window() { return QApplication::palette().color(QPalette::Window); }
    QPalette original;
};

} // namespace

TEST_F(ThemeManagerTest, StoredDarkIsAppliedWhenTheManagerIsCreated)
{
    TempUserDefaults defaults;
    defaults.defaults().setString(SettingsKeys::appTheme, QStringLiteral("深色"));
    ThemeManager theme(defaults.defaults());
    EXPECT_EQ(theme.currentTheme(), ThemeManager::AppTheme::dark);
    // Applying dark also switches the application style to Fusion; the name is compared in lower
    // case.
    EXPECT_LT(window().lightness(), 100);
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
}

TEST_F(ThemeManagerTest, UnknownStoredValuesLeaveSystemAndChangeNothing)
{
    // Only exact stored titles count. English names, other letter cases, the empty string and a
    // trailing space all fall back to system, leave the palette unchanged and leave the stored
    // value as it was.
    for (const char *stored : {"dark", "Dark", "", "深色 "}) {
        SCOPED_TRACE(stored);
        TempUserDefaults defaults;
        defaults.defaults().setString(SettingsKeys::appTheme, QString::fromUtf8(stored));
        const QColor before = window();
        ThemeManager theme(defaults.defaults());
        EXPECT_EQ(theme.currentTheme(), ThemeManager::AppTheme::system);
        EXPECT_EQ(window(), before);
        EXPECT_EQ(*defaults.defaults().string(SettingsKeys::appTheme), QString::fromUtf8(stored));
    }
}

TEST_F(ThemeManagerTest, PickerAppliesAndStoresAndSystemGoesBackToThePlatform)
{
    // Recorded before any manager exists, so it is the platform palette that the system choice
    // must bring back.
    const QColor platformWindow = window();
    TempUserDefaults defaults;
    ThemeManager theme(defaults.defaults());
    ThemeSettingsView view(theme);
    QComboBox *picker = view.themePicker();
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("浅色"));
    EXPECT_EQ(picker->itemText(1), QStringLiteral("深色"));
    EXPECT_EQ(picker->itemText(2), QStringLiteral("跟随系统"));

    picker->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated. The test emits it by hand, as a user's choice
    // would, and the view stores and applies the theme on that signal.
    emit picker->activated(1);
    EXPECT_EQ(*defaults.defaults().string(SettingsKeys::appTheme), QStringLiteral("深色"));
    EXPECT_LT(window().lightness(), 100);

    picker->setCurrentIndex(0);
    emit picker->activated(0);
    EXPECT_EQ(*defaults.defaults().string(SettingsKeys::appTheme), QStringLiteral("浅色"));
    EXPECT_GT(window().lightness(), 180);

    // Going dark through the manager first means the system choice must actively restore the
    // platform palette, not just leave it alone.
    theme.setTheme(ThemeManager::AppTheme::dark);
    picker->setCurrentIndex(2);
    emit picker->activated(2);
    EXPECT_EQ(*defaults.defaults().string(SettingsKeys::appTheme), QStringLiteral("跟随系统"));
    EXPECT_EQ(window(), platformWindow);
}

TEST_F(ThemeManagerTest, AccentSwatchMovesTheRingAndStoresTheThemeButNotTheColour)
{
    TempUserDefaults defaults;
    ThemeManager theme(defaults.defaults());
    ThemeSettingsView view(theme);
    ASSERT_EQ(view.swatches().size(), 6);
    EXPECT_TRUE(view.swatches().at(0)->property("selectedSwatch").toBool());
    // A fresh store has no theme key, and swatch 0 carries the selectedSwatch ring by default.
    EXPECT_FALSE(defaults.defaults().contains(SettingsKeys::appTheme));

    // Clicking swatch 1 sets that accent, moves the ring to it, and stores the current theme,
    // 跟随系统, under appTheme.
    view.swatches().at(1)->click();
    EXPECT_EQ(theme.accentColor(), ThemeSettingsView::swatchColors().at(1));
    EXPECT_TRUE(view.swatches().at(1)->property("selectedSwatch").toBool());
    EXPECT_FALSE(view.swatches().at(0)->property("selectedSwatch").toBool());
    EXPECT_EQ(*defaults.defaults().string(SettingsKeys::appTheme), QStringLiteral("跟随系统"));

    // A new manager on the same store starts again from swatch 0's colour, so the accent is not
    // kept between managers.
    ThemeManager next(defaults.defaults());
    EXPECT_EQ(next.accentColor(), ThemeSettingsView::swatchColors().at(0));
}

TEST_F(ThemeManagerTest, TheOldConfigurationsThemeMovesToTheOneStoredValueOnce)
{
    TempUserDefaults defaults;
    // The old userConfig JSON holds an English theme name among other settings. The manager maps
    // dark to 深色, applies it and stores it under appTheme.
    defaults.defaults().setData(SettingsKeys::userConfig,
                                R"({"aiServiceType":"openai","defaultModel":"m","theme":"dark"})");
    {
        ThemeManager theme(defaults.defaults());
        EXPECT_EQ(theme.currentTheme(), AppTheme::dark);
        EXPECT_LT(window().lightness(), 100);
        EXPECT_EQ(*defaults.defaults().string(SettingsKeys::appTheme), QStringLiteral("深色"));
    }
    // From then on "appTheme" alone decides.
    defaults.defaults().setString(SettingsKeys::appTheme, QStringLiteral("浅色"));
    ThemeManager again(defaults.defaults());
    EXPECT_EQ(again.currentTheme(), AppTheme::light);

    // An old value that names no theme leaves the platform's and stores nothing.
    TempUserDefaults odd;
    // "blue" names no theme, so nothing is applied and no appTheme key is written.
    odd.defaults().setData(SettingsKeys::userConfig, R"({"aiServiceType":"openai","defaultModel":"m","theme":"blue"})");
    ThemeManager none(odd.defaults());
    EXPECT_EQ(none.currentTheme(), AppTheme::system);
    EXPECT_FALSE(odd.defaults().contains(SettingsKeys::appTheme));
}

TEST_F(ThemeManagerTest, SettingTheValueItHoldsAnnouncesAndStoresNothing)
{
    TempUserDefaults defaults;
    ThemeManager theme(defaults.defaults());
    int themes = 0;
    int accents = 0;
    QObject::connect(&theme, &ThemeManager::currentThemeChanged, [&] { ++themes; });
    QObject::connect(&theme, &ThemeManager::accentColorChanged, [&] { ++accents; });

    // Setting the theme already held (system on a fresh store) and the current accent must emit
    // nothing and write no key.
    theme.setTheme(AppTheme::system);
    theme.setAccentColor(theme.accentColor());
    EXPECT_EQ(themes, 0);
    EXPECT_EQ(accents, 0);
    EXPECT_FALSE(defaults.defaults().contains(SettingsKeys::appTheme));

    // Each repeated call is ignored, so each signal fires once, on the first real change only.
    theme.setTheme(AppTheme::dark);
    theme.setTheme(AppTheme::dark);
    theme.setAccentColor(ThemeSettingsView::swatchColors().at(2));
    theme.setAccentColor(ThemeSettingsView::swatchColors().at(2));
    EXPECT_EQ(themes, 1);
    EXPECT_EQ(accents, 1);
    EXPECT_EQ(*defaults.defaults().string(SettingsKeys::appTheme), QStringLiteral("深色"));
}
