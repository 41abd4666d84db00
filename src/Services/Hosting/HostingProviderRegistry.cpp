/*
 * Keeps one configured provider per platform and hands out a fresh shared copy for each request.
 */
#include "Services/Hosting/HostingProviderRegistry.h"

HostingProviderRegistry::HostingProviderRegistry()
    : m_github(defaultCommandRunner(), CLIExecutableLocator())
    , m_gitlab(defaultCommandRunner(), CLIExecutableLocator())
{
}

HostingProviderRegistry::HostingProviderRegistry(GitHubCLIProvider github, GitLabCLIProvider gitlab)
    : m_github(std::move(github))
    , m_gitlab(std::move(gitlab))
{
}

std::shared_ptr<HostingProvider> HostingProviderRegistry::provider(HostingPlatform platform) const
{
    // Only gitlab selects the GitLab provider; every other platform value gets the GitHub one.
    if (platform == HostingPlatform::gitlab)
        return std::make_shared<GitLabCLIProvider>(m_gitlab);
    return std::make_shared<GitHubCLIProvider>(m_github);
}
