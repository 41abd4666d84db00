/*
 * Runs git through the shared command runner to list, create, switch and delete the branches of a
 * repository path. Two listing routes exist. getBranches combines a name listing, a current-branch
 * lookup and one "log -1" per local branch, run in batches of eight. listBranches reads everything
 * from two for-each-ref runs and one symbolic-ref run started together. Each change first checks
 * the name with GitNameValidation, then goes through runChange, which uses the workspace profile
 * and throws with git's standard error.
 */
#include "Services/Git/BranchService.h"

#include "Platform/GitCommandRunner.h"
#include "Services/Git/GitNameValidation.h"
#include "Services/Git/GitServiceRunner.h"
#include "Services/Git/GitWorkspaceParsers.h"
#include "Services/Git/GitWorkspaceService.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Full hash, subject and committer time in Unix seconds, separated by the 0x1f unit separator;
// parseTip splits on that same character, so the two must change together.
const QString kTipFormat = QStringLiteral("--format=%H%x1f%s%x1f%ct");

// "--end-of-options" before the branch keeps a name starting with '-' from being read as an option
// to log.
QStringList tipArguments(const QString &branch)
{
    // "--" after the revision: a branch named like a file must not turn into a path.
    return {QStringLiteral("log"), QStringLiteral("-1"), kTipFormat, QStringLiteral("--end-of-options"), branch,
            QStringLiteral("--")};
}

// Uses the runner's default profile and never throws on a refused command; every caller checks
// accepted itself and falls back to an empty result.
GitCommandResult runListing(const QStringList &arguments, const QString &repositoryPath)
{
    return GitCommandRunner::shared().run(GitCommand{arguments, repositoryPath});
}

// Runs a change; a failure carries git's standard error as written.
void runChange(const QStringList &arguments, const QString &repositoryPath, const QString &fallback)
{
    const GitCommandResult r =
        GitCommandRunner::shared().run(GitCommand{arguments, repositoryPath, GitCommand::Profile::workspace});
    if (!r.accepted)
        throw GitError::gitCommandFailed(GitServiceRunner::failureText(r.standardError, fallback));
}

// Decoded with U+FFFD for what is not UTF-8: one odd branch name or subject spoils its
// own line, never the whole list.
QString outputOf(const GitCommandResult &r)
{
    return Process::decodeLossy(r.standardOutput);
}

} // namespace

QStringList BranchService::parseNames(const QString &output, bool remote)
{
    QStringList names;
    // Splits on CR and LF alike, so CRLF output leaves empty pieces, which the emptiness check
    // drops.
    for (const QString &piece : output.split(QRegularExpression(QStringLiteral("[\r\n]")))) {
        QString name = piece.trimmed();
        if (name.isEmpty())
            continue;
        // Only the remote's own prefix: "upstream/x/origin/y" is a different branch.
        if (remote && name.startsWith(QLatin1String("origin/")))
            name.remove(0, 7);
        // A remote line "  origin/main" arrives here as "main"; "upstream/main" keeps its full
        // name, because only the seven characters of "origin/" are removed.
        names << name;
    }
    return names;
}

BranchService::Tip BranchService::parseTip(const QString &output)
{
    // Trimming removes git's trailing newline before the split. Missing pieces read as empty
    // strings through value(), so empty output gives an empty hash and subject.
    const QStringList pieces = output.trimmed().split(QChar(0x1f));
    Tip tip;
    // The first seven characters of the full hash; a shorter first piece is kept whole.
    tip.shortHash = pieces.value(0).left(7);
    tip.subject = pieces.value(1);
    // With fewer than three pieces the date stays unset rather than falling back to the epoch.
    if (pieces.size() >= 3) {
        static const QRegularExpression number(QStringLiteral("^[+-]?\\d+$"));
        const QString seconds = pieces.at(2);
        // Only a whole, optionally signed integer is converted; anything else, such as "12x",
        // becomes 0, the start of the epoch.
        const qint64 value = number.match(seconds).hasMatch() ? seconds.toLongLong() : 0;
        tip.date = QDateTime::fromSecsSinceEpoch(value, Qt::UTC);
    }
    return tip;
}

QList<Branch> BranchService::getBranches(const QString &repositoryPath)
{
    const QStringList local = listLocalBranches(repositoryPath);
    const std::optional<QString> current = currentBranchName(repositoryPath);

    // The tips run a few at a time: one log per branch is slow one after another.
    std::vector<Tip> tips(local.size());
    // With 20 local branches, runAll is called three times, with 8, 8 and 4 commands.
    constexpr qsizetype kBatch = 8;
    for (qsizetype begin = 0; begin < local.size(); begin += kBatch) {
        std::vector<GitCommand> commands;
        for (qsizetype i = begin; i < std::min(local.size(), begin + kBatch); ++i)
            commands.push_back(GitCommand{tipArguments(local.at(i)), repositoryPath});
        const auto results = GitCommandRunner::shared().runAll(commands);
        for (size_t j = 0; j < results.size(); ++j) {
            const auto &r = results[j];
            // A command that could not run aborts the whole listing; one that ran but was refused
            // only leaves that branch with an empty Tip.
            r.throwIfNotRun();
            // Indexing by begin + j relies on runAll returning results in the order of the
            // commands.
            tips[begin + j] = r.accepted ? parseTip(outputOf(r)) : Tip{};
        }
    }

    QList<Branch> branches;
    for (qsizetype i = 0; i < local.size(); ++i) {
        Branch b;
        b.name = local.at(i);
        b.isLocal = true;
        // A detached HEAD makes rev-parse print "HEAD", which normally matches no branch, so no
        // branch is marked current.
        b.isCurrent = current && *current == b.name;
        b.commitHash = tips[i].shortHash;
        b.commitMessage = tips[i].subject;
        b.lastCommitDate = tips[i].date;
        branches << b;
    }
    // Remote entries get only their name (with "origin/" stripped by parseNames) and no tip
    // fields.
    for (const QString &name : listRemoteBranches(repositoryPath)) {
        Branch b;
        b.name = name;
        b.isLocal = false;
        branches << b;
    }
    return branches;
}

QList<Branch> BranchService::listBranches(const QString &repositoryPath)
{
    auto listing = [&](const QString &prefix) {
        return GitCommand{{QStringLiteral("for-each-ref"), GitWorkspaceParsers::branchRecordFormat(), prefix},
                          repositoryPath};
    };
    GitCommand head{
        {QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"), QStringLiteral("HEAD")},
        repositoryPath};
    // Accepting exit code 1 keeps a detached HEAD from counting as a failure; only exit code 0
    // yields a current name below.
    head.acceptedExitCodes = {0, 1}; // 1: detached
    // The three commands run together, and results[0], [1] and [2] are read below in exactly this
    // order.
    const auto results = GitCommandRunner::shared().runAll(
        {listing(QStringLiteral("refs/heads")), listing(QStringLiteral("refs/remotes")), head});
    // Any of the three being refused fails the whole call with git's error text or the fallback
    // text.
    for (const GitCommandResult &r : results) {
        r.throwIfNotRun();
        if (!r.accepted)
            throw GitError::gitCommandFailed(
                GitServiceRunner::failureText(r.standardError, QStringLiteral("读取分支失败")));
    }
    const QString current = results[2].exitCode == 0 ? outputOf(results[2]).trimmed() : QString();
    QList<Branch> branches = GitWorkspaceParsers::parseBranchList(results[0].standardOutput, true, current);
    QList<Branch> remote = GitWorkspaceParsers::parseBranchList(results[1].standardOutput, false, QString());
    // Drops symbolic entries such as "origin/HEAD", which point at another remote branch.
    remote.removeIf([](const Branch &b) { return b.name.endsWith(QLatin1String("/HEAD")); });
    for (Branch &b : remote) {
        // The listing gives no remote branch an upstream; tips are read for local ones only.
        b.commitHash.reset();
        b.commitMessage.reset();
        b.lastCommitDate.reset();
        b.upstreamBranch.reset();
    }
    for (Branch &b : branches)
        b.upstreamBranch.reset();
    // Local branches come first, then remote ones.
    return branches + remote;
}

void BranchService::createBranch(const QString &name, const QString &repositoryPath)
{
    // The name is checked before git runs, so an invalid name throws and nothing is changed.
    GitNameValidation::requireBranchName(name, repositoryPath, GitNameValidation::branchNoun);
    runChange(createArguments(name), repositoryPath, QStringLiteral("创建分支失败"));
}

QStringList BranchService::createArguments(const QString &name)
{
    return {QStringLiteral("switch"), QStringLiteral("-c"), name};
}

QStringList BranchService::checkoutArguments(const QString &name)
{
    return {QStringLiteral("switch"), QStringLiteral("--end-of-options"), name};
}

QStringList BranchService::deleteArguments(const QString &name, bool force)
{
    return {QStringLiteral("branch"), force ? QStringLiteral("-D") : QStringLiteral("-d"),
            QStringLiteral("--end-of-options"), name};
}

void BranchService::createBranchFrom(const QString &name, const QString &startPoint, const QString &repositoryPath)
{
    // An empty start point becomes "HEAD"; any other value is passed on unchanged.
    GitWorkspaceService::createAndSwitchBranch(name, startPoint.isEmpty() ? QStringLiteral("HEAD") : startPoint,
                                               repositoryPath);
}

void BranchService::checkoutRemoteBranch(const QString &remoteBranch, const QString &repositoryPath)
{
    // Refuses a name that git could read as an option, before any git command runs.
    GitNameValidation::refuseOptionLike(remoteBranch, QStringLiteral("远程分支"));
    // The remote whose name leads the branch's; the longest when remote names nest.
    QString remote;
    // "git remote" prints one remote name per line; empty lines are skipped.
    for (const QString &name : GitServiceRunner::run({QStringLiteral("remote")}, repositoryPath)
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // With remotes "a" and "a/b" and branch "a/b/x", both prefixes match and "a/b" wins as the
        // longer one, so the local name is derived from "x".
        if (remoteBranch.startsWith(name + QLatin1Char('/')) && name.size() > remote.size())
            remote = name;
    }
    // A branch that starts with no known remote's name followed by '/' is refused with a message
    // naming it.
    if (remote.isEmpty())
        throw GitError::gitCommandFailed(QStringLiteral("远程分支 ") + remoteBranch
                                         + QStringLiteral(" 不存在，请先抓取远端信息"));
    GitWorkspaceService::checkoutRemoteBranch(remoteBranch, GitWorkspaceService::localBranchName(remoteBranch, remote),
                                              BranchSwitchMode::direct, repositoryPath);
}

void BranchService::checkoutBranch(const QString &name, const QString &repositoryPath)
{
    GitNameValidation::requireBranchName(name, repositoryPath, GitNameValidation::branchNoun);
    runChange(checkoutArguments(name), repositoryPath, QStringLiteral("切换分支失败"));
}

void BranchService::deleteBranch(const QString &name, bool force, const QString &repositoryPath)
{
    GitNameValidation::requireBranchName(name, repositoryPath, GitNameValidation::branchNoun);
    runChange(deleteArguments(name, force), repositoryPath, QStringLiteral("删除分支失败"));
}

// A refused listing gives an empty list rather than an exception.
QStringList BranchService::listLocalBranches(const QString &repositoryPath)
{
    const auto r = runListing({QStringLiteral("branch"), QStringLiteral("--format=%(refname:short)")}, repositoryPath);
    return r.accepted ? parseNames(outputOf(r), false) : QStringList();
}

std::optional<QString> BranchService::currentBranchName(const QString &repositoryPath)
{
    const auto r = runListing({QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("HEAD")},
                              repositoryPath);
    // A refused rev-parse, for example outside a repository, yields no name.
    if (!r.accepted)
        return std::nullopt;
    return outputOf(r).trimmed();
}

QStringList BranchService::listRemoteBranches(const QString &repositoryPath)
{
    const auto r = runListing(
        {QStringLiteral("branch"), QStringLiteral("-r"), QStringLiteral("--format=%(refname:short)")}, repositoryPath);
    return r.accepted ? parseNames(outputOf(r), true) : QStringList();
}

BranchService::Tip BranchService::lastCommit(const QString &branch, const QString &repositoryPath)
{
    // A branch that looks like an option gives an empty Tip without starting git.
    if (GitNameValidation::isOptionLike(branch))
        return {};
    const auto r = runListing(tipArguments(branch), repositoryPath);
    return r.accepted ? parseTip(outputOf(r)) : Tip{};
}
