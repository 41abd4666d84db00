#include "Views/Shell/ContentView.h"

#include "Views/Common/ViewPalette.h"

#include "Views/Shell/ProjectWindowMetrics.h"
#include "Views/Shell/WorkspaceSplitMetrics.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "ViewModels/HostingWorkspaceViewModel.h"
#include "ViewModels/RepositoryDashboardViewModel.h"
#include "ViewModels/NotificationManager.h"
#include "ViewModels/RepositoryViewModel.h"
#include "Views/Shell/BranchSwitchDialog.h"
#include "Views/Operations/GitOperationBanner.h"
#include "Views/Operations/GitRemoteProgressBanner.h"
#include "Views/Shell/NoticeAlert.h"
#include "Views/Shell/ScreenPage.h"
#include "Views/Shell/SidebarView.h"
#include "Views/Shell/WindowHost.h"
#include "Views/Shell/WorkspaceToolbar.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QMetaMethod>
#include <QSplitter>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// A destination and its payload twin are different screens; two payloads of one kind share one.
bool sameScreen(const SidebarItem &a, const SidebarItem &b)
{
    return a.kind() == b.kind();
}

// The window's destination of the same name.
SidebarItem sidebarItem(RepositoryDashboardDestination destination)
{
    using Kind = SidebarItem::Kind;
    switch (destination) {
    case RepositoryDashboardDestination::commits: return Kind::commits;
    case RepositoryDashboardDestination::fileStatus: return Kind::fileStatus;
    case RepositoryDashboardDestination::tasks: return Kind::tasks;
    case RepositoryDashboardDestination::reviews: return Kind::reviews;
    case RepositoryDashboardDestination::notifications: return Kind::notifications;
    }
    return Kind::commits;
}

} // namespace

ContentView::ContentView(WindowHost &window, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , m_factory(window.destinations())
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("contentView"));
    setMinimumSize(ProjectWindowMetrics::minimumSize);
    m_stack->setContentsMargins(0, 0, 0, 0);

    connect(&repositoryViewModel(), &RepositoryViewModel::currentRepositoryChanged, this,
            &ContentView::currentRepositoryChanged);
    currentRepositoryChanged();
}

ContentView::~ContentView() = default;

RepositoryViewModel &ContentView::repositoryViewModel() const
{
    return m_window.repositoryViewModel();
}

GitWorkspaceViewModel &ContentView::workspaceViewModel() const
{
    return m_window.workspaceViewModel();
}

HostingWorkspaceViewModel &ContentView::hostingViewModel() const
{
    return m_window.hostingViewModel();
}

ScreenEnvironment ContentView::environment() const
{
    return {&m_window, &repositoryViewModel(), &workspaceViewModel(), &hostingViewModel()};
}

void ContentView::openProjectWindow()
{
    m_window.openProjectWindow();
}

void ContentView::currentRepositoryChanged()
{
    const std::optional<Repository> &repository = repositoryViewModel().currentRepository();
    // The close policy follows the open repository at every update.
    m_window.setProjectOpen(repository.has_value());
    if (!repository) {
        showHomeStage();
        return;
    }
    const bool fresh = !m_layout;
    if (fresh)
        showRepositoryLayout();
    m_sidebar->setCurrentRepository(repository);
    updateWindowTitle();
    // Same path: the running task stays; another path (or a new layout) starts it again.
    if (fresh || m_taskPath != repository->path)
        runRepositoryTask(*repository);
}

void ContentView::showHomeStage()
{
    m_taskPath.reset();
    // Nothing of the repository left is watched, loaded or kept for when it is opened again.
    workspaceViewModel().closeRepository();
    if (m_layout) {
        // The layout's dialog, alert and sheets go with it.
        delete m_branchSwitch;
        m_branchSwitch = nullptr;
        delete m_notice;
        m_notice = nullptr;
        m_toolbar = nullptr;
        m_splitter = nullptr;
        m_sidebar = nullptr;
        m_detail = nullptr;
        m_progressBanner = nullptr;
        m_operationBanner = nullptr;
        m_screen = nullptr;
        m_stack->removeWidget(m_layout);
        m_layout->deleteLater();
        m_layout = nullptr;
    }
    if (!m_home) {
        // Only the destination is recorded: the window leaves the home page when the repository
        // becomes current. An add or a clone may report it after the page is gone.
        QPointer<ContentView> self(this);
        m_home = m_factory.createHomeStage(environment(), [self](RepositoryDashboardDestination destination) {
            if (self)
                self->setSelectedView(sidebarItem(destination));
        });
        m_stack->addWidget(m_home);
    }
    m_stack->setCurrentWidget(m_home);
    updateWindowTitle();
}

void ContentView::showRepositoryLayout()
{
    if (m_home) {
        m_stack->removeWidget(m_home);
        m_home->deleteLater();
        m_home = nullptr;
    }
    GitWorkspaceViewModel &workspace = workspaceViewModel();

    auto *layoutWidget = new QWidget(this);
    layoutWidget->setObjectName(QStringLiteral("repositoryLayout"));
    auto *column = new QVBoxLayout(layoutWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_toolbar = new WorkspaceToolbar(workspace, m_factory, layoutWidget);
    m_toolbar->followHosting(hostingViewModel());
    // The count is of this window's project only.
    const auto showUnread = [this, toolbar = m_toolbar] {
        toolbar->setUnreadNotifications(m_window.notifications().unreadNotifications(hostingViewModel()));
    };
    connect(&m_window.notifications(), &NotificationManager::notificationsChanged, m_toolbar, showUnread);
    connect(&hostingViewModel(), &HostingWorkspaceViewModel::identityChanged, m_toolbar, showUnread);
    showUnread();
    column->addWidget(m_toolbar);
    auto *line = new QFrame(layoutWidget);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    line->setFixedHeight(1);
    column->addWidget(line);

    m_splitter = new QSplitter(Qt::Horizontal, layoutWidget);
    m_splitter->setObjectName(QStringLiteral("workspaceSplitter"));
    m_splitter->setChildrenCollapsible(true);
    m_splitter->setHandleWidth(1);

    m_sidebar = new SidebarView(workspace, m_splitter);
    m_sidebar->setMinimumWidth(WorkspaceSplitMetrics::sidebarMinWidth);
    m_sidebar->setMaximumWidth(WorkspaceSplitMetrics::sidebarMaxWidth);
    // Rules, so a switch between light and dark while the window is open repaints both.
    ViewPalette::setRoleColor(m_sidebar, QPalette::Window, [](const QPalette &palette) {
        const QColor base = palette.color(QPalette::Window);
        return base.lightness() > 128 ? base.darker(104) : base.lighter(115);
    });

    // The detail column: the two banners, which take no space while they have nothing to
    // show, above the selected destination's screen.
    auto *detailArea = new QWidget(m_splitter);
    detailArea->setObjectName(QStringLiteral("detailArea"));
    detailArea->setMinimumWidth(0);
    detailArea->setAutoFillBackground(true);
    ViewPalette::setRoleColor(detailArea, QPalette::Window,
                              [](const QPalette &palette) { return palette.color(QPalette::Base); });
    auto *detailColumn = new QVBoxLayout(detailArea);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(0);
    m_progressBanner = new GitRemoteProgressBanner(&workspace, detailArea);
    m_operationBanner = new GitOperationBanner(&workspace, detailArea);
    m_detail = new QStackedWidget(detailArea);
    m_detail->setObjectName(QStringLiteral("detailColumn"));
    m_detail->setMinimumWidth(0);
    detailColumn->addWidget(m_progressBanner);
    detailColumn->addWidget(m_operationBanner);
    detailColumn->addWidget(m_detail, 1);

    m_splitter->addWidget(m_sidebar);
    m_splitter->addWidget(detailArea);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setCollapsible(1, false);
    column->addWidget(m_splitter, 1);

    m_layout = layoutWidget;
    m_stack->addWidget(m_layout);
    m_stack->setCurrentWidget(m_layout);

    connect(m_sidebar, &SidebarView::itemSelected, this, &ContentView::setSelectedView);
    connect(m_toolbar, &WorkspaceToolbar::destinationRequested, this, &ContentView::setSelectedView);
    connect(m_toolbar, &WorkspaceToolbar::homeRequested, this, [this] { repositoryViewModel().closeRepository(); });
    connect(m_toolbar, &WorkspaceToolbar::sheetRequested, this, &ContentView::openSheet);

    QWidget *dialogParent = window() ? window() : this;
    m_branchSwitch = new BranchSwitchDialog(workspace, dialogParent, this);
    connect(m_branchSwitch, &BranchSwitchDialog::openWorktreeRequested, this,
            [this](const QString &path) { setSelectedView(SidebarItem::worktree(path)); });
    m_notice = new NoticeAlert(workspace, dialogParent, this);

    m_sidebar->setSelectedItem(m_selectedView);
    // The screen follows in a step of its own: a timer, so the window paints and answers
    // input between the two.
    m_screenPending = true;
    auto *step = new QTimer(m_layout);
    step->setSingleShot(true);
    step->setInterval(0);
    connect(step, &QTimer::timeout, this, [this, step] {
        step->deleteLater();
        if (m_screenPending)
            showScreen();
    });
    step->start();
}

void ContentView::runRepositoryTask(const Repository &repository)
{
    m_taskPath = repository.path;
    ++m_repositoryTaskRuns;
    // A sidebar collapsed by the user comes back with every start.
    if (m_splitter) {
        const int total = qMax(m_splitter->width(), width());
        m_splitter->setSizes(
            {WorkspaceSplitMetrics::sidebarIdealWidth, qMax(0, total - WorkspaceSplitMetrics::sidebarIdealWidth)});
    }
    // Both start together; each drops what comes back for a repository it no longer holds.
    // A screen that reads its own content (the history) has it read right after the change
    // list, before the rest of the snapshot.
    workspaceViewModel().setRepository(repository.path,
                                       m_factory.firstRead(m_selectedView) == DestinationFactory::FirstRead::screen
                                           ? GitWorkspaceViewModel::OpeningOrder::screenFirst
                                           : GitWorkspaceViewModel::OpeningOrder::snapshotFirst);
    // The host's notifications follow once the hosting project is known.
    hostingViewModel().load(repository).then(this, [this, path = repository.path] {
        if (m_taskPath == path)
            m_window.notifications().refresh(hostingViewModel());
    });
}

void ContentView::setSelectedView(const SidebarItem &item)
{
    if (item == m_selectedView)
        return;
    const SidebarItem previous = m_selectedView;
    m_selectedView = item;
    if (item.kind() == SidebarItem::Kind::todoInbox) {
        // The inbox lives on the home stage: leave the repository for it, with the inbox as
        // the home page's source.
        m_window.dashboardViewModel().setSelectedSource(RepositoryDashboardSource::actionInbox);
        repositoryViewModel().closeRepository();
        return;
    }
    if (!m_layout)
        return;
    m_sidebar->setSelectedItem(item);
    if (m_screen && sameScreen(previous, item)) {
        m_screen->showItem(item);
        updateWindowTitle();
        return;
    }
    showScreen();
}

void ContentView::followScreen(const SidebarItem &item)
{
    // The screen stays; the window's selection and the sidebar show where it is now.
    if (item == m_selectedView || !m_layout)
        return;
    m_selectedView = item;
    m_sidebar->setSelectedItem(item);
    updateWindowTitle();
}

void ContentView::showScreen()
{
    m_screenPending = false;
    if (!m_detail)
        return;
    if (m_screen) {
        m_toolbar->setScreen(nullptr);
        m_detail->removeWidget(m_screen);
        m_screen->deleteLater();
        m_screen = nullptr;
    }
    // The inbox has no screen of its own.
    if (m_selectedView.kind() != SidebarItem::Kind::todoInbox) {
        m_screen = m_factory.create(environment(), m_selectedView);
        m_detail->addWidget(m_screen);
        m_detail->setCurrentWidget(m_screen);
        connect(m_screen, &ScreenPage::headerChanged, this, &ContentView::updateWindowTitle);
        connect(m_screen, &ScreenPage::itemChosen, this, &ContentView::followScreen);
    }
    m_toolbar->setScreen(m_screen);
    // A screen shown starts its reads, which hold the opening's snapshot themselves.
    workspaceViewModel().openingScreenShown();
    // Keys that are nowhere (a repository just opened, the focused screen gone) go to a screen
    // that names a widget for them; a sidebar or field that holds them keeps them.
    QWidget *focused = window()->focusWidget();
    if (m_screen && m_screen->focusProxy() && (!focused || !focused->isVisibleTo(window()) || !focused->isEnabled()))
        m_screen->setFocus(Qt::OtherFocusReason);
    updateWindowTitle();
}

void ContentView::openSheet(DestinationFactory::Sheet sheet)
{
    QWidget *parent = window() ? window() : this;
    QDialog *dialog = m_factory.createSheet(sheet, environment(), parent);
    if (!dialog)
        return;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

void ContentView::updateWindowTitle()
{
    QWidget *top = window();
    if (!top || top == this)
        return;
    const std::optional<Repository> &repository = repositoryViewModel().currentRepository();
    if (!repository) {
        top->setWindowTitle(QStringLiteral("Ravidiv — 跨项目工作台"));
        return;
    }
    const QString screen = m_screen ? m_screen->title() : QString();
    top->setWindowTitle(screen.isEmpty() ? repository->name : repository->name + QStringLiteral(" — ") + screen);
}

void ContentView::windowActivated()
{
    if (repositoryViewModel().currentRepository()) {
        workspaceViewModel().refresh(WorkspaceRefreshScope::workingTree);
        return;
    }
    if (repositoryViewModel().repositories().isEmpty() || !m_home)
        return;
    // The home page refreshes its own data when it offers to.
    const QMetaObject *meta = m_home->metaObject();
    if (meta->indexOfMethod("refreshHomeData()") >= 0)
        QMetaObject::invokeMethod(m_home, "refreshHomeData");
}

void ContentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QWidget *top = window();
    if (top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        if (top && top != this)
            top->installEventFilter(this);
        updateWindowTitle();
    }
}

bool ContentView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::WindowDeactivate) {
        // Here sheets and alerts are windows of their own: the window hands its activation
        // to them and gets it back when they close. That is no coming back to the window,
        // and a refresh then would bring a failure's alert back as soon as it was closed.
        const QWidget *active = QApplication::activeWindow();
        m_activeInOwnDialog = false;
        for (QWidget *owner = active ? active->parentWidget() : nullptr; owner && !m_activeInOwnDialog;
             owner = owner->parentWidget())
            m_activeInOwnDialog = owner == m_watchedWindow;
    } else if (watched == m_watchedWindow && event->type() == QEvent::WindowActivate) {
        if (!std::exchange(m_activeInOwnDialog, false))
            windowActivated();
    }
    return QWidget::eventFilter(watched, event);
}
