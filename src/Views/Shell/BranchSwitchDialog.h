#pragma once

#include "Models/WorkspaceOperations.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

#include <QMessageBox>

class GitWorkspaceViewModel;
class QWidget;

// Asks how to go on while the workspace view model holds a pending branch switch: stash and
// switch, try directly, or — for a branch checked out in another worktree — open that
// worktree. Whatever ends the dialog clears the pending switch, after the chosen action.
class BranchSwitchDialog : public QObject
{
    Q_OBJECT
public:
    BranchSwitchDialog(GitWorkspaceViewModel &workspace, QWidget *window, QObject *parent = nullptr);
    ~BranchSwitchDialog() override;

    static QString verb(const std::optional<BranchSwitchPreflight> &pending);
    static QString title(const std::optional<BranchSwitchPreflight> &pending);
    static QString message(const std::optional<BranchSwitchPreflight> &pending);
    // In display order, "取消" last.
    static QStringList buttonTitles(const std::optional<BranchSwitchPreflight> &pending);

    // The dialog on screen, if any.
    QMessageBox *box() const { return m_box; }

signals:
    // "打开对应 Worktree": the window shows that worktree.
    void openWorktreeRequested(const QString &path);

private:
    enum class Action { openWorktree, stashAndSwitch, direct, cancel };

    void pendingChanged();
    void present(const BranchSwitchPreflight &preflight);
    void dismissSilently();
    void finished(Action action, const BranchSwitchPreflight &shown);

    GitWorkspaceViewModel &m_workspace;
    QPointer<QWidget> m_window;
    QPointer<QMessageBox> m_box;
    std::optional<BranchSwitchPreflight> m_shown;
};
