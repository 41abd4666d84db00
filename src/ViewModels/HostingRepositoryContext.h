#pragma once

#include "Models/Hosting.h"
#include "Models/Repository.h"
#include "Services/Hosting/HostingProvider.h"

#include <QUrl>

#include <memory>

// What a hosting screen calls its provider with: the window's repository, its hosting
// identity and the provider of the identity's platform (a copy of its own, which the
// screen's pool work keeps alive).
struct HostingRepositoryContext
{
    Repository repository;
    RemoteRepositoryIdentity identity;
    std::shared_ptr<HostingProvider> provider;

    // The repository folder as a directory URL (ends in "/").
    QUrl repositoryURL() const;
    // The folder the providers run gh and glab in.
    QString repositoryFolder() const { return repository.path; }
};
