/*
 * Gives the work-item enums their raw, display and host-label texts, and turns the status,
 * priority and issue records into JSON and back. The status and priority records share a code,
 * name and category shape, so one template pair in the anonymous namespace writes and reads both.
 * The hash functions cover the same fields as the defaulted equality, so equal records hash alike.
 * effectiveStatusCategory decides a column from the lifecycle state first and only then from the
 * label-derived status.
 */
#include "Models/WorkItem.h"

#include "Models/JsonCoding.h"
#include "Models/RecordHashing.h"

QString rawValue(WorkItemLifecycleState state)
{
    // Any state but closed writes "opened"; with only two cases, this matches both case names.
    return state == WorkItemLifecycleState::closed ? QStringLiteral("closed") : QStringLiteral("opened");
}

QString rawValue(WorkItemStatusCategory category)
{
    switch (category) {
    case WorkItemStatusCategory::triage: return QStringLiteral("triage");
    case WorkItemStatusCategory::todo: return QStringLiteral("todo");
    case WorkItemStatusCategory::inProgress: return QStringLiteral("inProgress");
    case WorkItemStatusCategory::done: return QStringLiteral("done");
    case WorkItemStatusCategory::cancelled: return QStringLiteral("cancelled");
    case WorkItemStatusCategory::unknown: return QStringLiteral("unknown");
    }
    // The empty text is returned only for a value outside the declared cases; the other switches
    // below end the same way.
    return {};
}

QString displayName(WorkItemStatusCategory category)
{
    switch (category) {
    case WorkItemStatusCategory::triage: return QStringLiteral("待分类");
    case WorkItemStatusCategory::todo: return QStringLiteral("待办");
    case WorkItemStatusCategory::inProgress: return QStringLiteral("进行中");
    case WorkItemStatusCategory::done: return QStringLiteral("已完成");
    case WorkItemStatusCategory::cancelled: return QStringLiteral("已取消");
    case WorkItemStatusCategory::unknown: return QStringLiteral("未知");
    }
    return {};
}

QString labelName(WorkItemStatusCategory category)
{
    switch (category) {
    // The label uses the hyphenated "in-progress", while the raw value is "inProgress", so the two
    // texts cannot be swapped for each other.
    case WorkItemStatusCategory::triage: return QStringLiteral("status:triage");
    case WorkItemStatusCategory::todo: return QStringLiteral("status:todo");
    case WorkItemStatusCategory::inProgress: return QStringLiteral("status:in-progress");
    case WorkItemStatusCategory::done: return QStringLiteral("status:done");
    case WorkItemStatusCategory::cancelled: return QStringLiteral("status:cancelled");
    case WorkItemStatusCategory::unknown: return QStringLiteral("status:unknown");
    }
    return {};
}

QString rawValue(WorkItemPriorityCategory category)
{
    switch (category) {
    case WorkItemPriorityCategory::p0: return QStringLiteral("p0");
    case WorkItemPriorityCategory::p1: return QStringLiteral("p1");
    case WorkItemPriorityCategory::p2: return QStringLiteral("p2");
    case WorkItemPriorityCategory::p3: return QStringLiteral("p3");
    case WorkItemPriorityCategory::none: return QStringLiteral("none");
    case WorkItemPriorityCategory::unknown: return QStringLiteral("unknown");
    }
    return {};
}

// The list is built once, on the first call, and every caller gets a reference to that same list.
const QList<WorkItemStatusCategory> &boardCases()
{
    using C = WorkItemStatusCategory;
    static const QList<C> cases{C::triage, C::todo, C::inProgress, C::done};
    return cases;
}

const QList<WorkItemPriorityCategory> &pickerCases()
{
    using C = WorkItemPriorityCategory;
    static const QList<C> cases{C::p0, C::p1, C::p2, C::p3, C::none};
    return cases;
}

QString displayName(WorkItemPriorityCategory category)
{
    switch (category) {
    case WorkItemPriorityCategory::p0: return QStringLiteral("P0 紧急");
    case WorkItemPriorityCategory::p1: return QStringLiteral("P1 高");
    case WorkItemPriorityCategory::p2: return QStringLiteral("P2 中");
    case WorkItemPriorityCategory::p3: return QStringLiteral("P3 低");
    case WorkItemPriorityCategory::none: return QStringLiteral("无优先级");
    case WorkItemPriorityCategory::unknown: return QStringLiteral("未知");
    }
    return {};
}

std::optional<QString> labelName(WorkItemPriorityCategory category)
{
    switch (category) {
    case WorkItemPriorityCategory::p0: return QStringLiteral("priority:p0");
    case WorkItemPriorityCategory::p1: return QStringLiteral("priority:p1");
    case WorkItemPriorityCategory::p2: return QStringLiteral("priority:p2");
    case WorkItemPriorityCategory::p3: return QStringLiteral("priority:p3");
    case WorkItemPriorityCategory::none:
    case WorkItemPriorityCategory::unknown: return std::nullopt;
    }
    // This is unreachable for declared values; like none and unknown, it yields no label.
    return std::nullopt;
}

namespace {

// The workflow status and the priority share one stored shape: code, name, category.
template<typename Record> QJsonObject labelMatchToJson(const Record &record)
{
    // The category is stored as its raw value; readLabelMatch turns it back through enumeration.
    return {{QStringLiteral("code"), record.code},
            {QStringLiteral("name"), record.name},
            {QStringLiteral("category"), rawValue(record.category)}};
}

template<typename Record> Record readLabelMatch(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // This is aggregate brace initialization, so it depends on both records declaring code, name
    // and category first, in that order.
    return {in["code"].string(), in["name"].string(), in["category"].enumeration<decltype(Record::category)>()};
}

} // namespace

QJsonObject WorkItemWorkflowStatus::toJson() const
{
    return labelMatchToJson(*this);
}

WorkItemWorkflowStatus WorkItemWorkflowStatus::read(const JsonValueReader &value)
{
    return readLabelMatch<WorkItemWorkflowStatus>(value);
}

size_t qHash(const WorkItemWorkflowStatus &status, size_t seed)
{
    // The hash uses the three fields that the defaulted == compares.
    return qHashMulti(seed, status.code, status.name, status.category);
}

QJsonObject WorkItemPriorityValue::toJson() const
{
    return labelMatchToJson(*this);
}

WorkItemPriorityValue WorkItemPriorityValue::read(const JsonValueReader &value)
{
    return readLabelMatch<WorkItemPriorityValue>(value);
}

size_t qHash(const WorkItemPriorityValue &priority, size_t seed)
{
    return qHashMulti(seed, priority.code, priority.name, priority.category);
}

WorkItemStatusCategory WorkItem::effectiveStatusCategory() const
{
    // A closed issue labelled status:in-progress still counts as done. An open issue with no
    // status label counts as triage.
    if (lifecycleState == WorkItemLifecycleState::closed)
        return WorkItemStatusCategory::done;
    if (workflowStatus)
        return workflowStatus->category;
    return WorkItemStatusCategory::triage;
}

QJsonObject WorkItem::toJson() const
{
    using JsonCoding::insertOptional;
    // Required members are always written: the id in its own form, lists as arrays, the web
    // address through urlText, and dates in the stored date form.
    QJsonObject object{{QStringLiteral("id"), id.toJson()},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("lifecycleState"), rawValue(lifecycleState)},
                       {QStringLiteral("assignees"), JsonCoding::array(assignees, &PlatformUser::toJson)},
                       {QStringLiteral("labels"), JsonCoding::array(labels, &PlatformLabel::toJson)},
                       {QStringLiteral("webURL"), HostingJsonForm::urlText(webURL)},
                       {QStringLiteral("createdAt"), JsonCoding::storedDate(createdAt)},
                       {QStringLiteral("updatedAt"), JsonCoding::storedDate(updatedAt)}};
    // Optional members go through insertOptional, and records and dates pass their converter
    // alongside, so absent values are left out, as in the user configuration.
    insertOptional(object, "body", body);
    insertOptional(object, "workflowStatus", workflowStatus, &WorkItemWorkflowStatus::toJson);
    insertOptional(object, "priority", priority, &WorkItemPriorityValue::toJson);
    insertOptional(object, "author", author, &PlatformUser::toJson);
    insertOptional(object, "milestone", milestone);
    insertOptional(object, "dueDate", dueDate, JsonCoding::storedDate);
    insertOptional(object, "closedAt", closedAt, JsonCoding::storedDate);
    return object;
}

WorkItem WorkItem::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    WorkItem item;
    // Required members are read with in[...]. Optional ones are read with in.optional, so a
    // missing member becomes nullopt; each reader mirrors the converter that toJson used for that
    // member.
    item.id = RemoteEntityID::read(in["id"]);
    item.title = in["title"].string();
    item.body = in.optional("body", &JsonValueReader::string);
    item.lifecycleState = in["lifecycleState"].enumeration<WorkItemLifecycleState>();
    item.workflowStatus = in.optional("workflowStatus", WorkItemWorkflowStatus::read);
    item.priority = in.optional("priority", WorkItemPriorityValue::read);
    item.author = in.optional("author", PlatformUser::read);
    item.assignees = in["assignees"].list(PlatformUser::read);
    item.labels = in["labels"].list(PlatformLabel::read);
    item.milestone = in.optional("milestone", &JsonValueReader::string);
    item.dueDate = in.optional("dueDate", &JsonValueReader::storedDate);
    // absoluteURL is the read side of urlText on write.
    item.webURL = in["webURL"].absoluteURL();
    item.createdAt = in["createdAt"].storedDate();
    item.updatedAt = in["updatedAt"].storedDate();
    item.closedAt = in.optional("closedAt", &JsonValueReader::storedDate);
    return item;
}

size_t qHash(const WorkItem &item, size_t seed)
{
    // The hash is split into two qHashMulti calls, and the first result is the seed of the second.
    // Together they cover all 15 fields, and the optional fields go through qHashOptional.
    seed = qHashMulti(seed, item.id, item.title, qHashOptional(item.body), item.lifecycleState,
                      qHashOptional(item.workflowStatus), qHashOptional(item.priority), qHashOptional(item.author),
                      item.assignees);
    return qHashMulti(seed, item.labels, qHashOptional(item.milestone), qHashOptional(item.dueDate), item.webURL,
                      item.createdAt, item.updatedAt, qHashOptional(item.closedAt));
}
