/*
 * Turns the JSON that glab api prints into plain GitLab record structs, then maps those onto the
 * program's own records: work items, change requests and notifications. Each read function takes
 * required keys with operator[]. It takes optional keys through optional(key, reader), so an
 * absent key leaves the field as nullopt. The mapping functions get the host and repository from
 * the caller, because the JSON does not carry them. They also derive values that GitLab does not
 * send directly: workflow status and priority from labels, draft state from flags or the title, a
 * review decision from the approvals, and a notification kind from the action and target type.
 */
#include "Services/Hosting/GitLabRecords.h"

#include "Models/JsonCoding.h"
#include "Services/Hosting/HostingCLIOutput.h"
#include "Services/Hosting/HostingMapping.h"

namespace {

// These four wrappers turn reader member calls into free functions, so they can be passed as the
// reader argument of optional() and list().
QString text(const JsonValueReader &value)
{
    return value.string();
}

QDateTime date(const JsonValueReader &value)
{
    return value.hostDate();
}

qint64 integer(const JsonValueReader &value)
{
    return value.integer();
}

bool boolean(const JsonValueReader &value)
{
    return value.boolean();
}

QList<GitLabUserDTO> users(const JsonValueReader &value)
{
    return value.list(GitLabUserDTO::read);
}

// Issue and merge request labels arrive as bare name strings, so every mapped label has no colour.
QList<PlatformLabel> gitLabLabels(const QList<QString> &names)
{
    QList<PlatformLabel> labels;
    labels.reserve(names.size());
    for (const QString &name : names)
        labels.append(PlatformLabel{name, std::nullopt});
    return labels;
}

// A missing list and an empty list both map to an empty list.
QList<PlatformUser> gitLabUsers(const std::optional<QList<GitLabUserDTO>> &users)
{
    QList<PlatformUser> mapped;
    if (!users)
        return mapped;
    mapped.reserve(users->size());
    for (const GitLabUserDTO &user : *users)
        mapped.append(user.toPlatformUser());
    return mapped;
}

// Exactly `count` ASCII digits at `at`, else -1.
int gitLabDateDigits(QStringView text, qsizetype at, int count)
{
    // Builds the value left to right, so "07" gives 0*10+0 = 0, then 0*10+7 = 7. There is no
    // bounds check, so the caller must ensure that at+count does not exceed the text length.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t ch = text[at + i].unicode();
        if (ch < u'0' || ch > u'9')
            return -1;
        value = value * 10 + (ch - u'0');
    }
    return value;
}

} // namespace

// Only id and username are required. A user object without a name, avatar or profile URL still
// reads.
GitLabUserDTO GitLabUserDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    GitLabUserDTO user;
    user.id = in["id"].integer();
    user.username = in["username"].string();
    user.name = in.optional("name", text);
    user.avatarURL = in.optionalWebURL("avatar_url");
    user.webURL = in.optionalWebURL("web_url");
    return user;
}

PlatformUser GitLabUserDTO::toPlatformUser() const
{
    return PlatformUser{username, name, avatarURL, webURL};
}

GitLabMilestoneDTO GitLabMilestoneDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    GitLabMilestoneDTO milestone;
    milestone.id = in["id"].integer();
    milestone.title = in["title"].string();
    return milestone;
}

GitLabIssueDTO GitLabIssueDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    GitLabIssueDTO issue;
    // The iid is the number inside the project, and toWorkItem uses it as the entity number.
    issue.iid = in["iid"].integer();
    issue.title = in["title"].string();
    issue.description = in.optional("description", text);
    issue.state = in["state"].string();
    issue.webURL = in["web_url"].webURL();
    issue.author = in.optional("author", GitLabUserDTO::read);
    issue.assignees = in.optional("assignees", users);
    issue.labels = in["labels"].list(text);
    issue.milestone = in.optional("milestone", GitLabMilestoneDTO::read);
    // The due date is kept as raw text and parsed only when mapping. A malformed value then costs
    // only the due date, not the whole issue read.
    issue.dueDateText = in.optional("due_date", text);
    issue.createdAt = in["created_at"].hostDate();
    issue.updatedAt = in["updated_at"].hostDate();
    issue.closedAt = in.optional("closed_at", date);
    return issue;
}

std::optional<QDateTime> GitLabIssueDTO::dueDate(const QString &text)
{
    // QDate::fromString would take other digit counts; GitLab writes exactly this form.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return std::nullopt;
    // The length and dash checks above guarantee that indices 0 to 9 exist, so these reads stay
    // inside the text.
    const int year = gitLabDateDigits(text, 0, 4);
    const int month = gitLabDateDigits(text, 5, 2);
    const int dayOfMonth = gitLabDateDigits(text, 8, 2);
    // QDate takes negative years, so a non-digit must not reach it as -1.
    if (year < 0 || month < 0 || dayOfMonth < 0)
        return std::nullopt;
    // QDate rejects month 13 or day 31 in a 30-day month, and isValid below turns that into no
    // date.
    const QDate day(year, month, dayOfMonth);
    if (!day.isValid())
        return std::nullopt;
    // The date is pinned to midnight UTC, so the same text gives the same instant in any local
    // time zone.
    return QDateTime(day, QTime(0, 0), Qt::UTC);
}

WorkItem GitLabIssueDTO::toWorkItem(const RemoteRepositoryIdentity &identity) const
{
    WorkItem item;
    item.id = RemoteEntityID{HostingPlatform::gitlab, identity.host, identity.repositoryPath(), iid};
    item.title = title;
    item.body = description;
    // The state is lowercased first. Any state other than "closed" counts as opened.
    item.lifecycleState =
        state.toLower() == QLatin1String("closed") ? WorkItemLifecycleState::closed : WorkItemLifecycleState::opened;
    item.labels = gitLabLabels(labels);
    // Status and priority come from the label names through HostingMapping, so both depend on
    // labels being set first.
    item.workflowStatus = HostingMapping::workflowStatus(item.labels);
    item.priority = HostingMapping::priority(item.labels);
    if (author)
        item.author = author->toPlatformUser();
    item.assignees = gitLabUsers(assignees);
    if (milestone)
        item.milestone = milestone->title;
    // Text that dueDate rejects leaves the work item without a due date.
    if (dueDateText)
        item.dueDate = dueDate(*dueDateText);
    item.webURL = webURL;
    item.createdAt = createdAt;
    item.updatedAt = updatedAt;
    item.closedAt = closedAt;
    return item;
}

GitLabCheckDTO GitLabCheckDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    GitLabCheckDTO check;
    check.id = in["id"].integer();
    check.status = in["status"].string();
    check.webURL = in.optionalWebURL("web_url");
    return check;
}

GitLabApprovedByDTO GitLabApprovedByDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // Each approved_by entry wraps the user object under a "user" key.
    return GitLabApprovedByDTO{GitLabUserDTO::read(in["user"])};
}

GitLabApprovalDTO GitLabApprovalDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    GitLabApprovalDTO approval;
    // All three approval fields may be absent. reviewDecision treats a missing approved flag as
    // false.
    approval.approved = in.optional("approved", boolean);
    approval.approvalsLeft = in.optional("approvals_left", integer);
    approval.approvedBy =
        in.optional("approved_by", [](const JsonValueReader &list) { return list.list(GitLabApprovedByDTO::read); });
    return approval;
}

GitLabChangeRequestDTO GitLabChangeRequestDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    GitLabChangeRequestDTO request;
    request.iid = in["iid"].integer();
    request.title = in["title"].string();
    request.description = in.optional("description", text);
    request.state = in["state"].string();
    request.webURL = in["web_url"].webURL();
    request.author = in.optional("author", GitLabUserDTO::read);
    request.assignees = in.optional("assignees", users);
    request.reviewers = in.optional("reviewers", users);
    request.labels = in["labels"].list(text);
    request.draft = in.optional("draft", boolean);
    request.workInProgress = in.optional("work_in_progress", boolean);
    request.sourceBranch = in["source_branch"].string();
    request.targetBranch = in["target_branch"].string();
    request.mergeStatus = in.optional("merge_status", text);
    request.detailedMergeStatus = in.optional("detailed_merge_status", text);
    // changes_count is kept as text and checked by changedFileCount, so a value that is not plain
    // digits gives no file count instead of a read failure.
    request.changesCount = in.optional("changes_count", text);
    request.headPipeline = in.optional("head_pipeline", GitLabCheckDTO::read);
    request.createdAt = in["created_at"].hostDate();
    request.updatedAt = in["updated_at"].hostDate();
    request.mergedAt = in.optional("merged_at", date);
    request.closedAt = in.optional("closed_at", date);
    return request;
}

std::optional<qint64> GitLabChangeRequestDTO::changedFileCount(const std::optional<QString> &changesCount)
{
    // toLongLong alone would take a sign ("-3" files) and blanks.
    if (!changesCount || !HostingCLIOutput::isDecimalDigits(*changesCount))
        return std::nullopt;
    // This covers digits-only text too long for qint64, where ok is false and the result is none.
    // "12" gives 12.
    bool ok = false;
    const qint64 count = changesCount->toLongLong(&ok);
    return ok ? std::optional(count) : std::nullopt;
}

namespace {

// The order matters. An explicit approval or any approver wins first. A missing approvals_left
// then means pending even when reviewers exist, and a positive count means review required. Zero
// or a negative count falls back to whether reviewers are set: with approvals_left 0 and no
// approvers, a request with reviewers is reviewRequired, and one without is pending.
ReviewDecision reviewDecision(const std::optional<GitLabApprovalDTO> &approvals, bool hasReviewers)
{
    const ReviewDecision byReviewers = hasReviewers ? ReviewDecision::reviewRequired : ReviewDecision::pending;
    if (!approvals)
        return byReviewers;
    if (approvals->approved.value_or(false))
        return ReviewDecision::approved;
    if (approvals->approvedBy && !approvals->approvedBy->isEmpty())
        return ReviewDecision::approved;
    if (!approvals->approvalsLeft)
        return ReviewDecision::pending;
    if (*approvals->approvalsLeft > 0)
        return ReviewDecision::reviewRequired;
    return byReviewers;
}

} // namespace

ChangeRequest GitLabChangeRequestDTO::toChangeRequest(const RemoteRepositoryIdentity &identity,
                                                      const std::optional<GitLabApprovalDTO> &approvals) const
{
    ChangeRequest request;
    request.id = RemoteEntityID{HostingPlatform::gitlab, identity.host, identity.repositoryPath(), iid};
    request.title = title;
    request.body = description;
    request.lifecycleState = HostingMapping::changeRequestState(state);
    request.mergeability = HostingMapping::gitLabMergeability(mergeStatus, detailedMergeStatus);
    // The draft flag takes precedence, then work_in_progress, then a title starting with "draft:"
    // in any case. For example, a title of "Draft: fix" with neither flag is a draft.
    if (draft)
        request.isDraft = *draft;
    else if (workInProgress)
        request.isDraft = *workInProgress;
    else
        request.isDraft = title.toLower().startsWith(QLatin1String("draft:"));
    request.sourceBranch = sourceBranch;
    request.targetBranch = targetBranch;
    if (author)
        request.author = author->toPlatformUser();
    request.assignees = gitLabUsers(assignees);
    request.reviewers = gitLabUsers(reviewers);
    request.reviewDecision = reviewDecision(approvals, !request.reviewers.isEmpty());
    request.labels = gitLabLabels(labels);
    // Only the head pipeline becomes a check, named like "Pipeline #42". Without one, checks keep
    // their default.
    if (headPipeline)
        request.checks = {ChangeRequestCheck{QStringLiteral("Pipeline #") + QString::number(headPipeline->id),
                                             HostingMapping::checkConclusion(headPipeline->status),
                                             headPipeline->webURL}};
    // This uses the same digits-only parse as changedFileCount above.
    request.changedFiles = changedFileCount(changesCount);
    request.webURL = webURL;
    request.createdAt = createdAt;
    request.updatedAt = updatedAt;
    request.mergedAt = mergedAt;
    request.closedAt = closedAt;
    return request;
}

GitLabProjectLabelDTO GitLabProjectLabelDTO::read(const JsonValueReader &value)
{
    return GitLabProjectLabelDTO{value.object()["name"].string()};
}

GitLabNoteDTO GitLabNoteDTO::read(const JsonValueReader &value)
{
    return GitLabNoteDTO{value.object()["id"].integer()};
}

GitLabMarkdownDTO GitLabMarkdownDTO::read(const JsonValueReader &value)
{
    return GitLabMarkdownDTO{value.object()["html"].string()};
}

GitLabChangeDTO GitLabChangeDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    GitLabChangeDTO change;
    change.oldPath = in["old_path"].string();
    change.newPath = in["new_path"].string();
    change.diff = in["diff"].string();
    return change;
}

GitLabChangesDTO GitLabChangesDTO::read(const JsonValueReader &value)
{
    return GitLabChangesDTO{value.object()["changes"].list(GitLabChangeDTO::read)};
}

// Each changed file gets a "diff --git a/old b/new" header line followed by GitLab's per-file hunk
// text, and the blocks are joined by newlines. An empty change list gives an empty string.
QString GitLabChangesDTO::unifiedDiff() const
{
    QStringList blocks;
    blocks.reserve(changes.size());
    for (const GitLabChangeDTO &change : changes)
        blocks << QStringLiteral("diff --git a/") + change.oldPath + QStringLiteral(" b/") + change.newPath
                + QLatin1Char('\n') + change.diff;
    return blocks.join(QLatin1Char('\n'));
}

GitLabTodoTargetDTO GitLabTodoTargetDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    GitLabTodoTargetDTO target;
    target.title = in["title"].string();
    target.webURL = in.optionalWebURL("web_url");
    return target;
}

GitLabTodoProjectDTO GitLabTodoProjectDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    GitLabTodoProjectDTO project;
    project.pathWithNamespace = in["path_with_namespace"].string();
    project.webURL = in["web_url"].webURL();
    return project;
}

GitLabTodoDTO GitLabTodoDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    GitLabTodoDTO todo;
    todo.id = in["id"].integer();
    todo.actionName = in["action_name"].string();
    todo.targetType = in["target_type"].string();
    // target and project are required nested objects here, unlike the optional ones in issues.
    todo.target = GitLabTodoTargetDTO::read(in["target"]);
    todo.project = GitLabTodoProjectDTO::read(in["project"]);
    todo.createdAt = in["created_at"].hostDate();
    return todo;
}

ProviderNotification GitLabTodoDTO::toProviderNotification(const QString &host) const
{
    using K = ProviderNotificationKind;
    // Both values are lowercased before matching, so "MergeRequest" matches "mergerequest".
    const QString action = actionName.toLower();
    const QString type = targetType.toLower();
    K kind = K::other;
    // Action words are tested before the target type and by substring. So "mentioned" on a merge
    // request is a mention, and an assignment on an issue is an assignment, not an issue.
    if (action.contains(QLatin1String("mention")))
        kind = K::mention;
    else if (action.contains(QLatin1String("assign")))
        kind = K::assignment;
    else if (type == QLatin1String("mergerequest"))
        kind = K::changeRequest;
    else if (type == QLatin1String("issue"))
        kind = K::issue;
    else if (type == QLatin1String("pipeline"))
        kind = K::ci;

    ProviderNotification notification;
    // The numeric id travels as decimal text, the form markNotificationRead parses back.
    notification.id = QString::number(id);
    notification.platform = HostingPlatform::gitlab;
    notification.host = host;
    notification.kind = kind;
    notification.title = target.title;
    notification.reason = actionName;
    notification.repositoryPath = project.pathWithNamespace;
    // The target's own link is preferred, and the project page is used when the target has none.
    notification.webURL = target.webURL ? *target.webURL : project.webURL;
    // Every mapped to-do counts as unread. The update time is the creation time, since the record
    // carries no other time.
    notification.isUnread = true;
    notification.updatedAt = createdAt;
    return notification;
}
