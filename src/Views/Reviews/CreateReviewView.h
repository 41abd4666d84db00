#pragma once

#include "Models/ChangeRequest.h"
#include "Views/Operations/FormSheet.h"

#include <QList>
#include <QString>
#include <QStringList>

class ChangeRequestViewModel;
class GitWorkspaceViewModel;
class HostingWorkspaceViewModel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class SpinnerButton;

// The sheet that opens a pull request (GitHub) or merge request (GitLab) for the window's
// repository: source and target among the local branches (free text when there are none),
// a title, an optional description, reviewers and the draft flag. It closes itself once the
// host has taken the request and the list shows it; a failure is shown in the sheet, which
// stays open with everything as typed.
class CreateReviewView : public FormSheet
{
    Q_OBJECT

public:
    CreateReviewView(ChangeRequestViewModel &viewModel, HostingWorkspaceViewModel &hosting,
                     const GitWorkspaceViewModel &workspace, QWidget *parent = nullptr);

    // The names of the snapshot's local branches, in code-point order.
    QStringList localBranchNames() const;
    const QString &sourceBranch() const { return m_source; }
    const QString &targetBranch() const { return m_target; }
    // A title that is not blank, two branches, and not the same one.
    bool canCreate() const;
    bool isCreating() const { return m_isCreating; }
    // What the create button sends.
    CreateChangeRequestInput input() const;

    // The reviewers text split at ASCII commas, each name trimmed, empty ones dropped.
    static QList<QString> reviewerNames(const QString &text);

    // One of the pickers (local branches) or the free text fields (none) is shown.
    QComboBox *sourcePicker() const { return m_sourcePicker; }
    QComboBox *targetPicker() const { return m_targetPicker; }
    QLineEdit *sourceField() const { return m_sourceField; }
    QLineEdit *targetField() const { return m_targetField; }
    QLineEdit *titleField() const { return m_title; }
    QPlainTextEdit *bodyEditor() const { return m_body; }
    QLineEdit *reviewersField() const { return m_reviewers; }
    QCheckBox *draftToggle() const { return m_draft; }
    SpinnerButton *createButton() const { return m_create; }
    QWidget *sameBranchWarning() const { return m_sameBranch; }
    QWidget *errorSection() const { return m_error; }
    QLabel *errorText() const { return m_errorText; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Fills the branches still empty: the source from the repository's current branch, the
    // target from main, master or develop, else the first other local branch, else "main".
    void applyDefaultBranches();
    void showBranches();
    void create();
    void update();

    ChangeRequestViewModel &m_viewModel;
    HostingWorkspaceViewModel &m_hosting;
    const GitWorkspaceViewModel &m_workspace;
    QString m_source;
    QString m_target;
    bool m_isCreating = false;

    QComboBox *m_sourcePicker = nullptr;
    QComboBox *m_targetPicker = nullptr;
    QLineEdit *m_sourceField = nullptr;
    QLineEdit *m_targetField = nullptr;
    QWidget *m_sameBranch;
    QLineEdit *m_title;
    QPlainTextEdit *m_body;
    QLineEdit *m_reviewers;
    QCheckBox *m_draft;
    QWidget *m_error;
    QLabel *m_errorText;
    SpinnerButton *m_create;
};
