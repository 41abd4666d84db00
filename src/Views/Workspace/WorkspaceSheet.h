#pragma once

#include <QDialog>

class GitWorkspaceViewModel;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The frame the stash sheets share: a window-modal dialog (open it with open()) with a
// heading and one secondary line, the sheet's own rows, and "取消" beside the confirm button.
// The confirm button runs one view-model operation and closes the sheet when it returns,
// whether it succeeded or failed; the result is the view model's notice, not the sheet's.
class WorkspaceSheet : public QDialog
{
    Q_OBJECT

public:
    WorkspaceSheet(GitWorkspaceViewModel *viewModel, int width, QWidget *parent = nullptr);

    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *headingLabel() const { return m_heading; }
    QLabel *detailLabel() const { return m_detail; }
    // True between the confirm press and the end of its operation.
    bool isConfirming() const { return m_confirming; }

protected:
    void setHeading(const QString &heading, const QString &detail, int detailLines = 1);
    void setConfirmText(const QString &text);
    // Rows go between the heading and the button row.
    QVBoxLayout *contentLayout() const { return m_content; }
    // Called on every change that may switch the confirm button.
    virtual bool confirmAllowed() const = 0;
    // Starts the operation; `finished` closes the sheet.
    virtual void runConfirm(std::function<void()> finished) = 0;
    void updateConfirm();

    GitWorkspaceViewModel *m_viewModel;

private:
    QLabel *m_heading;
    QLabel *m_detail;
    QVBoxLayout *m_content;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
    bool m_confirming = false;
};
