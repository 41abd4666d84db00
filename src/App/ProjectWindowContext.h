#pragma once

#include "Views/Shell/WindowHost.h"

#include <QObject>

#include <functional>

class AppEnvironment;
class DestinationFactory;
class GitWorkspaceViewModel;
class HomeInbox;
class HostingWorkspaceViewModel;
class RepositoryDashboardViewModel;
class RepositoryViewModel;
class UserDefaults;

// What one project window owns for its whole life, over what all windows share (the
// environment built at start). The window's view models join here as they land; screens
// get this object (or members of it) in their constructors.
class ProjectWindowContext
    : public QObject
    , public WindowHost
{
    Q_OBJECT
public:
    // `environment` must outlive the context.
    ProjectWindowContext(AppEnvironment &environment, std::function<void()> openProjectWindow,
                         QObject *parent = nullptr);

    ~ProjectWindowContext() override;

    AppEnvironment &environment() const { return m_environment; }
    UserDefaults &defaults() const override;
    DestinationFactory &destinations() const override;

    // The window's own view models, created with the context and kept for its life.
    RepositoryViewModel &repositoryViewModel() const override { return *m_repositoryViewModel; }
    GitWorkspaceViewModel &workspaceViewModel() const override { return *m_workspaceViewModel; }
    HostingWorkspaceViewModel &hostingViewModel() const override { return *m_hostingViewModel; }
    GitManager &gitManager() const override;
    UserDefaultsManager &store() const override;
    KeychainManager &keychain() const override;
    RepositoryDashboardViewModel &dashboardViewModel() const override { return *m_dashboardViewModel; }
    HomeInbox &homeInbox() const override { return *m_homeInbox; }
    ThemeManager &theme() const override;
    NotificationManager &notifications() const override;

    // True while the window has a repository open (later: its repository view model has a
    // current repository). The close policy and the picker registry follow it.
    bool isProjectOpen() const override { return m_isProjectOpen; }
    void setProjectOpen(bool isProjectOpen) override;

    // Opens one more project window; it starts without a repository, on the picker.
    void openProjectWindow() override;

signals:
    void projectOpenChanged(bool isProjectOpen);

private:
    AppEnvironment &m_environment;
    std::function<void()> m_openProjectWindow;
    bool m_isProjectOpen = false;
    RepositoryViewModel *m_repositoryViewModel;
    GitWorkspaceViewModel *m_workspaceViewModel;
    HostingWorkspaceViewModel *m_hostingViewModel;
    RepositoryDashboardViewModel *m_dashboardViewModel;
    HomeInbox *m_homeInbox;
};
