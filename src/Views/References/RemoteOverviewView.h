#pragma once

#include "Models/GitRecords.h"
#include "Models/GitWorkspaceSnapshot.h"
#include "Views/References/ReferenceDateText.h"
#include "Views/References/ReferenceScreen.h"
#include "Views/References/WorkspaceCheckoutRemoteBranchSheet.h"

#include <QPointer>

#include <optional>

class AccentButton;
class CapsuleLabel;
class ElidedLabel;
class GitWorkspaceViewModel;
class QAction;
class QLabel;
class QMenu;
class QPushButton;

// The remotes: the list beside the selected remote's address, fetch, pull and push, the
// current branch's sync counts and the remote's branches, any of which can become a local
// branch through the check-out sheet. The selection is a remote name (ListDetailFrame), the
// default remote when the screen opens without one; another remote clears the branch selection.
class RemoteOverviewView : public ReferenceScreen<GitRemoteInfo>
{
    Q_OBJECT

public:
    RemoteOverviewView(GitWorkspaceViewModel *viewModel, const std::optional<QString> &initialRemoteName,
                       QWidget *parent = nullptr);

    QString title() const override { return QStringLiteral("远端"); }
    // "N 个远端".
    QString subtitle() const override;

    static ReferenceRow remoteRow(const GitRemoteInfo &remote);
    static ReferenceRow remoteBranchRow(const Branch &branch, ReferenceDateCache &dates);

    const std::optional<QString> &selectedRemoteBranchName() const { return m_selectedRemoteBranchName; }
    void setSelectedRemoteBranchName(const std::optional<QString> &name);
    // The remote branches of the selected remote, in snapshot order.
    QList<Branch> remoteBranches() const;
    std::optional<Branch> selectedRemoteBranch() const;

    // Opens the check-out sheet for a branch of the selected remote.
    void requestCheckout(const Branch &remoteBranch);
    // The context menu of a remote-branch row ("检出到本地…"); the caller owns it.
    QMenu *remoteBranchMenu(const QString &name);

    // Child widgets that tests drive and read; the placeholder says "没有配置远端" or "选择一个远端".
    ReferenceListPane *branchListPane() const { return m_branchList; }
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
    QList<GitRemoteInfo> items() const override;
    QString keyOf(const GitRemoteInfo &remote) const override { return remote.name; }
    std::optional<QString> preferredKey() const override;
    bool fillDetail() override;

private:
    QWidget *buildDetail();
    QWidget *buildHeader(QWidget *parent);
    QWidget *buildBranchBar(QWidget *parent);
    void onSnapshotChanged();
    void updateBranchRows();
    void updateCheckoutButton();

    GitWorkspaceViewModel *m_viewModel;
    // The remote whose branches are listed: another one clears the branch selection.
    std::optional<QString> m_shownRemoteName;
    std::optional<QString> m_selectedRemoteBranchName;
    ReferenceDateCache m_dates;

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
