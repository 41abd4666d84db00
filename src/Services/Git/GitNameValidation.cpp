/*
 * Checks values before they reach git. Local tests refuse empty, NUL-holding or option-like values
 * by throwing GitError::refused, without starting git. Branch and tag names are then passed to
 * `git check-ref-format`, run in the repository. Push refspecs are built from full ref names.
 */
#include "Services/Git/GitNameValidation.h"

#include "Platform/GitCommandRunner.h"
#include "Services/Git/GitError.h"

namespace {

bool refFormatAccepts(const QStringList &arguments, const QString &repositoryPath)
{
    const GitCommand command{QStringList{QStringLiteral("check-ref-format")} + arguments, repositoryPath};
    // True only when git accepts the ref; a rejection by git is simply false here.
    return GitCommandRunner::shared().run(command).accepted;
}

void requireValid(bool valid, const QString &name, const QString &label)
{
    if (!valid)
        throw GitError::refused(QStringLiteral("无效的") + label + QStringLiteral("：") + name);
}

} // namespace

void GitNameValidation::requireText(const QString &value, const QString &label)
{
    if (value.contains(QChar(u'\0')))
        throw GitError::refused(label + QStringLiteral("含有空字符（U+0000），没有交给 git"));
}

void GitNameValidation::refuseOptionLike(const QString &value, const QString &label)
{
    requireText(value, label);
    if (isOptionLike(value))
        throw GitError::refused(label + QStringLiteral("不能以“-”开头：") + value);
}

QString GitNameValidation::requireArgument(const QString &value, const QString &label)
{
    // Emptiness is tested first, so "" gets the empty-value message: "" gives "不能为空", while "-f"
    // gives the option message.
    if (value.isEmpty())
        throw GitError::refused(label + QStringLiteral("不能为空"));
    refuseOptionLike(value, label);
    return value;
}

void GitNameValidation::requireRevision(const QString &revision)
{
    // Blank after trimming is refused too, so "  " fails here, although requireArgument would
    // accept it. All three cases get the same message.
    if (isOptionLike(revision) || revision.contains(QChar(u'\0')) || revision.trimmed().isEmpty())
        throw GitError::refused(QStringLiteral("无效的提交: ") + revision);
}

// The name as such, never git's "--branch" reading of it, which turns "@{-1}" into the
// branch checked out before (a rename or delete would then act on that one). "@" alone is
// HEAD to git wherever a revision is read, and "HEAD" is no branch name.
bool GitNameValidation::isValidBranchName(const QString &name, const QString &repositoryPath)
{
    if (name == QLatin1String("@") || name == QLatin1String("HEAD"))
        return false;
    return refFormatAccepts({QStringLiteral("refs/heads/") + name}, repositoryPath);
}

bool GitNameValidation::isValidTagName(const QString &name, const QString &repositoryPath)
{
    if (name == QLatin1String("@"))
        return false;
    return refFormatAccepts({QStringLiteral("refs/tags/") + name}, repositoryPath);
}

void GitNameValidation::requireBranchName(const QString &name, const QString &repositoryPath, const QString &label)
{
    // The option and NUL tests run before git, so "-D" is refused without starting a process.
    refuseOptionLike(name, label);
    requireValid(isValidBranchName(name, repositoryPath), name, label);
}

void GitNameValidation::requireTagName(const QString &name, const QString &repositoryPath)
{
    const QString label = QStringLiteral("标签名称");
    refuseOptionLike(name, label);
    requireValid(isValidTagName(name, repositoryPath), name, label);
}

QString GitNameValidation::tagRefspec(const QString &name)
{
    const QString ref = QStringLiteral("refs/tags/") + name;
    // The same full ref on both sides, e.g. "v1" gives "refs/tags/v1:refs/tags/v1".
    return ref + u':' + ref;
}
