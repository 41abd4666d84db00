#pragma once

#include "Views/Common/SheetFrame.h"

#include <functional>

class GitManager;
class QLabel;
class QLineEdit;

// The branch list's create-branch sheet: a name and the branch to start from ("main" at
// first). "创建" makes the branch there and switches to it; it is disabled only while the
// name is empty. A success calls the presenter's handler and closes; git's refusal is
// shown in the sheet, which stays open with what was typed.
class CreateBranchSheet : public SheetFrame
{
    Q_OBJECT

public:
    CreateBranchSheet(GitManager &gitManager, const QString &repositoryPath, std::function<void()> onSuccess,
                      QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *baseField() const { return m_base; }
    QLabel *errorLabel() const { return refusalLabel(); }

protected:
    bool primaryAllowed() const override;
    void runPrimary(std::function<void()> finished) override;

private:
    GitManager &m_gitManager;
    QString m_repositoryPath;
    std::function<void()> m_onSuccess;
    QLineEdit *m_name;
    QLineEdit *m_base;
};
