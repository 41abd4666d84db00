/*
 * Ties one project window to the picker registry and the close policy. attach sets the window's
 * size limits, registers or unregisters it by m_isProjectOpen and installs an event filter;
 * setProjectOpen repeats the registration. On the window's Close event, windowWillClose asks
 * ProjectWindowClosePolicy for an action and drops the window from the registry. It then does
 * nothing, raises a visible picker or queues opening a new window.
 */
#include "App/ProjectWindowCloseObserver.h"

#include "App/ProjectWindowClosePolicy.h"
#include "Views/Shell/ProjectWindowMetrics.h"
#include "App/ProjectWindowRegistry.h"
#include "App/RavidivAppDelegate.h"

#include <QEvent>
#include <QCoreApplication>

ProjectWindowCloseObserver::ProjectWindowCloseObserver(QObject *parent)
    : QObject(parent)
{
}

ProjectWindowCloseObserver::~ProjectWindowCloseObserver()
{
    detach();
}

void ProjectWindowCloseObserver::setProjectOpen(bool isProjectOpen)
{
    m_isProjectOpen = isProjectOpen;
    updateRegistry();
}

void ProjectWindowCloseObserver::setOpenProjectPicker(std::function<void()> openProjectPicker)
{
    // An empty function becomes a no-op, so openNewPicker can always call what is stored.
    m_openProjectPicker = openProjectPicker ? std::move(openProjectPicker) : [] {};
}

void ProjectWindowCloseObserver::attach(QWidget *window)
{
    if (m_window) {
        if (!window) {
            detach();
            return;
        }
        // Re-attaching the same window only reapplies its size limits; its registration and event
        // filter are already in place.
        if (window == m_window) {
            setUpWindow();
            return;
        }
    } else if (!window) {
        return;
    }
    // Switching windows first detaches the old one, removing it from the registry and dropping its
    // filter.
    detach();
    m_window = window;
    setUpWindow();
    updateRegistry();
    m_window->installEventFilter(this);
}

void ProjectWindowCloseObserver::detach()
{
    if (m_window) {
        ProjectWindowRegistry::shared().removePicker(m_window);
        m_window->removeEventFilter(this);
    }
    m_window = nullptr;
}

void ProjectWindowCloseObserver::setUpWindow()
{
    // Resizable, never below the minimum. The minimum is that of the content: here the menu
    // bar sits inside the window, so the window is that much taller.
    m_window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // expandedTo keeps the larger value per dimension: an 800x500 minimum with a 700x560 hint
    // gives 800x560.
    m_window->setMinimumSize(ProjectWindowMetrics::minimumSize.expandedTo(m_window->minimumSizeHint()));
}

void ProjectWindowCloseObserver::updateRegistry()
{
    if (!m_window)
        return;
    if (m_isProjectOpen)
        ProjectWindowRegistry::shared().removePicker(m_window);
    else
        ProjectWindowRegistry::shared().addPicker(m_window);
}

bool ProjectWindowCloseObserver::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close)
        windowWillClose();
    // The event is never consumed, so the window still closes.
    return QObject::eventFilter(watched, event);
}

void ProjectWindowCloseObserver::windowWillClose()
{
    ProjectWindowRegistry &registry = ProjectWindowRegistry::shared();
    QWidget *closing = m_window;
    // Computed before the closing window is removed and with it excluded, so a closing picker
    // never counts as its own replacement.
    const bool hasVisiblePicker = registry.firstVisiblePicker(closing) != nullptr;
    const ProjectWindowCloseAction action =
        ProjectWindowClosePolicy::action(m_isProjectOpen, RavidivAppDelegate::isTerminating(), hasVisiblePicker);
    if (closing)
        registry.removePicker(closing);

    switch (action) {
    case ProjectWindowCloseAction::none: return;
    case ProjectWindowCloseAction::openNewPicker: openNewPicker(); return;
    case ProjectWindowCloseAction::revealExistingPicker:
        if (QWidget *picker = registry.firstVisiblePicker(closing)) {
            if (picker->isMinimized())
                picker->setWindowState(picker->windowState() & ~Qt::WindowMinimized);
            picker->raise();
            picker->activateWindow();
        } else {
            // If no visible picker is found by now, a new window is opened instead.
            openNewPicker();
        }
        return;
    }
}

void ProjectWindowCloseObserver::openNewPicker()
{
    // Read now, run on the next turn of the event loop (a posted call, queued ahead of the
    // closing window's deferred delete). The closure must not rely on the closing window.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [open = m_openProjectPicker] { open(); }, Qt::QueuedConnection);
}
