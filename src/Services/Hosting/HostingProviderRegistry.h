#pragma once

#include "Models/Hosting.h"
#include "Services/Hosting/GitHubCLIProvider.h"
#include "Services/Hosting/GitLabCLIProvider.h"
#include "Services/Hosting/HostingProvider.h"

#include <memory>

// Hands out the provider of a platform, so that callers never name a provider type. A
// copyable value holding one GitHub and one GitLab provider; copies share only the runner.
class HostingProviderRegistry
{
public:
    // Both over the shared runner (defaultCommandRunner()), each with the default locator.
    HostingProviderRegistry();
    HostingProviderRegistry(GitHubCLIProvider github, GitLabCLIProvider gitlab);

    // A new copy for every call: a call running on the pool keeps its own alive.
    std::shared_ptr<HostingProvider> provider(HostingPlatform platform) const;

    const GitHubCLIProvider &github() const { return m_github; }
    const GitLabCLIProvider &gitlab() const { return m_gitlab; }

private:
    GitHubCLIProvider m_github;
    GitLabCLIProvider m_gitlab;
};
