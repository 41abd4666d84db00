#pragma once

#include "Models/GitRecords.h"
#include "Views/Common/SheetFrame.h"

class GitWorkspaceViewModel;
class QLineEdit;

// Gives one local branch a new name. The field opens with the old name; "重命名" waits for
// a name that is not blank and differs from it, goes to the view model as typed (it trims)
// and closes the sheet once the rename has returned; a refused name stays, with the reason.
class WorkspaceRenameBranchSheet : public SheetFrame
{
    Q_OBJECT

public:
    WorkspaceRenameBranchSheet(GitWorkspaceViewModel *viewModel, const Branch &branch, QWidget *parent = nullptr);

    const Branch &branch() const { return m_branch; }
    QLineEdit *nameField() const { return m_name; }

protected:
    bool primaryAllowed() const override;
    void runPrimary(std::function<void()> finished) override;
    void showEvent(QShowEvent *event) override;

private:
    GitWorkspaceViewModel *m_viewModel;
    Branch m_branch;
    QLineEdit *m_name;
};
