#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Push, pull and fetch for the repository it is given. Stateless; the synchronous members
// block for as long as the network takes, so the GUI uses the *Async forms.
class RemoteService : public std::enable_shared_from_this<RemoteService>
{
public:
    virtual ~RemoteService() = default;

    // "--force-with-lease" when `force` is set. Failure: gitCommandFailed with git's output.
    virtual void push(const QString &repositoryPath, const std::optional<QString> &branch, const QString &remote,
                      bool force);
    // The forced push of the forced-push screen: `branch` must name an existing local branch
    // (anything else could reach git as another refspec, or push what the user did not
    // confirm; refused with branchNotFound), then push() with force.
    void forcePushLocalBranch(const QString &repositoryPath, const QString &branch, const QString &remote);
    // A pull that leaves unmerged paths or a merge/rebase in progress throws mergeConflict;
    // any other failure gitCommandFailed with git's output.
    virtual void pull(const QString &repositoryPath, const QString &remote, const std::optional<QString> &branch);
    virtual void fetch(const QString &repositoryPath, const std::optional<QString> &remote);

    // The arguments push, pull and fetch give git, with no check of their own: the names
    // must have passed the members' checks (or the planner's) before they run or are shown.
    static QStringList pushArguments(const std::optional<QString> &branch, const QString &remote, bool force);
    static QStringList pullArguments(const QString &remote, const std::optional<QString> &branch);
    static QStringList fetchArguments(const std::optional<QString> &remote);

    QFuture<void> pushAsync(const QString &repositoryPath, const std::optional<QString> &branch, const QString &remote,
                            bool force);
    QFuture<void> pullAsync(const QString &repositoryPath, const QString &remote, const std::optional<QString> &branch);
    QFuture<void> fetchAsync(const QString &repositoryPath, const std::optional<QString> &remote);
};
