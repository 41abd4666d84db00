#pragma once

#include "Models/Hosting.h"
#include "Views/Shell/DestinationFactory.h"
#include "Views/Shell/SidebarItem.h"

#include <QPointer>
#include <QToolBar>

class Spinner;
class GitWorkspaceViewModel;
class HostingWorkspaceViewModel;
class ElidedLabel;
class QLabel;
class QLineEdit;
class QToolButton;
class ScreenPage;
class WorkspaceToolbarLabel;

// The repository window's toolbar: back to the home stage, the shown screen's title,
// subtitle, search field and own actions, the commit/sync/branch/more buttons, the activity
// spinner and the hosting button.
class WorkspaceToolbar : public QToolBar
{
    Q_OBJECT
public:
    WorkspaceToolbar(GitWorkspaceViewModel &workspace, const DestinationFactory &factory, QWidget *parent = nullptr);

    // The screen whose header is shown (null for none).
    void setScreen(ScreenPage *screen);

    // Shown on the hosting button, which always opens the settings.
    void setHostingStatus(const QString &systemImage, const QString &statusText);
    QString hostingStatusText() const;
    QString hostingSymbol() const { return m_hostingSymbol; }
    // The red dot of the more menu.
    void setUnreadNotifications(int count);

    // Status text and symbol while no hosting context is known.
    static QString noProviderStatus() { return QStringLiteral("尚未识别代码托管平台"); }
    static QString noProviderSymbol() { return QStringLiteral("chevron.left.forwardslash.chevron.right"); }
    // The box for a GitLab project, else the code symbol.
    static QString hostingSymbolFor(const std::optional<RemoteRepositoryIdentity> &identity);
    // Why there is no project, which tool is being asked, or what it answered.
    static QString hostingStatusTextFor(const std::optional<RemoteRepositoryIdentity> &identity,
                                        const std::optional<ProviderStatus> &status,
                                        const std::optional<QString> &errorMessage);
    // Shows the window's hosting context on the hosting button, now and after every change.
    void followHosting(const HostingWorkspaceViewModel &hosting);

    QToolButton *homeButton() const { return m_home; }
    WorkspaceToolbarLabel *commitButton() const { return m_commit; }
    WorkspaceToolbarLabel *syncButton() const { return m_sync; }
    WorkspaceToolbarLabel *branchButton() const { return m_branch; }
    WorkspaceToolbarLabel *moreButton() const { return m_more; }
    QToolButton *hostingButton() const { return m_hosting; }
    Spinner *spinner() const { return m_spinner; }
    // Beside the spinner while stage all or unstage all counts its way through the list.
    QLabel *activityText() const { return m_activityText; }
    QLineEdit *searchField() const { return m_search; }
    ElidedLabel *titleLabel() const { return m_title; }
    // The subtitle before its last " · " part, and that part.
    ElidedLabel *subtitleLabel() const { return m_subtitle; }
    QLabel *subtitleTailLabel() const { return m_subtitleTail; }

    QAction *fetchAction() const { return m_fetch; }
    QAction *pullAction() const { return m_pull; }
    QAction *pushAction() const { return m_push; }
    QAction *pushTagsAction() const { return m_pushTags; }
    QAction *createBranchAction() const { return m_createBranch; }
    QAction *createTagAction() const { return m_createTag; }
    QAction *createStashAction() const { return m_createStash; }
    QAction *manageStashesAction() const { return m_manageStashes; }
    QAction *notificationsAction() const { return m_notifications; }

    // Re-reads the view model (enabled entries, spinner).
    void updateState();

signals:
    void homeRequested();
    void destinationRequested(const SidebarItem &item);
    void sheetRequested(DestinationFactory::Sheet sheet);

private:
    void updateHeader();
    void showHosting(const HostingWorkspaceViewModel &hosting);

    GitWorkspaceViewModel &m_workspace;
    const DestinationFactory &m_factory;
    QPointer<ScreenPage> m_screen;
    QList<QAction *> m_screenActions;

    QToolButton *m_home;
    ElidedLabel *m_title;
    ElidedLabel *m_subtitle;
    QLabel *m_subtitleTail;
    QAction *m_screenActionsAnchor;
    QLineEdit *m_search;
    QAction *m_searchAction;
    WorkspaceToolbarLabel *m_commit;
    WorkspaceToolbarLabel *m_sync;
    WorkspaceToolbarLabel *m_branch;
    WorkspaceToolbarLabel *m_more;
    QLabel *m_activityText;
    QAction *m_activityTextAction;
    Spinner *m_spinner;
    QAction *m_spinnerAction;
    QToolButton *m_hosting;
    QString m_hostingSymbol;

    QAction *m_fetch;
    QAction *m_pull;
    QAction *m_push;
    QAction *m_pushTags;
    QAction *m_createBranch;
    QAction *m_createTag;
    QAction *m_createStash;
    QAction *m_manageStashes;
    QAction *m_notifications;
};
