#pragma once

#include "Views/Shell/DestinationFactory.h"
#include "Views/Shell/SidebarItem.h"

#include "Views/Shell/ScreenPage.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class BranchSwitchDialog;
class GitOperationBanner;
class GitRemoteProgressBanner;
class GitWorkspaceViewModel;
class HostingWorkspaceViewModel;
class NoticeAlert;
class QSplitter;
class QStackedLayout;
class QStackedWidget;
class RepositoryViewModel;
struct Repository;
class SidebarView;
class WindowHost;
class WorkspaceToolbar;

// The content of one project window: the home stage while the window's repository view
// model has no current repository, otherwise the repository layout — toolbar, sidebar and
// the selected destination's screen under the progress and operation banners, with the
// branch-switch dialog and the notice alert.
// The selected destination survives both changes of stage.
class ContentView : public QWidget
{
    Q_OBJECT
public:
    explicit ContentView(WindowHost &window, QWidget *parent = nullptr);
    ~ContentView() override;

    WindowHost &host() const { return m_window; }
    RepositoryViewModel &repositoryViewModel() const;
    GitWorkspaceViewModel &workspaceViewModel() const;
    HostingWorkspaceViewModel &hostingViewModel() const;

    const SidebarItem &selectedView() const { return m_selectedView; }
    void setSelectedView(const SidebarItem &item);

    // Opens one more project window (it starts on the home stage).
    void openProjectWindow();

    // Null on the home stage.
    QWidget *homeStage() const { return m_home; }
    QWidget *repositoryLayout() const { return m_layout; }
    SidebarView *sidebar() const { return m_sidebar; }
    WorkspaceToolbar *toolbar() const { return m_toolbar; }
    QSplitter *splitter() const { return m_splitter; }
    ScreenPage *currentScreen() const { return m_screen; }
    BranchSwitchDialog *branchSwitchDialog() const { return m_branchSwitch; }
    NoticeAlert *noticeAlert() const { return m_notice; }
    // Above the destination's screen; null on the home stage.
    GitRemoteProgressBanner *remoteProgressBanner() const { return m_progressBanner; }
    GitOperationBanner *operationBanner() const { return m_operationBanner; }
    // How many times the repository task has started (it restarts only for a new path).
    int repositoryTaskRuns() const { return m_repositoryTaskRuns; }

    // What the window reacts to when it becomes active.
    void windowActivated();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void currentRepositoryChanged();
    void showHomeStage();
    void showRepositoryLayout();
    void runRepositoryTask(const Repository &repository);
    void showScreen();
    // The screen moved to another item of its own by itself.
    void followScreen(const SidebarItem &item);
    void openSheet(DestinationFactory::Sheet sheet);
    void updateWindowTitle();
    ScreenEnvironment environment() const;

    WindowHost &m_window;
    const DestinationFactory &m_factory;
    QStackedLayout *m_stack;
    SidebarItem m_selectedView = SidebarItem::Kind::commits;

    QPointer<QWidget> m_home;
    QPointer<QWidget> m_layout;
    WorkspaceToolbar *m_toolbar = nullptr;
    QSplitter *m_splitter = nullptr;
    SidebarView *m_sidebar = nullptr;
    QStackedWidget *m_detail = nullptr;
    GitRemoteProgressBanner *m_progressBanner = nullptr;
    GitOperationBanner *m_operationBanner = nullptr;
    QPointer<ScreenPage> m_screen;
    // A new layout's screen is still to be built.
    bool m_screenPending = false;
    BranchSwitchDialog *m_branchSwitch = nullptr;
    NoticeAlert *m_notice = nullptr;

    std::optional<QString> m_taskPath;
    int m_repositoryTaskRuns = 0;
    QPointer<QWidget> m_watchedWindow;
    // The window's activation went to one of its own sheets or alerts.
    bool m_activeInOwnDialog = false;
};
