/*
 * Implements the GitLab provider by running "glab api" against REST paths, building each call from
 * a project path that is percent-encoded as a single segment, an encoded query string, and request
 * fields sent as "--raw-field" pairs. The api helper takes the path, host, repository folder,
 * method, fields, ordered array fields, a reader for the reply and the cancellation token, so
 * every operation decodes into a record before mapping. Issues become WorkItems, merge requests
 * become ChangeRequests and to-dos become notifications. Several operations first resolve names to
 * numeric ids or create missing labels, so one call can run several glab commands in sequence, all
 * sharing the same cancellation token.
 */
#include "Services/Hosting/GitLabCLIProvider.h"

#include "Models/JsonCoding.h"
#include "Platform/CLICommandError.h"
#include "Services/Hosting/HostingCLIOutput.h"
#include "Services/Hosting/HostingMapping.h"
#include "Services/Hosting/HostingProviderError.h"
#include "Utilities/StringUtils.h"

#include <algorithm>

namespace {

// These method names are passed to glab; GET is glab's default, so apiArguments leaves it out.
const QString kGet = QStringLiteral("GET");
const QString kPost = QStringLiteral("POST");
const QString kPut = QStringLiteral("PUT");

// Wraps a reader for one element into a reader for a JSON list of them.
template<typename Record> auto listOf(Record (*read)(const JsonValueReader &))
{
    return [read](const JsonValueReader &value) { return value.list(read); };
}

// The whole repository path is encoded as one segment, e.g. "group/sub" becomes
// "projects/group%2Fsub".
QString projectPath(const RemoteRepositoryIdentity &identity)
{
    return QStringLiteral("projects/") + GitLabCLIProvider::encodedProjectPath(identity.repositoryPath());
}

QString issuePath(const RemoteRepositoryIdentity &identity, qint64 number)
{
    return projectPath(identity) + QStringLiteral("/issues/") + QString::number(number);
}

QString mergeRequestPath(const RemoteRepositoryIdentity &identity, qint64 number)
{
    return projectPath(identity) + QStringLiteral("/merge_requests/") + QString::number(number);
}

// The trailing empty return only runs for a value outside the three cases.
QString mergeRequestState(ChangeRequestLifecycleState state)
{
    switch (state) {
    case ChangeRequestLifecycleState::opened: return QStringLiteral("opened");
    case ChangeRequestLifecycleState::closed: return QStringLiteral("closed");
    case ChangeRequestLifecycleState::merged: return QStringLiteral("merged");
    }
    return {};
}

// Clamps to the range 1 to 100, e.g. 0 gives "1", 30 gives "30" and 250 gives "100".
QString perPage(int limit)
{
    return QString::number(std::clamp(limit, 1, 100));
}

// Keeps the unreserved ASCII punctuation plus letters, marks and numbers of any script; everything
// else, such as '/', spaces and symbols, is escaped.
bool keptInPath(char32_t codePoint)
{
    if (codePoint == U'-' || codePoint == U'.' || codePoint == U'_' || codePoint == U'~')
        return true;
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other: return true;
    default: return false;
    }
}

} // namespace

GitLabCLIProvider::GitLabCLIProvider(CLICommandRunning &runner, CLIExecutableLocator locator)
    : m_tool(HostingPlatform::gitlab, runner, std::move(locator))
{
}

const QSet<ProviderCapability> &GitLabCLIProvider::capabilities()
{
    using C = ProviderCapability;
    // The capability set is built once on first call and shared by every caller.
    static const QSet<ProviderCapability> set{
        C::workItems, C::workItemCustomStatus, C::workItemPriority, C::changeRequests,
        C::approvals, C::changeRequestsMerge,  C::checks,           C::notifications};
    return set;
}

QString GitLabCLIProvider::encodedProjectPath(const QString &repositoryPath)
{
    // Ill-formed UTF-16, such as a lone surrogate, is returned unchanged instead of being encoded.
    if (!repositoryPath.isValidUtf16())
        return repositoryPath;
    QString encoded;
    // Reserves three characters per input character, the size of one "%XX" escape.
    encoded.reserve(repositoryPath.size() * 3);
    for (qsizetype at = 0; at < repositoryPath.size(); ++at) {
        char32_t codePoint = repositoryPath.at(at).unicode();
        qsizetype length = 1;
        // Because the string is known to be valid UTF-16, a high surrogate is always followed by
        // its low surrogate, so at + 1 is in range.
        if (QChar::isHighSurrogate(codePoint)) {
            codePoint = QChar::surrogateToUcs4(repositoryPath.at(at), repositoryPath.at(at + 1));
            length = 2;
        }
        const QString character = repositoryPath.mid(at, length);
        // Steps past the low surrogate so the pair is handled only once.
        at += length - 1;
        if (keptInPath(codePoint)) {
            encoded += character;
            continue;
        }
        // Never an unreserved ASCII character here, so every byte is escaped.
        encoded += QString::fromLatin1(character.toUtf8().toPercentEncoding());
    }
    return encoded;
}

QString GitLabCLIProvider::endpoint(const QString &path, const QList<QueryItem> &queryItems)
{
    // Without query items the path is returned with no '?'.
    if (queryItems.isEmpty())
        return path;
    QStringList pairs;
    pairs.reserve(queryItems.size());
    for (const QueryItem &item : queryItems) {
        // toPercentEncoding keeps exactly the unreserved A-Z a-z 0-9 "-._~" and escapes the rest.
        QString pair = QString::fromLatin1(item.name.toUtf8().toPercentEncoding());
        if (item.value)
            pair += QLatin1Char('=') + QString::fromLatin1(item.value->toUtf8().toPercentEncoding());
        pairs << pair;
    }
    return path + QLatin1Char('?') + pairs.join(QLatin1Char('&'));
}

GitLabCLIProvider::FieldPairs GitLabCLIProvider::sortedFields(const Fields &fields)
{
    FieldPairs pairs;
    pairs.reserve(fields.size());
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        pairs.append({it.key(), it.value()});
    // Sorting by code point fixes the argument order whatever order the container iterates in.
    std::sort(pairs.begin(), pairs.end(),
              [](const auto &a, const auto &b) { return StringUtils::codePointLess(a.first, b.first); });
    return pairs;
}

QStringList GitLabCLIProvider::apiArguments(const QString &path, const QString &host, const QString &method,
                                            const Fields &fields, const FieldPairs &arrayFields)
{
    QStringList arguments{QStringLiteral("api"), path, QStringLiteral("--hostname"), host};
    // Only non-GET calls get an explicit "--method" flag.
    if (method != kGet)
        arguments << QStringLiteral("--method") << method;
    const auto add = [&arguments](const std::pair<QString, QString> &field) {
        // Each field becomes "--raw-field key=value", e.g. "--raw-field title=Fix".
        arguments << QStringLiteral("--raw-field") << field.first + QLatin1Char('=') + field.second;
    };
    for (const auto &field : sortedFields(fields))
        add(field);
    // Array fields follow the sorted fields in the order given and are not sorted.
    for (const auto &field : arrayFields)
        add(field);
    return arguments;
}

GitLabUserDTO GitLabCLIProvider::fetchCurrentUser(const QString &host,
                                                  const Async::CancellationToken &cancellation) const
{
    // Reads the signed-in user from the "user" endpoint with no repository folder.
    return api(QStringLiteral("user"), host, {}, kGet, {}, {}, GitLabUserDTO::read, cancellation);
}

ProviderStatus GitLabCLIProvider::checkStatus(const QString &host, const Async::CancellationToken &cancellation)
{
    // The lambda ignores its string argument and always asks the host passed to checkStatus.
    return m_tool.status(
        host, capabilities(), [&](const QString &) { return fetchCurrentUser(host, cancellation).toPlatformUser(); },
        cancellation);
}

// ---- issues ----

QList<WorkItem> GitLabCLIProvider::listWorkItems(const RemoteRepositoryIdentity &identity,
                                                 const QString &repositoryFolder, const WorkItemQuery &query,
                                                 const Async::CancellationToken &cancellation)
{
    m_tool.requireFields(query);
    // Every issue query asks for scope "all" and a clamped page size; the other filters are added
    // only when set.
    QList<QueryItem> items{{QStringLiteral("scope"), QStringLiteral("all")},
                           {QStringLiteral("per_page"), perPage(query.limit)}};
    // Any lifecycle state other than closed is sent as "opened".
    if (query.lifecycleState)
        items.append({QStringLiteral("state"),
                      *query.lifecycleState == WorkItemLifecycleState::closed ? QStringLiteral("closed")
                                                                              : QStringLiteral("opened")});
    // An assignee of "@me" costs an extra "user" request to find the real username.
    if (query.assignee && !query.assignee->isEmpty())
        items.append({QStringLiteral("assignee_username"),
                      resolveCurrentUsername(*query.assignee, identity, repositoryFolder, cancellation)});
    if (query.searchText && !query.searchText->isEmpty())
        items.append({QStringLiteral("search"), *query.searchText});
    // Labels are sent as one comma-separated value.
    if (!query.labels.isEmpty())
        items.append({QStringLiteral("labels"), query.labels.join(QLatin1Char(','))});

    const QList<GitLabIssueDTO> issues =
        api(endpoint(projectPath(identity) + QStringLiteral("/issues"), items), identity.host, repositoryFolder, kGet,
            {}, {}, listOf(GitLabIssueDTO::read), cancellation);
    QList<WorkItem> mapped;
    mapped.reserve(issues.size());
    for (const GitLabIssueDTO &issue : issues)
        mapped.append(issue.toWorkItem(identity));
    return mapped;
}

WorkItem GitLabCLIProvider::workItem(qint64 number, const RemoteRepositoryIdentity &identity,
                                     const QString &repositoryFolder, const Async::CancellationToken &cancellation)
{
    return api(issuePath(identity, number), identity.host, repositoryFolder, kGet, {}, {}, GitLabIssueDTO::read,
               cancellation)
        .toWorkItem(identity);
}

WorkItem GitLabCLIProvider::createWorkItem(const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                                           const CreateWorkItemInput &input,
                                           const Async::CancellationToken &cancellation)
{
    m_tool.requireFields(input);
    // Labels are made sure to exist before the issue is created, so an error in that step stops
    // creation.
    ensureLabels(input.labels, identity, repositoryFolder, cancellation);

    // A missing body is sent as an empty description.
    Fields fields{{QStringLiteral("title"), input.title},
                  {QStringLiteral("description"), input.body.value_or(QString())}};
    if (!input.labels.isEmpty())
        fields.insert(QStringLiteral("labels"), input.labels.join(QLatin1Char(',')));

    // Each non-empty assignee is resolved to a numeric id, which takes one glab call, or two for
    // "@me"; an unknown user throws before the issue is created.
    QStringList assigneeIDs;
    for (const QString &assignee : input.assignees) {
        if (!assignee.isEmpty())
            assigneeIDs << QString::number(userID(assignee, identity, repositoryFolder, cancellation));
    }
    // A named milestone that cannot be found throws here, also before anything is created.
    const std::optional<qint64> milestone = milestoneID(input.milestone, identity, repositoryFolder, cancellation);

    // glab keeps only the last of repeated keys, and GitLab reads the ids as one comma list.
    FieldPairs ordered;
    if (!assigneeIDs.isEmpty())
        ordered.append({QStringLiteral("assignee_ids"), assigneeIDs.join(QLatin1Char(','))});
    if (milestone)
        ordered.append({QStringLiteral("milestone_id"), QString::number(*milestone)});

    // The reply is decoded as the new issue, so the returned WorkItem reflects what the host
    // stored.
    return api(projectPath(identity) + QStringLiteral("/issues"), identity.host, repositoryFolder, kPost, fields,
               ordered, GitLabIssueDTO::read, cancellation)
        .toWorkItem(identity);
}

void GitLabCLIProvider::closeWorkItem(qint64 number, const RemoteRepositoryIdentity &identity,
                                      const QString &repositoryFolder, const Async::CancellationToken &cancellation)
{
    // The reply is only checked: an unexpected shape fails although the host may have acted.
    api(issuePath(identity, number), identity.host, repositoryFolder, kPut,
        {{QStringLiteral("state_event"), QStringLiteral("close")}}, {}, GitLabIssueDTO::read, cancellation);
}

void GitLabCLIProvider::reopenWorkItem(qint64 number, const RemoteRepositoryIdentity &identity,
                                       const QString &repositoryFolder, const Async::CancellationToken &cancellation)
{
    // Reopens with a PUT of state_event "reopen"; the reply is decoded only to check its shape.
    api(issuePath(identity, number), identity.host, repositoryFolder, kPut,
        {{QStringLiteral("state_event"), QStringLiteral("reopen")}}, {}, GitLabIssueDTO::read, cancellation);
}

void GitLabCLIProvider::addWorkItemComment(qint64 number, const QString &body, const RemoteRepositoryIdentity &identity,
                                           const QString &repositoryFolder,
                                           const Async::CancellationToken &cancellation)
{
    // The note body must pass requireText before the note is posted.
    m_tool.requireText(QStringLiteral("评论"), body);
    api(issuePath(identity, number) + QStringLiteral("/notes"), identity.host, repositoryFolder, kPost,
        {{QStringLiteral("body"), body}}, {}, GitLabNoteDTO::read, cancellation);
}

WorkItem GitLabCLIProvider::updateWorkItemLabels(qint64 number, const QList<QString> &labels,
                                                 const RemoteRepositoryIdentity &identity,
                                                 const QString &repositoryFolder,
                                                 const Async::CancellationToken &cancellation)
{
    // Every label must pass requireTexts before any request is made.
    m_tool.requireTexts(QStringLiteral("标签"), labels);
    ensureLabels(labels, identity, repositoryFolder, cancellation);
    // The complete list, also when empty: "labels=" clears them.
    return api(issuePath(identity, number), identity.host, repositoryFolder, kPut,
               {{QStringLiteral("labels"), labels.join(QLatin1Char(','))}}, {}, GitLabIssueDTO::read, cancellation)
        .toWorkItem(identity);
}

// Only the exact text "@me" is resolved; any other name, including "@ME", is returned unchanged.
QString GitLabCLIProvider::resolveCurrentUsername(const QString &name, const RemoteRepositoryIdentity &identity,
                                                  const QString &repositoryFolder,
                                                  const Async::CancellationToken &cancellation) const
{
    if (name != QLatin1String("@me"))
        return name;
    // Each resolution issues its own "user" request; nothing is cached between calls.
    return api(QStringLiteral("user"), identity.host, repositoryFolder, kGet, {}, {}, GitLabUserDTO::read, cancellation)
        .username;
}

qint64 GitLabCLIProvider::userID(const QString &username, const RemoteRepositoryIdentity &identity,
                                 const QString &repositoryFolder, const Async::CancellationToken &cancellation) const
{
    const QString name = resolveCurrentUsername(username, identity, repositoryFolder, cancellation);
    // The users search is filtered by username, and the match below ignores case.
    const QList<GitLabUserDTO> users =
        api(endpoint(QStringLiteral("users"), {{QStringLiteral("username"), name}}), identity.host, repositoryFolder,
            kGet, {}, {}, listOf(GitLabUserDTO::read), cancellation);
    for (const GitLabUserDTO &user : users) {
        if (user.username.compare(name, Qt::CaseInsensitive) == 0)
            return user.id;
    }
    // No matching username in the reply is reported as invalid output naming the user.
    throw CLICommandError::invalidOutput(QStringLiteral("glab api users"),
                                         QStringLiteral("找不到 GitLab 用户 ") + name);
}

std::optional<qint64> GitLabCLIProvider::milestoneID(const std::optional<QString> &title,
                                                     const RemoteRepositoryIdentity &identity,
                                                     const QString &repositoryFolder,
                                                     const Async::CancellationToken &cancellation) const
{
    // An absent or empty title means no milestone, and no request is made.
    if (!title || title->isEmpty())
        return std::nullopt;
    const QList<GitLabMilestoneDTO> milestones =
        api(endpoint(projectPath(identity) + QStringLiteral("/milestones"), {{QStringLiteral("title"), *title}}),
            identity.host, repositoryFolder, kGet, {}, {}, listOf(GitLabMilestoneDTO::read), cancellation);
    for (const GitLabMilestoneDTO &milestone : milestones) {
        // Titles must match exactly, case included; the first match wins.
        if (milestone.title == *title)
            return milestone.id;
    }
    throw CLICommandError::invalidOutput(QStringLiteral("glab api milestones"),
                                         QStringLiteral("找不到里程碑 ") + *title);
}

void GitLabCLIProvider::ensureLabels(const QList<QString> &labels, const RemoteRepositoryIdentity &identity,
                                     const QString &repositoryFolder,
                                     const Async::CancellationToken &cancellation) const
{
    // Only labels that HostingMapping gives a colour are candidates, each kept once, with the
    // first colour found.
    QList<std::pair<QString, QString>> wanted;
    for (const QString &label : labels) {
        const std::optional<QString> color = HostingMapping::labelColor(label);
        const bool seen = std::any_of(wanted.cbegin(), wanted.cend(), [&](const auto &w) { return w.first == label; });
        if (color && !seen)
            wanted.append({label, *color});
    }
    // When no label has a mapped colour, no glab call is made at all.
    if (wanted.isEmpty())
        return;

    const QString path = projectPath(identity) + QStringLiteral("/labels");
    QSet<QString> existing;
    // Existing names are read from a single page of up to 100 project labels.
    const QList<GitLabProjectLabelDTO> projectLabels =
        api(endpoint(path, {{QStringLiteral("per_page"), QStringLiteral("100")}}), identity.host, repositoryFolder,
            kGet, {}, {}, listOf(GitLabProjectLabelDTO::read), cancellation);
    for (const GitLabProjectLabelDTO &label : projectLabels)
        existing.insert(label.name.toLower());

    // Missing labels are created in code point order of their names.
    std::sort(wanted.begin(), wanted.end(),
              [](const auto &a, const auto &b) { return StringUtils::codePointLess(a.first, b.first); });
    for (const auto &[label, color] : wanted) {
        if (existing.contains(label.toLower()))
            continue;
        // Each missing label is created with its mapped colour behind a '#'.
        api(path, identity.host, repositoryFolder, kPost,
            {{QStringLiteral("name"), label}, {QStringLiteral("color"), QLatin1Char('#') + color}}, {},
            GitLabProjectLabelDTO::read, cancellation);
    }
}

// ---- merge requests ----

QList<ChangeRequest> GitLabCLIProvider::listChangeRequests(const RemoteRepositoryIdentity &identity,
                                                           const QString &repositoryFolder,
                                                           const ChangeRequestQuery &query,
                                                           const Async::CancellationToken &cancellation)
{
    m_tool.requireFields(query);
    // Merge request queries also ask for scope "all" and a clamped page size.
    QList<QueryItem> items{{QStringLiteral("scope"), QStringLiteral("all")},
                           {QStringLiteral("per_page"), perPage(query.limit)}};
    if (query.lifecycleState)
        items.append({QStringLiteral("state"), mergeRequestState(*query.lifecycleState)});
    // Author and reviewer are each resolved on their own, so "@me" in both costs two "user"
    // requests.
    if (query.author && !query.author->isEmpty())
        items.append({QStringLiteral("author_username"),
                      resolveCurrentUsername(*query.author, identity, repositoryFolder, cancellation)});
    if (query.reviewer && !query.reviewer->isEmpty())
        items.append({QStringLiteral("reviewer_username"),
                      resolveCurrentUsername(*query.reviewer, identity, repositoryFolder, cancellation)});
    if (query.searchText && !query.searchText->isEmpty())
        items.append({QStringLiteral("search"), *query.searchText});

    const QList<GitLabChangeRequestDTO> requests =
        api(endpoint(projectPath(identity) + QStringLiteral("/merge_requests"), items), identity.host, repositoryFolder,
            kGet, {}, {}, listOf(GitLabChangeRequestDTO::read), cancellation);
    QList<ChangeRequest> mapped;
    mapped.reserve(requests.size());
    for (const GitLabChangeRequestDTO &request : requests)
        mapped.append(request.toChangeRequest(identity, std::nullopt));
    return mapped;
}

ChangeRequest GitLabCLIProvider::changeRequest(qint64 number, const RemoteRepositoryIdentity &identity,
                                               const QString &repositoryFolder,
                                               const Async::CancellationToken &cancellation)
{
    const GitLabChangeRequestDTO request = api(mergeRequestPath(identity, number), identity.host, repositoryFolder,
                                               kGet, {}, {}, GitLabChangeRequestDTO::read, cancellation);
    // Approvals are read with a second request after the merge request itself.
    std::optional<GitLabApprovalDTO> approvals;
    try {
        approvals = api(mergeRequestPath(identity, number) + QStringLiteral("/approvals"), identity.host,
                        repositoryFolder, kGet, {}, {}, GitLabApprovalDTO::read, cancellation);
    } catch (const CancellationError &) {
        // Cancellation is passed on; every other failure leaves approvals empty.
        throw;
    } catch (...) {
        // The approval state only refines the review; the request stands without it. A JSON
        // null (no approval data) ends here too.
    }
    return request.toChangeRequest(identity, approvals);
}

ChangeRequest GitLabCLIProvider::createChangeRequest(const RemoteRepositoryIdentity &identity,
                                                     const QString &repositoryFolder,
                                                     const CreateChangeRequestInput &input,
                                                     const Async::CancellationToken &cancellation)
{
    m_tool.requireFields(input, repositoryFolder);
    // A draft is requested by prefixing the title, e.g. "Fix" becomes "Draft: Fix".
    const Fields fields{
        {QStringLiteral("title"), input.isDraft ? QStringLiteral("Draft: ") + input.title : input.title},
        {QStringLiteral("description"), input.body.value_or(QString())},
        {QStringLiteral("source_branch"), input.sourceBranch},
        {QStringLiteral("target_branch"), input.targetBranch},
    };
    // Each non-empty reviewer is resolved to a numeric id first; an unknown user throws before the
    // merge request is created.
    QStringList reviewerIDs;
    for (const QString &reviewer : input.reviewers) {
        if (!reviewer.isEmpty())
            reviewerIDs << QString::number(userID(reviewer, identity, repositoryFolder, cancellation));
    }
    // As for assignees: one comma list, since glab keeps only the last of repeated keys.
    FieldPairs ordered;
    if (!reviewerIDs.isEmpty())
        ordered.append({QStringLiteral("reviewer_ids"), reviewerIDs.join(QLatin1Char(','))});

    return api(projectPath(identity) + QStringLiteral("/merge_requests"), identity.host, repositoryFolder, kPost,
               fields, ordered, GitLabChangeRequestDTO::read, cancellation)
        .toChangeRequest(identity, std::nullopt);
}

void GitLabCLIProvider::approveChangeRequest(qint64 number, const RemoteRepositoryIdentity &identity,
                                             const QString &repositoryFolder,
                                             const Async::CancellationToken &cancellation)
{
    // Approves with a POST to ".../approve"; the reply is decoded only to check its shape.
    api(mergeRequestPath(identity, number) + QStringLiteral("/approve"), identity.host, repositoryFolder, kPost, {}, {},
        GitLabApprovalDTO::read, cancellation);
}

void GitLabCLIProvider::requestChanges(qint64, const QString &, const RemoteRepositoryIdentity &, const QString &,
                                       const Async::CancellationToken &)
{
    // Always throws, whatever the arguments, and no request is made.
    throw HostingProviderError::unsupportedOperation(
        HostingPlatform::gitlab, QStringLiteral("GitLab 没有与 GitHub Request changes 等价的原生评审状态"));
}

void GitLabCLIProvider::mergeChangeRequest(qint64 number, const RemoteRepositoryIdentity &identity,
                                           const QString &repositoryFolder,
                                           const Async::CancellationToken &cancellation)
{
    // Merges with a PUT and asks the host to keep the source branch.
    api(mergeRequestPath(identity, number) + QStringLiteral("/merge"), identity.host, repositoryFolder, kPut,
        {{QStringLiteral("should_remove_source_branch"), QStringLiteral("false")}}, {}, GitLabChangeRequestDTO::read,
        cancellation);
}

QString GitLabCLIProvider::changeRequestDiff(qint64 number, const RemoteRepositoryIdentity &identity,
                                             const QString &repositoryFolder,
                                             const Async::CancellationToken &cancellation)
{
    // The diff text is assembled by the changes record's unifiedDiff from the reply of the
    // "changes" endpoint.
    return api(mergeRequestPath(identity, number) + QStringLiteral("/changes"), identity.host, repositoryFolder, kGet,
               {}, {}, GitLabChangesDTO::read, cancellation)
        .unifiedDiff();
}

void GitLabCLIProvider::addChangeRequestComment(qint64 number, const QString &body,
                                                const RemoteRepositoryIdentity &identity,
                                                const QString &repositoryFolder,
                                                const Async::CancellationToken &cancellation)
{
    m_tool.requireText(QStringLiteral("评论"), body);
    api(mergeRequestPath(identity, number) + QStringLiteral("/notes"), identity.host, repositoryFolder, kPost,
        {{QStringLiteral("body"), body}}, {}, GitLabNoteDTO::read, cancellation);
}

QString GitLabCLIProvider::renderMarkdown(const QString &markdown, const RemoteRepositoryIdentity &identity,
                                          const QString &repositoryFolder, const Async::CancellationToken &cancellation)
{
    // Empty Markdown is rejected before any request is made.
    m_tool.requireText(QStringLiteral("Markdown 内容"), markdown);
    // The project by its plain path: this is a field, not a path segment.
    const Fields fields{{QStringLiteral("text"), markdown},
                        {QStringLiteral("gfm"), QStringLiteral("true")},
                        {QStringLiteral("project"), identity.repositoryPath()}};
    // Only the rendered HTML from the reply is returned.
    return api(QStringLiteral("markdown"), identity.host, repositoryFolder, kPost, fields, {}, GitLabMarkdownDTO::read,
               cancellation)
        .html;
}

// ---- to-dos ----

QList<ProviderNotification> GitLabCLIProvider::hostNotifications(const QString &host, const QString &repositoryFolder,
                                                                 const Async::CancellationToken &cancellation)
{
    // Reads one page of up to 100 pending to-dos from the given host.
    const QList<GitLabTodoDTO> todos =
        api(endpoint(QStringLiteral("todos"),
                     {{QStringLiteral("state"), QStringLiteral("pending")},
                      {QStringLiteral("per_page"), QStringLiteral("100")}}),
            host, repositoryFolder, kGet, {}, {}, listOf(GitLabTodoDTO::read), cancellation);
    QList<ProviderNotification> notifications;
    notifications.reserve(todos.size());
    for (const GitLabTodoDTO &todo : todos)
        notifications.append(todo.toProviderNotification(host));
    return notifications;
}

void GitLabCLIProvider::markNotificationRead(const QString &notificationID, const RemoteRepositoryIdentity &identity,
                                             const QString &repositoryFolder,
                                             const Async::CancellationToken &cancellation)
{
    // The id goes into the path as written: digits only, so no sign, dot or blank travels.
    bool inRange = false;
    // Only decimal digits reach toLongLong, and inRange stays false for other text or on overflow.
    // Example: "42" passes, "0" is rejected by the id < 1 test, and "-5" or a twenty-digit number
    // never pass.
    const qint64 id = HostingCLIOutput::isDecimalDigits(notificationID) ? notificationID.toLongLong(&inRange) : 0;
    if (!inRange || id < 1)
        throw CLICommandError::invalidOutput(QStringLiteral("glab api todos"), QStringLiteral("通知 ID 无效"));
    // Marks the to-do done with a POST, and the reply is decoded only to check its shape.
    api(QStringLiteral("todos/") + notificationID + QStringLiteral("/mark_as_done"), identity.host, repositoryFolder,
        kPost, {}, {}, GitLabTodoDTO::read, cancellation);
}
