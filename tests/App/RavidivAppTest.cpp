/*
 * Drives the application shell through its project windows: the first-run onboarding sheet, menu
 * commands, the new-window shortcut, the minimum size, the single About window, and what closing a
 * window does. The fixture builds a test environment, an update controller aimed at a reserved
 * .invalid address, and the app. It resets the delegate's static state before and after each test.
 * Many steps call settle(), because windows open, sheets close and objects are deleted through
 * posted and deferred events. Two plain tests check the close-policy table and version formatting.
 */
#include "App/PelnorUpdateController.h"
#include "App/ProjectWindowCloseObserver.h"
#include "App/ProjectWindowClosePolicy.h"
#include "App/ProjectWindowContext.h"
#include "App/ProjectWindowRegistry.h"
#include "App/RavidivApp.h"
#include "App/RavidivAboutWindowOpener.h"
#include "Utilities/RavidivAppVersion.h"
#include "Support/TempUserDefaults.h"
#include "Support/TestEnvironment.h"
#include "Views/Shell/OnboardingView.h"
#include "App/ProjectWindowFrame.h"
#include "Views/Shell/RootView.h"
#include "App/RavidivAboutView.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include "Support/AwaitFuture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class RavidivAppTest : public ::testing::Test
{
protected:
    // Terminating state is static on the delegate and would otherwise carry over between tests.
    void SetUp() override { RavidivAppDelegate::resetForTesting(); }

    void TearDown() override
    {
        // The app is destroyed first so its windows go, and pending events are processed before
        // the static state is reset. Anything set during teardown is cleared by that reset.
        app.reset();
        QApplication::processEvents();
        RavidivAppDelegate::resetForTesting();
    }

    void completeOnboardingBeforehand()
    {
        // With the flag stored, new windows skip the onboarding sheet, leaving those tests free of
        // it.
        defaults.defaults().setValue(QStringLiteral("hasCompletedOnboarding"), true);
    }

    // Lets queued opens, deferred sheets and deferred deletes run.
    static void settle()
    {
        // processEvents does not deliver deferred deletes posted at the current loop level, so
        // they are sent explicitly. Five rounds let events that post further events run out.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    static OnboardingView *waitForOnboarding(ProjectWindowFrame *window)
    {
        (void)waitUntil([window] { return window->rootView()->onboarding() != nullptr; }, 5000);
        return window->rootView()->onboarding();
    }

    static QAction *action(QWidget *window, const char *name)
    {
        return window->findChild<QAction *>(QString::fromLatin1(name));
    }

    TestEnvironment environment;
    TempUserDefaults &defaults = environment.defaults;
    PelnorUpdateController updates{QStringLiteral("https://updates.invalid")};
    // Declared last, so the environment and the update controller exist when the app is built from
    // them.
    std::unique_ptr<RavidivApp> app = std::make_unique<RavidivApp>(*environment, updates);
};

} // namespace

TEST_F(RavidivAppTest, FirstWindowOpensAtTheDefaultSizeWithTheOnboardingOnItsFirstPage)
{
    ProjectWindowFrame *window = app->openProjectWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // 1100 × 720 is the default size. The minimum height is checked with ≥ because the menu bar
    // may add to the content's 480.
    EXPECT_EQ(window->size(), QSize(1100, 720));
    EXPECT_EQ(window->minimumSize().width(), 720);
    EXPECT_GE(window->minimumSize().height(), 480);

    OnboardingView *sheet = waitForOnboarding(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    // The sheet is window-modal and parented to its window, so it blocks only that window.
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->parentWidget(), window);
    EXPECT_EQ(sheet->size(), QSize(600, 550));
    EXPECT_EQ(sheet->currentStep(), 0);
    EXPECT_FALSE(sheet->previousButton()->isVisible());
    EXPECT_TRUE(sheet->nextButton()->isVisible());
    EXPECT_FALSE(sheet->startButton()->isVisible());

    // Pages run from 0 to 5. Next shows until the last page, start only on page 5, and previous on
    // every page after 0.
    for (int press = 1; press <= 5; ++press) {
        QTest::mouseClick(sheet->nextButton(), Qt::LeftButton);
        EXPECT_EQ(sheet->currentStep(), press);
        EXPECT_TRUE(sheet->previousButton()->isVisible());
        EXPECT_EQ(sheet->nextButton()->isVisible(), press < 5);
        EXPECT_EQ(sheet->startButton()->isVisible(), press == 5);
    }
    QTest::mouseClick(sheet->previousButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->currentStep(), 4);
    QTest::mouseClick(sheet->nextButton(), Qt::LeftButton);

    // Reaching the last page stores nothing; only start does.
    EXPECT_FALSE(defaults.defaults().value(QStringLiteral("hasCompletedOnboarding")).toBool());
    // The guard turns null once the sheet is deleted, which shows the sheet was removed and not
    // merely hidden.
    QPointer<OnboardingView> guard(sheet);
    QTest::mouseClick(sheet->startButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(defaults.defaults().value(QStringLiteral("hasCompletedOnboarding")).toBool());
    EXPECT_TRUE(guard.isNull());
    EXPECT_FALSE(window->rootView()->showOnboarding());

    // Stored for good: the next window does not show it.
    ProjectWindowFrame *second = app->openProjectWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
    settle();
    EXPECT_EQ(second->rootView()->onboarding(), nullptr);
    // The flag reaches the defaults file, not just the in-memory values.
    EXPECT_TRUE(defaults.fileContents().contains("hasCompletedOnboarding=true"));
}

TEST_F(RavidivAppTest, EscapeClosesTheOnboardingWithoutStoringAndTheNextWindowStartsAgainAtPageZero)
{
    ProjectWindowFrame *window = app->openProjectWindow();
    OnboardingView *sheet = waitForOnboarding(window);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->nextButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->nextButton(), Qt::LeftButton);
    QTest::keyClick(sheet, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(window->rootView()->showOnboarding());
    EXPECT_EQ(window->rootView()->onboarding(), nullptr);
    // Escape writes no key at all, not even false, so the next window starts the onboarding again.
    EXPECT_FALSE(defaults.defaults().contains(QStringLiteral("hasCompletedOnboarding")));

    ProjectWindowFrame *next = app->openProjectWindow();
    OnboardingView *again = waitForOnboarding(next);
    ASSERT_NE(again, nullptr);
    // The new sheet begins at page 0, not at the page where the last one was left.
    EXPECT_EQ(again->currentStep(), 0);
}

TEST_F(RavidivAppTest, TheOnboardingStaysCentredOnItsWindowWhereverTheWindowIsPlaced)
{
    ProjectWindowFrame *window = app->openProjectWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    OnboardingView *sheet = waitForOnboarding(window);
    ASSERT_NE(sheet, nullptr);
    const auto offCentre = [&] {
        // The larger of the horizontal and vertical distances between the two centres, in pixels.
        // A tolerance of 1 allows for rounding when a size difference is odd.
        const QPoint d = sheet->frameGeometry().center() - window->frameGeometry().center();
        return qMax(qAbs(d.x()), qAbs(d.y()));
    };
    EXPECT_LE(offCentre(), 1);
    // A window manager that places the window after its first sheet opened; then the user
    // makes the window larger.
    window->move(window->pos() + QPoint(230, 140));
    EXPECT_TRUE(QTest::qWaitFor([&] { return offCentre() <= 1; }, 1000)) << offCentre();
    window->resize(1400, 900);
    EXPECT_TRUE(QTest::qWaitFor([&] { return offCentre() <= 1; }, 1000)) << offCentre();
}

TEST_F(RavidivAppTest, MenusCarryTheCommandsAndCtrlNOpensOneMoreWindowWithItsOwnContext)
{
    completeOnboardingBeforehand();
    ProjectWindowFrame *first = app->openProjectWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    settle();

    ASSERT_NE(action(first, "aboutAction"), nullptr);
    EXPECT_EQ(action(first, "aboutAction")->text(), QStringLiteral("关于 Ravidiv"));
    // No translations are installed in this test, so the update item keeps its English text.
    EXPECT_EQ(action(first, "checkForUpdatesAction")->text(), QStringLiteral("Check for Updates…"));
    QAction *newWindow = action(first, "newProjectWindowAction");
    ASSERT_NE(newWindow, nullptr);
    EXPECT_EQ(newWindow->text(), QStringLiteral("新建项目窗口"));
    EXPECT_EQ(newWindow->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));

    // The shortcut reaches only the active window, so activation is awaited first.
    QApplication::setActiveWindow(first);
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    QTest::keyClick(first, Qt::Key_N, Qt::ControlModifier);
    settle();
    const QList<ProjectWindowFrame *> windows = app->projectWindows();
    ASSERT_EQ(windows.size(), 2);
    // The new window is appended after the first one.
    ProjectWindowFrame *second = windows.at(1);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->size(), QSize(1100, 720));
    // Each window gets its own context, so opening a project in one does not open it in the other.
    EXPECT_NE(second->context(), first->context());

    // One window opening a repository leaves the other one alone.
    second->context()->setProjectOpen(true);
    EXPECT_FALSE(first->context()->isProjectOpen());
}

TEST_F(RavidivAppTest, ProjectWindowsCannotBeMadeSmallerThanTheMinimum)
{
    completeOnboardingBeforehand();
    ProjectWindowFrame *window = app->openProjectWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Asking for less than the minimum clamps to 720 wide.
    window->resize(300, 200);
    // The smallest window still gives its content the whole 720 × 480 below the menu bar,
    // so no screen is cut at the bottom.
    EXPECT_EQ(window->width(), 720);
    QWidget *content = window->rootView();
    EXPECT_EQ(content->size(), QSize(720, 480));
    // The content rectangle must lie entirely inside the window, so the menu bar pushes the window
    // taller instead of cutting the content.
    EXPECT_TRUE(window->rect().contains(QRect(content->mapTo(window, QPoint(0, 0)), content->size())))
        << "content ends at " << content->mapTo(window, QPoint(0, content->height())).y() << ", window at "
        << window->height();
    window->resize(1600, 1000);
    EXPECT_EQ(window->size(), QSize(1600, 1000));
}

TEST_F(RavidivAppTest, AboutOpenedTwiceLeavesOneWindowAndClosingKeepsIt)
{
    completeOnboardingBeforehand();
    ProjectWindowFrame *window = app->openProjectWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // About windows are counted by object name among all top-level widgets.
    auto aboutWindows = [] {
        int count = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            count += w->objectName() == QStringLiteral("aboutWindow") ? 1 : 0;
        return count;
    };
    action(window, "aboutAction")->trigger();
    QWidget *about = RavidivAboutWindowOpener::window();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    // A second trigger reuses the existing window rather than creating another.
    action(window, "aboutAction")->trigger();
    settle();
    EXPECT_EQ(aboutWindows(), 1);
    EXPECT_EQ(RavidivAboutWindowOpener::window(), about);

    EXPECT_EQ(about->windowTitle(), QStringLiteral("关于 Ravidiv"));
    EXPECT_EQ(about->size(), QSize(720, 560));
    // Equal minimum and maximum sizes make the window fixed-size.
    EXPECT_EQ(about->minimumSize(), about->maximumSize());

    auto *view = qobject_cast<RavidivAboutView *>(about);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->versionLabel()->text(), RavidivAppVersion::current());
    EXPECT_TRUE(view->copyrightLabel()->text().contains(QString::number(QDate::currentDate().year())));

    // Closing only hides the window; open() shows the same object again.
    about->close();
    settle();
    EXPECT_FALSE(about->isVisible());
    RavidivAboutWindowOpener::open();
    EXPECT_EQ(RavidivAboutWindowOpener::window(), about);
    EXPECT_TRUE(about->isVisible());
    about->close();
}

TEST(ProjectWindowClosePolicyTest, DecisionTable)
{
    using A = ProjectWindowCloseAction;
    struct Row
    {
        bool open, terminating, visiblePicker;
        A action;
    };
    // A new picker is opened only when the window had a project and the app is not terminating. A
    // visible picker is revealed instead. The eight rows cover every combination of the three
    // flags.
    const QList<Row> rows = {
        {false, false, false, A::none},
        {false, false, true, A::none},
        {false, true, false, A::none},
        {false, true, true, A::none},
        {true, true, false, A::none},
        {true, true, true, A::none},
        {true, false, true, A::revealExistingPicker},
        {true, false, false, A::openNewPicker},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.open << r.terminating << r.visiblePicker);
        EXPECT_EQ(ProjectWindowClosePolicy::action(r.open, r.terminating, r.visiblePicker), r.action);
    }
}

TEST_F(RavidivAppTest, ClosingTheOnlyRepositoryWindowOpensOnePickerWindow)
{
    completeOnboardingBeforehand();
    ProjectWindowFrame *window = app->openProjectWindow();
    ASSERT_TRUE(ProjectWindowRegistry::shared().contains(window));
    // The registry holds only windows without an open project, so opening one removes the window.
    window->context()->setProjectOpen(true);
    EXPECT_FALSE(ProjectWindowRegistry::shared().contains(window));

    // Closing the only repository window leaves one new window, with no project, back in the
    // registry.
    window->close();
    settle();
    const QList<ProjectWindowFrame *> windows = app->projectWindows();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_NE(windows.first(), window);
    EXPECT_FALSE(windows.first()->context()->isProjectOpen());
    EXPECT_TRUE(ProjectWindowRegistry::shared().contains(windows.first()));
}

TEST_F(RavidivAppTest, AVisiblePickerWindowIsRaisedInsteadOfOpeningAnother)
{
    completeOnboardingBeforehand();
    ProjectWindowFrame *picker = app->openProjectWindow();
    ProjectWindowFrame *repository = app->openProjectWindow();
    repository->context()->setProjectOpen(true);
    // A minimized picker still counts as visible; the close reveals it and restores it.
    picker->showMinimized();
    settle();

    repository->close();
    settle();
    ASSERT_EQ(app->projectWindows(), QList<ProjectWindowFrame *>{picker});
    EXPECT_FALSE(picker->isMinimized());
}

TEST_F(RavidivAppTest, OnlyHiddenPickerWindowsLeftMeansANewOne)
{
    completeOnboardingBeforehand();
    ProjectWindowFrame *hidden = app->openProjectWindow();
    ProjectWindowFrame *repository = app->openProjectWindow();
    repository->context()->setProjectOpen(true);
    // A hidden picker does not count, so a second, visible one is opened after the hidden one.
    hidden->hide();

    repository->close();
    settle();
    const QList<ProjectWindowFrame *> windows = app->projectWindows();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows.first(), hidden);
    EXPECT_TRUE(windows.at(1)->isVisible());
}

TEST_F(RavidivAppTest, ClosingAPickerWindowOrQuittingOpensNothing)
{
    completeOnboardingBeforehand();
    ProjectWindowFrame *picker = app->openProjectWindow();
    ProjectWindowFrame *repository = app->openProjectWindow();
    repository->context()->setProjectOpen(true);

    // A picker that closes opens nothing and is no longer counted afterwards.
    picker->close();
    settle();
    ASSERT_EQ(app->projectWindows(), QList<ProjectWindowFrame *>{repository});
    EXPECT_TRUE(ProjectWindowRegistry::shared().pickerWindows().isEmpty());

    ProjectWindowFrame *secondPicker = app->openProjectWindow();
    // Asking to terminate sets the flag, so the following closes open no picker.
    EXPECT_TRUE(app->delegate().applicationShouldTerminate());
    EXPECT_TRUE(RavidivAppDelegate::isTerminating());
    repository->close();
    secondPicker->close();
    settle();
    EXPECT_TRUE(app->projectWindows().isEmpty());
}

TEST_F(RavidivAppTest, AQuitEventMarksTheApplicationAsTerminating)
{
    EXPECT_FALSE(RavidivAppDelegate::isTerminating());
    QEvent quit(QEvent::Quit);
    // Filters run first; the application itself is not asked to quit here.
    QObject &delegate = app->delegate();
    // The filter is called directly so the application itself does not quit.
    delegate.eventFilter(qApp, &quit);
    EXPECT_TRUE(RavidivAppDelegate::isTerminating());
}

TEST_F(RavidivAppTest, OpeningAndClosingARepositoryMovesTheWindowOutOfAndBackIntoTheRegistry)
{
    completeOnboardingBeforehand();
    ProjectWindowFrame *window = app->openProjectWindow();
    EXPECT_TRUE(ProjectWindowRegistry::shared().contains(window));
    window->context()->setProjectOpen(true);
    EXPECT_FALSE(ProjectWindowRegistry::shared().contains(window));
    window->context()->setProjectOpen(false);
    EXPECT_TRUE(ProjectWindowRegistry::shared().contains(window));
    // An unknown window identifier gives null.
    EXPECT_EQ(app->openWindow(QStringLiteral("some-other-window")), nullptr);
}

TEST(RavidivAppVersionTest, FormatsShortVersionAndBuild)
{
    struct Case
    {
        std::optional<QString> shortVersion, build;
        QString expected;
    };
    // A build of "1", an empty build or no build leaves out the suffix. With no short version, the
    // build is ignored and the development text appears.
    const QList<Case> cases = {
        {QStringLiteral("1.2.0"), QStringLiteral("45"), QStringLiteral("v1.2.0 (45)")},
        {QStringLiteral("1.2.0"), QStringLiteral("1"), QStringLiteral("v1.2.0")},
        {QStringLiteral("1.2.0"), QString(), QStringLiteral("v1.2.0")},
        {QStringLiteral("1.2.0"), std::nullopt, QStringLiteral("v1.2.0")},
        {QString(), QStringLiteral("45"), QStringLiteral("开发版本")},
        {std::nullopt, std::nullopt, QStringLiteral("开发版本")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(RavidivAppVersion::format(c.shortVersion, c.build), c.expected);
    }
    // current() carries no build suffix.
    EXPECT_EQ(RavidivAppVersion::current(), QStringLiteral("v") + RavidivAppVersion::shortVersion());
}
