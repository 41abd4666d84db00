/*
 * Runs the project-window group: each window opened gets its own context, command set and close
 * observer, all parented to the window, and is tracked in a list of guarded pointers. Windows
 * delete themselves when closed, and each deletion schedules a check that emits
 * lastProjectWindowClosed once no window is left. Every action handed to a window reaches the
 * application through a guarded pointer, so it does nothing once the application is gone.
 */
#include "App/RavidivApp.h"

#include "App/PelnorUpdateController.h"
#include "App/ProjectWindow.h"
#include "App/ProjectWindowCloseObserver.h"
#include "App/ProjectWindowCommands.h"
#include "App/ProjectWindowContext.h"
#include "Views/Shell/ProjectWindowMetrics.h"
#include "App/RavidivAboutWindowOpener.h"
#include "App/ProjectWindowFrame.h"

#include <QApplication>
#include <QTimer>

RavidivApp::RavidivApp(AppEnvironment &environment, PelnorUpdateController &updates, QObject *parent)
    : QObject(parent)
    , m_environment(environment)
    , m_updates(updates)
{
    // The delegate exists from here on; then the updater is started.
    m_updates.start();
}

RavidivApp::~RavidivApp()
{
    // Windows already deleted on close read as null here, and deleting null does nothing.
    for (const QPointer<ProjectWindowFrame> &window : std::as_const(m_windows))
        delete window.data();
}

ProjectWindowFrame *RavidivApp::openWindow(const QString &id)
{
    if (id != ProjectWindow::id)
        return nullptr;
    return openProjectWindow();
}

ProjectWindowFrame *RavidivApp::openProjectWindow()
{
    QPointer<RavidivApp> self(this);
    // Shared by the context, the commands and the close observer, so each of them opens a further
    // window the same way.
    auto openAnother = [self] {
        if (self)
            self->openProjectWindow();
    };

    auto *window = new ProjectWindowFrame();
    // Closing deletes the window, which fires destroyed below and, through parenting, also deletes
    // its context and observer.
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto *context = new ProjectWindowContext(m_environment, openAnother, window);
    window->setContext(context);

    ProjectWindowCommands commands;
    commands.openAbout = [self] {
        if (self)
            self->showAbout();
    };
    commands.checkForUpdates = [self] {
        if (self)
            self->checkForUpdates();
    };
    commands.openWindow = openAnother;
    commands.quit = [self] {
        if (self)
            self->quit();
    };
    commands.install(window);

    auto *observer = new ProjectWindowCloseObserver(window);
    observer->setObjectName(QStringLiteral("projectWindowCloseObserver"));
    // Same action as the context's; captured without the window, which is closing when
    // this runs.
    observer->setOpenProjectPicker(openAnother);
    observer->attach(window);
    // Seeded with the current state, then kept in step by the signal connected below.
    observer->setProjectOpen(context->isProjectOpen());
    connect(context, &ProjectWindowContext::projectOpenChanged, observer, &ProjectWindowCloseObserver::setProjectOpen);

    window->resize(ProjectWindowMetrics::defaultSize);
    m_windows.append(window);
    connect(window, &QObject::destroyed, this, [this] { projectWindowGone(); });
    window->show();
    emit projectWindowOpened(window);
    return window;
}

QList<ProjectWindowFrame *> RavidivApp::projectWindows() const
{
    QList<ProjectWindowFrame *> windows;
    for (const QPointer<ProjectWindowFrame> &window : m_windows) {
        if (window)
            windows.append(window.data());
    }
    return windows;
}

void RavidivApp::showAbout()
{
    RavidivAboutWindowOpener::open();
}

void RavidivApp::checkForUpdates()
{
    m_updates.checkForUpdates();
}

void RavidivApp::quit()
{
    // Set before any window closes, so close observers that read isTerminating() open no picker.
    m_delegate.applicationShouldTerminate();
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

void RavidivApp::projectWindowGone()
{
    // Checked a turn later: a picker window the close policy asked for opens first.
    QTimer::singleShot(0, this, [this] {
        // Example: with two windows, one closes and its observer opens a picker; by this turn the
        // list holds the other window and the picker, so nothing is emitted.
        m_windows.removeIf([](const QPointer<ProjectWindowFrame> &window) { return window.isNull(); });
        if (m_windows.isEmpty())
            emit lastProjectWindowClosed();
    });
}
