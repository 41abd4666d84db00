#pragma once

#include "Services/Git/GitReadTask.h"
#include "Services/Git/GitWorkspaceParsers.h"

// The workspace readers as coroutines (see GitReadTask). The synchronous readers of
// GitWorkspaceService run one of them alone; the snapshot loads run many together.
// Parameters are by value on purpose: they live in the coroutine frame.
namespace GitWorkspaceReads {

GitReadTask<GitWorkspaceParsers::WorkingTreeChanges> workingTreeChanges();
// The status read alone: the lists with their line counts pending, handed to `listed` (when
// set) the moment they are parsed; the loads fill the counts in from the two numstat reads.
GitReadTask<GitWorkspaceParsers::WorkingTreeChanges> listedChanges(GitWorkspaceService::ChangesListed listed);
QStringList stagedCountArguments();
QStringList unstagedCountArguments();
GitReadTask<GitWorkspaceParsers::LineCountMap> numstat(QStringList arguments);
GitReadTask<QList<Branch>> branches(QString refPrefix, bool isLocal, QString currentBranch);
// Local branches, remote-tracking branches and tags in one for-each-ref.
GitReadTask<GitWorkspaceParsers::ReferenceLists> references();
GitReadTask<QList<GitRemoteInfo>> remotes();
GitReadTask<QList<GitTagInfo>> tags();
GitReadTask<QList<GitStashInfo>> stashes();
GitReadTask<QList<GitWorktreeInfo>> worktrees();
// Where git reads a repository's ".gitmodules" from when its work tree has none: the index's
// copy, else HEAD's.
enum class ModulesCopy { none, index, head };
// Read as git reads it: the work tree's file, else `whenNoFile`. With none, no command runs.
GitReadTask<QList<GitSubmoduleInfo>> submodules(QString repositoryPath, ModulesCopy whenNoFile = ModulesCopy::none);
// What the status list tells of a ".gitmodules" deleted from the work tree: still in the index
// (an unstaged deletion) or only at HEAD (a staged deletion or rename).
ModulesCopy deletedModulesFile(const GitWorkspaceParsers::WorkingTreeChanges &changes);
GitReadTask<QString> currentBranch();
GitReadTask<QString> headCommit();
GitReadTask<BranchTrackingStatus> tracking();
// HEAD's commit (empty when unborn) and the operation in progress, with one rev-parse for both.
struct HeadAndOperation
{
    QString head;
    std::optional<GitOperationStatus> operation;
};
GitReadTask<HeadAndOperation> headAndOperation(QString repositoryPath);
// The Git Flow configuration alone; the snapshot takes the active branches from its own
// local-branch list instead of listing the branches again.
GitReadTask<std::optional<GitFlowConfiguration>> gitFlowConfiguration();
GitReadTask<GitFlowState> gitFlowState();

} // namespace GitWorkspaceReads
