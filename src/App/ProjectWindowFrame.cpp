/*
 * Hosts one project window. setContext puts a RootView over the given context as the central
 * widget, and the first show schedules monospace font preparation.
 */
#include "App/ProjectWindowFrame.h"

#include "App/ProjectWindowContext.h"
#include "Platform/Gui/SymbolIcon.h"
#include "Views/Common/Fonts.h"
#include "Views/Shell/RootView.h"

#include <QTimer>

ProjectWindowFrame::ProjectWindowFrame(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("projectWindow"));
    setWindowTitle(QStringLiteral("Ravidiv"));
}

void ProjectWindowFrame::setContext(ProjectWindowContext *context)
{
    Q_ASSERT(!m_context);
    m_context = context;
    m_rootView = new RootView(*context, this);
    setCentralWidget(m_rootView);
}

void ProjectWindowFrame::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // exchange returns the old flag, so only the first show goes on. The zero-delay timer runs the
    // preparation after the show event returns.
    if (std::exchange(m_shown, true))
        return;
    // Right after the window shows, long before the user can open a repository with it.
    QTimer::singleShot(0, this, &Fonts::prepareMonospace);
}
