#pragma once

#include "Views/Common/SheetFrame.h"

class GitWorkspaceViewModel;
class QCheckBox;
class QLineEdit;

// Creates a tag on HEAD, annotated when the note is not blank, and pushes it to the default
// remote when asked. The push runs only when the tag was made, and with the name it was made
// under (trimmed): a failed create never pushes an older tag of that name.
class WorkspaceCreateTagSheet : public SheetFrame
{
    Q_OBJECT

public:
    explicit WorkspaceCreateTagSheet(GitWorkspaceViewModel *viewModel, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *messageField() const { return m_message; }
    QCheckBox *pushToggle() const { return m_push; }

protected:
    bool primaryAllowed() const override;
    void runPrimary(std::function<void()> finished) override;

private:
    void updatePushToggle();

    GitWorkspaceViewModel *m_viewModel;
    QLineEdit *m_name;
    QLineEdit *m_message;
    QCheckBox *m_push;
};
