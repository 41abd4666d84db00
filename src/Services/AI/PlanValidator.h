#pragma once

#include "Models/AICommand.h"
#include "Platform/AppError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class GitManager;

// One step of an AI plan as it will run: the typed call with its checked values, the git
// arguments that call gives git (shown in the preview instead of the model's own command
// line) and the risk shown, never lower than the step's real danger.
struct PlannedOperation
{
    GitOperation operation{};
    std::optional<QString> branch{};
    std::optional<QString> remote{};
    bool force = false;
    QStringList arguments{};
    RiskLevel risk = RiskLevel::high;

    // "git switch -c feature/x"
    QString commandLine() const;

    bool operator==(const PlannedOperation &) const = default;
};

// A plan every step of which passed the checks, for the repository it was checked against.
struct ValidatedPlan
{
    QString repositoryPath{};
    QList<PlannedOperation> operations{};

    bool operator==(const ValidatedPlan &) const = default;
};

// Why a plan may not run; the text names the value at fault ("分支名无效：-f").
class PlanRefusal final : public AppErrorBase<PlanRefusal>
{
public:
    explicit PlanRefusal(QString reason)
        : m_reason(std::move(reason))
    {
    }
    QString localizedDescription() const override { return m_reason; }

private:
    QString m_reason;
};

// Checks a whole AI plan against its repository before any of it runs. The model's values
// become git arguments, so each is held to what the repository has: a branch to check out or
// delete must exist, one to create must not, a remote must be one `git remote` lists, and a
// name must be a plain branch name (git's own check-ref-format on top of a stricter list of
// our own). The plan is walked in order, so a branch created by an earlier step counts as
// existing for a later one.
namespace PlanValidator {

// What a plan is checked against.
struct RepositoryFacts
{
    QStringList localBranches{};
    QStringList remotes{};
};

// The local branches of the manager's repository context and the remotes of its repository
// record, read anew (git runs: call off the GUI thread). Fails as those reads fail.
RepositoryFacts readFacts(const GitManager &manager, const QString &repositoryPath);

// The branch-name rules before git is asked; a refusal names the name.
bool isPlainBranchName(const QString &name);

// Throws PlanRefusal at the first fault; `droppedOperations` counts the elements of the reply
// that did not read as operations. `isValidBranchName` defaults to git's check-ref-format
// in the repository.
ValidatedPlan validate(const AICommand &command, int droppedOperations, const QString &repositoryPath,
                       const RepositoryFacts &facts,
                       const std::function<bool(const QString &name)> &isValidBranchName = {});

} // namespace PlanValidator
