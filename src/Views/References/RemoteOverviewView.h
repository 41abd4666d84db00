#pragma once

#include "Models/GitRecords.h"
#include "Models/GitWorkspaceSnapshot.h"
#include "Views/References/ReferenceDateText.h"
#include "Views/References/ReferenceListModel.h"
#include "Views/References/WorkspaceCheckoutRemoteBranchSheet.h"
#include "Views/Shell/ScreenPage.h"

#include <QPointer>

#include <optional>

class AccentButton;
class CapsuleLabel;
class ElidedLabel;
class EmptyStateView;
class GitWorkspaceViewModel;
class QAction;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QStackedWidget;
class ReferenceListPane;

// The remotes: the list beside the selected remote's address, fetch, pull and push, the
// current branch's sync counts and the remote's branches, any of which can become a local
// branch through the check-out sheet. The selection is a remote name, set anew each time
// the screen comes on screen; choosing another remote clears the branch selection.
class RemoteOverviewView : public ScreenPage
{
    Q_OBJECT

public:
    RemoteOverviewView(GitWorkspaceViewModel *viewModel, const std::optional<QString> &initialRemoteName,
                       QWidget *parent = nullptr);

    QString title() const override { return QStringLiteral("远端"); }
    // "N 个远端".
    QString subtitle() const override;
    // Another remote chosen in the sidebar while the screen is shown selects it.
    void showItem(const SidebarItem &item) override;

    static ReferenceRow remoteRow(const GitRemoteInfo &remote);
    static ReferenceRow remoteBranchRow(const Branch &branch, ReferenceDateCache &dates);

    const std::optional<QString> &selectedRemoteName() const { return m_selectedRemoteName; }
    void setSelectedRemoteName(const std::optional<QString> &name);
    const std::optional<QString> &selectedRemoteBranchName() const { return m_selectedRemoteBranchName; }
    void setSelectedRemoteBranchName(const std::optional<QString> &name);
    std::optional<GitRemoteInfo> selectedRemote() const;
    // The remote branches of the selected remote, in snapshot order.
    QList<Branch> remoteBranches() const;
    std::optional<Branch> selectedRemoteBranch() const;

    // Opens the check-out sheet for a branch of the selected remote.
    void requestCheckout(const Branch &remoteBranch);
    // The context menu of a remote-branch row ("检出到本地…"); the caller owns it.
    QMenu *remoteBranchMenu(const QString &name);

    // Child widgets that tests drive and read.
    ReferenceListPane *remoteListPane() const { return m_remoteList; }
    ReferenceListPane *branchListPane() const { return m_branchList; }
    // 0 the message ("没有配置远端" or "选择一个远端"), 1 the selected remote.
    int detailPage() const;
    EmptyStateView *placeholder() const { return m_placeholder; }
    ElidedLabel *nameLabel() const { return m_name; }
    ElidedLabel *urlLabel() const { return m_url; }
    QPushButton *fetchButton() const { return m_fetchButton; }
    QPushButton *pullButton() const { return m_pullButton; }
    QPushButton *pushButton() const;
    QAction *pushCurrentBranchAction() const { return m_pushCurrent; }
    QAction *pushAllTagsAction() const { return m_pushTags; }
    QLabel *branchCountLabel() const { return m_branchCount; }
    QLabel *aheadLabel() const { return m_ahead; }
    QLabel *behindLabel() const { return m_behind; }
    // Shown only with an upstream.
    QLabel *trackingLabel() const { return m_tracking; }
    CapsuleLabel *branchBadge() const { return m_badge; }
    QPushButton *checkoutButton() const { return m_checkoutButton; }
    WorkspaceCheckoutRemoteBranchSheet *checkoutSheet() const { return m_checkoutSheet; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildDetail();
    QWidget *buildHeader(QWidget *parent);
    QWidget *buildBranchBar(QWidget *parent);
    void applyInitialSelection();
    void onSnapshotChanged();
    void updateBranchRows();
    void updateDetail();
    void updateCheckoutButton();

    GitWorkspaceViewModel *m_viewModel;
    std::optional<QString> m_initialRemoteName;
    std::optional<QString> m_selectedRemoteName;
    std::optional<QString> m_selectedRemoteBranchName;
    ReferenceDateCache m_dates;

    ReferenceListPane *m_remoteList = nullptr;
    QStackedWidget *m_detailPages = nullptr;
    EmptyStateView *m_placeholder = nullptr;
    ElidedLabel *m_name = nullptr;
    ElidedLabel *m_url = nullptr;
    QPushButton *m_fetchButton = nullptr;
    QPushButton *m_pullButton = nullptr;
    AccentButton *m_pushButton = nullptr;
    QAction *m_pushCurrent = nullptr;
    QAction *m_pushTags = nullptr;
    QLabel *m_branchCount = nullptr;
    QLabel *m_ahead = nullptr;
    QLabel *m_behind = nullptr;
    QLabel *m_tracking = nullptr;
    CapsuleLabel *m_badge = nullptr;
    QPushButton *m_checkoutButton = nullptr;
    ReferenceListPane *m_branchList = nullptr;

    QPointer<WorkspaceCheckoutRemoteBranchSheet> m_checkoutSheet;
};
