#pragma once

#include "Utilities/RelativeTimeFormatter.h"
#include "Views/Common/RowDelegate.h"
#include "Views/Reviews/ChangeRequestListModel.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

class QAbstractItemView;

// A request row: the lifecycle symbol in its tint, the title (two lines at most), "#N · src →
// tgt" in monospace on one line, the review decision with its symbol and the time of the last
// update, and a "Draft" capsule at the trailing edge. The relative times stay current through
// one timer for the whole list, which repaints only the rows whose text moved on.
class ChangeRequestRowDelegate : public RowDelegate<ChangeRequestListModel>
{
    Q_OBJECT

public:
    ChangeRequestRowDelegate(const ChangeRequestListModel *model, QAbstractItemView *view);

    // The clock relative times are measured against (tests fix it).
    void setClock(RelativeTimeFormatter::Clock clock);
    QString updatedText(const ChangeRequestRow &row) const;
    // Repaints the rows in view whose relative time reads differently now (the timer's tick).
    void refreshTimes();

    // Where a row's parts go in `rect` and the texts as drawn there.
    struct Layout
    {
        QRectF symbol;
        // At most two, the last one elided.
        QStringList titleLines;
        QRect titleRect;
        // One line, elided in the middle.
        QString subtitle;
        QRect subtitleRect;
        QRectF decisionSymbol;
        QString decision;
        QRect decisionRect;
        QString updated;
        QRect updatedRect;
        // Empty unless the request is a draft.
        QRectF draftBadge;
        int height = 0;
    };
    Layout layout(const QRect &rect, const ChangeRequestRow &row) const;

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const ChangeRequestRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const ChangeRequestRow &row) const override;

private:
    const ChangeRequestListModel *m_model;
    QPointer<QAbstractItemView> m_view;
    RelativeTimeFormatter m_formatter;
    QTimer m_ticker;
    // The time text each row was last painted with.
    mutable QHash<QString, QString> m_paintedTimes;
};
