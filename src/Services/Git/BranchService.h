#pragma once

#include "Models/GitRecords.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Lists, creates, switches and deletes the branches of the repository it is given.
// Stateless; the synchronous members block (run them off the GUI thread).
class BranchService : public std::enable_shared_from_this<BranchService>
{
public:
    // The tip of a branch as `getBranches` shows it.
    struct Tip
    {
        QString shortHash;
        QString subject;
        std::optional<QDateTime> date;
        bool operator==(const Tip &) const = default;
    };

    virtual ~BranchService() = default;

    // Local branches in git's order with their tips, then the remote-tracking branches.
    // A failed listing contributes no branches; a launch failure fails the whole call.
    virtual QList<Branch> getBranches(const QString &repositoryPath);
    // Local branches in name order with their tips, then the remote-tracking branches by
    // their whole names ("origin/main"), the remotes' symbolic HEADs left out; from
    // for-each-ref, so a long list costs three git runs. A failed listing throws.
    virtual QList<Branch> listBranches(const QString &repositoryPath);
    // The name is checked with git's ref-format rules before the branch is made at HEAD
    // and switched to.
    virtual void createBranch(const QString &name, const QString &repositoryPath);
    // The same at `startPoint` (HEAD when empty); the name is trimmed first.
    virtual void createBranchFrom(const QString &name, const QString &startPoint, const QString &repositoryPath);
    // "switch": only ever a branch, so a name that is also a path never discards work.
    virtual void checkoutBranch(const QString &name, const QString &repositoryPath);
    // Creates a local branch tracking the remote-tracking branch ("origin/x" gives "x") and
    // switches to it; a local branch of that name already there is refused, never moved.
    virtual void checkoutRemoteBranch(const QString &remoteBranch, const QString &repositoryPath);
    virtual void deleteBranch(const QString &name, bool force, const QString &repositoryPath);
    // The arguments createBranch, checkoutBranch and deleteBranch give git, with no check of
    // their own; the AI planner shows them before it runs those members.
    static QStringList createArguments(const QString &name);
    static QStringList checkoutArguments(const QString &name);
    static QStringList deleteArguments(const QString &name, bool force);
    virtual QStringList listLocalBranches(const QString &repositoryPath);
    virtual std::optional<QString> currentBranchName(const QString &repositoryPath);
    virtual QStringList listRemoteBranches(const QString &repositoryPath);
    virtual Tip lastCommit(const QString &branch, const QString &repositoryPath);

    // One name per line, trimmed, blank lines dropped. For remote-tracking names the
    // leading "origin/" goes.
    static QStringList parseNames(const QString &output, bool remote);
    // "%H%x1f%s%x1f%ct" of one commit.
    static Tip parseTip(const QString &output);
};
