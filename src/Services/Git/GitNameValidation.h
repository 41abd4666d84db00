#pragma once

#include <QString>

// The one check of names and values that reach git from outside (typed by the user, read
// from a host or from settings): a value that starts with "-" would be read as an option (a
// development branch "-D" deleting main, a remote "--upload-pack=..." running a command),
// so it is refused without starting git; ref names are then checked by git itself with
// check-ref-format. Every refusal throws GitError::gitCommandFailed with a Chinese text
// naming the value by `label`, for example "分支名称".
class GitNameValidation
{
public:
    // Put before names and revisions, so that git takes none of them as an option.
    static inline const QString endOfOptions = QStringLiteral("--end-of-options");
    // How merge, rebase, push and pull name a branch in their refusals.
    static inline const QString branchNoun = QStringLiteral("分支名");

    static bool isOptionLike(const QString &value) { return value.startsWith(QLatin1Char('-')); }
    // Refused with label + "不能以“-”开头：" + value; a value holding U+0000 (which the
    // child would get cut short) as requireText refuses it.
    static void refuseOptionLike(const QString &value, const QString &label);
    // A free text (a commit, tag or stash message): refused with label + "含有空字符（U+0000）"
    // when it holds a NUL, since git would record only what comes before it.
    static void requireText(const QString &value, const QString &label);
    // Not empty (label + "不能为空") and not option-like; gives the value back.
    static QString requireArgument(const QString &value, const QString &label);
    // A commit named by hash or revision: not blank and not option-like, refused with
    // "无效的提交: " + revision.
    static void requireRevision(const QString &revision);

    // Whether `git check-ref-format refs/heads/<name>` / `refs/tags/<name>` accepts the name
    // as it stands ("@{-1}", "a@{u}" and a lone "@" never are; nor is the branch "HEAD").
    // Runs git; a launch failure throws Process::ProcessLaunchError.
    static bool isValidBranchName(const QString &name, const QString &repositoryPath);
    static bool isValidTagName(const QString &name, const QString &repositoryPath);

    // Not option-like and a valid branch name; refused with "无效的" + label + "：" + name.
    static void requireBranchName(const QString &name, const QString &repositoryPath,
                                  const QString &label = QStringLiteral("分支名称"));
    // Not option-like and a valid tag name.
    static void requireTagName(const QString &name, const QString &repositoryPath);

    // A name handed to push, pull or fetch is a refspec to git: "+main" alone would be a
    // forced update of "main", "a:b" a push to another branch. The full form names exactly
    // the one ref on both sides; a force comes only from an option the user chose.
    static QString branchRef(const QString &name) { return QStringLiteral("refs/heads/") + name; }
    static QString branchRefspec(const QString &name) { return branchRef(name) + u':' + branchRef(name); }
    static QString tagRefspec(const QString &name);
};
