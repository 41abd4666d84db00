#pragma once

#include "Views/Common/SheetFrame.h"

class GitWorkspaceViewModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// Saves the working copy's changes as a new stash: optional description, what it takes
// (tracked only, with untracked, with ignored) and whether the index stays.
class WorkspaceCreateStashSheet : public SheetFrame
{
    Q_OBJECT

public:
    explicit WorkspaceCreateStashSheet(GitWorkspaceViewModel *viewModel, QWidget *parent = nullptr);

    QLineEdit *messageField() const { return m_message; }
    QComboBox *scopePicker() const { return m_scope; }
    QCheckBox *keepIndexToggle() const { return m_keepIndex; }
    QLabel *workingCopyLabel() const { return m_workingCopy; }

protected:
    bool primaryAllowed() const override;
    void runPrimary(std::function<void()> finished) override;

private:
    void updateWorkingCopy();

    GitWorkspaceViewModel *m_viewModel;
    QLineEdit *m_message;
    QComboBox *m_scope;
    QCheckBox *m_keepIndex;
    QLabel *m_workingCopy;
};
