/*
 * Builds the repository window's toolbar: a home button, the current screen's title and subtitle,
 * actions the screen supplies, a search field, and menu buttons for commit, sync, branch and more,
 * followed by activity and hosting status. Buttons either call the workspace view model directly
 * or emit destination and sheet requests for the window to answer. updateState follows the
 * workspace's loading, operation, snapshot and staging signals. setScreen swaps in a ScreenPage's
 * actions, tab order, search text and header. followHosting ties the hosting button to a
 * HostingWorkspaceViewModel.
 */
#include "Views/Shell/WorkspaceToolbar.h"
#include "Platform/Gui/PlainToolTip.h"

#include "Platform/Gui/SymbolIcon.h"
#include "ViewModels/GitWorkspaceViewModel.h"
#include "ViewModels/HostingWorkspaceViewModel.h"
#include "Views/Common/ElidedLabel.h"
#include "Views/Common/Spinner.h"
#include "Views/Shell/ScreenPage.h"
#include "Views/Shell/WorkspaceToolbarLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A negative width gives an expanding filler that takes up spare room; any other width gives a
// fixed gap. spacer(this, 10) leaves 10 px, while spacer(this) after the header pushes everything
// that follows to the right edge.
QWidget *spacer(QWidget *parent, int width = -1)
{
    auto *space = new QWidget(parent);
    if (width < 0)
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    else
        space->setFixedWidth(width);
    return space;
}

} // namespace

WorkspaceToolbar::WorkspaceToolbar(GitWorkspaceViewModel &workspace, const DestinationFactory &factory, QWidget *parent)
    : QToolBar(parent)
    , m_workspace(workspace)
    , m_factory(factory)
{
    setObjectName(QStringLiteral("workspaceToolbar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The second rule removes the menu arrow from the popup buttons, and with a width of 0 it
    // takes no room.
    setStyleSheet(QStringLiteral("QToolBar#workspaceToolbar { spacing: 4px; padding: 6px 10px; border: none; }"
                                 "QToolButton::menu-indicator { image: none; width: 0px; }"));

    m_home = new QToolButton(this);
    m_home->setObjectName(QStringLiteral("homeButton"));
    m_home->setText(QStringLiteral("回到首页"));
    m_home->setIcon(SymbolIcon::icon(QStringLiteral("house")));
    m_home->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_home->setAutoRaise(true);
    m_home->setToolTip(QStringLiteral("回到跨项目工作台"));
    m_home->setAccessibleName(QStringLiteral("回到首页"));
    connect(m_home, &QToolButton::clicked, this, &WorkspaceToolbar::homeRequested);
    addWidget(m_home);
    addWidget(spacer(this, 10));

    auto *header = new QWidget(this);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    // Both give way to the buttons. The subtitle's last " · " part (the workbench's change
    // count, the history's commit count) stays whole beside it while a long branch before
    // it elides.
    m_title = new ElidedLabel(Qt::ElideRight, header);
    m_title->setObjectName(QStringLiteral("screenTitle"));
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::DemiBold);
    // The title grows by 8 percent of the inherited size: a 13 pt base becomes 14.04 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.08);
    m_title->setFont(titleFont);
    m_subtitle = new ElidedLabel(Qt::ElideMiddle, header);
    m_subtitle->setObjectName(QStringLiteral("screenSubtitle"));
    m_subtitleTail = new QLabel(header);
    m_subtitleTail->setObjectName(QStringLiteral("screenSubtitleTail"));
    m_subtitleTail->setTextFormat(Qt::PlainText);
    // With a Fixed horizontal policy, the tail keeps its full width and only m_subtitle elides
    // when space runs short.
    m_subtitleTail->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The cast gives the initializer list one element type, QLabel *.
    for (QLabel *label : {static_cast<QLabel *>(m_subtitle), m_subtitleTail}) {
        label->setForegroundRole(QPalette::PlaceholderText);
        QFont subtitleFont = label->font();
        subtitleFont.setPointSizeF(subtitleFont.pointSizeF() * 0.88);
        label->setFont(subtitleFont);
    }
    auto *subtitleRow = new QHBoxLayout;
    subtitleRow->setSpacing(0);
    subtitleRow->addWidget(m_subtitle, 0);
    subtitleRow->addWidget(m_subtitleTail, 0);
    // The stretch after the pair keeps the tail directly after the elided part, rather than pushed
    // to the far edge.
    subtitleRow->addStretch(1);
    headerLayout->addWidget(m_title);
    headerLayout->addLayout(subtitleRow);
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    addWidget(header);
    addWidget(spacer(this));

    // Screen actions are inserted between this separator and the search field; the separator shows
    // only when there are any.
    m_screenActionsAnchor = addSeparator();
    m_screenActionsAnchor->setVisible(false);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("screenSearchField"));
    m_search->addAction(SymbolIcon::icon(QStringLiteral("magnifyingglass")), QLineEdit::LeadingPosition);
    // Gives way first when the window is narrow, so the buttons after it stay in the bar.
    m_search->setMinimumWidth(120);
    m_search->setMaximumWidth(200);
    m_search->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The clear button shows only with text, and its icon's first look-up reads the icon
        // theme from the disk: it is set up with the first text instead of with the window.
        if (!text.isEmpty() && !m_search->isClearButtonEnabled()) {
            QMetaObject::invokeMethod(
                m_search, [search = m_search] { search->setClearButtonEnabled(true); }, Qt::QueuedConnection);
        }
        // With no screen, typed text goes nowhere. setScreen blocks this signal when it restores a
        // screen's text, so that text is not echoed back.
        if (m_screen)
            m_screen->setSearchText(text);
    });
    // A widget added to a QToolBar is shown and hidden through the returned action, not through
    // the widget itself.
    m_searchAction = addWidget(m_search);
    m_searchAction->setVisible(false);
    addWidget(spacer(this, 6));

    m_commit = new WorkspaceToolbarLabel(QStringLiteral("提交"), QStringLiteral("square.and.arrow.up"), this);
    m_commit->setObjectName(QStringLiteral("commitButton"));
    m_commit->setToolTip(QStringLiteral("打开文件状态与提交工作台"));
    // This opens the file-status destination; it does not commit anything.
    connect(m_commit, &QToolButton::clicked, this,
            [this] { emit destinationRequested(SidebarItem::Kind::fileStatus); });
    addWidget(m_commit);

    m_sync = new WorkspaceToolbarLabel(QStringLiteral("同步"), QStringLiteral("arrow.triangle.2.circlepath"), this);
    m_sync->setObjectName(QStringLiteral("syncButton"));
    m_sync->setToolTip(QStringLiteral("抓取、拉取或推送"));
    // InstantPopup opens the menu on any click, so these buttons have no separate click action.
    m_sync->setPopupMode(QToolButton::InstantPopup);
    auto *syncMenu = new QMenu(m_sync);
    m_fetch =
        syncMenu->addAction(SymbolIcon::icon(QStringLiteral("arrow.down.to.line")), QStringLiteral("抓取所有远端"));
    m_pull =
        syncMenu->addAction(SymbolIcon::icon(QStringLiteral("arrow.down.circle")), QStringLiteral("拉取当前分支…"));
    m_push = syncMenu->addAction(QStringLiteral("推送当前分支"));
    m_pushTags = syncMenu->addAction(QStringLiteral("推送全部标签"));
    m_sync->setMenu(syncMenu);
    // The operations guard themselves; the toolbar only asks.
    connect(m_fetch, &QAction::triggered, this, [this] { m_workspace.fetch(std::nullopt); });
    connect(m_pull, &QAction::triggered, this, [this] { emit sheetRequested(DestinationFactory::Sheet::pull); });
    connect(m_push, &QAction::triggered, this, [this] { m_workspace.push(); });
    connect(m_pushTags, &QAction::triggered, this, [this] { m_workspace.pushAllTags(); });
    addWidget(m_sync);

    m_branch = new WorkspaceToolbarLabel(QStringLiteral("分支"), QStringLiteral("arrow.triangle.branch"), this);
    m_branch->setObjectName(QStringLiteral("branchButton"));
    m_branch->setPopupMode(QToolButton::InstantPopup);
    auto *branchMenu = new QMenu(m_branch);
    m_createBranch =
        branchMenu->addAction(SymbolIcon::icon(QStringLiteral("arrow.triangle.branch")), QStringLiteral("新建分支…"));
    m_createTag = branchMenu->addAction(SymbolIcon::icon(QStringLiteral("tag")), QStringLiteral("新建标签…"));
    m_branch->setMenu(branchMenu);
    connect(m_createBranch, &QAction::triggered, this,
            [this] { emit sheetRequested(DestinationFactory::Sheet::createBranch); });
    connect(m_createTag, &QAction::triggered, this,
            [this] { emit sheetRequested(DestinationFactory::Sheet::createTag); });
    addWidget(m_branch);

    m_more = new WorkspaceToolbarLabel(QStringLiteral("更多"), QStringLiteral("ellipsis"), this);
    m_more->setObjectName(QStringLiteral("moreButton"));
    m_more->setToolTip(QStringLiteral("贮藏、通知与设置"));
    m_more->setPopupMode(QToolButton::InstantPopup);
    auto *moreMenu = new QMenu(m_more);
    m_createStash = moreMenu->addAction(QStringLiteral("贮藏当前变更…"));
    m_manageStashes = moreMenu->addAction(QStringLiteral("管理贮藏"));
    moreMenu->addSeparator();
    m_notifications = moreMenu->addAction(SymbolIcon::icon(QStringLiteral("bell")), QStringLiteral("通知"));
    m_more->setMenu(moreMenu);
    connect(m_createStash, &QAction::triggered, this,
            [this] { emit sheetRequested(DestinationFactory::Sheet::createStash); });
    connect(m_manageStashes, &QAction::triggered, this,
            [this] { emit destinationRequested(SidebarItem::Kind::stashes); });
    connect(m_notifications, &QAction::triggered, this,
            [this] { emit destinationRequested(SidebarItem::Kind::notifications); });
    addWidget(m_more);

    addWidget(spacer(this, 6));
    m_activityText = new QLabel(this);
    m_activityText->setObjectName(QStringLiteral("activityText"));
    m_activityText->setTextFormat(Qt::PlainText);
    m_activityText->setForegroundRole(QPalette::PlaceholderText);
    m_activityTextAction = addWidget(m_activityText);
    m_spinner = new Spinner(16, this);
    m_spinner->setObjectName(QStringLiteral("activitySpinner"));
    m_spinnerAction = addWidget(m_spinner);

    m_hosting = new QToolButton(this);
    m_hosting->setObjectName(QStringLiteral("hostingButton"));
    m_hosting->setAutoRaise(true);
    m_hosting->setToolButtonStyle(Qt::ToolButtonIconOnly);
    connect(m_hosting, &QToolButton::clicked, this, [this] { emit destinationRequested(SidebarItem::Kind::settings); });
    addWidget(m_hosting);
    // The button starts in the no-provider state and stays there until followHosting supplies a
    // view model.
    setHostingStatus(noProviderSymbol(), noProviderStatus());

    // All four signals recompute the whole state, so the order in which they arrive does not
    // matter.
    connect(&m_workspace, &GitWorkspaceViewModel::isLoadingChanged, this, &WorkspaceToolbar::updateState);
    connect(&m_workspace, &GitWorkspaceViewModel::isRunningOperationChanged, this, &WorkspaceToolbar::updateState);
    connect(&m_workspace, &GitWorkspaceViewModel::snapshotChanged, this, &WorkspaceToolbar::updateState);
    connect(&m_workspace, &GitWorkspaceViewModel::stagingProgressChanged, this, &WorkspaceToolbar::updateState);
    updateState();
    updateHeader();
}

void WorkspaceToolbar::updateState()
{
    const GitWorkspaceSnapshot &snapshot = m_workspace.snapshot();
    // Changes in either the staged or the unstaged list count; only stashing depends on them.
    const bool hasChanges = !snapshot.stagedChanges.isEmpty() || !snapshot.unstagedChanges.isEmpty();
    using Sheet = DestinationFactory::Sheet;
    // A sheet that is not part of the program yet leaves its entry disabled.
    m_createStash->setEnabled(hasChanges && m_factory.hasSheet(Sheet::createStash));
    m_pull->setEnabled(m_factory.hasSheet(Sheet::pull));
    m_createBranch->setEnabled(m_factory.hasSheet(Sheet::createBranch));
    m_createTag->setEnabled(m_factory.hasSheet(Sheet::createTag));
    // The spinner shows while either flag is set, so a loading phase and an operation that overlap
    // keep it up until both end.
    m_spinnerAction->setVisible(m_workspace.isLoading() || m_workspace.isRunningOperation());
    // A missing or empty progress text hides the label's action, so it takes no room in the bar.
    const QString activity = m_workspace.stagingProgress().value_or(QString());
    m_activityText->setText(activity);
    m_activityTextAction->setVisible(!activity.isEmpty());
}

// The accessible name keeps the raw text, which hostingStatusText reads back; the tooltip gets it
// through PlainToolTip.
void WorkspaceToolbar::setHostingStatus(const QString &systemImage, const QString &statusText)
{
    m_hostingSymbol = systemImage;
    m_hosting->setIcon(SymbolIcon::icon(systemImage));
    m_hosting->setToolTip(PlainToolTip::text(statusText));
    m_hosting->setAccessibleName(statusText);
}

// Only GitLab has its own symbol; every other platform, and no identity at all, shares the
// no-provider symbol.
QString WorkspaceToolbar::hostingSymbolFor(const std::optional<RemoteRepositoryIdentity> &identity)
{
    if (identity && identity->platform == HostingPlatform::gitlab)
        return QStringLiteral("shippingbox.fill");
    return noProviderSymbol();
}

// Checked in order: no identity, then no status yet, then the connection state. For example, Ready
// with the account "user" on a platform gives its display name followed by " · @user". Any state
// not matched here gives the not-installed text.
QString WorkspaceToolbar::hostingStatusTextFor(const std::optional<RemoteRepositoryIdentity> &identity,
                                               const std::optional<ProviderStatus> &status,
                                               const std::optional<QString> &errorMessage)
{
    using State = ProviderConnectionState;
    if (!identity)
        return errorMessage.value_or(noProviderStatus());
    if (!status)
        return QStringLiteral("正在检查 ") + displayName(identity->platform);
    if (const auto *unauthenticated = status->state.as<State::Unauthenticated>())
        return unauthenticated->message;
    if (const auto *ready = status->state.as<State::Ready>())
        return displayName(identity->platform) + QStringLiteral(" · @") + ready->account.username;
    if (const auto *failed = status->state.as<State::Failed>())
        return failed->message;
    return QStringLiteral("未安装 ") + cliExecutableName(identity->platform);
}

void WorkspaceToolbar::followHosting(const HostingWorkspaceViewModel &hosting)
{
    // The connections end when either object is destroyed, so the captured reference is used only
    // while the view model exists.
    const auto update = [this, &hosting] { showHosting(hosting); };
    connect(&hosting, &HostingWorkspaceViewModel::identityChanged, this, update);
    connect(&hosting, &HostingWorkspaceViewModel::providerStatusChanged, this, update);
    connect(&hosting, &HostingWorkspaceViewModel::errorMessageChanged, this, update);
    // Shows the current state at once, instead of waiting for the first change signal.
    showHosting(hosting);
}

void WorkspaceToolbar::showHosting(const HostingWorkspaceViewModel &hosting)
{
    setHostingStatus(hostingSymbolFor(hosting.identity()),
                     hostingStatusTextFor(hosting.identity(), hosting.providerStatus(), hosting.errorMessage()));
}

QString WorkspaceToolbar::hostingStatusText() const
{
    return m_hosting->accessibleName();
}

void WorkspaceToolbar::setUnreadNotifications(int count)
{
    m_more->setBadgeCount(count);
}

void WorkspaceToolbar::setScreen(ScreenPage *screen)
{
    // Drops every connection from the old screen to this toolbar, so its headerChanged no longer
    // updates the header.
    if (m_screen)
        m_screen->disconnect(this);
    // removeAction only takes the actions off the bar.
    for (QAction *action : std::as_const(m_screenActions))
        removeAction(action);
    m_screenActions.clear();
    m_screen = screen;
    if (m_screen) {
        connect(m_screen, &ScreenPage::headerChanged, this, &WorkspaceToolbar::updateHeader);
        m_screenActions = m_screen->toolbarActions();
        // Inserting before m_searchAction places the actions between the separator anchor and the
        // search field.
        insertActions(m_searchAction, m_screenActions);
        // Widgets that came from the screen join the tab chain where they stand in the bar,
        // between 回到首页 and the search field, not after the screen's own widgets.
        QWidget *previous = m_home;
        for (QAction *action : std::as_const(m_screenActions)) {
            QWidget *widget = widgetForAction(action);
            if (!widget)
                continue;
            // The widget and what it holds (the scope picker's segments), in their own order.
            QList<QWidget *> focusable;
            if (widget->focusPolicy() & Qt::TabFocus)
                focusable.append(widget);
            // The walk follows the focus chain from the widget and stops at the first widget that
            // is not its descendant, so only the widget's own children are collected.
            for (QWidget *inside = widget->nextInFocusChain(); widget->isAncestorOf(inside);
                 inside = inside->nextInFocusChain()) {
                if (inside->focusPolicy() & Qt::TabFocus)
                    focusable.append(inside);
            }
            for (QWidget *next : std::as_const(focusable)) {
                setTabOrder(previous, next);
                previous = next;
            }
        }
        // Closes the chain at the search field; with no screen widgets, the chain runs from the
        // home button straight to search.
        setTabOrder(previous, m_search);
    }
    m_screenActionsAnchor->setVisible(!m_screenActions.isEmpty());
    // Blocking the signal keeps the restored text from being sent back to the new screen through
    // textChanged.
    const QSignalBlocker block(m_search);
    m_search->setText(m_screen ? m_screen->searchText() : QString());
    updateHeader();
}

// The subtitle is split at its last " · ". For example, "feature/x · main · 12" shows "feature/x ·
// main" eliding in m_subtitle, and " · 12", separator included, whole in the tail.
void WorkspaceToolbar::updateHeader()
{
    m_title->setFullText(m_screen ? m_screen->title() : QString());
    const QString subtitle = m_screen ? m_screen->subtitle() : QString();
    const qsizetype tail = subtitle.lastIndexOf(QStringLiteral(" · "));
    m_subtitle->setFullText(tail < 0 ? subtitle : subtitle.left(tail));
    m_subtitleTail->setText(tail < 0 ? QString() : subtitle.mid(tail));
    m_subtitle->setVisible(!subtitle.isEmpty());
    // The tail shows only when a separator was found; the main subtitle label hides only when the
    // whole subtitle is empty.
    m_subtitleTail->setVisible(tail >= 0);
    // The placeholder is updated only when the field is shown; a hidden field keeps the previous
    // screen's placeholder.
    const bool search = m_screen && m_screen->wantsSearch();
    m_searchAction->setVisible(search);
    if (search)
        m_search->setPlaceholderText(m_screen->searchPlaceholder());
}
