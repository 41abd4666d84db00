/*
 * Gives change-request lifecycle states, review decisions, mergeability and check results their
 * raw values, and all but check results a Chinese title. It then encodes checks and whole change
 * requests to and from JSON and hashes them. Required members are always written and read through
 * the typed reader; optional ones go through insertOptional and in.optional. Each qHash folds in
 * the same fields its toJson writes.
 */
#include "Models/ChangeRequest.h"

#include "Models/JsonCoding.h"
#include "Models/RecordHashing.h"

QString rawValue(ChangeRequestLifecycleState state)
{
    switch (state) {
    case ChangeRequestLifecycleState::opened: return QStringLiteral("opened");
    case ChangeRequestLifecycleState::closed: return QStringLiteral("closed");
    case ChangeRequestLifecycleState::merged: return QStringLiteral("merged");
    }
    // An out-of-range value gives empty text, here and in every switch below.
    return {};
}

QString title(ChangeRequestLifecycleState state)
{
    switch (state) {
    case ChangeRequestLifecycleState::opened: return QStringLiteral("打开");
    case ChangeRequestLifecycleState::closed: return QStringLiteral("已关闭");
    case ChangeRequestLifecycleState::merged: return QStringLiteral("已合并");
    }
    return {};
}

QString rawValue(ReviewDecision decision)
{
    switch (decision) {
    case ReviewDecision::pending: return QStringLiteral("pending");
    case ReviewDecision::approved: return QStringLiteral("approved");
    case ReviewDecision::changesRequested: return QStringLiteral("changesRequested");
    case ReviewDecision::reviewRequired: return QStringLiteral("reviewRequired");
    // unknown has its own raw value, distinct from the empty text of an out-of-range value.
    case ReviewDecision::unknown: return QStringLiteral("unknown");
    }
    return {};
}

QString title(ReviewDecision decision)
{
    switch (decision) {
    case ReviewDecision::pending: return QStringLiteral("待评审");
    case ReviewDecision::approved: return QStringLiteral("已批准");
    case ReviewDecision::changesRequested: return QStringLiteral("要求修改");
    case ReviewDecision::reviewRequired: return QStringLiteral("需要评审");
    // Each unknown case has its own title, so every enumerator shows non-empty text.
    case ReviewDecision::unknown: return QStringLiteral("状态未知");
    }
    return {};
}

QString rawValue(Mergeability mergeability)
{
    switch (mergeability) {
    case Mergeability::mergeable: return QStringLiteral("mergeable");
    case Mergeability::conflicts: return QStringLiteral("conflicts");
    case Mergeability::blocked: return QStringLiteral("blocked");
    case Mergeability::checking: return QStringLiteral("checking");
    case Mergeability::unknown: return QStringLiteral("unknown");
    }
    return {};
}

QString title(Mergeability mergeability)
{
    switch (mergeability) {
    case Mergeability::mergeable: return QStringLiteral("可合并");
    case Mergeability::conflicts: return QStringLiteral("存在冲突");
    case Mergeability::blocked: return QStringLiteral("被规则阻止");
    case Mergeability::checking: return QStringLiteral("检查中");
    case Mergeability::unknown: return QStringLiteral("合并状态未知");
    }
    return {};
}

QString rawValue(CheckConclusion conclusion)
{
    switch (conclusion) {
    case CheckConclusion::pending: return QStringLiteral("pending");
    case CheckConclusion::running: return QStringLiteral("running");
    case CheckConclusion::success: return QStringLiteral("success");
    case CheckConclusion::failure: return QStringLiteral("failure");
    case CheckConclusion::cancelled: return QStringLiteral("cancelled");
    case CheckConclusion::skipped: return QStringLiteral("skipped");
    case CheckConclusion::unknown: return QStringLiteral("unknown");
    }
    return {};
}

using HostingJsonForm::urlText;

QJsonObject ChangeRequestCheck::toJson() const
{
    // name and conclusion are always written; detailsURL goes through insertOptional as text from
    // urlText.
    QJsonObject object{{QStringLiteral("name"), name}, {QStringLiteral("conclusion"), rawValue(conclusion)}};
    JsonCoding::insertOptional(object, "detailsURL", detailsURL, urlText);
    return object;
}

ChangeRequestCheck ChangeRequestCheck::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // Braced in field order: name, conclusion, detailsURL; a present detailsURL must read as an
    // absolute URL.
    return {in["name"].string(), in["conclusion"].enumeration<CheckConclusion>(),
            in.optional("detailsURL", &JsonValueReader::absoluteURL)};
}

size_t qHash(const ChangeRequestCheck &check, size_t seed)
{
    // qHashOptional makes the optional URL hashable before it is folded in with name and
    // conclusion.
    return qHashMulti(seed, check.name, check.conclusion, qHashOptional(check.detailsURL));
}

QJsonObject ChangeRequest::toJson() const
{
    using JsonCoding::array;
    using JsonCoding::insertOptional;
    // Users, labels and checks become arrays through each element type's own toJson; the id
    // encodes itself and dates use the stored-date form.
    QJsonObject object{{QStringLiteral("id"), id.toJson()},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("lifecycleState"), rawValue(lifecycleState)},
                       {QStringLiteral("reviewDecision"), rawValue(reviewDecision)},
                       {QStringLiteral("mergeability"), rawValue(mergeability)},
                       {QStringLiteral("isDraft"), isDraft},
                       {QStringLiteral("sourceBranch"), sourceBranch},
                       {QStringLiteral("targetBranch"), targetBranch},
                       {QStringLiteral("assignees"), array(assignees, &PlatformUser::toJson)},
                       {QStringLiteral("reviewers"), array(reviewers, &PlatformUser::toJson)},
                       {QStringLiteral("labels"), array(labels, &PlatformLabel::toJson)},
                       {QStringLiteral("checks"), array(checks, &ChangeRequestCheck::toJson)},
                       {QStringLiteral("webURL"), urlText(webURL)},
                       {QStringLiteral("createdAt"), JsonCoding::storedDate(createdAt)},
                       {QStringLiteral("updatedAt"), JsonCoding::storedDate(updatedAt)}};
    // Optional members follow, each with the encoder its type needs; body is text and needs none.
    insertOptional(object, "body", body);
    insertOptional(object, "author", author, &PlatformUser::toJson);
    // Counts are qint64, so they get an explicit QJsonValue converter.
    const auto count = [](qint64 value) { return QJsonValue(value); };
    insertOptional(object, "additions", additions, count);
    insertOptional(object, "deletions", deletions, count);
    insertOptional(object, "changedFiles", changedFiles, count);
    insertOptional(object, "mergedAt", mergedAt, JsonCoding::storedDate);
    insertOptional(object, "closedAt", closedAt, JsonCoding::storedDate);
    return object;
}

ChangeRequest ChangeRequest::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    // Shared decoder for the assignee and reviewer arrays, each element read with
    // PlatformUser::read.
    const auto users = [](const JsonValueReader &list) { return list.list(PlatformUser::read); };
    ChangeRequest request;
    // RemoteEntityID::read is the counterpart of id.toJson().
    request.id = RemoteEntityID::read(in["id"]);
    request.title = in["title"].string();
    request.body = in.optional("body", &JsonValueReader::string);
    request.lifecycleState = in["lifecycleState"].enumeration<ChangeRequestLifecycleState>();
    request.reviewDecision = in["reviewDecision"].enumeration<ReviewDecision>();
    request.mergeability = in["mergeability"].enumeration<Mergeability>();
    request.isDraft = in["isDraft"].boolean();
    request.sourceBranch = in["sourceBranch"].string();
    request.targetBranch = in["targetBranch"].string();
    // A missing author stays absent; a present one must decode as a user.
    request.author = in.optional("author", PlatformUser::read);
    request.assignees = users(in["assignees"]);
    request.reviewers = users(in["reviewers"]);
    request.labels = in["labels"].list(PlatformLabel::read);
    request.checks = in["checks"].list(ChangeRequestCheck::read);
    // Counts are read as integers; a missing one stays absent rather than zero.
    request.additions = in.optional("additions", &JsonValueReader::integer);
    request.deletions = in.optional("deletions", &JsonValueReader::integer);
    request.changedFiles = in.optional("changedFiles", &JsonValueReader::integer);
    // Required, and it must read as an absolute URL.
    request.webURL = in["webURL"].absoluteURL();
    request.createdAt = in["createdAt"].storedDate();
    request.updatedAt = in["updatedAt"].storedDate();
    // Optional, and read in the same stored-date form toJson writes.
    request.mergedAt = in.optional("mergedAt", &JsonValueReader::storedDate);
    request.closedAt = in.optional("closedAt", &JsonValueReader::storedDate);
    return request;
}

size_t qHash(const ChangeRequest &request, size_t seed)
{
    // Hashed in two calls, the result of the first seeding the second; optional fields go through
    // qHashOptional.
    seed = qHashMulti(seed, request.id, request.title, qHashOptional(request.body), request.lifecycleState,
                      request.reviewDecision, request.mergeability, request.isDraft, request.sourceBranch,
                      request.targetBranch, qHashOptional(request.author), request.assignees, request.reviewers);
    // Field order is part of the hash, so reordering changes every value it gives.
    return qHashMulti(seed, request.labels, request.checks, qHashOptional(request.additions),
                      qHashOptional(request.deletions), qHashOptional(request.changedFiles), request.webURL,
                      request.createdAt, request.updatedAt, qHashOptional(request.mergedAt),
                      qHashOptional(request.closedAt));
}
