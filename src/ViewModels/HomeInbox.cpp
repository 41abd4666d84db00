/*
 * Stores the placeholder inbox's three picker values, emitting the base class's change signals
 * through publish; refresh returns an already finished future.
 */
#include "ViewModels/HomeInbox.h"

#include "Platform/Published.h"

void EmptyHomeInbox::setSelectedFilter(RepositoryDashboardFilter filter)
{
    publish(this, m_selectedFilter, filter, &HomeInbox::selectedFilterChanged);
}

void EmptyHomeInbox::setSelectedRepositoryID(const std::optional<QUuid> &id)
{
    publish(this, m_selectedRepositoryID, id, &HomeInbox::selectedRepositoryIDChanged);
}

void EmptyHomeInbox::setSelectedPlatform(const std::optional<HostingPlatform> &platform)
{
    publish(this, m_selectedPlatform, platform, &HomeInbox::selectedPlatformChanged);
}

void EmptyHomeInbox::toggleRepository(const QUuid &repositoryID)
{
    // Picking the selected repository again clears the selection; any other ID becomes the
    // selection.
    setSelectedRepositoryID(m_selectedRepositoryID == repositoryID ? std::nullopt : std::optional<QUuid>(repositoryID));
}

QFuture<void> EmptyHomeInbox::refresh(const QList<Repository> &)
{
    return QtFuture::makeReadyFuture();
}
