/*
 * Tests the onboarding sheet: that the built-in steps come in a fixed order with fixed titles and
 * images, that the page dots, the stacked pages and the Next button move together, and that only
 * finishing with the start button writes to user defaults. Each test builds its own temporary
 * defaults, so a flag stored by one test never reaches another. The last test also checks the
 * stored file as raw bytes, so it sees any key written.
 */
#include "Support/TempUserDefaults.h"
#include "Views/Shell/OnboardingPageDots.h"
#include "Views/Shell/OnboardingView.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

TEST(OnboardingViewTest, SixBuiltInPagesInOrder)
{
    const QList<OnboardingStep> steps = OnboardingStep::builtInSteps();
    // The loop below reads indices 0 to 5, so this assert is what keeps it from reading past a
    // shorter list.
    ASSERT_EQ(steps.size(), 6);
    const QStringList titles = {QStringLiteral("欢迎使用 Ravidiv"),  QStringLiteral("Git Flow 工作流"),
                                QStringLiteral("AI 驱动的代码审查"), QStringLiteral("实时团队协作"),
                                QStringLiteral("里程碑管理"),        QStringLiteral("准备开始")};
    const QStringList images = {QStringLiteral("hand.wave"),
                                QStringLiteral("arrow.triangle.branch"),
                                QStringLiteral("brain.head.profile"),
                                QStringLiteral("person.3"),
                                QStringLiteral("flag"),
                                QStringLiteral("checkmark.circle")};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps.at(i).title, titles.at(i));
        EXPECT_EQ(steps.at(i).image, images.at(i));
    }
}

TEST(OnboardingViewTest, DotsFollowThePageAndClickingADotPicksItsPage)
{
    TempUserDefaults defaults;
    OnboardingView sheet(defaults.defaults());
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // The sheet must show without minimize or maximize hints; either flag set fails the check.
    EXPECT_FALSE(sheet.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
        << "a sheet, not a window";
    auto *pages = sheet.findChild<QStackedWidget *>();
    ASSERT_NE(pages, nullptr);

    // One click on Next from the first page must move both the dots and the stacked pages to index
    // 1.
    QTest::mouseClick(sheet.nextButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.pageDots()->current(), 1);
    EXPECT_EQ(pages->currentIndex(), 1);

    OnboardingPageDots *dots = sheet.pageDots();
    // The click lands at the center of the sixth dot's rect, so it jumps straight from page 1 to
    // page 5, the last one, where the start button becomes visible.
    QTest::mouseClick(dots, Qt::LeftButton, {}, dots->dotRect(5).center());
    EXPECT_EQ(sheet.currentStep(), 5);
    EXPECT_EQ(pages->currentIndex(), 5);
    EXPECT_TRUE(sheet.startButton()->isVisible());
    auto *title = pages->currentWidget()->findChild<QLabel *>(QStringLiteral("stepTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("准备开始"));

    // "下一步" never runs past the last page.
    sheet.setCurrentStep(9);
    // The step is already 5 here, so this check passes whether an out-of-range step like 9 is
    // clamped to the last page or ignored.
    EXPECT_EQ(sheet.currentStep(), 5);
}

TEST(OnboardingViewTest, OnlyStartStoresTheFlagAndNothingElse)
{
    TempUserDefaults defaults;
    auto *sheet = new OnboardingView(defaults.defaults());
    QPointer<OnboardingView> guard(sheet);
    sheet->open();
    sheet->reject();
    // Closing the sheet with reject must leave the defaults file either empty or without the
    // onboarding key.
    EXPECT_TRUE(defaults.fileContents().isEmpty() || !defaults.fileContents().contains("hasCompletedOnboarding"));

    auto *second = new OnboardingView(defaults.defaults());
    second->open();
    second->setCurrentStep(5);
    QTest::mouseClick(second->startButton(), Qt::LeftButton);
    EXPECT_EQ(defaults.defaults().value(QStringLiteral("hasCompletedOnboarding")).toBool(), true);
    const QByteArray stored = defaults.fileContents();
    // Exactly one '=' in the stored file means the start button wrote the onboarding flag and no
    // other key.
    EXPECT_EQ(stored.count('='), 1) << stored.constData();
}
