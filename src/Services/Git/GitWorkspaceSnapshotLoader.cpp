#include "Services/Git/GitWorkspaceReads.h"
#include "Services/Git/GitWorkspaceService.h"

#include "Platform/Async.h"

// Both loads run on the calling thread: the status read, then the other parts' git commands
// started together, a part's next command the moment its own previous ones end (see
// GitReadDriver), so a load holds exactly one thread and never waits on other pool tasks.

GitWorkspaceSnapshot GitWorkspaceService::loadSnapshot(const QString &repositoryPath, const ChangesListed &listed)
{
    namespace Reads = GitWorkspaceReads;
    // The status read first and alone: the change list is what the first screen shows, and
    // the other reads beside it would take the cores it needs (the line counts alone take
    // many times as long on a big working tree). A failure here ends the load before any
    // other git runs.
    auto changeLists = GitReadDriver::runAlone(Reads::listedChanges(listed), repositoryPath);

    auto stagedCounts = Reads::numstat(Reads::stagedCountArguments());
    auto unstagedCounts = Reads::numstat(Reads::unstagedCountArguments());
    auto currentBranch = Reads::currentBranch();
    auto references = Reads::references();
    auto remotes = Reads::remotes();
    auto stashes = Reads::stashes();
    auto worktrees = Reads::worktrees();
    auto headAndOperation = Reads::headAndOperation(repositoryPath);
    auto gitFlow = Reads::gitFlowConfiguration();
    auto submodules = Reads::submodules(repositoryPath);
    auto tracking = Reads::tracking();

    // The order of this list is the order the results are taken in, so the first failing
    // part in it decides the error.
    GitReadDriver::runTogether({stagedCounts.control(), unstagedCounts.control(), currentBranch.control(),
                                references.control(), remotes.control(), stashes.control(), worktrees.control(),
                                headAndOperation.control(), gitFlow.control(), submodules.control(),
                                tracking.control()},
                               repositoryPath, /*stopAfterFirstFailure=*/true);

    GitWorkspaceSnapshot snapshot;
    const Reads::ModulesCopy deletedModules = Reads::deletedModulesFile(changeLists);
    GitWorkspaceParsers::fillLineCounts(changeLists, stagedCounts.result(), unstagedCounts.result());
    snapshot.stagedChanges = std::move(changeLists.staged);
    snapshot.unstagedChanges = std::move(changeLists.unstaged);
    snapshot.currentBranch = currentBranch.result();
    GitWorkspaceParsers::ReferenceLists lists = references.result();
    snapshot.localBranches = std::move(lists.local);
    for (Branch &branch : snapshot.localBranches)
        branch.isCurrent = branch.name == snapshot.currentBranch;
    snapshot.remoteBranches = std::move(lists.remote);
    snapshot.remoteBranches.removeIf([](const Branch &branch) { return branch.name.endsWith(QLatin1String("/HEAD")); });
    snapshot.remotes = remotes.result();
    snapshot.tags = std::move(lists.tags);
    snapshot.stashes = stashes.result();
    snapshot.worktrees = worktrees.result();
    Reads::HeadAndOperation head = headAndOperation.result();
    snapshot.operationStatus = std::move(head.operation);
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
    snapshot.headCommitHash = std::move(head.head);
    snapshot.tracking = tracking.result();
    return snapshot;
}

GitWorkspaceSnapshot GitWorkspaceService::refreshWorkingTree(const QString &repositoryPath,
                                                             const GitWorkspaceSnapshot &previous,
                                                             const ChangesListed &listed)
{
    namespace Reads = GitWorkspaceReads;
    // As in the full load: the status first and alone, the rest once the list is told.
    auto changeLists = GitReadDriver::runAlone(Reads::listedChanges(listed), repositoryPath);
    auto stagedCounts = Reads::numstat(Reads::stagedCountArguments());
    auto unstagedCounts = Reads::numstat(Reads::unstagedCountArguments());
    auto currentBranch = Reads::currentBranch();
    auto headAndOperation = Reads::headAndOperation(repositoryPath);
    auto tracking = Reads::tracking();
    GitReadDriver::runTogether({stagedCounts.control(), unstagedCounts.control(), currentBranch.control(),
                                headAndOperation.control(), tracking.control()},
                               repositoryPath, /*stopAfterFirstFailure=*/true);

    GitWorkspaceSnapshot snapshot = previous;
    GitWorkspaceParsers::fillLineCounts(changeLists, stagedCounts.result(), unstagedCounts.result());
    snapshot.stagedChanges = std::move(changeLists.staged);
    snapshot.unstagedChanges = std::move(changeLists.unstaged);
    snapshot.currentBranch = currentBranch.result();
    Reads::HeadAndOperation head = headAndOperation.result();
    snapshot.operationStatus = std::move(head.operation);
    snapshot.headCommitHash = std::move(head.head);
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
