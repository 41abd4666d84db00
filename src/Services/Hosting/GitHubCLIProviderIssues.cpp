/*
 * Implements issue operations for GitHub as gh command lines. Lists and single issues are read as
 * JSON with one shared field list and mapped to WorkItem. Create and label edits run gh and then
 * read the issue back; close, reopen and comment only run gh. Calls that set labels first go
 * through ensureLabel, and inputs and numbers are checked before any process starts.
 */
#include "Services/Hosting/GitHubCLIProvider.h"

#include "Services/Hosting/GitHubRecords.h"
#include "Services/Hosting/HostingCLIOutput.h"
#include "Services/Hosting/HostingMapping.h"

#include <algorithm>

namespace {

const QString kRepo = QStringLiteral("--repo");

// Absent and empty optional text both mean that the flag is left out.
bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

const QString &GitHubCLIProvider::issueJSONFields()
{
    // Built once; list and view ask for the same fields, so both decode into the same record.
    static const QString fields =
        QStringList{QStringLiteral("number"),    QStringLiteral("title"),     QStringLiteral("body"),
                    QStringLiteral("state"),     QStringLiteral("url"),       QStringLiteral("author"),
                    QStringLiteral("assignees"), QStringLiteral("labels"),    QStringLiteral("milestone"),
                    QStringLiteral("createdAt"), QStringLiteral("updatedAt"), QStringLiteral("closedAt")}
            .join(QLatin1Char(','));
    return fields;
}

void GitHubCLIProvider::ensureLabel(const QList<QString> &labels, const RemoteRepositoryIdentity &identity,
                                    const QString &repositoryFolder, const Async::CancellationToken &cancellation) const
{
    QList<QString> names = labels;
    std::sort(names.begin(), names.end());
    // Sorting then removing adjacent repeats leaves each distinct name once, in ascending order;
    // for example, {b, a, b} runs a and then b.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const QString &name : std::as_const(names)) {
        // Only the table's status and priority names get a colour, so no other name reaches
        // this positional argument.
        const std::optional<QString> color = HostingMapping::labelColor(name);
        if (!color)
            continue;
        // --force lets create succeed for a label that already exists; any runner error propagates
        // and skips the remaining names.
        runGH({QStringLiteral("label"), QStringLiteral("create"), name, kRepo, identity.cliRepositoryArgument(),
               QStringLiteral("--color"), *color, QStringLiteral("--force")},
              repositoryFolder, cancellation);
    }
}

QList<WorkItem> GitHubCLIProvider::listWorkItems(const RemoteRepositoryIdentity &identity,
                                                 const QString &repositoryFolder, const WorkItemQuery &query,
                                                 const Async::CancellationToken &cancellation)
{
    m_tool.requireFields(query);
    // Without a lifecycle state, both open and closed issues are listed.
    QString state = QStringLiteral("all");
    if (query.lifecycleState)
        state =
            *query.lifecycleState == WorkItemLifecycleState::opened ? QStringLiteral("open") : QStringLiteral("closed");
    QStringList arguments{QStringLiteral("issue"),
                          QStringLiteral("list"),
                          kRepo,
                          identity.cliRepositoryArgument(),
                          QStringLiteral("--state"),
                          state,
                          QStringLiteral("--limit"),
                          QString::number(query.limit),
                          QStringLiteral("--json"),
                          issueJSONFields()};
    // Here --assignee takes a single name, so unlike the create flags it is not CSV-quoted.
    if (present(query.assignee))
        arguments << QStringLiteral("--assignee") << *query.assignee;
    // Each label gets its own --label flag; empty names are skipped.
    for (const QString &label : query.labels) {
        if (!label.isEmpty())
            arguments << QStringLiteral("--label") << listFlagValue(label);
    }
    if (present(query.searchText))
        arguments << QStringLiteral("--search") << *query.searchText;

    // The output must be a JSON list of issues; decode throws when it cannot be read.
    const QList<GitHubIssueDTO> issues =
        decode(runGH(arguments, repositoryFolder, cancellation),
               [](const JsonValueReader &list) { return list.list(GitHubIssueDTO::read); });
    QList<WorkItem> items;
    items.reserve(issues.size());
    for (const GitHubIssueDTO &issue : issues)
        items.append(issue.toWorkItem(identity));
    return items;
}

WorkItem GitHubCLIProvider::workItem(qint64 number, const RemoteRepositoryIdentity &identity,
                                     const QString &repositoryFolder, const Async::CancellationToken &cancellation)
{
    const QStringList arguments{QStringLiteral("issue"),
                                QStringLiteral("view"),
                                numberArgument(number, QStringLiteral("issue view")),
                                kRepo,
                                identity.cliRepositoryArgument(),
                                QStringLiteral("--json"),
                                issueJSONFields()};
    return decode(runGH(arguments, repositoryFolder, cancellation), GitHubIssueDTO::read).toWorkItem(identity);
}

WorkItem GitHubCLIProvider::createWorkItem(const RemoteRepositoryIdentity &identity, const QString &repositoryFolder,
                                           const CreateWorkItemInput &input,
                                           const Async::CancellationToken &cancellation)
{
    m_tool.requireFields(input);
    // Labels are ensured before the issue exists, so a failure there leaves nothing created.
    ensureLabel(input.labels, identity, repositoryFolder, cancellation);
    QStringList arguments{QStringLiteral("issue"),          QStringLiteral("create"),      kRepo,
                          identity.cliRepositoryArgument(), QStringLiteral("--title"),     input.title,
                          QStringLiteral("--body"),         input.body.value_or(QString())};
    for (const QString &assignee : input.assignees) {
        if (!assignee.isEmpty())
            arguments << QStringLiteral("--assignee") << listFlagValue(assignee);
    }
    for (const QString &label : input.labels) {
        if (!label.isEmpty())
            arguments << QStringLiteral("--label") << listFlagValue(label);
    }
    if (present(input.milestone))
        arguments << QStringLiteral("--milestone") << *input.milestone;
    // The new number is read from what gh printed, and the issue is fetched again so that the
    // caller gets the host's full record.
    const qint64 number = HostingCLIOutput::createdItemNumber(runGH(arguments, repositoryFolder, cancellation));
    return workItem(number, identity, repositoryFolder, cancellation);
}

void GitHubCLIProvider::closeWorkItem(qint64 number, const RemoteRepositoryIdentity &identity,
                                      const QString &repositoryFolder, const Async::CancellationToken &cancellation)
{
    runGH({QStringLiteral("issue"), QStringLiteral("close"), numberArgument(number, QStringLiteral("issue close")),
           kRepo, identity.cliRepositoryArgument()},
          repositoryFolder, cancellation);
}

void GitHubCLIProvider::reopenWorkItem(qint64 number, const RemoteRepositoryIdentity &identity,
                                       const QString &repositoryFolder, const Async::CancellationToken &cancellation)
{
    runGH({QStringLiteral("issue"), QStringLiteral("reopen"), numberArgument(number, QStringLiteral("issue reopen")),
           kRepo, identity.cliRepositoryArgument()},
          repositoryFolder, cancellation);
}

void GitHubCLIProvider::addWorkItemComment(qint64 number, const QString &body, const RemoteRepositoryIdentity &identity,
                                           const QString &repositoryFolder,
                                           const Async::CancellationToken &cancellation)
{
    // The comment body is checked before the number or any process.
    m_tool.requireText(QStringLiteral("评论"), body);
    runGH({QStringLiteral("issue"), QStringLiteral("comment"), numberArgument(number, QStringLiteral("issue comment")),
           kRepo, identity.cliRepositoryArgument(), QStringLiteral("--body"), body},
          repositoryFolder, cancellation);
}

WorkItem GitHubCLIProvider::updateWorkItemLabels(qint64 number, const QList<QString> &labels,
                                                 const RemoteRepositoryIdentity &identity,
                                                 const QString &repositoryFolder,
                                                 const Async::CancellationToken &cancellation)
{
    m_tool.requireTexts(QStringLiteral("标签"), labels);
    // The number is checked before ensureLabel, so a bad number starts no process.
    const QString numberText = numberArgument(number, QStringLiteral("issue edit"));
    ensureLabel(labels, identity, repositoryFolder, cancellation);
    // The current labels are needed because the edit is expressed as differences from them.
    const WorkItem current = workItem(number, identity, repositoryFolder, cancellation);

    QList<QString> currentNames;
    for (const PlatformLabel &label : current.labels)
        currentNames.append(label.name);
    // gh sends removals and additions as separate requests, so a label named in both could
    // end up removed; and gh refuses an edit without any change.
    QStringList changes;
    // For example, current {bug, p1} and wanted {bug, p2} give --remove-label p1 --add-label p2,
    // and bug appears in neither.
    for (const QString &name : std::as_const(currentNames)) {
        if (!name.isEmpty() && !labels.contains(name))
            changes << QStringLiteral("--remove-label") << listFlagValue(name);
    }
    for (const QString &name : labels) {
        if (!name.isEmpty() && !currentNames.contains(name))
            changes << QStringLiteral("--add-label") << listFlagValue(name);
    }
    // Returning the issue already read avoids gh's refusal of an empty edit and a second read.
    if (changes.isEmpty())
        return current;

    runGH(QStringList{QStringLiteral("issue"), QStringLiteral("edit"), numberText, kRepo,
                      identity.cliRepositoryArgument()}
              + changes,
          repositoryFolder, cancellation);
    // The issue is read again so that the result shows the host's state after the edit.
    return workItem(number, identity, repositoryFolder, cancellation);
}
