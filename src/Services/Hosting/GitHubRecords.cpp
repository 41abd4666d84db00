/*
 * Decodes the JSON that gh prints into plain record structs and maps them onto the app's model
 * types. The field-list readers take camelCase keys and feed ChangeRequest and WorkItem; the REST
 * readers take snake_case keys and feed the current user and notifications. Each read opens the
 * value as an object, reads required keys directly and optional ones through the reader's optional
 * call; the local helpers turn nested lists and optional people into model values. Mapped records
 * get a RemoteEntityID made from the repository identity and the item number, and labels also
 * drive the workflow status and priority of issues.
 */
#include "Services/Hosting/GitHubRecords.h"

#include "Models/JsonCoding.h"
#include "Services/Hosting/HostingCLIOutput.h"
#include "Services/Hosting/HostingJSON.h"
#include "Services/Hosting/HostingMapping.h"

namespace {

// A missing or null key gives no value; a present one must read as a string.
std::optional<QString> optionalText(const JsonObjectReader &in, const char *key)
{
    return in.optional(key, &JsonValueReader::string);
}

// Absent when missing or null; a present list must read element by element.
template<typename F> auto optionalList(const JsonObjectReader &in, const char *key, F &&read)
{
    // The element type comes from read's return type, so readReviewRequest yields a list of
    // optional users. A missing or null key gives an empty list.
    return in.optional(key, [&](const JsonValueReader &list) { return list.list(read); })
        .value_or(QList<std::decay_t<std::invoke_result_t<F &, const JsonValueReader &>>>{});
}

// gh prints "" where a check has no conclusion or state yet.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    // Turns an empty string into no value, so the fallback chain in toChangeRequestCheck moves on
    // to the next field.
    return text && !text->isEmpty() ? text : std::nullopt;
}

// Maps each user in order; an empty input gives an empty list.
QList<PlatformUser> gitHubUsers(const QList<GitHubUserDTO> &users)
{
    QList<PlatformUser> result;
    result.reserve(users.size());
    for (const GitHubUserDTO &user : users)
        result.append(user.toPlatformUser());
    return result;
}

// Copies each label's name and optional colour into the model label, keeping their order.
QList<PlatformLabel> gitHubLabels(const QList<GitHubLabelDTO> &labels)
{
    QList<PlatformLabel> result;
    result.reserve(labels.size());
    for (const GitHubLabelDTO &label : labels)
        result.append(PlatformLabel{label.name, label.color});
    return result;
}

std::optional<PlatformUser> platformUser(const std::optional<GitHubUserDTO> &user)
{
    // An absent author stays absent instead of becoming an empty user.
    return user ? std::optional(user->toPlatformUser()) : std::nullopt;
}

RemoteEntityID entityID(const RemoteRepositoryIdentity &identity, qint64 number)
{
    // The entity id is the identity's platform, host and repository path together with the item
    // number.
    return {identity.platform, identity.host, identity.repositoryPath(), number};
}

} // namespace

// ---- field-list dialect ----

GitHubUserDTO GitHubUserDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // "login" is required; the display name and both addresses may be missing.
    return {in["login"].string(), optionalText(in, "name"), in.optionalWebURL("avatarUrl"), in.optionalWebURL("url")};
}

std::optional<GitHubUserDTO> GitHubUserDTO::readReviewRequest(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // Any element carrying a "login" key is read as a user; only elements without one are tried as
    // a team.
    if (!in["login"].isAbsent())
        return read(value);
    const std::optional<QString> slug = optionalText(in, "slug");
    if (!slug)
        return std::nullopt;
    // The team slug stands in as the login; a team has no avatar or profile address here.
    return GitHubUserDTO{*slug, optionalText(in, "name"), std::nullopt, std::nullopt};
}

PlatformUser GitHubUserDTO::toPlatformUser() const
{
    return {login, name, avatarUrl, url};
}

GitHubLabelDTO GitHubLabelDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // The label name is required; the colour may be missing.
    return {in["name"].string(), optionalText(in, "color")};
}

GitHubMilestoneDTO GitHubMilestoneDTO::read(const JsonValueReader &value)
{
    // Only the milestone title is kept.
    return {value.object()["title"].string()};
}

GitHubCheckDTO GitHubCheckDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // Every field is optional, since the roll-up mixes check runs and commit statuses that carry
    // different keys.
    return {optionalText(in, "name"),  optionalText(in, "context"), optionalText(in, "conclusion"),
            optionalText(in, "state"), optionalText(in, "status"),  in.optionalWebURL("detailsUrl")};
}

ChangeRequestCheck GitHubCheckDTO::toChangeRequestCheck() const
{
    // Example: a running check run with conclusion "" and status "IN_PROGRESS" gives
    // "IN_PROGRESS"; a commit status with only state "SUCCESS" gives "SUCCESS". When all three are
    // empty or missing, checkConclusion receives no value.
    std::optional<QString> word = nonEmpty(conclusion);
    if (!word)
        word = nonEmpty(state);
    if (!word)
        word = nonEmpty(status);
    // value_or only tests for presence, so a present but empty name is used rather than the
    // context.
    return {name.value_or(context.value_or(QStringLiteral("Check"))), HostingMapping::checkConclusion(word),
            detailsUrl};
}

GitHubIssueDTO GitHubIssueDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    GitHubIssueDTO issue;
    // Number, title, state, URL and both timestamps are required; a missing one fails the whole
    // issue.
    issue.number = in["number"].integer();
    issue.title = in["title"].string();
    issue.body = optionalText(in, "body");
    issue.state = in["state"].string();
    issue.url = in["url"].webURL();
    issue.author = in.optional("author", GitHubUserDTO::read);
    issue.assignees = optionalList(in, "assignees", GitHubUserDTO::read);
    issue.labels = optionalList(in, "labels", GitHubLabelDTO::read);
    issue.milestone = in.optional("milestone", GitHubMilestoneDTO::read);
    issue.createdAt = HostingJSON::decodeDate(in["createdAt"]);
    issue.updatedAt = HostingJSON::decodeDate(in["updatedAt"]);
    // A missing or null closedAt leaves the issue without a close time.
    issue.closedAt = in.optional("closedAt", HostingJSON::decodeDate);
    return issue;
}

WorkItem GitHubIssueDTO::toWorkItem(const RemoteRepositoryIdentity &identity) const
{
    WorkItem item;
    item.id = entityID(identity, number);
    item.title = title;
    item.body = body;
    // The comparison ignores case; every state other than "CLOSED", such as "OPEN", maps to
    // opened.
    item.lifecycleState =
        state.toUpper() == QLatin1String("CLOSED") ? WorkItemLifecycleState::closed : WorkItemLifecycleState::opened;
    item.labels = gitHubLabels(labels);
    // Workflow status and priority are derived from the already mapped labels, so these lines must
    // come after item.labels is set.
    item.workflowStatus = HostingMapping::workflowStatus(item.labels);
    item.priority = HostingMapping::priority(item.labels);
    item.author = platformUser(author);
    item.assignees = gitHubUsers(assignees);
    // A missing milestone leaves the item's milestone untouched.
    if (milestone)
        item.milestone = milestone->title;
    item.webURL = url;
    item.createdAt = createdAt;
    item.updatedAt = updatedAt;
    item.closedAt = closedAt;
    return item;
}

GitHubChangeRequestDTO GitHubChangeRequestDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    GitHubChangeRequestDTO request;
    request.number = in["number"].integer();
    request.title = in["title"].string();
    request.body = optionalText(in, "body");
    request.state = in["state"].string();
    request.url = in["url"].webURL();
    request.author = in.optional("author", GitHubUserDTO::read);
    request.assignees = optionalList(in, "assignees", GitHubUserDTO::read);
    // Review requests that read as neither a user nor a team are dropped, so reviewRequests holds
    // only usable entries.
    for (const std::optional<GitHubUserDTO> &reviewer :
         optionalList(in, "reviewRequests", GitHubUserDTO::readReviewRequest)) {
        if (reviewer)
            request.reviewRequests.append(*reviewer);
    }
    request.labels = optionalList(in, "labels", GitHubLabelDTO::read);
    // isDraft and both branch names are required; a missing one fails the decode.
    request.isDraft = in["isDraft"].boolean();
    request.headRefName = in["headRefName"].string();
    request.baseRefName = in["baseRefName"].string();
    request.reviewDecision = optionalText(in, "reviewDecision");
    request.mergeable = optionalText(in, "mergeable");
    request.mergeStateStatus = optionalText(in, "mergeStateStatus");
    request.statusCheckRollup = optionalList(in, "statusCheckRollup", GitHubCheckDTO::read);
    // The size counts are optional integers and stay absent when gh leaves them out.
    request.additions = in.optional("additions", &JsonValueReader::integer);
    request.deletions = in.optional("deletions", &JsonValueReader::integer);
    request.changedFiles = in.optional("changedFiles", &JsonValueReader::integer);
    request.createdAt = HostingJSON::decodeDate(in["createdAt"]);
    request.updatedAt = HostingJSON::decodeDate(in["updatedAt"]);
    request.mergedAt = in.optional("mergedAt", HostingJSON::decodeDate);
    request.closedAt = in.optional("closedAt", HostingJSON::decodeDate);
    return request;
}

ChangeRequest GitHubChangeRequestDTO::toChangeRequest(const RemoteRepositoryIdentity &identity) const
{
    ChangeRequest request;
    request.id = entityID(identity, number);
    request.title = title;
    request.body = body;
    // The state word and review decision are mapped by HostingMapping; an absent review decision
    // is passed through as no value.
    request.lifecycleState = HostingMapping::changeRequestState(state);
    request.reviewDecision = HostingMapping::reviewDecision(reviewDecision);
    // Mergeability is derived from both "mergeable" and "mergeStateStatus" together.
    request.mergeability = HostingMapping::gitHubMergeability(mergeable, mergeStateStatus);
    request.isDraft = isDraft;
    request.sourceBranch = headRefName;
    request.targetBranch = baseRefName;
    request.author = platformUser(author);
    request.assignees = gitHubUsers(assignees);
    request.reviewers = gitHubUsers(reviewRequests);
    request.labels = gitHubLabels(labels);
    // Each roll-up entry becomes one check, kept in gh's order.
    request.checks.reserve(statusCheckRollup.size());
    for (const GitHubCheckDTO &check : statusCheckRollup)
        request.checks.append(check.toChangeRequestCheck());
    request.additions = additions;
    request.deletions = deletions;
    request.changedFiles = changedFiles;
    request.webURL = url;
    request.createdAt = createdAt;
    request.updatedAt = updatedAt;
    request.mergedAt = mergedAt;
    request.closedAt = closedAt;
    return request;
}

// ---- REST dialect ----

GitHubCurrentUserDTO GitHubCurrentUserDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // The REST dialect uses "avatar_url" and "html_url" instead of the field-list camelCase keys.
    return {in["login"].string(), optionalText(in, "name"), in.optionalWebURL("avatar_url"),
            in.optionalWebURL("html_url")};
}

PlatformUser GitHubCurrentUserDTO::toPlatformUser() const
{
    return {login, name, avatarURL, profileURL};
}

GitHubNotificationSubjectDTO GitHubNotificationSubjectDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // Title and type are required; the API address may be missing.
    return {in["title"].string(), in["type"].string(), in.optionalWebURL("url")};
}

QUrl GitHubNotificationSubjectDTO::webURL(const QUrl &repository) const
{
    // Without an API address there is nothing to derive a number from, so the repository page is
    // used.
    if (!url)
        return repository;
    // Example: an API path "/repos/o/r/pulls/17" splits into parts whose last is "17".
    const QStringList parts = url->path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Only a number may become part of the address; anything else leads to the repository.
    if (parts.isEmpty() || !HostingCLIOutput::isDecimalDigits(parts.constLast()))
        return repository;
    // Type names are compared in lower case, so "PullRequest" matches "pullrequest".
    const QString kind = type.toLower();
    QString segment;
    if (kind == QLatin1String("pullrequest"))
        segment = QStringLiteral("pull/");
    else if (kind == QLatin1String("issue"))
        segment = QStringLiteral("issues/");
    else
        return repository;
    QString path = repository.path(QUrl::FullyEncoded);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    QUrl result = repository;
    // The path was taken fully encoded, and tolerant mode keeps its existing percent escapes as
    // they are.
    result.setPath(path + segment + parts.constLast(), QUrl::TolerantMode);
    return result;
}

GitHubNotificationRepositoryDTO GitHubNotificationRepositoryDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // Both keys are required, so a repository without a web address fails the whole notification.
    return {in["full_name"].string(), in["html_url"].webURL()};
}

GitHubNotificationDTO GitHubNotificationDTO::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // Every key is required here, including the nested subject and repository objects.
    return {in["id"].string(),
            in["reason"].string(),
            in["unread"].boolean(),
            HostingJSON::decodeDate(in["updated_at"]),
            GitHubNotificationSubjectDTO::read(in["subject"]),
            GitHubNotificationRepositoryDTO::read(in["repository"])};
}

ProviderNotification GitHubNotificationDTO::toProviderNotification(const QString &host) const
{
    // Reason is checked before type, so a mention on a pull request is classed as a mention, not
    // as a change request.
    const QString loweredReason = reason.toLower();
    const QString loweredType = subject.type.toLower();
    ProviderNotificationKind kind = ProviderNotificationKind::other;
    if (loweredReason == QLatin1String("mention"))
        kind = ProviderNotificationKind::mention;
    else if (loweredReason == QLatin1String("assign"))
        kind = ProviderNotificationKind::assignment;
    else if (loweredType == QLatin1String("pullrequest"))
        kind = ProviderNotificationKind::changeRequest;
    else if (loweredType == QLatin1String("issue"))
        kind = ProviderNotificationKind::issue;
    // GitHub files CI news under CheckSuite; the other two names are kept for older hosts.
    else if (loweredType == QLatin1String("checksuite") || loweredType == QLatin1String("checkrun")
             || loweredType == QLatin1String("workflowrun"))
        kind = ProviderNotificationKind::ci;

    ProviderNotification notification;
    notification.id = id;
    // The platform is always GitHub; the host comes from the caller, since the REST reply does not
    // carry it.
    notification.platform = HostingPlatform::github;
    notification.host = host;
    notification.kind = kind;
    notification.title = subject.title;
    notification.reason = reason;
    notification.repositoryPath = repository.fullName;
    // Falls back to the repository page whenever the subject address cannot be turned into a pull
    // request or issue page.
    notification.webURL = subject.webURL(repository.htmlURL);
    notification.isUnread = unread;
    notification.updatedAt = updatedAt;
    return notification;
}
