#pragma once

#include <QString>

// Checks for names a user typed before they reach git: a name that starts with "-" would
// be read as an option (a development branch "-D" deleting main, a remote
// "--upload-pack=..." running a command), so it is refused without starting git; ref
// names are then checked by git itself with check-ref-format. Every refusal throws
// GitError::gitCommandFailed with a Chinese text.
class GitNameValidation
{
public:
    // `label` names the value in the message, for example "分支名称".
    static bool isOptionLike(const QString &value) { return value.startsWith(QLatin1Char('-')); }
    static void refuseOptionLike(const QString &value, const QString &label);

    // Not option-like and accepted by `git check-ref-format --branch`; refused with
    // "无效的" + label + "：" + name.
    static void requireBranchName(const QString &name, const QString &repositoryPath,
                                  const QString &label = QStringLiteral("分支名称"));
    // Not option-like and accepted by `git check-ref-format refs/tags/<name>`.
    static void requireTagName(const QString &name, const QString &repositoryPath);

    // A name handed to push, pull or fetch is a refspec to git: "+main" alone would be a
    // forced update of "main", "a:b" a push to another branch. The full form names exactly
    // the one ref on both sides; a force comes only from an option the user chose.
    static QString branchRef(const QString &name) { return QStringLiteral("refs/heads/") + name; }
    static QString branchRefspec(const QString &name) { return branchRef(name) + u':' + branchRef(name); }
    static QString tagRefspec(const QString &name);
};
