#pragma once

#include "Models/GitRecords.h"
#include "Views/References/ReferenceScreen.h"
#include "Views/References/WorkspaceCreateBranchSheet.h"
#include "Views/References/WorkspaceRenameBranchSheet.h"

#include <QMessageBox>
#include <QPointer>

#include <optional>

class AccentButton;
class ElidedLabel;
class GitWorkspaceViewModel;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class SymbolLabel;

// The local branches: the list beside the selected branch's facts and its operations
// (create, switch, merge, rebase, track, rename, delete). The selection is a branch name
// (ListDetailFrame), the current branch when the screen opens without one. Every operation
// is one view-model call; results and errors are the window's notice, and a switch that
// needs a decision goes to the window's branch-switch dialog.
class BranchOverviewView : public ReferenceScreen<Branch>
{
    Q_OBJECT

public:
    BranchOverviewView(GitWorkspaceViewModel *viewModel, const std::optional<QString> &initialBranchName,
                       QWidget *parent = nullptr);

    QString title() const override { return QStringLiteral("本地分支"); }
    // "N 个分支" over all local branches.
    QString subtitle() const override;

    // The list row of a branch.
    static ReferenceRow row(const Branch &branch);

    // What the controls do.
    void requestCreateBranch();
    // Opens the rename sheet for the branch selected now; nothing without a selection.
    void requestRename();
    void requestDelete(const QString &name);

    // Child widgets that tests drive and read; the placeholder says "选择一个本地分支".
    ElidedLabel *nameLabel() const { return m_name; }
    ElidedLabel *subjectLabel() const { return m_subject; }
    QPushButton *createButton() const { return m_createButton; }
    QPushButton *switchButton() const;
    QToolButton *moreButton() const { return m_moreButton; }
    QAction *mergeAction() const { return m_mergeAction; }
    QAction *rebaseAction() const { return m_rebaseAction; }
    QMenu *upstreamMenu() const { return m_upstreamMenu; }
    QAction *renameAction() const { return m_renameAction; }
    QAction *deleteAction() const { return m_deleteAction; }
    QLabel *stateLabel() const { return m_stateText; }
    QLabel *hashLabel() const { return m_hash; }
    ElidedLabel *upstreamLabel() const { return m_upstream; }
    QLabel *dateLabel() const { return m_date; }
    WorkspaceCreateBranchSheet *createSheet() const { return m_createSheet; }
    WorkspaceRenameBranchSheet *renameSheet() const { return m_renameSheet; }
    QMessageBox *deleteConfirmation() const { return m_deleteConfirmation; }
    const std::optional<QString> &pendingDeleteBranch() const { return m_pendingDeleteBranch; }

protected:
    QList<Branch> items() const override;
    QString keyOf(const Branch &branch) const override { return branch.name; }
    std::optional<QString> preferredKey() const override;
    bool fillDetail() override;

private:
    QWidget *buildDetail();
    QWidget *buildHeader(QWidget *parent);
    void onSnapshotChanged();
    void fillUpstreamMenu();

    GitWorkspaceViewModel *m_viewModel;
    std::optional<QString> m_pendingDeleteBranch;
    bool m_upstreamMenuStale = true;

    ElidedLabel *m_name = nullptr;
    ElidedLabel *m_subject = nullptr;
    QPushButton *m_createButton = nullptr;
    AccentButton *m_switchButton = nullptr;
    QToolButton *m_moreButton = nullptr;
    QAction *m_mergeAction = nullptr;
    QAction *m_rebaseAction = nullptr;
    QMenu *m_upstreamMenu = nullptr;
    QAction *m_renameAction = nullptr;
    QAction *m_deleteAction = nullptr;
    SymbolLabel *m_stateSymbol = nullptr;
    QLabel *m_stateText = nullptr;
    QLabel *m_hash = nullptr;
    ElidedLabel *m_upstream = nullptr;
    QLabel *m_date = nullptr;

    QPointer<WorkspaceCreateBranchSheet> m_createSheet;
    QPointer<WorkspaceRenameBranchSheet> m_renameSheet;
    QPointer<QMessageBox> m_deleteConfirmation;
};
