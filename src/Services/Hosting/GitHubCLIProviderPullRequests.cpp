/*
 * Runs the GitHub CLI's "pr" subcommands to list, view, create, review, merge, diff and comment on
 * pull requests, always scoped with "--repo" and run through runGH in the given repository folder
 * with the caller's cancellation token. Listing and viewing ask for the same JSON field list and
 * decode it with GitHubChangeRequestDTO::read before mapping each record to a ChangeRequest bound
 * to the repository identity. Creating a pull request takes two gh calls: the create command's
 * output yields the new number, and changeRequest then fetches the full record. The action
 * commands discard gh's output and only depend on runGH completing.
 */
#include "Services/Hosting/GitHubCLIProvider.h"

#include "Services/Hosting/GitHubRecords.h"
#include "Services/Hosting/HostingCLIOutput.h"

namespace {

// "pr", a subcommand, the request number, "--repo" and the project.
QStringList requestCommand(const char *subcommand, const QString &number, const RemoteRepositoryIdentity &identity)
{
    // Builds the argument order shared by the per-request commands, for example "pr view 42 --repo
    // <project>", with the number directly after the subcommand.
    return {QStringLiteral("pr"), QLatin1String(subcommand), number, QStringLiteral("--repo"),
            identity.cliRepositoryArgument()};
}

} // namespace

// The comma-joined list is built once, on first call, as a function-local static and then shared
// by list and view. Several of these keys are read as required by GitHubChangeRequestDTO::read, so
// a key dropped here makes every decode fail.
const QString &GitHubCLIProvider::changeRequestJSONFields()
{
    static const QString fields = QStringList{QStringLiteral("number"),
                                              QStringLiteral("title"),
                                              QStringLiteral("body"),
                                              QStringLiteral("state"),
                                              QStringLiteral("url"),
                                              QStringLiteral("author"),
                                              QStringLiteral("assignees"),
                                              QStringLiteral("reviewRequests"),
                                              QStringLiteral("labels"),
                                              QStringLiteral("isDraft"),
                                              QStringLiteral("headRefName"),
                                              QStringLiteral("baseRefName"),
                                              QStringLiteral("reviewDecision"),
                                              QStringLiteral("mergeable"),
                                              QStringLiteral("mergeStateStatus"),
                                              QStringLiteral("statusCheckRollup"),
                                              QStringLiteral("additions"),
                                              QStringLiteral("deletions"),
                                              QStringLiteral("changedFiles"),
                                              QStringLiteral("createdAt"),
                                              QStringLiteral("updatedAt"),
                                              QStringLiteral("mergedAt"),
                                              QStringLiteral("closedAt")}
                                      .join(QLatin1Char(','));
    return fields;
}

QList<ChangeRequest> GitHubCLIProvider::listChangeRequests(const RemoteRepositoryIdentity &identity,
                                                           const QString &repositoryFolder,
                                                           const ChangeRequestQuery &query,
                                                           const Async::CancellationToken &cancellation)
{
    // Runs before any argument is built, so whatever requireFields rejects never reaches gh.
    m_tool.requireFields(query);
    // Without a lifecycle filter gh is asked for every state. The switch has no default, so a
    // value outside the three cases also leaves "all".
    QString state = QStringLiteral("all");
    if (query.lifecycleState) {
        switch (*query.lifecycleState) {
        case ChangeRequestLifecycleState::opened: state = QStringLiteral("open"); break;
        case ChangeRequestLifecycleState::closed: state = QStringLiteral("closed"); break;
        case ChangeRequestLifecycleState::merged: state = QStringLiteral("merged"); break;
        }
    }
    // The limit is passed through as written; no clamping happens here.
    QStringList arguments{QStringLiteral("pr"),      QStringLiteral("list"),
                          QStringLiteral("--repo"),  identity.cliRepositoryArgument(),
                          QStringLiteral("--state"), state,
                          QStringLiteral("--limit"), QString::number(query.limit),
                          QStringLiteral("--json"),  changeRequestJSONFields()};
    // An empty author string is treated the same as no author filter.
    if (query.author && !query.author->isEmpty())
        arguments << QStringLiteral("--author") << *query.author;
    // The reviewer filter and the free text share one "--search" value joined by a space, e.g.
    // reviewer R and text T give "review-requested:R T".
    QStringList terms;
    if (query.reviewer && !query.reviewer->isEmpty())
        terms << QStringLiteral("review-requested:") + *query.reviewer;
    if (query.searchText && !query.searchText->isEmpty())
        terms << *query.searchText;
    if (!terms.isEmpty())
        arguments << QStringLiteral("--search") << terms.join(QLatin1Char(' '));

    // The reader lambda reads the reply as a JSON list of pull request objects, so the whole
    // result depends on every element decoding.
    const QList<GitHubChangeRequestDTO> records =
        decode(runGH(arguments, repositoryFolder, cancellation),
               [](const JsonValueReader &list) { return list.list(GitHubChangeRequestDTO::read); });
    QList<ChangeRequest> requests;
    requests.reserve(records.size());
    // Each record is mapped with the caller's identity, so the resulting ids carry its platform,
    // host and repository path.
    for (const GitHubChangeRequestDTO &record : records)
        requests.append(record.toChangeRequest(identity));
    return requests;
}

ChangeRequest GitHubCLIProvider::changeRequest(qint64 number, const RemoteRepositoryIdentity &identity,
                                               const QString &repositoryFolder,
                                               const Async::CancellationToken &cancellation)
{
    // The number is turned into an argument by numberArgument, which also receives the command
    // name; the JSON field list is then appended after "--repo".
    const QStringList arguments = requestCommand("view", numberArgument(number, QStringLiteral("pr view")), identity)
        + QStringList{QStringLiteral("--json"), changeRequestJSONFields()};
    return decode(runGH(arguments, repositoryFolder, cancellation), GitHubChangeRequestDTO::read)
        .toChangeRequest(identity);
}

ChangeRequest GitHubCLIProvider::createChangeRequest(const RemoteRepositoryIdentity &identity,
                                                     const QString &repositoryFolder,
                                                     const CreateChangeRequestInput &input,
                                                     const Async::CancellationToken &cancellation)
{
    // Unlike the other entry points, requireFields here also receives the repository folder.
    m_tool.requireFields(input, repositoryFolder);
    // A missing body is sent as an empty "--body" value.
    QStringList arguments{QStringLiteral("pr"),      QStringLiteral("create"),
                          QStringLiteral("--repo"),  identity.cliRepositoryArgument(),
                          QStringLiteral("--title"), input.title,
                          QStringLiteral("--body"),  input.body.value_or(QString()),
                          QStringLiteral("--head"),  input.sourceBranch,
                          QStringLiteral("--base"),  input.targetBranch};
    if (input.isDraft)
        arguments << QStringLiteral("--draft");
    // Empty reviewer entries are skipped; each remaining reviewer gets its own "--reviewer" flag,
    // passed through listFlagValue.
    for (const QString &reviewer : input.reviewers) {
        if (!reviewer.isEmpty())
            arguments << QStringLiteral("--reviewer") << listFlagValue(reviewer);
    }
    // The create command's output is parsed for the new number, and the full record is then read
    // with a second gh call. If that second call fails, the pull request already exists but the
    // caller receives the error.
    const qint64 number = HostingCLIOutput::createdItemNumber(runGH(arguments, repositoryFolder, cancellation));
    return changeRequest(number, identity, repositoryFolder, cancellation);
}

void GitHubCLIProvider::approveChangeRequest(qint64 number, const RemoteRepositoryIdentity &identity,
                                             const QString &repositoryFolder,
                                             const Async::CancellationToken &cancellation)
{
    // Approves with "pr review --approve"; gh's output is not used.
    runGH(requestCommand("review", numberArgument(number, QStringLiteral("pr review")), identity)
              << QStringLiteral("--approve"),
          repositoryFolder, cancellation);
}

void GitHubCLIProvider::requestChanges(qint64 number, const QString &body, const RemoteRepositoryIdentity &identity,
                                       const QString &repositoryFolder, const Async::CancellationToken &cancellation)
{
    // The body must pass requireText before any command is run.
    m_tool.requireText(QStringLiteral("评审意见"), body);
    runGH(requestCommand("review", numberArgument(number, QStringLiteral("pr review")), identity)
              << QStringLiteral("--request-changes") << QStringLiteral("--body") << body,
          repositoryFolder, cancellation);
}

void GitHubCLIProvider::mergeChangeRequest(qint64 number, const RemoteRepositoryIdentity &identity,
                                           const QString &repositoryFolder,
                                           const Async::CancellationToken &cancellation)
{
    // Merges with gh's "--merge" flag; no other merge method is offered here.
    runGH(requestCommand("merge", numberArgument(number, QStringLiteral("pr merge")), identity)
              << QStringLiteral("--merge"),
          repositoryFolder, cancellation);
}

QString GitHubCLIProvider::changeRequestDiff(qint64 number, const RemoteRepositoryIdentity &identity,
                                             const QString &repositoryFolder,
                                             const Async::CancellationToken &cancellation)
{
    // Returns gh's standard output unchanged as the diff text.
    return runGH(requestCommand("diff", numberArgument(number, QStringLiteral("pr diff")), identity), repositoryFolder,
                 cancellation);
}

void GitHubCLIProvider::addChangeRequestComment(qint64 number, const QString &body,
                                                const RemoteRepositoryIdentity &identity,
                                                const QString &repositoryFolder,
                                                const Async::CancellationToken &cancellation)
{
    // The comment body must pass requireText before gh is run.
    m_tool.requireText(QStringLiteral("评论"), body);
    runGH(requestCommand("comment", numberArgument(number, QStringLiteral("pr comment")), identity)
              << QStringLiteral("--body") << body,
          repositoryFolder, cancellation);
}
