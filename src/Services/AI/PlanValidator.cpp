/*
 * Turns an AI plan into checked git argument lists. readFacts collects the names of the local
 * branches and remotes. validate then walks the operations in order and keeps a running branch
 * list that create and delete steps update. Each step gets its arguments from the branch and
 * remote services, and the first fault throws PlanRefusal, so a partial plan is never returned.
 */
#include "Services/AI/PlanValidator.h"

#include "Services/Git/BranchService.h"
#include "Services/Git/GitManager.h"
#include "Services/Git/GitNameValidation.h"
#include "Services/Git/RemoteService.h"
#include "Services/Git/RepositoryService.h"

QString PlannedOperation::commandLine() const
{
    // Display text only: the arguments are joined with single spaces and not quoted, e.g.
    // {"push","origin","main"} gives "git push origin main".
    return QStringLiteral("git ") + arguments.join(u' ');
}

namespace PlanValidator {

RepositoryFacts readFacts(const GitManager &manager, const QString &repositoryPath)
{
    RepositoryFacts facts;
    // Branch names come from the repository context, and remote names from opening the repository
    // record again.
    facts.localBranches = manager.repoContext(repositoryPath).localBranches;
    for (const GitRemote &remote : manager.services().repository->openRepository(repositoryPath).remotes)
        facts.remotes << remote.name;
    return facts;
}

bool isPlainBranchName(const QString &name)
{
    // A leading "-" would be read by git as an option.
    if (name.isEmpty() || name.startsWith(u'-') || name.startsWith(u'/'))
        return false;
    // These names are refs or revision shorthands, not branch names.
    for (const char *reserved : {"HEAD", "@", ".", ".."}) {
        if (name == QLatin1String(reserved))
            return false;
    }
    // Refspec and revision syntax: "+" forces, ":" names another ref, "^" and "~" walk
    // history, "@{" is a reflog entry that check-ref-format --branch even expands.
    if (name.contains(QLatin1String("@{")))
        return false;
    for (const QChar c : name) {
        // Also refuses whitespace and control characters; "*", "?" and "[" are glob characters,
        // and the backslash is refused as well.
        if (QStringView(u":+*?[\\^~").contains(c) || c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

ValidatedPlan validate(const AICommand &command, int droppedOperations, const QString &repositoryPath,
                       const RepositoryFacts &facts, const std::function<bool(const QString &name)> &isValidBranchName)
{
    // One unreadable operation refuses the whole plan, before any name is checked.
    if (droppedOperations > 0)
        throw PlanRefusal(QStringLiteral("AI 返回的计划中有 %1 项操作格式不正确").arg(droppedOperations));

    const auto gitAccepts = [&](const QString &name) {
        // A supplied checker replaces git's, so the check can run without a repository.
        return isValidBranchName ? isValidBranchName(name) : GitNameValidation::isValidBranchName(name, repositoryPath);
    };
    const auto requireName = [&](const QString &name) {
        // Because of the short-circuit, the git check runs only for names that already passed
        // isPlainBranchName.
        if (!isPlainBranchName(name) || !gitAccepts(name))
            throw PlanRefusal(QStringLiteral("分支名无效：") + name);
    };
    const auto requireRemote = [&](const QString &remote) {
        if (!facts.remotes.contains(remote))
            throw PlanRefusal(QStringLiteral("远端不存在：") + remote);
    };

    // The branches as they will be when each step runs.
    QStringList branches = facts.localBranches;
    // Stays unreturned until every step passes.
    ValidatedPlan plan{repositoryPath, {}};
    for (const GitOperation &operation : command.operations) {
        const QMap<QString, QString> &params = operation.params;
        PlannedOperation step;
        step.operation = operation;

        // When present, force must be exactly "true" or "false"; an absent force keeps false.
        if (params.contains(QStringLiteral("force"))) {
            const QString force = params.value(QStringLiteral("force"));
            if (force != QLatin1String("true") && force != QLatin1String("false"))
                throw PlanRefusal(QStringLiteral("force 参数无效：") + force);
            step.force = force == QLatin1String("true");
        }
        // A present but empty value stays a value, so an empty branch reaches requireName and is
        // refused rather than treated as absent.
        const std::optional<QString> branch = params.contains(QStringLiteral("branch"))
            ? std::optional(params.value(QStringLiteral("branch")))
            : std::nullopt;
        const std::optional<QString> remote = params.contains(QStringLiteral("remote"))
            ? std::optional(params.value(QStringLiteral("remote")))
            : std::nullopt;

        switch (operation.type) {
        case OperationType::checkoutBranch:
        case OperationType::createBranch:
        case OperationType::deleteBranch: {
            if (!branch)
                throw PlanRefusal(QStringLiteral("缺少分支名：") + rawValue(operation.type));
            requireName(*branch);
            step.branch = branch;
            // Checked against the running list, so creating "x" and then checking out "x" in one
            // plan passes.
            const bool exists = branches.contains(*branch);
            if (operation.type == OperationType::createBranch) {
                if (exists)
                    throw PlanRefusal(QStringLiteral("分支已存在：") + *branch);
                // "a/b" beside a branch "a", or the reverse: git cannot keep both refs.
                for (const QString &other : std::as_const(branches)) {
                    // With "a" present, "a/b" is refused; with "a/b" present, "a" is refused; "ab"
                    // passes because the check adds the "/".
                    if (other.startsWith(*branch + u'/') || branch->startsWith(other + u'/'))
                        throw PlanRefusal(QStringLiteral("分支名与已有分支冲突：") + *branch);
                }
                // Added so that later steps of this plan see the new branch.
                branches << *branch;
                step.arguments = BranchService::createArguments(*branch);
            } else {
                if (!exists)
                    throw PlanRefusal(QStringLiteral("分支不存在：") + *branch);
                if (operation.type == OperationType::deleteBranch) {
                    // Removed so that a later step on the same branch is refused as missing.
                    branches.removeAll(*branch);
                    step.arguments = BranchService::deleteArguments(*branch, step.force);
                } else {
                    step.arguments = BranchService::checkoutArguments(*branch);
                }
            }
            break;
        }
        case OperationType::push:
            // A push may omit the branch, and then none is passed to the argument builder; a given
            // branch must exist locally.
            if (branch) {
                requireName(*branch);
                if (!branches.contains(*branch))
                    throw PlanRefusal(QStringLiteral("分支不存在：") + *branch);
            }
            step.branch = branch;
            // An omitted remote defaults to "origin", which must still be a listed remote.
            step.remote = remote.value_or(QStringLiteral("origin"));
            requireRemote(*step.remote);
            step.arguments = RemoteService::pushArguments(branch, *step.remote, step.force);
            break;
        case OperationType::pull:
            // For pull, only the name is checked, not whether the branch exists locally.
            if (branch)
                requireName(*branch);
            step.branch = branch;
            step.remote = remote.value_or(QStringLiteral("origin"));
            requireRemote(*step.remote);
            step.arguments = RemoteService::pullArguments(*step.remote, branch);
            break;
        case OperationType::fetch:
            // fetch without a remote checks nothing and passes none to the builder.
            if (remote)
                requireRemote(*remote);
            step.remote = remote;
            step.arguments = RemoteService::fetchArguments(remote);
            break;
        // Any other operation type refuses the whole plan.
        default: throw PlanRefusal(QStringLiteral("不支持的操作类型：") + rawValue(operation.type));
        }

        // A delete is always high, forced or not, and so is a forced push; every other step, a
        // forced pull included, keeps the risk the model gave.
        const bool dangerous =
            operation.type == OperationType::deleteBranch || (operation.type == OperationType::push && step.force);
        step.risk = dangerous ? RiskLevel::high : operation.riskLevel;
        plan.operations << step;
    }
    return plan;
}

} // namespace PlanValidator
