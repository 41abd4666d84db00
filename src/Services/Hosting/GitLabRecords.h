#pragma once

#include "Models/ChangeRequest.h"
#include "Models/Hosting.h"
#include "Models/WorkItem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class JsonValueReader;

// What glab api prints, read as GitLab's REST API spells it (snake-case keys, exact case;
// keys not listed are ignored). Decode-only: `read` fails the whole value on a missing
// required key, a null or wrongly typed value, an address that is not http(s) or a date
// that is not the hosts' internet form. An optional address that is empty or not a web
// address reads as absent. The mappings to the program's records never fail.

struct GitLabUserDTO
{
    qint64 id = 0;
    QString username{};
    std::optional<QString> name{};
    std::optional<QUrl> avatarURL{};
    std::optional<QUrl> webURL{};

    static GitLabUserDTO read(const JsonValueReader &value);
    bool operator==(const GitLabUserDTO &) const = default;
    // The numeric id is not carried over.
    PlatformUser toPlatformUser() const;
};

struct GitLabMilestoneDTO
{
    qint64 id = 0;
    QString title{};

    static GitLabMilestoneDTO read(const JsonValueReader &value);
    bool operator==(const GitLabMilestoneDTO &) const = default;
};

struct GitLabIssueDTO
{
    // The issue's number within its project.
    qint64 iid = 0;
    QString title{};
    std::optional<QString> description{};
    QString state{};
    QUrl webURL{};
    std::optional<GitLabUserDTO> author{};
    std::optional<QList<GitLabUserDTO>> assignees{};
    QList<QString> labels{};
    std::optional<GitLabMilestoneDTO> milestone{};
    // Kept as text; dueDate() reads it.
    std::optional<QString> dueDateText{};
    QDateTime createdAt{};
    QDateTime updatedAt{};
    std::optional<QDateTime> closedAt{};

    static GitLabIssueDTO read(const JsonValueReader &value);
    bool operator==(const GitLabIssueDTO &) const = default;

    // "yyyy-MM-dd" as midnight UTC of that day, whatever the local time zone; any other
    // text is no due date.
    static std::optional<QDateTime> dueDate(const QString &text);

    // Always a GitLab id on the identity's host and path; "closed" in any case is closed,
    // every other state opened; labels without colours.
    WorkItem toWorkItem(const RemoteRepositoryIdentity &identity) const;
};

// The head pipeline of a merge request.
struct GitLabCheckDTO
{
    qint64 id = 0;
    QString status{};
    std::optional<QUrl> webURL{};

    static GitLabCheckDTO read(const JsonValueReader &value);
    bool operator==(const GitLabCheckDTO &) const = default;
};

struct GitLabApprovedByDTO
{
    GitLabUserDTO user{};

    static GitLabApprovedByDTO read(const JsonValueReader &value);
    bool operator==(const GitLabApprovedByDTO &) const = default;
};

// Every member optional: "{}" reads.
struct GitLabApprovalDTO
{
    std::optional<bool> approved{};
    std::optional<qint64> approvalsLeft{};
    std::optional<QList<GitLabApprovedByDTO>> approvedBy{};

    static GitLabApprovalDTO read(const JsonValueReader &value);
    bool operator==(const GitLabApprovalDTO &) const = default;
};

struct GitLabChangeRequestDTO
{
    qint64 iid = 0;
    QString title{};
    std::optional<QString> description{};
    QString state{};
    QUrl webURL{};
    std::optional<GitLabUserDTO> author{};
    std::optional<QList<GitLabUserDTO>> assignees{};
    std::optional<QList<GitLabUserDTO>> reviewers{};
    QList<QString> labels{};
    std::optional<bool> draft{};
    std::optional<bool> workInProgress{};
    QString sourceBranch{};
    QString targetBranch{};
    std::optional<QString> mergeStatus{};
    std::optional<QString> detailedMergeStatus{};
    // Text on the wire ("12", "1000+"); a JSON number fails the record.
    std::optional<QString> changesCount{};
    std::optional<GitLabCheckDTO> headPipeline{};
    QDateTime createdAt{};
    QDateTime updatedAt{};
    std::optional<QDateTime> mergedAt{};
    std::optional<QDateTime> closedAt{};

    static GitLabChangeRequestDTO read(const JsonValueReader &value);
    bool operator==(const GitLabChangeRequestDTO &) const = default;

    // The file count in "changes_count": ASCII digits only, so GitLab's capped "1000+", an
    // empty text or a sign gives none.
    static std::optional<qint64> changedFileCount(const std::optional<QString> &changesCount);

    // Always a GitLab id on the identity's host and path. `approvals` is the approval state
    // when it was read (one request whose approvals answered); without it the review is
    // pending, or required when reviewers are named.
    ChangeRequest toChangeRequest(const RemoteRepositoryIdentity &identity,
                                  const std::optional<GitLabApprovalDTO> &approvals) const;
};

struct GitLabProjectLabelDTO
{
    QString name{};

    static GitLabProjectLabelDTO read(const JsonValueReader &value);
    bool operator==(const GitLabProjectLabelDTO &) const = default;
};

// A created comment.
struct GitLabNoteDTO
{
    qint64 id = 0;

    static GitLabNoteDTO read(const JsonValueReader &value);
    bool operator==(const GitLabNoteDTO &) const = default;
};

struct GitLabMarkdownDTO
{
    QString html{};

    static GitLabMarkdownDTO read(const JsonValueReader &value);
    bool operator==(const GitLabMarkdownDTO &) const = default;
};

// One changed file of a merge request.
struct GitLabChangeDTO
{
    QString oldPath{};
    QString newPath{};
    QString diff{};

    static GitLabChangeDTO read(const JsonValueReader &value);
    bool operator==(const GitLabChangeDTO &) const = default;
};

struct GitLabChangesDTO
{
    QList<GitLabChangeDTO> changes{};

    static GitLabChangesDTO read(const JsonValueReader &value);
    bool operator==(const GitLabChangesDTO &) const = default;

    // Per file "diff --git a/OLD b/NEW", a line feed and the host's diff text as received;
    // the blocks joined by one line feed. No changes: the empty text.
    QString unifiedDiff() const;
};

// What a to-do points at.
struct GitLabTodoTargetDTO
{
    QString title{};
    std::optional<QUrl> webURL{};

    static GitLabTodoTargetDTO read(const JsonValueReader &value);
    bool operator==(const GitLabTodoTargetDTO &) const = default;
};

struct GitLabTodoProjectDTO
{
    QString pathWithNamespace{};
    QUrl webURL{};

    static GitLabTodoProjectDTO read(const JsonValueReader &value);
    bool operator==(const GitLabTodoProjectDTO &) const = default;
};

struct GitLabTodoDTO
{
    qint64 id = 0;
    QString actionName{};
    QString targetType{};
    GitLabTodoTargetDTO target{};
    GitLabTodoProjectDTO project{};
    QDateTime createdAt{};

    static GitLabTodoDTO read(const JsonValueReader &value);
    bool operator==(const GitLabTodoDTO &) const = default;

    // Pending, so always unread; the target's address, else the project's. The kind comes
    // from the action ("mention", "assign" anywhere), then the whole target type.
    ProviderNotification toProviderNotification(const QString &host) const;
};
