/*
 * Builds a directory file URL from the repository path, adding a trailing slash when it is
 * missing.
 */
#include "ViewModels/HostingRepositoryContext.h"

QUrl HostingRepositoryContext::repositoryURL() const
{
    QString path = repository.path;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return QUrl::fromLocalFile(path);
}
