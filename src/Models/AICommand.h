#pragma once

#include "Models/EnumCoding.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

class JsonValueReader;

// The kind of git operation a step of an AI plan asks for. Raw values in snake case, as the
// model writes them; only six kinds can be carried out.
enum class OperationType {
    checkoutBranch,
    createBranch,
    deleteBranch,
    merge,
    rebase,
    commit,
    push,
    pull,
    fetch,
    reset,
    stash,
    tag,
    other
};

QString rawValue(OperationType type);
template<> inline QList<OperationType> allCases<OperationType>()
{
    return {OperationType::checkoutBranch, OperationType::createBranch, OperationType::deleteBranch,
            OperationType::merge,          OperationType::rebase,       OperationType::commit,
            OperationType::push,           OperationType::pull,         OperationType::fetch,
            OperationType::reset,          OperationType::stash,        OperationType::tag,
            OperationType::other};
}
// Exact and case-sensitive: "checkoutBranch" or "CHECKOUT_BRANCH" give nothing.
inline std::optional<OperationType> operationTypeFromRawValue(const QString &raw)
{
    return fromRawValue<OperationType>(raw);
}

// How dangerous a step is, as the model judges it (the planner may raise it).
enum class RiskLevel { low, medium, high };

QString rawValue(RiskLevel level);
QString displayName(RiskLevel level);
QString emoji(RiskLevel level);
template<> inline QList<RiskLevel> allCases<RiskLevel>()
{
    return {RiskLevel::low, RiskLevel::medium, RiskLevel::high};
}
inline std::optional<RiskLevel> riskLevelFromRawValue(const QString &raw)
{
    return fromRawValue<RiskLevel>(raw);
}

// An object whose values are all texts; anything else fails.
QMap<QString, QString> readParameters(const JsonValueReader &value);

// One step of a plan as the model gave it. `gitCommand` is for display and never run.
struct GitOperation
{
    QUuid id{};
    OperationType type = OperationType::other;
    QMap<QString, QString> params{};
    QString gitCommand{};
    QString description{};
    RiskLevel riskLevel = RiskLevel::low;
    bool requiresConfirmation = true;

    // Keys are the field names in camel case; every key is required to decode.
    QJsonObject toJson() const;
    static GitOperation read(const JsonValueReader &value);

    bool operator==(const GitOperation &) const = default;
};

// A plan of git operations built from an AI reply, awaiting confirmation.
struct AICommand
{
    QUuid id{};
    QList<GitOperation> operations{};
    QString summary{};
    QDateTime timestamp{};

    QJsonObject toJson() const;
    static AICommand read(const JsonValueReader &value);

    bool operator==(const AICommand &) const = default;
};
