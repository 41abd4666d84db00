#pragma once

#include "Models/TodoInbox.h"
#include "Views/Common/KeyedListModel.h"
#include "Views/Common/RowDelegate.h"

#include <QDateTime>
#include <QHash>

// One action of a lane, keyed by its id, prepared when the lane updates: the relative date
// and whether a divider follows.
struct TodoInboxActionRow
{
    TodoInboxAction action{};
    QString dateText{};
    bool isLast = false;

    QString key() const { return action.id; }
    bool operator==(const TodoInboxActionRow &) const = default;
};

class TodoInboxLaneModel : public KeyedListModel<TodoInboxActionRow>
{
    Q_OBJECT

public:
    using KeyedListModel::KeyedListModel;

    // Dates are told relative to `now`.
    void setActions(const QList<TodoInboxAction> &actions, const QDateTime &now);

protected:
    QVariant rowData(const TodoInboxActionRow &row, int role) const override;
};

// Paints a row: the repository's avatar; its name, the platform and the urgency dot; the
// title in at most two lines; "reference · reason" with the reason in the lane colour; the
// author and the date. The selected row has the accent tint; a divider inset 46 follows
// every row but the last. Host texts are drawn as plain text.
class TodoInboxActionRowDelegate : public RowDelegate<TodoInboxLaneModel>
{
    Q_OBJECT

public:
    static constexpr int kDividerInset = 46;
    static constexpr int kAvatarSize = 26;

    using RowDelegate::RowDelegate;

protected:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const TodoInboxActionRow &row) const override;
    int rowHeight(const QStyleOptionViewItem &option, const TodoInboxActionRow &row) const override;

private:
    int titleLines(const QString &title, const QFont &font, int width) const;

    mutable QHash<QString, int> m_titleLines;
    mutable int m_measuredWidth = -1;
};
