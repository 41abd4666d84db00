#pragma once

#include "Models/GitWorkspaceSnapshot.h"
#include "Views/References/ReferenceScreen.h"
#include "Views/References/WorkspaceCreateWorktreeSheet.h"

#include <QMessageBox>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class AccentButton;
class ElidedLabel;
class GitWorkspaceViewModel;
class QLabel;
class QLineEdit;
class QPushButton;
class RepositoryViewModel;
class WorktreeParentControls;

// The worktrees of the open repository: the bar with the parent-folder controls, clean up,
// repair and create; the list beside the selected worktree's path, branch, HEAD and state
// with open, show in the file manager, lock or unlock and remove (after a confirmation).
// The selection is a path as git lists it (ListDetailFrame), the open one when the screen
// opens without one.
class WorktreeListView : public ReferenceScreen<GitWorktreeInfo>
{
    Q_OBJECT

public:
    WorktreeListView(GitWorkspaceViewModel *viewModel, RepositoryViewModel *repositories,
                     const std::optional<QString> &initialWorktreePath, QWidget *parent = nullptr);

    QString title() const override { return QStringLiteral("Worktrees"); }
    // "N 个工作区".
    QString subtitle() const override;

    // "已锁定", "可清理", "裸仓库", "分离 HEAD" or "可用", the first that holds.
    static QString stateText(const GitWorktreeInfo &worktree);
    // The branch, or "分离 HEAD".
    static QString branchText(const GitWorktreeInfo &worktree);
    // The worktree the window has open (compared after resolving links and "~"); none is
    // without a repository path.
    bool isCurrent(const GitWorktreeInfo &worktree) const;

    void requestCreateWorktree();
    void requestRemove(const QString &path);
    // Opens the worktree as the window's repository; a failure becomes the window's notice.
    void openWorktree(const QString &path);
    // Shows the worktree in the file manager. `openFolder` is what opens its folder when no
    // file manager answers on the session bus (tests replace it).
    void reveal(const QString &path);
    void setFolderOpener(std::function<void(const QUrl &folder)> openFolder) { m_openFolder = std::move(openFolder); }

    // Child widgets that tests drive and read.
    WorktreeParentControls *parentControls() const { return m_parentControls; }
    // The placeholder says "选择一个 Worktree".
    ElidedLabel *nameLabel() const { return m_name; }
    QLineEdit *pathField() const { return m_path; }
    QLabel *branchLabel() const { return m_branch; }
    QLabel *headLabel() const { return m_head; }
    QLabel *stateLabel() const { return m_state; }
    QPushButton *pruneButton() const { return m_pruneButton; }
    QPushButton *repairButton() const { return m_repairButton; }
    QPushButton *createButton() const;
    QPushButton *openButton() const;
    QPushButton *revealButton() const { return m_revealButton; }
    QPushButton *lockButton() const { return m_lockButton; }
    QPushButton *removeButton() const { return m_removeButton; }
    WorkspaceCreateWorktreeSheet *createSheet() const { return m_createSheet; }
    QMessageBox *removeConfirmation() const { return m_removeConfirmation; }
    const std::optional<QString> &pendingRemovePath() const { return m_pendingRemovePath; }

protected:
    QList<GitWorktreeInfo> items() const override;
    // As git lists the path: nothing is normalised here.
    QString keyOf(const GitWorktreeInfo &worktree) const override { return worktree.path; }
    std::optional<QString> preferredKey() const override;
    bool fillDetail() override;

private:
    QWidget *buildBar();
    QWidget *buildDetail();
    void onSnapshotChanged();
    ReferenceRow row(const GitWorktreeInfo &worktree) const;

    GitWorkspaceViewModel *m_viewModel;
    RepositoryViewModel *m_repositories;
    std::optional<QString> m_pendingRemovePath;
    std::function<void(const QUrl &folder)> m_openFolder;

    WorktreeParentControls *m_parentControls = nullptr;
    QPushButton *m_pruneButton = nullptr;
    QPushButton *m_repairButton = nullptr;
    AccentButton *m_createButton = nullptr;
    ElidedLabel *m_name = nullptr;
    QLineEdit *m_path = nullptr;
    AccentButton *m_openButton = nullptr;
    QLabel *m_branch = nullptr;
    QLabel *m_head = nullptr;
    QLabel *m_state = nullptr;
    QPushButton *m_revealButton = nullptr;
    QPushButton *m_lockButton = nullptr;
    QPushButton *m_removeButton = nullptr;

    QPointer<WorkspaceCreateWorktreeSheet> m_createSheet;
    QPointer<QMessageBox> m_removeConfirmation;
};
