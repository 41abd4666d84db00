#include "App/ProjectWindowContext.h"

ProjectWindowContext::ProjectWindowContext(UserDefaults &defaults, std::function<void()> openProjectWindow,
                                           QObject *parent)
    : QObject(parent), m_defaults(defaults), m_openProjectWindow(std::move(openProjectWindow))
{
}

void ProjectWindowContext::setProjectOpen(bool isProjectOpen)
{
    if (m_isProjectOpen == isProjectOpen)
        return;
    m_isProjectOpen = isProjectOpen;
    emit projectOpenChanged(isProjectOpen);
}

void ProjectWindowContext::openProjectWindow()
{
    if (m_openProjectWindow)
        m_openProjectWindow();
}
