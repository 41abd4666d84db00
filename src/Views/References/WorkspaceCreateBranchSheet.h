#pragma once

#include "Views/Common/SheetFrame.h"

class GitWorkspaceViewModel;
class QComboBox;
class QLineEdit;

// Creates a local branch from a local branch and switches to it. Each time it is shown the
// source becomes the current branch; the name goes to the view model as typed (it trims).
class WorkspaceCreateBranchSheet : public SheetFrame
{
    Q_OBJECT

public:
    explicit WorkspaceCreateBranchSheet(GitWorkspaceViewModel *viewModel, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QComboBox *sourcePicker() const { return m_source; }
    // The start point sent; it may name no listed branch (it came from the current branch).
    const QString &sourceBranch() const { return m_sourceBranch; }

protected:
    bool primaryAllowed() const override;
    void runPrimary(std::function<void()> finished) override;
    void showEvent(QShowEvent *event) override;

private:
    void fillSources();
    void setSourceBranch(const QString &name);

    GitWorkspaceViewModel *m_viewModel;
    QLineEdit *m_name;
    QComboBox *m_source;
    QString m_sourceBranch;
};
