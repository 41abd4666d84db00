#pragma once

#include "Models/GitWorkspaceSnapshot.h"
#include "Views/Common/SheetFrame.h"

class GitWorkspaceViewModel;
class QLineEdit;
class ElidedLabel;
class QLabel;

// Creates a branch from a stash at the stash's base and switches to it; git drops the stash
// when that succeeds.
class WorkspaceStashBranchSheet : public SheetFrame
{
    Q_OBJECT

public:
    WorkspaceStashBranchSheet(GitWorkspaceViewModel *viewModel, const GitStashInfo &stash, QWidget *parent = nullptr);

    // "stash/" + the original branch with "/" as "-" (or "recovery") + "-" + the index.
    static QString defaultBranchName(const GitStashInfo &stash);

    const GitStashInfo &stash() const { return m_stash; }
    QLineEdit *branchNameField() const { return m_branchName; }
    ElidedLabel *originalBranchLabel() const { return m_originalBranch; }

protected:
    bool primaryAllowed() const override;
    void runPrimary(std::function<void()> finished) override;
    void showEvent(QShowEvent *event) override;

private:
    GitWorkspaceViewModel *m_viewModel;
    GitStashInfo m_stash;
    QLineEdit *m_branchName;
    ElidedLabel *m_originalBranch;
};
