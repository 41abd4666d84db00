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

// What gh prints, read on the shared JSON reader: the camelCase objects of "issue"/"pr"
// --json and the snake_case objects of the REST API ("api"). Decode-only and private to the
// GitHub provider. Keys not listed are ignored; a missing required key, a wrong type or one
// bad element fails the whole value. Optional web addresses read as absent when missing,
// null, empty or not http(s).

// A person of the field-list dialect (author, assignee, requested reviewer).
struct GitHubUserDTO
{
    QString login{};
    std::optional<QString> name{};
    std::optional<QUrl> avatarUrl{};
    std::optional<QUrl> url{};

    static GitHubUserDTO read(const JsonValueReader &value);
    // A requested reviewer: a user, or a team, which gh prints as {"__typename":"Team",
    // "name", "slug":"org/team"} without "login" (read as login = slug). Nothing for an
    // element with neither login nor slug.
    static std::optional<GitHubUserDTO> readReviewRequest(const JsonValueReader &value);

    PlatformUser toPlatformUser() const;
};

struct GitHubLabelDTO
{
    QString name{};
    std::optional<QString> color{};

    static GitHubLabelDTO read(const JsonValueReader &value);
};

struct GitHubMilestoneDTO
{
    QString title{};

    static GitHubMilestoneDTO read(const JsonValueReader &value);
};

// One entry of a pull request's status check roll-up: a check run (name, conclusion,
// status, detailsUrl) or a commit status (context, state).
struct GitHubCheckDTO
{
    std::optional<QString> name{};
    std::optional<QString> context{};
    std::optional<QString> conclusion{};
    std::optional<QString> state{};
    // A check run's progress (QUEUED, IN_PROGRESS, COMPLETED…); its conclusion is "" until it ends.
    std::optional<QString> status{};
    std::optional<QUrl> detailsUrl{};

    static GitHubCheckDTO read(const JsonValueReader &value);

    // Named by name, else context, else "Check"; concluded by the first non-empty of
    // conclusion, state and status.
    ChangeRequestCheck toChangeRequestCheck() const;
};

struct GitHubIssueDTO
{
    qint64 number = 0;
    QString title{};
    std::optional<QString> body{};
    QString state{};
    QUrl url{};
    std::optional<GitHubUserDTO> author{};
    QList<GitHubUserDTO> assignees{};
    QList<GitHubLabelDTO> labels{};
    std::optional<GitHubMilestoneDTO> milestone{};
    QDateTime createdAt{};
    QDateTime updatedAt{};
    std::optional<QDateTime> closedAt{};

    static GitHubIssueDTO read(const JsonValueReader &value);

    WorkItem toWorkItem(const RemoteRepositoryIdentity &identity) const;
};

struct GitHubChangeRequestDTO
{
    qint64 number = 0;
    QString title{};
    std::optional<QString> body{};
    QString state{};
    QUrl url{};
    std::optional<GitHubUserDTO> author{};
    QList<GitHubUserDTO> assignees{};
    QList<GitHubUserDTO> reviewRequests{};
    QList<GitHubLabelDTO> labels{};
    bool isDraft = false;
    QString headRefName{};
    QString baseRefName{};
    std::optional<QString> reviewDecision{};
    std::optional<QString> mergeable{};
    std::optional<QString> mergeStateStatus{};
    QList<GitHubCheckDTO> statusCheckRollup{};
    std::optional<qint64> additions{};
    std::optional<qint64> deletions{};
    std::optional<qint64> changedFiles{};
    QDateTime createdAt{};
    QDateTime updatedAt{};
    std::optional<QDateTime> mergedAt{};
    std::optional<QDateTime> closedAt{};

    static GitHubChangeRequestDTO read(const JsonValueReader &value);

    ChangeRequest toChangeRequest(const RemoteRepositoryIdentity &identity) const;
};

// The signed-in user as "gh api user" prints it.
struct GitHubCurrentUserDTO
{
    QString login{};
    std::optional<QString> name{};
    std::optional<QUrl> avatarURL{};
    std::optional<QUrl> profileURL{};

    static GitHubCurrentUserDTO read(const JsonValueReader &value);

    PlatformUser toPlatformUser() const;
};

struct GitHubNotificationSubjectDTO
{
    QString title{};
    QString type{};
    // The API address of the subject; its last path component is the subject's number.
    std::optional<QUrl> url{};

    static GitHubNotificationSubjectDTO read(const JsonValueReader &value);

    // The repository's web address, followed by "pull/N" for a pull request or "issues/N"
    // for an issue when the API address ends in a number; else the repository's address.
    QUrl webURL(const QUrl &repository) const;
};

struct GitHubNotificationRepositoryDTO
{
    QString fullName{};
    QUrl htmlURL{};

    static GitHubNotificationRepositoryDTO read(const JsonValueReader &value);
};

// One notification thread of the REST API.
struct GitHubNotificationDTO
{
    // A JSON string (the thread id), never a number.
    QString id{};
    QString reason{};
    bool unread = false;
    QDateTime updatedAt{};
    GitHubNotificationSubjectDTO subject{};
    GitHubNotificationRepositoryDTO repository{};

    static GitHubNotificationDTO read(const JsonValueReader &value);

    ProviderNotification toProviderNotification(const QString &host) const;
};
