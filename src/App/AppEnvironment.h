#pragma once

#include <memory>

class CLICommandRunner;
class DestinationFactory;
class GitCommandRunner;
class GitManager;
class HostingProviderRegistry;
class KeyboardShortcutManager;
class KeychainManager;
class KeychainStore;
class NotificationManager;
class ThemeManager;
class TipsManager;
class UserDefaults;
class UserDefaultsManager;

// The composition root: what every window of the program shares, built once at start and
// handed to each window's context (ProjectWindowContext), whose view models and screens take
// what they need from it. A test builds its own over temporary defaults, an in-memory keyring
// and its own destination factory, and registers screens there, instead of changing the
// process-wide instances for the length of a test.
class AppEnvironment
{
public:
    // What an environment is built over; each must outlive it.
    struct Dependencies
    {
        UserDefaults *defaults = nullptr;
        KeychainStore *keychain = nullptr;
        // The runners of git and of gh/glab. The git services' free functions run git
        // through GitCommandRunner::shared(); the program hands that one in here too.
        GitCommandRunner *gitRunner = nullptr;
        CLICommandRunner *cliRunner = nullptr;
        // The git facade; none: one of its own over `gitRunner` (a test's). The program hands
        // in GitManager::shared(), which the history screens' defaults also use.
        GitManager *gitManager = nullptr;
        // The gh and glab providers every window's hosting context copies; none: both over
        // `cliRunner` with the default locators (a test hands in fakes).
        const HostingProviderRegistry *hostingProviders = nullptr;
    };

    explicit AppEnvironment(Dependencies parts);
    ~AppEnvironment();
    AppEnvironment(const AppEnvironment &) = delete;
    AppEnvironment &operator=(const AppEnvironment &) = delete;

    // The running program's: the standard user defaults, the Secret Service keyring and the
    // process-wide runners, every screen family registered.
    static std::unique_ptr<AppEnvironment> program();

    // Registers every screen family's destinations and sheets with destinations().
    void registerScreens();

    UserDefaults &defaults() const { return *m_parts.defaults; }
    KeychainManager &keychain() const { return *m_keychain; }
    // The configuration and the remembered repositories, over defaults() and keychain().
    UserDefaultsManager &store() const { return *m_store; }
    GitCommandRunner &gitRunner() const { return *m_parts.gitRunner; }
    CLICommandRunner &cliRunner() const { return *m_parts.cliRunner; }
    GitManager &gitManager() const { return m_parts.gitManager ? *m_parts.gitManager : *m_ownGitManager; }
    const HostingProviderRegistry &hostingProviders() const { return *m_hostingProviders; }
    DestinationFactory &destinations() const { return *m_destinations; }
    // Made at start, so the stored appearance is applied before the first window shows.
    ThemeManager &theme() const { return *m_theme; }
    TipsManager &tips() const { return *m_tips; }
    KeyboardShortcutManager &shortcuts() const { return *m_shortcuts; }
    // The host notifications every window shows its own part of; local notifications go
    // to the session bus's notification service.
    NotificationManager &notifications() const { return *m_notifications; }

private:
    Dependencies m_parts;
    std::unique_ptr<KeychainManager> m_keychain;
    std::unique_ptr<UserDefaultsManager> m_store;
    std::unique_ptr<GitManager> m_ownGitManager;
    std::unique_ptr<HostingProviderRegistry> m_hostingProviders;
    std::unique_ptr<DestinationFactory> m_destinations;
    std::unique_ptr<ThemeManager> m_theme;
    std::unique_ptr<TipsManager> m_tips;
    std::unique_ptr<KeyboardShortcutManager> m_shortcuts;
    std::unique_ptr<NotificationManager> m_notifications;
};
