#pragma once

#include "Models/ChangeRequest.h"
#include "Models/EnumCoding.h"
#include "Models/Hosting.h"
#include "Models/RepositoryDashboard.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

class JsonValueReader;

// The to-do inbox's records: one action per hosting item that needs the user, and the
// snapshot of a whole load, which the inbox cache keeps. Raw values are the case names,
// matched exactly; stored forms use the field names as keys (JsonCoding).

// The board's columns. allCases is the declaration order; the board lays them out in
// todoInboxBoardOrder().
enum class TodoInboxLane { review, assigned, mentioned, blocked };
QString rawValue(TodoInboxLane lane);
QString title(TodoInboxLane lane);
QString systemImage(TodoInboxLane lane);
QString emptyMessage(TodoInboxLane lane);
// Lower is more pressing: blocked 0, review 1, assigned 2, mentioned 3. Decides a merged lane.
int rank(TodoInboxLane lane);
template<> inline QList<TodoInboxLane> allCases<TodoInboxLane>()
{
    using L = TodoInboxLane;
    return {L::review, L::assigned, L::mentioned, L::blocked};
}
// review, assigned, mentioned, blocked.
QList<TodoInboxLane> todoInboxBoardOrder();

// What an item is; the raw value is also the kind segment of an action's id.
enum class TodoInboxActionKind { issue, changeRequest, notification };
QString rawValue(TodoInboxActionKind kind);
QString title(TodoInboxActionKind kind);
// Where the home screen opens the action's repository to handle it in the program.
RepositoryDashboardDestination dashboardDestination(TodoInboxActionKind kind);
template<> inline QList<TodoInboxActionKind> allCases<TodoInboxActionKind>()
{
    using K = TodoInboxActionKind;
    return {K::issue, K::changeRequest, K::notification};
}

// Which query or feed reported an item.
enum class TodoInboxActionSource { assignedIssue, reviewRequest, providerNotification, gitLabTodo, failedCheck };
QString rawValue(TodoInboxActionSource source);
template<> inline QList<TodoInboxActionSource> allCases<TodoInboxActionSource>()
{
    using S = TodoInboxActionSource;
    return {S::assignedIssue, S::reviewRequest, S::providerNotification, S::gitLabTodo, S::failedCheck};
}

// Declared most urgent first; rank() is that order.
enum class TodoInboxUrgency { high, medium, normal };
QString rawValue(TodoInboxUrgency urgency);
int rank(TodoInboxUrgency urgency);
template<> inline QList<TodoInboxUrgency> allCases<TodoInboxUrgency>()
{
    using U = TodoInboxUrgency;
    return {U::high, U::medium, U::normal};
}

// One hosting item that needs the user. Actions with the same id stand for the same item
// and are merged. Equal when every field is: `sources` as a set, the lists in order.
struct TodoInboxAction
{
    // The entity or notification key the action factory builds.
    QString id{};
    QUuid repositoryID{};
    QString repositoryName{};
    // The item's project path on its host.
    QString repositoryPath{};
    HostingPlatform platform = HostingPlatform::github;
    QString host{};
    TodoInboxActionKind kind = TodoInboxActionKind::notification;
    TodoInboxLane lane = TodoInboxLane::mentioned;
    QString title{};
    std::optional<qint64> number{};
    QString reason{};
    std::optional<QString> body{};
    std::optional<PlatformUser> author{};
    QList<PlatformLabel> labels{};
    QList<ChangeRequestCheck> checks{};
    std::optional<QString> sourceBranch{};
    std::optional<QString> targetBranch{};
    std::optional<QUrl> webURL{};
    QDateTime updatedAt{};
    TodoInboxUrgency urgency = TodoInboxUrgency::normal;
    QSet<TodoInboxActionSource> sources{};
    // The host notifications folded into the action, marked read when it is handled.
    QList<QString> notificationIDs{};
    bool isUnread = false;

    // "PR / MR #12"; the kind's title alone without a number.
    QString referenceLabel() const;
    bool hasWebURL() const { return webURL.has_value(); }
    // Name, project path, title, reference, reason, author and label names joined by one
    // space; an absent part stays an empty text in its place.
    QString searchableText() const;
    // 0 to 10: how much an action tells, so a merge keeps the richer one.
    int detailScore() const;
    // This action with `other` folded in when both have the same id, else this action.
    // Not symmetric: this side keeps the identity and wins ties.
    TodoInboxAction merging(const TodoInboxAction &other) const;

    QJsonObject toJson() const;
    static TodoInboxAction read(const JsonValueReader &value);

    bool operator==(const TodoInboxAction &) const = default;
};
size_t qHash(const TodoInboxAction &action, size_t seed = 0);

// The whole inbox after a load. No equality.
struct TodoInboxSnapshot
{
    // In inbox order.
    QList<TodoInboxAction> actions{};
    std::optional<QDateTime> refreshedAt{};
    QList<QString> warnings{};

    // No actions, no time, no warnings.
    static const TodoInboxSnapshot &empty();

    QJsonObject toJson() const;
    // Fails whole (JsonDecodingError) on anything missing or malformed.
    static TodoInboxSnapshot read(const JsonValueReader &value);
};
