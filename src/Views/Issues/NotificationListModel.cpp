/*
 * Turns the manager's notification list into the center's rows. NotificationFilters decides which
 * notifications a filter button admits, and filtered keeps those in their given order.
 * setNotifications wraps each kept notification in a NotificationRow keyed by the host's id and
 * hands the whole list to the keyed base model in one call. rowData then answers the view's roles
 * from the stored row: the title for display and accessibility, the prepared detail as the
 * description, and both together in the tooltip.
 */
#include "Views/Issues/NotificationListModel.h"

#include "Platform/Gui/PlainToolTip.h"

QList<NotificationFilter> NotificationFilters::all()
{
    using F = NotificationFilter;
    // Any value that has no case in label or in passes gets an empty label and passes nothing.
    return {F::all, F::unread, F::reviews, F::issues, F::mentions, F::ci};
}

QString NotificationFilters::label(NotificationFilter filter)
{
    switch (filter) {
    case NotificationFilter::all: return QStringLiteral("全部");
    case NotificationFilter::unread: return QStringLiteral("未读");
    case NotificationFilter::reviews: return QStringLiteral("PR/MR");
    case NotificationFilter::issues: return QStringLiteral("Issue");
    case NotificationFilter::mentions: return QStringLiteral("@提及");
    case NotificationFilter::ci: return QStringLiteral("CI");
    }
    return {};
}

bool NotificationFilters::passes(NotificationFilter filter, const ProviderNotification &notification)
{
    using K = ProviderNotificationKind;
    switch (filter) {
    case NotificationFilter::all: return true;
    case NotificationFilter::unread: return notification.isUnread;
    case NotificationFilter::reviews: return notification.kind == K::changeRequest;
    // Assignments count as issues, so among the kind filters they show only under Issue.
    case NotificationFilter::issues: return notification.kind == K::issue || notification.kind == K::assignment;
    case NotificationFilter::mentions: return notification.kind == K::mention;
    case NotificationFilter::ci: return notification.kind == K::ci;
    }
    return false;
}

NotificationRow NotificationRow::make(const ProviderNotification &notification)
{
    // The path and the host's reason are joined by a middle dot, e.g. "group/app" and "mention"
    // give "group/app · mention".
    return {notification, notification.repositoryPath + QStringLiteral(" · ") + notification.reason};
}

NotificationListModel::NotificationListModel(QObject *parent)
    : KeyedListModel<NotificationRow>(parent)
{
}

QList<ProviderNotification> NotificationListModel::filtered(const QList<ProviderNotification> &notifications,
                                                            NotificationFilter filter)
{
    QList<ProviderNotification> shown;
    for (const ProviderNotification &notification : notifications) {
        // Kinds are matched exactly, so a notification whose kind no filter names shows only under
        // 全部, and under 未读 while it is unread.
        if (NotificationFilters::passes(filter, notification))
            shown.append(notification);
    }
    return shown;
}

void NotificationListModel::setNotifications(const QList<ProviderNotification> &notifications,
                                             NotificationFilter filter)
{
    QList<NotificationRow> rows;
    for (const ProviderNotification &notification : filtered(notifications, filter))
        rows.append(NotificationRow::make(notification));
    // An empty list, or a filter that no notification passes, leaves the model with no rows.
    setRows(std::move(rows));
}

QVariant NotificationListModel::rowData(const NotificationRow &row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return row.notification.title;
    case Qt::AccessibleDescriptionRole: return row.detail;
    // Host text: a title holding "<b>" is shown as typed.
    case Qt::ToolTipRole: return PlainToolTip::text(row.notification.title + u'\n' + row.detail);
    default: return {};
    }
}
