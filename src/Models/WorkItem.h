#pragma once

#include "Models/Hosting.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class JsonValueReader;

// A hosting issue, the same for GitHub and GitLab. Raw values are the case names.

enum class WorkItemLifecycleState { opened, closed };
QString rawValue(WorkItemLifecycleState state);
template<> inline QList<WorkItemLifecycleState> allCases<WorkItemLifecycleState>()
{
    return {WorkItemLifecycleState::opened, WorkItemLifecycleState::closed};
}

enum class WorkItemStatusCategory { triage, todo, inProgress, done, cancelled, unknown };
QString rawValue(WorkItemStatusCategory category);
// The column and badge title ("待分类", "进行中", …).
QString displayName(WorkItemStatusCategory category);
// The label that carries the status on the host ("status:in-progress"); the status lives
// there only as a label.
QString labelName(WorkItemStatusCategory category);
template<> inline QList<WorkItemStatusCategory> allCases<WorkItemStatusCategory>()
{
    using C = WorkItemStatusCategory;
    return {C::triage, C::todo, C::inProgress, C::done, C::cancelled, C::unknown};
}

enum class WorkItemPriorityCategory { p0, p1, p2, p3, none, unknown };
QString rawValue(WorkItemPriorityCategory category);
// "P0 紧急" … "无优先级", "未知".
QString displayName(WorkItemPriorityCategory category);
// "priority:p0" to "priority:p3"; none and unknown have no label.
std::optional<QString> labelName(WorkItemPriorityCategory category);
template<> inline QList<WorkItemPriorityCategory> allCases<WorkItemPriorityCategory>()
{
    using C = WorkItemPriorityCategory;
    return {C::p0, C::p1, C::p2, C::p3, C::none, C::unknown};
}

// The choices the issue screens offer: the board's columns (triage, todo, in progress, done)
// and the priorities one can set (p0 to p3, none). Cancelled and unknown are never offered.
const QList<WorkItemStatusCategory> &boardCases();
const QList<WorkItemPriorityCategory> &pickerCases();

// A workflow status read from a "status:" label.
struct WorkItemWorkflowStatus
{
    // The matched label, lower case.
    QString code{};
    // The label as the host reports it.
    QString name{};
    WorkItemStatusCategory category = WorkItemStatusCategory::unknown;

    QJsonObject toJson() const;
    static WorkItemWorkflowStatus read(const JsonValueReader &value);

    bool operator==(const WorkItemWorkflowStatus &) const = default;
};
size_t qHash(const WorkItemWorkflowStatus &status, size_t seed = 0);

// A priority read from a "priority:" label; the same shape as the workflow status.
struct WorkItemPriorityValue
{
    QString code{};
    QString name{};
    WorkItemPriorityCategory category = WorkItemPriorityCategory::unknown;

    QJsonObject toJson() const;
    static WorkItemPriorityValue read(const JsonValueReader &value);

    bool operator==(const WorkItemPriorityValue &) const = default;
};
size_t qHash(const WorkItemPriorityValue &priority, size_t seed = 0);

struct WorkItem
{
    RemoteEntityID id{};
    QString title{};
    std::optional<QString> body{};
    WorkItemLifecycleState lifecycleState = WorkItemLifecycleState::opened;
    // None when no status label is present.
    std::optional<WorkItemWorkflowStatus> workflowStatus{};
    // None when no priority label is present.
    std::optional<WorkItemPriorityValue> priority{};
    std::optional<PlatformUser> author{};
    QList<PlatformUser> assignees{};
    // Every label in the host's order, status and priority labels included.
    QList<PlatformLabel> labels{};
    // The milestone's title.
    std::optional<QString> milestone{};
    std::optional<QDateTime> dueDate{};
    QUrl webURL{};
    QDateTime createdAt{};
    QDateTime updatedAt{};
    std::optional<QDateTime> closedAt{};

    // Closed is done whatever the labels say; else the workflow status; else triage.
    WorkItemStatusCategory effectiveStatusCategory() const;

    QJsonObject toJson() const;
    static WorkItem read(const JsonValueReader &value);

    bool operator==(const WorkItem &) const = default;
};
size_t qHash(const WorkItem &item, size_t seed = 0);

struct WorkItemQuery
{
    // None asks for open and closed issues alike.
    std::optional<WorkItemLifecycleState> lifecycleState{};
    // A user name, or "@me" for the signed-in user.
    std::optional<QString> assignee{};
    std::optional<QString> searchText{};
    QList<QString> labels{};
    int limit = 100;

    bool operator==(const WorkItemQuery &) const = default;
};

struct CreateWorkItemInput
{
    QString title{};
    std::optional<QString> body{};
    QList<QString> assignees{};
    // Status and priority labels included.
    QList<QString> labels{};
    std::optional<QString> milestone{};
};
