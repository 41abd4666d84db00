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
GitReadTask<QList<GitRemoteInfo>> remotes();
GitReadTask<QList<GitTagInfo>> tags();
GitReadTask<QList<GitStashInfo>> stashes();
GitReadTask<QList<GitWorktreeInfo>> worktrees();
GitReadTask<QList<GitSubmoduleInfo>> submodules(QString repositoryPath);
GitReadTask<QString> currentBranch();
GitReadTask<QString> headCommit();
GitReadTask<BranchTrackingStatus> tracking();
GitReadTask<std::optional<GitOperationStatus>> operationStatus(QString repositoryPath);
// The Git Flow configuration alone; the snapshot takes the active branches from its own
// local-branch list instead of listing the branches again.
GitReadTask<std::optional<GitFlowConfiguration>> gitFlowConfiguration();
GitReadTask<GitFlowState> gitFlowState();

} // namespace GitWorkspaceReads
