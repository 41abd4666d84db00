#include "Services/Git/GitNameValidation.h"

#include "Services/Git/GitError.h"
#include "Services/Git/GitWorkspaceService.h"

void GitNameValidation::refuseOptionLike(const QString &value, const QString &label)
{
    if (isOptionLike(value))
        throw GitError::gitCommandFailed(label + QStringLiteral("不能以“-”开头：") + value);
}

void GitNameValidation::requireBranchName(const QString &name, const QString &repositoryPath, const QString &label)
{
    refuseOptionLike(name, label);
    const auto r = GitWorkspaceService::runGit({QStringLiteral("check-ref-format"), QStringLiteral("--branch"), name},
                                               repositoryPath, {0, 1, 128});
    if (r.exitCode != 0)
        throw GitError::gitCommandFailed(QStringLiteral("无效的") + label + QStringLiteral("：") + name);
}

void GitNameValidation::requireTagName(const QString &name, const QString &repositoryPath)
{
    const QString label = QStringLiteral("标签名称");
    refuseOptionLike(name, label);
    const auto r = GitWorkspaceService::runGit({QStringLiteral("check-ref-format"), QStringLiteral("refs/tags/") + name},
                                               repositoryPath, {0, 1, 128});
    if (r.exitCode != 0)
        throw GitError::gitCommandFailed(QStringLiteral("无效的") + label + QStringLiteral("：") + name);
}

QString GitNameValidation::tagRefspec(const QString &name)
{
    const QString ref = QStringLiteral("refs/tags/") + name;
    return ref + u':' + ref;
}
