/*
 * Checks two sources of translated text. Under a Chinese locale, Qt's own folder dialog, opened
 * from the home stage's open button, must show Han script in every visible label and button, and
 * must appear as a sheet window. The app's own table renames the update menu item whatever the
 * locale, while under the C locale Qt's catalogue is not found. A scoped helper installs
 * translations and removes them on exit, so the English texts return afterwards.
 */
#include "App/AppTranslations.h"
#include "App/ProjectWindowCommands.h"
#include "Views/Shell/HomeStageView.h"
#include "Views/Shell/MainWindowTestSupport.h"
#include "Support/SheetWindow.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

bool hasHan(const QString &text)
{
    // One Han character is enough, so a text that mixes Latin and Han passes.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

struct Installed
{
    // found keeps install's result; the second test shows it is false under C even though the
    // app's table is active.
    explicit Installed(const QLocale &locale) { found = AppTranslations::install(*qApp, locale); }
    ~Installed() { AppTranslations::remove(*qApp); }
    bool found = false;
};

} // namespace

TEST(AppTranslationsTest, TheFolderChooserSpeaksChineseUnderAChineseLocale)
{
    Installed translations(QLocale(QLocale::Chinese, QLocale::China));
    ASSERT_TRUE(translations.found) << "Qt's Chinese catalogue is missing (package qt6-translations-l10n)";

    MainWindowHarness window;
    auto *home = qobject_cast<HomeStageView *>(window.content()->homeStage());
    ASSERT_TRUE(home);
    home->openButton()->click();
    QFileDialog *chooser = nullptr;
    // The dialog appears only after the click is handled, so the test polls for up to 2 seconds.
    // The assignment inside the lambda keeps the pointer it finds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (chooser = window.frame->findChild<QFileDialog *>()) != nullptr; }, 2000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("打开本地仓库"));

    // Every text Qt writes itself: the labels and both buttons.
    QStringList texts;
    for (const char *label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
        // Labels Qt hides in this dialog mode are skipped; only visible ones are checked.
        if (auto *widget = chooser->findChild<QLabel *>(QLatin1String(label)); widget && widget->isVisibleTo(chooser))
            texts << widget->text();
    }
    auto *buttons = chooser->findChild<QDialogButtonBox *>();
    ASSERT_TRUE(buttons);
    for (QAbstractButton *button : buttons->buttons())
        texts << button->text();
    // Requiring three texts stops the check passing on a nearly empty list.
    ASSERT_GE(texts.size(), 3);
    for (const QString &text : texts)
        EXPECT_TRUE(hasHan(text)) << text.toStdString();
    expectSheetWindow(chooser);
    // Rejecting closes the dialog before the window harness is destroyed.
    chooser->reject();
}

TEST(AppTranslationsTest, TheUpdateItemTakesItsEntryFromTheLocalizationTable)
{
    const auto updateTitle = [] {
        QMainWindow window;
        ProjectWindowCommands{}.install(&window);
        auto *action = window.findChild<QAction *>(QStringLiteral("checkForUpdatesAction"));
        return action ? action->text() : QString();
    };
    // The title is English before any table is installed.
    EXPECT_EQ(updateTitle(), QStringLiteral("Check for Updates…")) << "no table installed";
    {
        // The table is there whatever the locale; Qt's own catalogue is not looked for under C.
        Installed translations(QLocale::c());
        EXPECT_FALSE(translations.found);
        EXPECT_EQ(updateTitle(), QStringLiteral("检查更新…"));
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Cancel"), QStringLiteral("Cancel"));
    }
    // After the helper leaves scope, the removal brings the English title back.
    EXPECT_EQ(updateTitle(), QStringLiteral("Check for Updates…"));
}
