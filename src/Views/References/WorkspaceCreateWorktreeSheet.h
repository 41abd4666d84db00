#pragma once

#include "Views/Common/SheetFrame.h"

class GitWorkspaceViewModel;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

// Adds a linked worktree: the local branch it starts from, an optional new branch, the
// directory name and one of the configured parent folders, with the full path it will get.
// Choosing a source rewrites the directory and new-branch names from it. The parent chosen
// here is the sheet's own; the screen's active folder stays as it was.
class WorkspaceCreateWorktreeSheet : public SheetFrame
{
    Q_OBJECT

public:
    explicit WorkspaceCreateWorktreeSheet(GitWorkspaceViewModel *viewModel, QWidget *parent = nullptr);

    // "feature/login" gives "feature-login".
    static QString directoryNameFor(const QString &sourceBranch);
    // "feature-login" gives "worktree/feature-login-copy".
    static QString newBranchNameFor(const QString &directoryName);

    const QString &sourceBranch() const { return m_sourceBranch; }
    void setSourceBranch(const QString &branch);
    // The parent folder's path and the directory name, as it will be created.
    QString previewPath() const;

    QComboBox *sourcePicker() const { return m_source; }
    QCheckBox *newBranchToggle() const { return m_createsBranch; }
    QLineEdit *newBranchField() const { return m_newBranch; }
    bool isNewBranchRowShown() const;
    QLineEdit *directoryField() const { return m_directory; }
    QComboBox *parentPicker() const { return m_parent; }
    QLabel *previewLabel() const { return m_preview; }

protected:
    void showEvent(QShowEvent *event) override;
    bool primaryAllowed() const override;
    void runPrimary(std::function<void()> finished) override;

private:
    void applyDefaults();
    void fillPickers();
    QString parentEntryID() const;
    void updatePreview();

    GitWorkspaceViewModel *m_viewModel;
    QString m_sourceBranch;
    QFormLayout *m_form;
    QComboBox *m_source;
    QCheckBox *m_createsBranch;
    QLineEdit *m_newBranch;
    QLineEdit *m_directory;
    QComboBox *m_parent;
    QLabel *m_preview;
};
