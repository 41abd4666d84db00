#pragma once

#include "Models/ChangeRequest.h"
#include "Models/WorkItem.h"

#include <QList>
#include <QString>

#include <optional>

// How the hosts' words become the program's records. Label names are lowercased and the
// hosts' state words uppercased (GitLab merge statuses lowercased), then compared exactly:
// nothing is trimmed.
namespace HostingMapping {

// The colour (six lower-case hex digits, no "#") of a status or priority label the program
// creates on the host; none for any other name.
std::optional<QString> labelColor(const QString &labelName);

// The first label, in the given order, that names a workflow status decides.
std::optional<WorkItemWorkflowStatus> workflowStatus(const QList<PlatformLabel> &labels);
// The first label that names a priority (p0 to p3) decides.
std::optional<WorkItemPriorityValue> priority(const QList<PlatformLabel> &labels);

// MERGED and CLOSED; everything else (OPEN, opened, locked, "") is opened.
ChangeRequestLifecycleState changeRequestState(const QString &state);
ReviewDecision reviewDecision(const std::optional<QString> &decision);
Mergeability gitHubMergeability(const std::optional<QString> &mergeable,
                                const std::optional<QString> &mergeStateStatus);
// The detailed status when present, else the merge status.
Mergeability gitLabMergeability(const std::optional<QString> &mergeStatus,
                                const std::optional<QString> &detailedMergeStatus);
CheckConclusion checkConclusion(const std::optional<QString> &state);

} // namespace HostingMapping
