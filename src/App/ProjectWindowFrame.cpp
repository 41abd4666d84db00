#include "App/ProjectWindowFrame.h"

#include "App/ProjectWindowContext.h"
#include "Platform/Gui/SymbolIcon.h"
#include "Views/Shell/RootView.h"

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
