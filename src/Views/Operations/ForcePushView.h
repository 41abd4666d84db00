#pragma once

#include "ViewModels/ForcePushViewModel.h"
#include "Views/Operations/FormSheet.h"

#include <optional>

class QLabel;
class QLineEdit;
class SpinnerButton;

// The forced-push screen: the branch, the danger warning, the lock notice while pushing is
// not allowed, the typed confirmation (the branch name or "FORCE") and the red push button.
// It pushes over "origin" with a lease through a view model of its own and stays open
// afterwards; only "取消" closes it. No window presents it.
class ForcePushView : public FormSheet
{
    Q_OBJECT

public:
    ForcePushView(const QString &branchName, const QString &repositoryPath, std::optional<quint64> repositoryID,
                  std::optional<quint64> teamID, QWidget *parent = nullptr);
    ForcePushView(const QString &branchName, const QString &repositoryPath, std::optional<quint64> repositoryID,
                  std::optional<quint64> teamID, ForcePushViewModel::Dependencies dependencies,
                  QWidget *parent = nullptr);

    ForcePushViewModel *viewModel() const { return m_viewModel; }
    QLineEdit *confirmationField() const { return m_confirmation; }
    SpinnerButton *pushButton() const { return m_push; }
    QWidget *warningSection() const { return m_warning; }
    QWidget *lockSection() const { return m_lock; }
    QWidget *errorSection() const { return m_error; }
    QLabel *errorText() const { return m_errorText; }
    QLabel *prompt() const { return m_prompt; }

    // 请输入分支名 "<branch>" 或 "FORCE" 以确认
    static QString confirmationPrompt(const QString &branchName);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void update();

    QString m_branchName;
    QString m_repositoryPath;
    std::optional<quint64> m_repositoryID;
    std::optional<quint64> m_teamID;
    ForcePushViewModel *m_viewModel;
    QWidget *m_warning;
    QWidget *m_lock;
    QLabel *m_prompt;
    QLineEdit *m_confirmation;
    QWidget *m_error;
    QLabel *m_errorText;
    SpinnerButton *m_push;
    bool m_appeared = false;
};
