/*
 * Lists the hosting project's platform notifications and lets the user open them, mark all read,
 * refresh and request system alerts. All data comes from the notification manager, keyed by the
 * hosting view model. update() rebuilds the badge, buttons, model and visible pane from scratch on
 * every manager or hosting signal. Loading is started by reload(), which runs when the screen is
 * shown and again when the project changes while the screen is visible. Exclusive filter buttons
 * set m_filter, which limits the rows the model shows.
 */
#include "Views/Issues/NotificationCenterView.h"

#include "Models/WebAddress.h"
#include "Platform/Gui/SymbolIcon.h"
#include "Utilities/ColorPalette.h"
#include "ViewModels/HostingWorkspaceViewModel.h"
#include "ViewModels/NotificationManager.h"
#include "Views/Common/CapsuleLabel.h"
#include "Views/Common/ControlSurface.h"
#include "Views/Common/Divider.h"
#include "Views/Common/EmptyStateView.h"
#include "Views/Common/Fonts.h"
#include "Views/Common/LoadingView.h"
#include "Views/Common/SymbolLabel.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Hosting/HostingRepositoryBanner.h"
#include "Views/Issues/NotificationRowDelegate.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Return or Enter on the list opens the current row, as a click does.
class RowKeys : public QObject
{
public:
    // Parented to the list, so it lives and dies with it.
    RowKeys(QListView *list, std::function<void(const QModelIndex &)> open)
        : QObject(list)
        , m_list(list)
        , m_open(std::move(open))
    {
        list->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_list && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Only acts on a valid current row; any other key, or Enter with no current row, falls
            // through to the list's own handling.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentIndex().isValid()) {
                m_open(m_list->currentIndex());
                return true;
            }
        }
        return false;
    }

private:
    QListView *m_list;
    std::function<void(const QModelIndex &)> m_open;
};

} // namespace

// m_openURL defaults to the desktop's handler for opening a URL.
NotificationCenterView::NotificationCenterView(NotificationManager &manager, HostingWorkspaceViewModel &hosting,
                                               QWidget *parent)
    : ScreenPage(parent)
    , m_manager(manager)
    , m_hosting(hosting)
    , m_openURL([](const QUrl &url) { QDesktopServices::openUrl(url); })
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new HostingRepositoryBanner(hosting, this));

    // The header: title, the unread count of every kind, and the three actions.
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 12, 12, 12);
    headerRow->setSpacing(8);
    auto *title = new QLabel(QStringLiteral("平台通知"), header);
    title->setFont(Fonts::ui(13, QFont::DemiBold));
    headerRow->addWidget(title);
    // The badge is red, counts unread items of every kind regardless of filter, and is hidden at
    // zero.
    m_unread = new CapsuleLabel(7, 3, 1.0, -1, header);
    m_unread->setObjectName(QStringLiteral("notificationUnreadBadge"));
    m_unread->setFont(Fonts::ui(10, QFont::Bold));
    m_unread->setFillRule([](const QPalette &palette) { return ColorPalette::systemRed().resolve(palette); });
    ViewPalette::setTextColor(m_unread, ViewPalette::accentText);
    headerRow->addWidget(m_unread);
    headerRow->addStretch(1);
    m_authorize = new QPushButton(QStringLiteral("启用系统提醒"), header);
    m_markAll = new QPushButton(QStringLiteral("全部已读"), header);
    m_refresh = new QPushButton(SymbolIcon::icon(QStringLiteral("arrow.clockwise")), QStringLiteral("刷新"), header);
    for (QPushButton *button : {m_authorize, m_markAll, m_refresh})
        headerRow->addWidget(button);
    column->addWidget(header);
    column->addWidget(new Divider(this));

    // The filters, one checked at a time.
    auto *filterBar = new ControlSurface(this);
    auto *filterRow = new QHBoxLayout(filterBar);
    filterRow->setContentsMargins(12, 8, 12, 8);
    filterRow->setSpacing(8);
    // Each button's id is the filter's int value, which idClicked maps back to the filter.
    m_filters = new QButtonGroup(this);
    m_filters->setExclusive(true);
    for (NotificationFilter filter : NotificationFilters::all()) {
        auto *button = new QPushButton(NotificationFilters::label(filter), filterBar);
        button->setCheckable(true);
        // Only the button of the initial m_filter starts checked.
        button->setChecked(filter == m_filter);
        m_filters->addButton(button, int(filter));
        filterRow->addWidget(button);
    }
    filterRow->addStretch(1);
    column->addWidget(filterBar);
    column->addWidget(new Divider(this));

    // The panes.
    m_panes = new QStackedWidget(this);
    // There are four panes, of which update() shows exactly one through pane().
    m_loading = new LoadingView(QStringLiteral("正在读取平台通知…"), m_panes);

    m_errorPage = new QWidget(m_panes);
    auto *errorColumn = new QVBoxLayout(m_errorPage);
    errorColumn->setContentsMargins(24, 24, 24, 24);
    errorColumn->setSpacing(10);
    auto *errorHeading = new QWidget(m_errorPage);
    auto *errorHeadingRow = new QHBoxLayout(errorHeading);
    errorHeadingRow->setContentsMargins(0, 0, 0, 0);
    errorHeadingRow->setSpacing(6);
    errorHeadingRow->addWidget(new SymbolLabel(
        QStringLiteral("exclamationmark.triangle"),
        [](const QPalette &palette) { return ColorPalette::systemOrange().resolve(palette); }, 15, errorHeading));
    auto *errorTitle = new QLabel(QStringLiteral("无法读取通知"), errorHeading);
    errorTitle->setFont(Fonts::ui(13, QFont::DemiBold));
    errorHeadingRow->addWidget(errorTitle);
    errorHeadingRow->addStretch(1);
    errorColumn->addWidget(errorHeading);
    m_errorText = new QLabel(m_errorPage);
    m_errorText->setObjectName(QStringLiteral("notificationErrorText"));
    m_errorText->setWordWrap(true);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewPalette::makeSecondary(m_errorText);
    errorColumn->addWidget(m_errorText);
    m_retry = new QPushButton(QStringLiteral("重试"), m_errorPage);
    errorColumn->addWidget(m_retry, 0, Qt::AlignLeft);
    errorColumn->addStretch(1);

    m_empty = new EmptyStateView(QStringLiteral("没有待处理通知"),
                                 QStringLiteral("GitHub Notifications 或 GitLab To-Do 里没有匹配当前仓库的项目。"),
                                 QStringLiteral("bell.slash"), m_panes);

    m_list = new QListView(m_panes);
    m_list->setObjectName(QStringLiteral("notificationList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setAlternatingRowColors(true);
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(false);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setResizeMode(QListView::Adjust);
    // NotificationRowDelegate is given the model, so it can read rows when painting.
    m_model = new NotificationListModel(this);
    m_delegate = new NotificationRowDelegate(m_model, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // Clicks and Return or Enter share this lambda; an index with no row is ignored.
    const auto openIndex = [this](const QModelIndex &index) {
        if (const NotificationRow *row = m_model->rowAt(index))
            open(row->notification);
    };
    connect(m_list, &QListView::clicked, this, openIndex);
    // The times say "3分钟前": tell them again each minute.
    auto *tick = new QTimer(this);
    // The timer only repaints the visible rows and never reloads the data.
    tick->setInterval(60000);
    connect(tick, &QTimer::timeout, m_list->viewport(), qOverload<>(&QWidget::update));
    tick->start();
    // The filter is owned by the list, so the returned pointer is not kept.
    new RowKeys(m_list, openIndex);

    m_panes->addWidget(m_loading);
    m_panes->addWidget(m_errorPage);
    m_panes->addWidget(m_empty);
    m_panes->addWidget(m_list);
    column->addWidget(m_panes, 1);
    // Giving focus to the screen gives it to the list, where Return or Enter opens the current
    // row.
    setFocusProxy(m_list);

    connect(m_refresh, &QPushButton::clicked, this, &NotificationCenterView::reload);
    connect(m_retry, &QPushButton::clicked, this, &NotificationCenterView::reload);
    // Both actions only call the manager; the result comes back through its signals into update().
    connect(m_markAll, &QPushButton::clicked, this, [this] { m_manager.markAllRead(m_hosting); });
    connect(m_authorize, &QPushButton::clicked, this, [this] { m_manager.requestAuthorization(m_hosting); });
    connect(m_filters, &QButtonGroup::idClicked, this,
            [this](int id) { setFilter(static_cast<NotificationFilter>(id)); });

    // Any change to notifications, loading, errors or authorization triggers one full update().
    for (auto signal :
         {&NotificationManager::notificationsChanged, &NotificationManager::isLoadingChanged,
          &NotificationManager::errorMessageChanged, &NotificationManager::systemAuthorizationGrantedChanged})
        connect(&m_manager, signal, this, &NotificationCenterView::update);
    connect(&m_hosting, &HostingWorkspaceViewModel::errorMessageChanged, this, &NotificationCenterView::update);
    // m_everLoaded leaves the first load to showEvent, and comparing with m_loadedIdentity makes
    // sure each change reloads once.
    connect(&m_hosting, &HostingWorkspaceViewModel::identityChanged, this, [this] {
        update();
        // Another project: load its list, once per change, while the screen
        // is shown.
        if (isVisible() && m_everLoaded && m_hosting.identity() != m_loadedIdentity)
            reload();
    });
    // The filter colors are set at construction because setFilter only runs after a click.
    updateFilterColors();
    update();
}

// The delegate uses this clock for relative times; the repaint shows them at once.
void NotificationCenterView::setClock(std::function<QDateTime()> clock)
{
    m_delegate->setClock(std::move(clock));
    m_list->viewport()->update();
}

QAbstractButton *NotificationCenterView::filterButton(NotificationFilter filter) const
{
    return m_filters->button(int(filter));
}

// Handles both a click and a direct call: the matching button is checked only if it is not already
// checked.
void NotificationCenterView::setFilter(NotificationFilter filter)
{
    m_filter = filter;
    if (QAbstractButton *button = filterButton(filter); button && !button->isChecked())
        button->setChecked(true);
    updateFilterColors();
    update();
}

void NotificationCenterView::updateFilterColors()
{
    for (NotificationFilter filter : NotificationFilters::all()) {
        // The current filter's button text uses the accent color, and every other button uses the
        // secondary text color.
        const ViewPalette::ColorRule rule =
            filter == m_filter ? ViewPalette::ColorRule(ViewPalette::accent) : ViewPalette::secondaryText;
        ViewPalette::setRoleColor(filterButton(filter), QPalette::ButtonText, rule);
    }
}

void NotificationCenterView::showEvent(QShowEvent *event)
{
    ScreenPage::showEvent(event);
    // A spontaneous show comes from the window system, for example restoring a minimized window,
    // so it does not reload; a show made by the application does.
    if (!event->spontaneous())
        reload();
}

void NotificationCenterView::reload()
{
    m_everLoaded = true;
    // The identity is recorded before refreshing, so a later change can be compared against the
    // project this load was for.
    m_loadedIdentity = m_hosting.identity();
    m_manager.refresh(m_hosting);
}

std::optional<QString> NotificationCenterView::shownError() const
{
    // The manager's own error comes first; when it has none, the hosting error, such as the lack
    // of a resolved project, is shown instead.
    if (std::optional<QString> own = m_manager.errorMessage(m_hosting))
        return own;
    return m_hosting.errorMessage();
}

NotificationCenterView::Pane NotificationCenterView::pane() const
{
    // The loading pane shows until the manager has loaded at least once for this hosting, even
    // when no load is running.
    if (m_manager.isLoading(m_hosting) || !m_manager.hasLoaded(m_hosting))
        return Pane::loading;
    if (shownError())
        return Pane::error;
    // rowCount counts only the rows that pass the filter, so notifications that the filter hides
    // still lead to the empty pane.
    if (m_model->rowCount() == 0)
        return Pane::empty;
    return Pane::list;
}

void NotificationCenterView::update()
{
    const QList<ProviderNotification> notifications = m_manager.notifications(m_hosting);
    // The unread count comes from the manager for every kind, so the filter does not change it.
    const int unread = m_manager.unreadNotifications(m_hosting);
    m_unread->setText(QString::number(unread));
    m_unread->setVisible(unread > 0);
    m_authorize->setEnabled(!m_manager.systemAuthorizationGranted());
    m_markAll->setEnabled(unread > 0);
    // The model must be filled before pane(), which reads its row count.
    m_model->setNotifications(notifications, m_filter);
    m_errorText->setText(shownError().value_or(QString()));
    switch (pane()) {
    case Pane::loading: m_panes->setCurrentWidget(m_loading); break;
    case Pane::error: m_panes->setCurrentWidget(m_errorPage); break;
    case Pane::empty: m_panes->setCurrentWidget(m_empty); break;
    case Pane::list: m_panes->setCurrentWidget(m_list); break;
    }
}

void NotificationCenterView::open(const ProviderNotification &notification)
{
    // Only a web page opens; the mark still follows.
    if (notification.webURL && isWebAddress(*notification.webURL))
        m_openURL(*notification.webURL);
    // Marks the notification read even when its address is missing or is not a web address.
    m_manager.markRead(notification, m_hosting);
}
