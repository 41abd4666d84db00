/*
 * Keeps one process-wide terminating flag, set by applicationShouldTerminate or on a Quit event;
 * being static, it is shared by every delegate.
 */
#include "App/RavidivAppDelegate.h"

#include <QCoreApplication>
#include <QEvent>

bool RavidivAppDelegate::s_isTerminating = false;

RavidivAppDelegate::RavidivAppDelegate(QObject *parent)
    : QObject(parent)
{
    // With no application object yet, no filter is installed and Quit events go unseen.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool RavidivAppDelegate::isTerminating()
{
    return s_isTerminating;
}

bool RavidivAppDelegate::applicationShouldTerminate()
{
    s_isTerminating = true;
    return true;
}

void RavidivAppDelegate::resetForTesting()
{
    s_isTerminating = false;
}

bool RavidivAppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
        applicationShouldTerminate();
    return QObject::eventFilter(watched, event);
}
