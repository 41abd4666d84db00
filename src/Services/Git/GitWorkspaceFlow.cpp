// Git Flow and submodule operations of the workspace engine.
#include "Services/Git/GitWorkspaceService.h"

#include "Services/Git/GitNameValidation.h"

namespace {

// Exit 0 means refs/heads/<name> exists and 1 means it does not; both are accepted, so a missing
// branch answers false instead of failing. Asking for the full ref keeps a tag or remote branch of
// the same name from counting.
bool localBranchExists(const QString &name, const QString &repositoryPath)
{
    const auto r =
        GitWorkspaceService::runGit({QStringLiteral("show-ref"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
                                     GitNameValidation::endOfOptions, QStringLiteral("refs/heads/") + name},
                                    repositoryPath, {0, 1});
    return r.exitCode == 0;
}

// A prefix becomes the start of branch names, so it must not look like an option and a
// name made with it must be a valid branch name.
void requirePrefix(const QString &prefix, const QString &repositoryPath)
{
    const QString label = QStringLiteral("Git Flow 前缀");
    GitNameValidation::refuseOptionLike(prefix, label);
    // The prefix is tested by appending a sample word: "feature/" is checked as "feature/name". An
    // empty prefix checks "name" alone.
    if (!GitNameValidation::isValidBranchName(prefix + QStringLiteral("name"), repositoryPath))
        throw GitError::refused(QStringLiteral("无效的") + label + QStringLiteral("：") + prefix);
}

} // namespace

// Checks every name and prefix first, then requires the production branch to exist. It creates the
// development branch from production when it is missing, and last writes the five gitflow keys
// into the repository's local configuration.
void GitWorkspaceService::gitFlowInit(const GitFlowConfiguration &configuration, const QString &repositoryPath)
{
    // Every value is checked before anything is written: a development branch "-D" would
    // otherwise turn "branch <development> <production>" into deleting production.
    GitNameValidation::requireArgument(configuration.productionBranch, QStringLiteral("生产分支名称"));
    GitNameValidation::requireArgument(configuration.developmentBranch, QStringLiteral("开发分支名称"));
    GitNameValidation::requireBranchName(configuration.productionBranch, repositoryPath,
                                         QStringLiteral("生产分支名称"));
    GitNameValidation::requireBranchName(configuration.developmentBranch, repositoryPath,
                                         QStringLiteral("开发分支名称"));
    for (const QString &prefix : {configuration.featurePrefix, configuration.releasePrefix, configuration.hotfixPrefix})
        requirePrefix(prefix, repositoryPath);

    // Production is never created here. Development is created when absent, starting at
    // production's tip.
    if (!localBranchExists(configuration.productionBranch, repositoryPath))
        throw GitError::gitCommandFailed(QStringLiteral("生产分支 ") + configuration.productionBranch
                                         + QStringLiteral(" 不存在"));
    if (!localBranchExists(configuration.developmentBranch, repositoryPath))
        runGit({QStringLiteral("branch"), GitNameValidation::endOfOptions, configuration.developmentBranch,
                configuration.productionBranch},
               repositoryPath);

    const QList<std::pair<QString, QString>> entries{
        {QStringLiteral("gitflow.branch.master"), configuration.productionBranch},
        {QStringLiteral("gitflow.branch.develop"), configuration.developmentBranch},
        {QStringLiteral("gitflow.prefix.feature"), configuration.featurePrefix},
        {QStringLiteral("gitflow.prefix.release"), configuration.releasePrefix},
        {QStringLiteral("gitflow.prefix.hotfix"), configuration.hotfixPrefix},
    };
    // Each key is its own git config call, made in the order listed above.
    for (const auto &[key, value] : entries)
        runGit({QStringLiteral("config"), QStringLiteral("--local"), GitNameValidation::endOfOptions, key, value},
               repositoryPath);
}

// A hotfix starts from production; a feature or release starts from development. The user's name
// is trimmed and checked before the prefix is added, and then the whole name must be a valid
// branch name.
void GitWorkspaceService::gitFlowStart(GitFlowBranchKind kind, const QString &name,
                                       const GitFlowConfiguration &configuration, const QString &repositoryPath)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("分支名称不能为空"));
    GitNameValidation::refuseOptionLike(trimmed, QStringLiteral("分支名称"));
    const QString base =
        kind == GitFlowBranchKind::hotfix ? configuration.productionBranch : configuration.developmentBranch;
    GitNameValidation::requireArgument(
        base, kind == GitFlowBranchKind::hotfix ? QStringLiteral("生产分支名称") : QStringLiteral("开发分支名称"));
    const QString branch = prefix(kind, configuration) + trimmed;
    GitNameValidation::requireBranchName(branch, repositoryPath);

    // Switching to the base first matters because switch -c without a start point branches from
    // HEAD. The new branch therefore begins at the base's tip.
    runGit({QStringLiteral("switch"), GitNameValidation::endOfOptions, base}, repositoryPath);
    runGit({QStringLiteral("switch"), QStringLiteral("-c"), branch}, repositoryPath);
}

// Merges the branch into production (not for features) and then into development, each time with a
// merge commit and the default message. It then deletes the branch with -d.
void GitWorkspaceService::gitFlowFinish(GitFlowBranchKind kind, const QString &branch,
                                        const GitFlowConfiguration &configuration, const QString &repositoryPath)
{
    GitNameValidation::requireArgument(branch, QStringLiteral("分支名称"));
    QList<std::pair<QString, QString>> targets;
    // The order of targets is the order of merges: production first, then development.
    if (kind != GitFlowBranchKind::feature)
        targets.append({configuration.productionBranch, QStringLiteral("生产分支名称")});
    targets.append({configuration.developmentBranch, QStringLiteral("开发分支名称")});
    for (const auto &[target, label] : std::as_const(targets))
        GitNameValidation::requireArgument(target, label);
    // As names, not as git reads them ("@{-1}" would be another branch); after the checks
    // that need no git.
    GitNameValidation::requireBranchName(branch, repositoryPath);
    for (const auto &[target, label] : std::as_const(targets))
        GitNameValidation::requireBranchName(target, repositoryPath, label);

    // Each target is checked out before its merge, so after the loop HEAD is the last target, the
    // development branch.
    for (const auto &[target, label] : std::as_const(targets)) {
        runGit({QStringLiteral("switch"), GitNameValidation::endOfOptions, target}, repositoryPath);
        runGit({QStringLiteral("merge"), QStringLiteral("--no-ff"), QStringLiteral("--no-edit"),
                GitNameValidation::endOfOptions, branch},
               repositoryPath);
    }
    // Unlike -D, -d refuses a branch that git does not see as merged. Here HEAD is the development
    // branch the branch was just merged into.
    runGit({QStringLiteral("branch"), QStringLiteral("-d"), GitNameValidation::endOfOptions, branch}, repositoryPath);
}

// With no paths every submodule is updated. --init sets up submodules not yet initialised, and
// --recursive also updates nested ones.
QStringList GitWorkspaceService::updateSubmodulesArguments(const QStringList &paths)
{
    QStringList args{QStringLiteral("submodule"), QStringLiteral("update"), QStringLiteral("--init"),
                     QStringLiteral("--recursive")};
    // Paths go after "--", where a leading "-" is harmless.
    if (!paths.isEmpty())
        args << QStringLiteral("--") << paths;
    return args;
}

void GitWorkspaceService::updateSubmodules(const QStringList &paths, const QString &repositoryPath)
{
    // May clone a submodule from its remote.
    const QStringList arguments = updateSubmodulesArguments(paths);
    // Goes through the runner with the remote profile rather than runGit, because an update may
    // fetch from a remote. Only exit 0 is accepted.
    checkedOutput(
        GitCommandRunner::shared().run(gitCommand(arguments, repositoryPath, {0}, GitCommand::Profile::remote)),
        arguments);
}

void GitWorkspaceService::syncSubmodules(const QString &repositoryPath)
{
    // Copies each submodule's URL from .gitmodules into the local configuration, recursing into
    // nested submodules.
    runGit({QStringLiteral("submodule"), QStringLiteral("sync"), QStringLiteral("--recursive")}, repositoryPath);
}
