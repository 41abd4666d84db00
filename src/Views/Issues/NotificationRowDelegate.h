#pragma once

#include "Utilities/RelativeTimeFormatter.h"
#include "Views/Common/RowDelegate.h"
#include "Views/Issues/NotificationListModel.h"

#include <QColor>
#include <QPalette>

// The symbol and colour of each kind of notification.
namespace NotificationKindStyle {
QString symbol(ProviderNotificationKind kind);
QColor color(ProviderNotificationKind kind, const QPalette &palette);
} // namespace NotificationKindStyle

// A notification row: the kind's symbol in its colour, the title (semibold while unread, at
// most two lines) over "path · reason", the time since it was updated and, while unread, an
// accent dot. Every text is painted as plain text.
class NotificationRowDelegate : public RowDelegate<NotificationListModel>
{
    Q_OBJECT

public:
    explicit NotificationRowDelegate(const NotificationListModel *model, QObject *parent = nullptr);

    // The clock relative times are measured against (tests and screenshots fix it).
    void setClock(RelativeTimeFormatter::Clock clock) { m_time = RelativeTimeFormatter(std::move(clock)); }
    QString timeText(const NotificationRow &row) const { return m_time.text(row.notification.updatedAt); }

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const NotificationRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const NotificationRow &row) const override;

private:
    RelativeTimeFormatter m_time;
};
