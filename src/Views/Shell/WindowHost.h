#pragma once

class DestinationFactory;
class GitManager;
class GitWorkspaceViewModel;
class HomeInbox;
class HostingWorkspaceViewModel;
class KeychainManager;
class NotificationManager;
class RepositoryDashboardViewModel;
class RepositoryViewModel;
class ThemeManager;
class UserDefaults;
class UserDefaultsManager;

// What a project window's content asks of the window that owns it: its defaults, the
// program's destination factory, its view models, and two window actions. The application's ProjectWindowContext answers; screens
// never reach into the application layer themselves.
class WindowHost
{
public:
    virtual UserDefaults &defaults() const = 0;
    // The screens and sheets a destination opens (one for the whole program).
    virtual DestinationFactory &destinations() const = 0;
    virtual RepositoryViewModel &repositoryViewModel() const = 0;
    virtual GitWorkspaceViewModel &workspaceViewModel() const = 0;
    virtual HostingWorkspaceViewModel &hostingViewModel() const = 0;
    // What the program shares, for the view models a screen makes for itself.
    virtual GitManager &gitManager() const = 0;
    virtual UserDefaultsManager &store() const = 0;
    virtual KeychainManager &keychain() const = 0;
    // The home board of the window (its cross-project workbench).
    virtual RepositoryDashboardViewModel &dashboardViewModel() const = 0;
    // What the home screen uses of the window's to-do inbox.
    virtual HomeInbox &homeInbox() const = 0;
    // The program's appearance: every window follows it.
    virtual ThemeManager &theme() const = 0;
    // The program's host notifications; each window sees its own project's.
    virtual NotificationManager &notifications() const = 0;

    // True while the window shows a repository; the close policy follows it.
    virtual bool isProjectOpen() const = 0;
    virtual void setProjectOpen(bool isProjectOpen) = 0;
    // One more project window, on the home stage.
    virtual void openProjectWindow() = 0;

protected:
    ~WindowHost() = default;
};
