#pragma once

#include "App/RavidivAppDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class AppEnvironment;
class PelnorUpdateController;
class ProjectWindowFrame;

// The application: its delegate, the update controller, and the project-window group
// whose windows each own their own context. Opening by ProjectWindow::id is the group's
// open-window action.
class RavidivApp : public QObject
{
    Q_OBJECT
public:
    // `environment` and `updates` must outlive the application.
    RavidivApp(AppEnvironment &environment, PelnorUpdateController &updates, QObject *parent = nullptr);
    ~RavidivApp() override;

    // Opens one more project window (at the default size, without a repository).
    // Unknown identifiers open nothing.
    ProjectWindowFrame *openWindow(const QString &id);
    ProjectWindowFrame *openProjectWindow();

    QList<ProjectWindowFrame *> projectWindows() const;
    RavidivAppDelegate &delegate() { return m_delegate; }
    AppEnvironment &environment() const { return m_environment; }
    PelnorUpdateController &updates() const { return m_updates; }

    void showAbout();
    void checkForUpdates();
    // Marks the application as quitting, then closes every window and leaves the loop.
    void quit();

signals:
    void projectWindowOpened(ProjectWindowFrame *window);
    // No project window is left (the program quits on this).
    void lastProjectWindowClosed();

private:
    void projectWindowGone();

    AppEnvironment &m_environment;
    PelnorUpdateController &m_updates;
    RavidivAppDelegate m_delegate;
    QList<QPointer<ProjectWindowFrame>> m_windows;
};
