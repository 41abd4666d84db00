#pragma once

#include "Models/Hosting.h"
#include "Models/Repository.h"
#include "Models/TodoInbox.h"

#include <QString>

#include <optional>

struct ChangeRequest;
struct WorkItem;

// A repository whose hosting project is known: what the inbox queries and what its actions
// belong to.
struct TodoInboxRepositoryContext
{
    Repository repository{};
    RemoteRepositoryIdentity identity{};
};

// Turns one record found for a repository into one to-do action: its id, lane, reason,
// urgency and sources. Pure functions; nothing fails.
namespace TodoInboxActionFactory {

// "entity:" platform ":" host ":" path ":" kind ":" number, host and path lower-cased, so an
// item reached through a query and through a notification gets one id.
QString entityKey(HostingPlatform platform, const QString &host, const QString &repositoryPath,
                  TodoInboxActionKind kind, qint64 number);

// An assigned issue: lane assigned, urgency from its priority label.
TodoInboxAction action(const WorkItem &workItem, const TodoInboxRepositoryContext &context);
// A request waiting for the user's review; failed checks or conflicts make it blocking.
TodoInboxAction action(const ChangeRequest &changeRequest, const TodoInboxRepositoryContext &context);
// A host notification or GitLab to-do; its address may name the issue or request it is about.
TodoInboxAction action(const ProviderNotification &notification, const TodoInboxRepositoryContext &context);

} // namespace TodoInboxActionFactory
