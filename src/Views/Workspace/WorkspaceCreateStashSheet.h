#pragma once

#include "Views/Workspace/WorkspaceSheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// Saves the working copy's changes as a new stash: optional description, what it takes
// (tracked only, with untracked, with ignored) and whether the index stays.
class WorkspaceCreateStashSheet : public WorkspaceSheet
{
    Q_OBJECT

public:
    explicit WorkspaceCreateStashSheet(GitWorkspaceViewModel *viewModel, QWidget *parent = nullptr);

    QLineEdit *messageField() const { return m_message; }
    QComboBox *scopePicker() const { return m_scope; }
    QCheckBox *keepIndexToggle() const { return m_keepIndex; }
    QLabel *workingCopyLabel() const { return m_workingCopy; }

protected:
    bool confirmAllowed() const override;
    void runConfirm(std::function<void()> finished) override;

private:
    void updateWorkingCopy();

    QLineEdit *m_message;
    QComboBox *m_scope;
    QCheckBox *m_keepIndex;
    QLabel *m_workingCopy;
};
