/*
 * Builds one project window's context. The constructor creates the window's view models from the
 * shared AppEnvironment, each parented to the context so they live and die with it. The remaining
 * accessors forward to the environment. The home inbox is the to-do inbox view model, given a
 * factory that builds its board view. openProjectWindow runs the callback given at construction.
 */
#include "App/ProjectWindowContext.h"

#include "App/AppEnvironment.h"
#include "Platform/Published.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "ViewModels/HomeInbox.h"
#include "ViewModels/HostingWorkspaceViewModel.h"
#include "ViewModels/RepositoryDashboardViewModel.h"
#include "ViewModels/RepositoryViewModel.h"
#include "ViewModels/TodoInboxViewModel.h"
#include "Views/TodoInbox/TodoInboxBoardView.h"

#include <QWidget>

ProjectWindowContext::ProjectWindowContext(AppEnvironment &environment, std::function<void()> openProjectWindow,
                                           QObject *parent)
    : QObject(parent)
    , m_environment(environment)
    , m_openProjectWindow(std::move(openProjectWindow))
{
    m_repositoryViewModel =
        new RepositoryViewModel(RepositoryViewModel::over(environment.gitManager(), environment.store()), this);
    // Each view model gets only the services it needs, as pointers into the environment, which
    // must outlive this context.
    GitWorkspaceViewModel::Dependencies dependencies;
    dependencies.defaults = &environment.defaults();
    dependencies.configStore = &environment.store();
    dependencies.keychain = &environment.keychain();
    m_workspaceViewModel = new GitWorkspaceViewModel(std::move(dependencies), this);
    m_hostingViewModel =
        new HostingWorkspaceViewModel({&environment.defaults(), &environment.hostingProviders()}, this);
    RepositoryDashboardViewModel::Dependencies dashboard;
    dashboard.defaults = &environment.defaults();
    dashboard.gitRunner = &environment.gitRunner();
    dashboard.registry = &environment.hostingProviders();
    m_dashboardViewModel = new RepositoryDashboardViewModel(std::move(dashboard), this);
    TodoInboxViewModel::Dependencies inbox;
    inbox.defaults = &environment.defaults();
    inbox.registry = &environment.hostingProviders();
    // Kept as its concrete type for the board factory below, while m_homeInbox holds it through
    // the HomeInbox interface.
    auto *todoInbox = new TodoInboxViewModel(std::move(inbox), this);
    m_homeInbox = todoInbox;
    // Every board this factory makes is bound to the same view model and gets the repositories,
    // search text and parent passed to the factory.
    m_homeInbox->setBoardFactory([todoInbox](const QList<Repository> &repositories, const QString &searchText,
                                             HomeInbox::OpenAction open, QWidget *parent) -> QWidget * {
        return new TodoInboxBoardView(
            *todoInbox, repositories, searchText,
            [open = std::move(open)](const TodoInboxAction &action) {
                if (open)
                    open(action.repositoryID, dashboardDestination(action.kind));
            },
            parent);
    });
}

ProjectWindowContext::~ProjectWindowContext() = default;

UserDefaults &ProjectWindowContext::defaults() const
{
    return m_environment.defaults();
}

GitManager &ProjectWindowContext::gitManager() const
{
    return m_environment.gitManager();
}

UserDefaultsManager &ProjectWindowContext::store() const
{
    return m_environment.store();
}

NotificationManager &ProjectWindowContext::notifications() const
{
    return m_environment.notifications();
}

KeychainManager &ProjectWindowContext::keychain() const
{
    return m_environment.keychain();
}

ThemeManager &ProjectWindowContext::theme() const
{
    return m_environment.theme();
}

DestinationFactory &ProjectWindowContext::destinations() const
{
    return m_environment.destinations();
}

void ProjectWindowContext::setProjectOpen(bool isProjectOpen)
{
    publish(this, m_isProjectOpen, isProjectOpen, &ProjectWindowContext::projectOpenChanged);
}

void ProjectWindowContext::openProjectWindow()
{
    // An empty callback makes this a no-op.
    if (m_openProjectWindow)
        m_openProjectWindow();
}
