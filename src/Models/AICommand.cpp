/*
 * Encodes AI plan steps and whole plans as JSON objects and gives risk levels their display name
 * and marker. The read functions decode through the typed reader with every member required, and a
 * plan's operations each go through GitOperation::read. toJson writes the same keys with the same
 * encodings: the uuid as text, enums by raw value, the timestamp as a stored date.
 */
#include "Models/AICommand.h"

#include "Models/JsonCoding.h"
#include "Models/StoredJson.h"

QString rawValue(OperationType type)
{
    switch (type) {
    case OperationType::checkoutBranch: return QStringLiteral("checkout_branch");
    case OperationType::createBranch: return QStringLiteral("create_branch");
    case OperationType::deleteBranch: return QStringLiteral("delete_branch");
    case OperationType::merge: return QStringLiteral("merge");
    case OperationType::rebase: return QStringLiteral("rebase");
    case OperationType::commit: return QStringLiteral("commit");
    case OperationType::push: return QStringLiteral("push");
    case OperationType::pull: return QStringLiteral("pull");
    case OperationType::fetch: return QStringLiteral("fetch");
    case OperationType::reset: return QStringLiteral("reset");
    case OperationType::stash: return QStringLiteral("stash");
    case OperationType::tag: return QStringLiteral("tag");
    case OperationType::other: return QStringLiteral("other");
    }
    // An out-of-range type is written as "other".
    return QStringLiteral("other");
}

QString rawValue(RiskLevel level)
{
    switch (level) {
    case RiskLevel::low: return QStringLiteral("low");
    case RiskLevel::medium: return QStringLiteral("medium");
    case RiskLevel::high: return QStringLiteral("high");
    }
    // An out-of-range level is written, named and marked as high, here and in the two functions
    // below.
    return QStringLiteral("high");
}

QString displayName(RiskLevel level)
{
    switch (level) {
    case RiskLevel::low: return QStringLiteral("低风险");
    case RiskLevel::medium: return QStringLiteral("中风险");
    case RiskLevel::high: return QStringLiteral("高风险");
    }
    return QStringLiteral("高风险");
}

QString emoji(RiskLevel level)
{
    switch (level) {
    case RiskLevel::low: return QStringLiteral("🟢");
    case RiskLevel::medium: return QStringLiteral("🟡");
    case RiskLevel::high: return QStringLiteral("🔴");
    }
    return QStringLiteral("🔴");
}

QMap<QString, QString> readParameters(const JsonValueReader &value)
{
    // Keys are the model's own text, not only Latin-1: walked on the object itself.
    const QJsonObject object = value.object().object();
    QMap<QString, QString> parameters;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A value that is not text is reported as a type mismatch at its key; for {"branch": 3}
        // the failure names "branch".
        if (!it->isString())
            value.fail(JsonDecodingError::Kind::typeMismatch, it.key());
        parameters.insert(it.key(), it->toString());
    }
    return parameters;
}

QJsonObject GitOperation::toJson() const
{
    QJsonObject parameters;
    // QMap and QJsonObject both order by key, so the written order follows the keys, not the
    // model's.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        parameters.insert(it.key(), it.value());
    return QJsonObject{{QStringLiteral("id"), StoredJson::uuidText(id)},
                       {QStringLiteral("type"), rawValue(type)},
                       {QStringLiteral("params"), parameters},
                       {QStringLiteral("gitCommand"), gitCommand},
                       {QStringLiteral("description"), description},
                       {QStringLiteral("riskLevel"), rawValue(riskLevel)},
                       {QStringLiteral("requiresConfirmation"), requiresConfirmation}};
}

GitOperation GitOperation::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    GitOperation operation;
    // The id must be uuid text, the form uuidText writes.
    operation.id = in["id"].uuid();
    operation.type = in["type"].enumeration<OperationType>();
    // Parameters go through readParameters, so each value must be text.
    operation.params = readParameters(in["params"]);
    operation.gitCommand = in["gitCommand"].string();
    operation.description = in["description"].string();
    operation.riskLevel = in["riskLevel"].enumeration<RiskLevel>();
    operation.requiresConfirmation = in["requiresConfirmation"].boolean();
    return operation;
}

QJsonObject AICommand::toJson() const
{
    return QJsonObject{{QStringLiteral("id"), StoredJson::uuidText(id)},
                       {QStringLiteral("operations"), JsonCoding::array(operations, &GitOperation::toJson)},
                       {QStringLiteral("summary"), summary},
                       {QStringLiteral("timestamp"), JsonCoding::storedDate(timestamp)}};
}

AICommand AICommand::read(const JsonValueReader &value)
{
    const JsonObjectReader in = value.object();
    AICommand command;
    command.id = in["id"].uuid();
    command.operations = in["operations"].list(&GitOperation::read);
    command.summary = in["summary"].string();
    command.timestamp = in["timestamp"].storedDate();
    return command;
}
