#pragma once

#include "Utilities/RelativeTimeFormatter.h"
#include "Views/Common/RowDelegate.h"
#include "Views/Common/ViewPalette.h"
#include "Views/Issues/WorkItemListModel.h"

#include <QPointer>

class QAbstractItemView;

// The colours a status and a priority are shown in, on the board, the list and the sheet.
namespace WorkItemStyle {
ViewPalette::ColorRule statusColor(WorkItemStatusCategory status);
ViewPalette::ColorRule priorityColor(WorkItemPriorityCategory priority);
} // namespace WorkItemStyle

// An issue painted as a board card ("#12" and the priority, the title in at most three lines,
// the first assignee and the time of the last change, on a rounded plate) or as a list row
// (the state symbol, the title over "#12 · 进行中", the priority and the time). Host texts are
// painted as they are, never as markup. No widget per issue.
class WorkItemRowDelegate : public RowDelegate<WorkItemListModel>
{
    Q_OBJECT

public:
    enum class Look { card, row };

    WorkItemRowDelegate(const WorkItemListModel *model, Look look, QAbstractItemView *view);

    // What one issue shows, worked out the way it is painted.
    struct Parts
    {
        QString symbol; // rows only
        QColor symbolColor;
        QString number; // "#12"
        QString subtitle; // rows: "#12 · 进行中"
        QString priority; // empty without a priority
        QColor priorityColor;
        QString assignee; // cards: the first assignee's login, or empty
        QString updated;
    };
    Parts parts(const WorkItem &item, const QPalette &palette) const;

    // The clock relative times are measured against (tests fix it).
    void setClock(RelativeTimeFormatter::Clock clock);

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const WorkItemRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const WorkItemRow &row) const override;

private:
    void paintCard(QPainter *painter, const QStyleOptionViewItem &option, const WorkItem &item) const;
    void paintListRow(QPainter *painter, const QStyleOptionViewItem &option, const WorkItem &item) const;
    int rowWidth(const QStyleOptionViewItem &option) const;

    Look m_look;
    QPointer<QAbstractItemView> m_view;
    RelativeTimeFormatter m_formatter;
};
