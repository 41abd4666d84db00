#include "App/ProjectWindowContext.h"

#include "Services/Git/GitManager.h"
#include "Services/Git/RepositoryService.h"
#include "Utilities/KeychainManager.h"
#include "Utilities/UserDefaultsManager.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "ViewModels/RepositoryViewModel.h"

namespace {

// The repository view model reads repositories through the shared git facade's service;
// the readers run on the pool, selection on the GUI thread.
RepositoryViewModel::Gateway gitManagerGateway()
{
    const std::shared_ptr<RepositoryService> service = GitManager::shared().services().repository;
    RepositoryViewModel::Gateway gateway;
    gateway.openRepository = [service](const QString &path) { return service->openRepository(path); };
    gateway.loadRepository = [service](const QString &path) { return service->openRepository(path); };
    gateway.cloneRepository = [service](const QString &url, const QString &destination) {
        return service->cloneRepository(url, destination);
    };
    gateway.initRepository = [service](const QString &path) { return service->initRepository(path); };
    gateway.selectRepository = [](const Repository &repository) { GitManager::shared().selectRepository(repository); };
    return gateway;
}

} // namespace

ProjectWindowContext::ProjectWindowContext(UserDefaults &defaults, std::function<void()> openProjectWindow,
                                           QObject *parent)
    : QObject(parent), m_defaults(defaults), m_openProjectWindow(std::move(openProjectWindow)),
      m_store(std::make_unique<UserDefaultsManager>(defaults, KeychainManager::shared()))
{
    m_repositoryViewModel = new RepositoryViewModel(*m_store, gitManagerGateway(), this);
    GitWorkspaceViewModel::Dependencies dependencies;
    dependencies.configStore = m_store.get();
    m_workspaceViewModel = new GitWorkspaceViewModel(defaults, std::move(dependencies), this);
}

ProjectWindowContext::~ProjectWindowContext()
{
    // The view models use the store: they go first.
    delete m_workspaceViewModel;
    delete m_repositoryViewModel;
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
