#pragma once

#include "Support/TestEnvironment.h"

#include <QFuture>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class ContentView;
class GitWorkspaceViewModel;
class ProjectWindowContext;
class ProjectWindowFrame;
class QWidget;

// One project window as the program opens it, over its own temporary defaults, for the
// screenshot tool. Each shot prepares the window (a destination, a selection, an open
// sheet) and names the widget to grab.
class ScreenshotSession
{
public:
    ScreenshotSession(const QString &outputFolder, const QString &appearance, QSize windowSize);
    ~ScreenshotSession();

    ContentView *content() const;
    GitWorkspaceViewModel &workspace() const;
    ProjectWindowFrame *window() const { return m_frame.get(); }
    // The window's environment: its fake gh and glab take the shot's rules.
    TestEnvironment &environment() { return m_environment; }

    // Opens the repository through the window's repository view model and waits for it.
    bool open(const QString &path);
    // Starts opening it and returns at once: the picture of a window still loading.
    QFuture<void> startOpening(const QString &path);
    // Runs the event loop until the condition holds (false after the limit).
    static bool waitFor(const std::function<bool()> &condition, int limitMs = 30000);
    // Waits until no load or operation of the workspace runs, then lets painting settle.
    bool settle();
    // Writes `<name>-<appearance>.png` of the widget's window (its top-level widget).
    bool save(QWidget *widget, const QString &name) const;

private:
    QString m_folder;
    QString m_appearance;
    TestEnvironment m_environment;
    std::unique_ptr<ProjectWindowFrame> m_frame;
    ProjectWindowContext *m_context = nullptr;
};

// One picture: `name` is the file's stem; `take` prepares the session and saves.
struct ScreenShot
{
    QString name;
    std::function<bool(ScreenshotSession &session, const QString &repository)> take;
};

// Every screen that has a picture, in the order they are taken. A new screen adds its row
// in ScreenShots.cpp.
QList<ScreenShot> screenShots();
