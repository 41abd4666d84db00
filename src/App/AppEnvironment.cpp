/*
 * Builds, from the handed-in platform pieces, the services all windows share: keychain and
 * settings managers, a git facade, the hosting providers, the destination factory, theme, tips,
 * shortcuts and notifications. program() fills the dependencies with the process-wide instances
 * and then registers every screen family, while a test fills them with its own and calls
 * registerScreens itself. Construction order follows use: the keychain manager exists before the
 * settings store that takes it.
 */
#include "App/AppEnvironment.h"

#include "Platform/GitCommandRunner.h"
#include "Platform/SecretServiceKeychain.h"
#include "Platform/UserDefaults.h"
#include "Services/Git/GitManager.h"
#include "Services/Git/RepositoryService.h"
#include "Services/Hosting/CLICommandRunner.h"
#include "Services/Hosting/HostingProviderRegistry.h"
#include "Utilities/KeyboardShortcutManager.h"
#include "Utilities/KeychainManager.h"
#include "Utilities/UserDefaultsManager.h"
#include "ViewModels/NotificationManager.h"
#include "Views/Shell/DestinationFactory.h"
#include "Views/Shell/ThemeManager.h"
#include "Views/Shell/TipsManager.h"
#include "Views/AI/AIDestinations.h"
#include "Views/Dashboard/DashboardDestinations.h"
#include "Views/Settings/SettingsDestinations.h"
#include "Views/History/HistoryDestinations.h"
#include "Views/Issues/IssueDestinations.h"
#include "Views/References/ReferenceDestinations.h"
#include "Views/Reviews/ReviewDestinations.h"
#include "Views/Operations/OperationsDestinations.h"
#include "Views/Workspace/WorkspaceDestinations.h"

AppEnvironment::AppEnvironment(Dependencies parts)
    : m_parts(parts)
{
    // Defaults, keychain, git runner and CLI runner are required; gitManager and hostingProviders
    // may be null and get fallbacks below.
    Q_ASSERT(m_parts.defaults && m_parts.keychain && m_parts.gitRunner && m_parts.cliRunner);
    m_keychain = std::make_unique<KeychainManager>(*m_parts.keychain);
    // Needs m_keychain, so the keychain manager must be made first.
    m_store = std::make_unique<UserDefaultsManager>(*m_parts.defaults, *m_keychain);
    // Only when none is handed in; gitManager() then returns this one, so exactly one of the two
    // is ever used.
    if (!m_parts.gitManager) {
        GitManager::Dependencies services;
        services.repository = std::make_shared<RepositoryService>(RepositoryService::Dependencies{m_parts.gitRunner});
        m_ownGitManager = std::make_unique<GitManager>(std::move(services));
    }
    // Copies the handed-in registry, or builds one with the gh and glab providers over the CLI
    // runner.
    m_hostingProviders = std::make_unique<HostingProviderRegistry>(
        m_parts.hostingProviders
            ? *m_parts.hostingProviders
            : HostingProviderRegistry(GitHubCLIProvider(*m_parts.cliRunner), GitLabCLIProvider(*m_parts.cliRunner)));
    m_destinations = std::make_unique<DestinationFactory>();
    m_theme = std::make_unique<ThemeManager>(*m_parts.defaults);
    m_tips = std::make_unique<TipsManager>(*m_parts.defaults);
    m_shortcuts = std::make_unique<KeyboardShortcutManager>(*m_parts.defaults);
    m_notifications = std::make_unique<NotificationManager>(NotificationManager::Dependencies());
}

AppEnvironment::~AppEnvironment() = default;

std::unique_ptr<AppEnvironment> AppEnvironment::program()
{
    Dependencies parts;
    parts.defaults = &UserDefaults::standard();
    parts.keychain = &SecretServiceKeychain::shared();
    parts.gitRunner = &GitCommandRunner::shared();
    parts.cliRunner = &CLICommandRunner::shared();
    // With the shared facade handed in, m_ownGitManager stays null.
    parts.gitManager = &GitManager::shared();
    auto environment = std::make_unique<AppEnvironment>(parts);
    // Screens are registered after construction, so an environment built directly starts with an
    // empty destination factory.
    environment->registerScreens();
    return environment;
}

void AppEnvironment::registerScreens()
{
    registerWorkspaceDestinations(*m_destinations);
    registerHistoryDestinations(*m_destinations);
    registerReferenceDestinations(*m_destinations);
    registerOperationsDestinations(*m_destinations);
    registerAIDestinations(*m_destinations);
    registerDashboardDestinations(*m_destinations);
    registerReviewDestinations(*m_destinations);
    registerSettingsDestinations(*m_destinations);
    registerIssueDestinations(*m_destinations);
}
