#include "Services/Git/GitWorkspaceReads.h"
#include "Services/Git/GitWorkspaceService.h"

#include "Platform/Async.h"

// Both loads run on the calling thread: the parts' git commands are started together, and
// a part's next command the moment its own previous ones end (see GitReadDriver), so a load
// holds exactly one thread and never waits on other pool tasks.

GitWorkspaceSnapshot GitWorkspaceService::loadSnapshot(const QString &repositoryPath, const ChangesListed &listed)
{
    namespace Reads = GitWorkspaceReads;
    // Read alone and first: a failure here ends the load before any other git runs.
    const QString currentBranch = GitReadDriver::runAlone(Reads::currentBranch(), repositoryPath);

    // The change list is the status read and the two count reads as separate parts, so the
    // list is known (and told) long before the counts on a big working tree.
    auto changes = Reads::listedChanges(listed);
    auto stagedCounts = Reads::numstat(Reads::stagedCountArguments());
    auto unstagedCounts = Reads::numstat(Reads::unstagedCountArguments());
    auto localBranches = Reads::branches(QStringLiteral("refs/heads"), true, currentBranch);
    auto remoteBranches = Reads::branches(QStringLiteral("refs/remotes"), false, currentBranch);
    auto remotes = Reads::remotes();
    auto tags = Reads::tags();
    auto stashes = Reads::stashes();
    auto worktrees = Reads::worktrees();
    auto operation = Reads::operationStatus(repositoryPath);
    auto gitFlow = Reads::gitFlowConfiguration();
    auto submodules = Reads::submodules(repositoryPath);
    auto head = Reads::headCommit();
    auto tracking = Reads::tracking();

    // The order of this list is the order the results are taken in, so the first failing
    // part in it decides the error.
    GitReadDriver::runTogether({changes.control(), stagedCounts.control(), unstagedCounts.control(),
                                localBranches.control(), remoteBranches.control(), remotes.control(), tags.control(),
                                stashes.control(), worktrees.control(), operation.control(), gitFlow.control(),
                                submodules.control(), head.control(), tracking.control()},
                               repositoryPath, /*stopAfterFirstFailure=*/true);

    GitWorkspaceSnapshot snapshot;
    auto changeLists = changes.result();
    const Reads::ModulesCopy deletedModules = Reads::deletedModulesFile(changeLists);
    GitWorkspaceParsers::fillLineCounts(changeLists, stagedCounts.result(), unstagedCounts.result());
    snapshot.stagedChanges = std::move(changeLists.staged);
    snapshot.unstagedChanges = std::move(changeLists.unstaged);
    snapshot.localBranches = localBranches.result();
    snapshot.remoteBranches = remoteBranches.result();
    snapshot.remoteBranches.removeIf([](const Branch &branch) { return branch.name.endsWith(QLatin1String("/HEAD")); });
    snapshot.remotes = remotes.result();
    snapshot.tags = tags.result();
    snapshot.stashes = stashes.result();
    snapshot.worktrees = worktrees.result();
    snapshot.operationStatus = operation.result();
    // The active Git Flow branches come from the local branches just listed, read at the
    // same moment, instead of a second listing.
    if (const auto configuration = gitFlow.result()) {
        snapshot.gitFlow.configuration = configuration;
        snapshot.gitFlow.activeBranches =
            GitWorkspaceParsers::activeGitFlowBranches(*configuration, snapshot.localBranches);
    } else {
        snapshot.gitFlow = GitFlowState::empty();
    }
    snapshot.submodules = submodules.result();
    // A ".gitmodules" deleted from the work tree is still read by git, from the index or HEAD.
    // Only the status tells, so that read comes after it, and only then.
    if (deletedModules != Reads::ModulesCopy::none)
        snapshot.submodules =
            GitReadDriver::runAlone(Reads::submodules(repositoryPath, deletedModules), repositoryPath);
    snapshot.currentBranch = currentBranch;
    snapshot.headCommitHash = head.result();
    snapshot.tracking = tracking.result();
    return snapshot;
}

GitWorkspaceSnapshot GitWorkspaceService::refreshWorkingTree(const QString &repositoryPath,
                                                             const GitWorkspaceSnapshot &previous,
                                                             const ChangesListed &listed)
{
    namespace Reads = GitWorkspaceReads;
    auto changes = Reads::listedChanges(listed);
    auto stagedCounts = Reads::numstat(Reads::stagedCountArguments());
    auto unstagedCounts = Reads::numstat(Reads::unstagedCountArguments());
    auto currentBranch = Reads::currentBranch();
    auto operation = Reads::operationStatus(repositoryPath);
    auto head = Reads::headCommit();
    auto tracking = Reads::tracking();
    GitReadDriver::runTogether({changes.control(), stagedCounts.control(), unstagedCounts.control(),
                                currentBranch.control(), operation.control(), head.control(), tracking.control()},
                               repositoryPath, /*stopAfterFirstFailure=*/true);

    GitWorkspaceSnapshot snapshot = previous;
    auto changeLists = changes.result();
    GitWorkspaceParsers::fillLineCounts(changeLists, stagedCounts.result(), unstagedCounts.result());
    snapshot.stagedChanges = std::move(changeLists.staged);
    snapshot.unstagedChanges = std::move(changeLists.unstaged);
    snapshot.currentBranch = currentBranch.result();
    snapshot.operationStatus = operation.result();
    snapshot.headCommitHash = head.result();
    snapshot.tracking = tracking.result();
    // Same branches, same ids; only the current mark follows HEAD.
    for (Branch &branch : snapshot.localBranches)
        branch.isCurrent = branch.name == snapshot.currentBranch;
    return snapshot;
}

QFuture<GitWorkspaceSnapshot> GitWorkspaceService::loadSnapshotAsync(const QString &repositoryPath)
{
    return Async::run([repositoryPath] { return loadSnapshot(repositoryPath); });
}

QFuture<GitWorkspaceSnapshot> GitWorkspaceService::refreshWorkingTreeAsync(const QString &repositoryPath,
                                                                           const GitWorkspaceSnapshot &previous)
{
    return Async::run([repositoryPath, previous] { return refreshWorkingTree(repositoryPath, previous); });
}
