#include "App/ProjectWindowContext.h"

#include "Platform/Published.h"
#include "Services/Git/GitManager.h"
#include "Utilities/KeychainManager.h"
#include "Utilities/UserDefaultsManager.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "ViewModels/RepositoryViewModel.h"

ProjectWindowContext::ProjectWindowContext(UserDefaults &defaults, std::function<void()> openProjectWindow,
                                           QObject *parent)
    : QObject(parent), m_defaults(defaults), m_openProjectWindow(std::move(openProjectWindow)),
      m_store(std::make_unique<UserDefaultsManager>(defaults, KeychainManager::shared()))
{
    m_repositoryViewModel = new RepositoryViewModel(RepositoryViewModel::over(GitManager::shared(), *m_store), this);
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
    publish(this, m_isProjectOpen, isProjectOpen, &ProjectWindowContext::projectOpenChanged);
}

void ProjectWindowContext::openProjectWindow()
{
    if (m_openProjectWindow)
        m_openProjectWindow();
}
