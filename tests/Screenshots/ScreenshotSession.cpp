/*
 * Drives one project window for the screenshot tool. The constructor marks onboarding done in the
 * test environment's defaults, registers screens, builds the frame with its context and shows it.
 * open or startOpening then hands a path to the repository view model, settle polls the workspace
 * view model until nothing loads, and save grabs the top-level window into a PNG. A shot calls
 * them in that order: constructor, open (or startOpening with waitFor), settle, save. A grab taken
 * before the loads end would picture a half-filled window.
 */
#include "ScreenshotSession.h"

#include "App/ProjectWindowContext.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "ViewModels/RepositoryViewModel.h"
#include "Views/Shell/ContentView.h"
#include "App/ProjectWindowFrame.h"
#include "Views/Shell/RootView.h"

#include <QDir>
#include <QFutureWatcher>
#include <QTest>
#include <QWidget>

ScreenshotSession::ScreenshotSession(const QString &outputFolder, const QString &appearance, QSize windowSize)
    : m_folder(outputFolder)
    , m_appearance(appearance)
{
    // Set before the frame and context are built, so they read it as already true.
    m_environment.defaults.defaults().setValue(QStringLiteral("hasCompletedOnboarding"), true);
    m_environment->registerScreens();
    m_frame = std::make_unique<ProjectWindowFrame>();
    // Everything below reaches the view models through m_context, so it must be set before open,
    // settle or workspace() run.
    m_context = new ProjectWindowContext(*m_environment, {}, m_frame.get());
    m_frame->setContext(m_context);
    m_frame->resize(windowSize);
    m_frame->show();
    (void)QTest::qWaitForWindowExposed(m_frame.get());
}

ScreenshotSession::~ScreenshotSession() = default;

ContentView *ScreenshotSession::content() const
{
    return m_frame->rootView()->content();
}

GitWorkspaceViewModel &ScreenshotSession::workspace() const
{
    return m_context->workspaceViewModel();
}

bool ScreenshotSession::waitFor(const std::function<bool()> &condition, int limitMs)
{
    return QTest::qWaitFor(condition, limitMs);
}

QFuture<void> ScreenshotSession::startOpening(const QString &path)
{
    return m_context->repositoryViewModel().addRepository(path);
}

bool ScreenshotSession::open(const QString &path)
{
    const QFuture<void> opening = m_context->repositoryViewModel().addRepository(path);
    if (!waitFor([&] { return opening.isFinished(); }))
        return false;
    return settle();
}

bool ScreenshotSession::settle()
{
    // The short wait first lets a queued load start, so the idle check below cannot pass before
    // loading has begun.
    QTest::qWait(50);
    const bool idle = waitFor([this] {
        const GitWorkspaceViewModel &model = workspace();
        return !model.isLoading() && !model.isRunningOperation() && !model.isLoadingDiff()
            && !model.isLoadingStashDetails() && !model.isLoadingStashDiff();
    });
    // Let queued layouts and repaints run.
    QTest::qWait(200);
    // Reports whether the workspace went idle within waitFor's 30-second default; the 200 ms
    // repaint wait runs either way.
    return idle;
}

bool ScreenshotSession::save(QWidget *widget, const QString &name) const
{
    // mkpath also succeeds when the folder exists, so every save may call it. For example, name
    // "history" in appearance "dark" writes <folder>/history-dark.png.
    QDir().mkpath(m_folder);
    const QString file = m_folder + QLatin1Char('/') + name + QLatin1Char('-') + m_appearance + QStringLiteral(".png");
    // grab() paints the whole top-level window, whichever child widget was passed.
    const bool saved = widget->window()->grab().save(file);
    if (saved)
        qInfo("%s", qPrintable(file));
    return saved;
}
