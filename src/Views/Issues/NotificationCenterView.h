#pragma once

#include "Views/Issues/NotificationListModel.h"
#include "Views/Shell/ScreenPage.h"

#include <QList>
#include <QUrl>

#include <functional>
#include <optional>

class CapsuleLabel;
class EmptyStateView;
class HostingWorkspaceViewModel;
class LoadingView;
class NotificationManager;
class NotificationRowDelegate;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

// The notifications destination: the host notifications of the window's project
// (GitHub threads, GitLab to-dos) from the program's notification manager,
// narrowed by six filter buttons. A row opens its page in the browser (http and
// https only) and marks it read; 全部已读 marks every unread one, 启用系统提醒
// asks the desktop for local notifications. The list, the count and the panes
// are those of the window's own project: the loading pane shows until the
// manager has a list for it. The screen loads when it comes into view and when
// the window's project changes.
class NotificationCenterView : public ScreenPage
{
    Q_OBJECT

public:
    // Which pane shows, the first that applies.
    enum class Pane { loading, error, empty, list };

    NotificationCenterView(NotificationManager &manager, HostingWorkspaceViewModel &hosting, QWidget *parent = nullptr);

    QString title() const override { return QStringLiteral("通知"); }

    // Where a row's page is opened (default: the desktop's browser).
    void setURLOpener(std::function<void(const QUrl &)> opener) { m_openURL = std::move(opener); }
    // The clock the rows' times are told against (tests and screenshots fix it).
    void setClock(std::function<QDateTime()> clock);

    NotificationFilter filter() const { return m_filter; }
    void setFilter(NotificationFilter filter);

    Pane pane() const;
    CapsuleLabel *unreadBadge() const { return m_unread; }
    QPushButton *authorizeButton() const { return m_authorize; }
    QPushButton *markAllButton() const { return m_markAll; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *retryButton() const { return m_retry; }
    QAbstractButton *filterButton(NotificationFilter filter) const;
    QLabel *errorText() const { return m_errorText; }
    EmptyStateView *emptyView() const { return m_empty; }
    QListView *listView() const { return m_list; }
    const NotificationListModel *model() const { return m_model; }

    // The row's action: opens its page when it is a web address, then marks it
    // read.
    void open(const ProviderNotification &notification);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reload();
    void update();
    void updateFilterColors();
    std::optional<QString> shownError() const;

    NotificationManager &m_manager;
    HostingWorkspaceViewModel &m_hosting;
    std::function<void(const QUrl &)> m_openURL;
    NotificationFilter m_filter = NotificationFilter::all;
    // The identity the screen last loaded for: a change of it loads again.
    std::optional<RemoteRepositoryIdentity> m_loadedIdentity;
    bool m_everLoaded = false;

    CapsuleLabel *m_unread;
    QPushButton *m_authorize;
    QPushButton *m_markAll;
    QPushButton *m_refresh;
    QButtonGroup *m_filters;
    QStackedWidget *m_panes;
    LoadingView *m_loading;
    QWidget *m_errorPage;
    QLabel *m_errorText;
    QPushButton *m_retry;
    EmptyStateView *m_empty;
    QListView *m_list;
    NotificationListModel *m_model;
    NotificationRowDelegate *m_delegate;
};
