#pragma once

#include "Models/Hosting.h"
#include "Views/Common/KeyedListModel.h"

#include <QList>
#include <QString>

// The notification center's filter buttons, in their order.
enum class NotificationFilter { all, unread, reviews, issues, mentions, ci };

namespace NotificationFilters {
QList<NotificationFilter> all();
QString label(NotificationFilter filter);
// Whether the notification is shown under the filter: an issue filter takes issues and
// assignments; a notification of another kind is only under 全部 and, unread, 未读.
bool passes(NotificationFilter filter, const ProviderNotification &notification);
} // namespace NotificationFilters

// One notification of the center's list, prepared for its delegate.
struct NotificationRow
{
    ProviderNotification notification;
    // "path · reason"
    QString detail;

    static NotificationRow make(const ProviderNotification &notification);
    QString key() const { return notification.id; }
    bool operator==(const NotificationRow &) const = default;
};

// The window's notifications that pass the filter, in the manager's order (newest first),
// keyed by the host's id: a refresh moves, inserts and removes rows in place.
class NotificationListModel : public KeyedListModel<NotificationRow>
{
    Q_OBJECT

public:
    explicit NotificationListModel(QObject *parent = nullptr);

    void setNotifications(const QList<ProviderNotification> &notifications, NotificationFilter filter);

    static QList<ProviderNotification> filtered(const QList<ProviderNotification> &notifications,
                                                NotificationFilter filter);

protected:
    QVariant rowData(const NotificationRow &row, int role) const override;
};
