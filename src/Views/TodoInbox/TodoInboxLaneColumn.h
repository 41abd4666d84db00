#pragma once

#include "Models/TodoInbox.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class CapsuleLabel;
class QLabel;
class QListView;
class QStackedWidget;
class SectionHeader;
class Spinner;
class SymbolLabel;
class TodoInboxActionRowDelegate;
class TodoInboxLaneModel;

// One lane of the to-do board: a 44-high header (the lane's symbol in its colour, title,
// count, a spinner while refreshing), a hairline, then the lane's rows, or a green check and
// the lane's empty text. The rows live in a keyed model updated in place, so a new snapshot
// keeps the scroll position. A click on a row, or the arrow keys, choose its action.
class TodoInboxLaneColumn : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeaderHeight = 44;

    explicit TodoInboxLaneColumn(TodoInboxLane lane, QWidget *parent = nullptr);

    TodoInboxLane lane() const { return m_lane; }
    void setActions(const QList<TodoInboxAction> &actions, const QDateTime &now);
    void setSelectedActionID(const std::optional<QString> &id);
    void setRefreshing(bool refreshing);

    SectionHeader *header() const { return m_header; }
    CapsuleLabel *countBadge() const;
    Spinner *spinner() const { return m_spinner; }
    SymbolLabel *laneSymbol() const { return m_symbol; }
    bool isShowingEmptyState() const;
    QLabel *emptyText() const { return m_emptyText; }
    QListView *listView() const { return m_list; }
    TodoInboxLaneModel *laneModel() const { return m_model; }

signals:
    void actionSelected(const TodoInboxAction &action);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncSelection();

    TodoInboxLane m_lane;
    std::optional<QString> m_selectedActionID;
    bool m_syncing = false;

    SectionHeader *m_header = nullptr;
    SymbolLabel *m_symbol = nullptr;
    Spinner *m_spinner = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_emptyText = nullptr;
    QListView *m_list = nullptr;
    TodoInboxLaneModel *m_model = nullptr;
    TodoInboxActionRowDelegate *m_delegate = nullptr;
};
