#pragma once

#include "Models/RepositoryDashboard.h"

#include <QWidget>

#include <optional>

class CapsuleLabel;
class DashboardLaneModel;
class DashboardWorkRowDelegate;
class QLabel;
class QListView;
class QStackedWidget;
class Spinner;
class SymbolLabel;

// A lane of the home board that has items: a 44-high header (symbol, title, count, a spinner
// while refreshing), a hairline, then the cards, or an empty state while the items are not
// there yet. The cards live in a keyed model updated in place, so a merge that adds cards
// keeps the chosen card and the scroll position. A click on a card (or Return) chooses it
// and then opens it; the arrow keys only choose.
class DashboardLaneColumn : public QWidget
{
    Q_OBJECT

public:
    DashboardLaneColumn(RepositoryDashboardLane lane, QWidget *parent = nullptr);

    RepositoryDashboardLane lane() const { return m_lane; }
    void setItems(const QList<RepositoryDashboardItem> &items);
    void setSelectedItemID(const std::optional<QString> &id);
    void setRefreshing(bool refreshing);
    void setHasSnapshot(bool hasSnapshot);

    std::optional<QString> selectedItemID() const { return m_selectedItemID; }
    int itemCount() const;
    bool isFirstLoad() const { return m_isRefreshing && !m_hasSnapshot; }
    // The empty state's title as shown: "正在同步…" during the first load, else "暂无事项".
    QString emptyTitle() const;
    bool isShowingEmptyState() const;
    // The height of the cards at the column's width: the sum of the rows' heights.
    double contentHeight() const { return m_contentHeight; }

    QListView *listView() const { return m_list; }
    DashboardLaneModel *laneModel() const { return m_model; }
    Spinner *spinner() const { return m_spinner; }

signals:
    void itemSelected(const RepositoryDashboardItem &item);
    void itemOpened(const RepositoryDashboardItem &item);
    // Only when the height of the cards changes, so a board that lays out again on a report
    // cannot be driven round by a report of the same height.
    void contentHeightChanged(RepositoryDashboardLane lane, double height);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildEmptyState();
    void updateEmptyState();
    void syncSelection();
    void measure();
    void activate(const QModelIndex &index);

    RepositoryDashboardLane m_lane;
    std::optional<QString> m_selectedItemID;
    bool m_isRefreshing = false;
    bool m_hasSnapshot = false;
    double m_contentHeight = 0;

    CapsuleLabel *m_count = nullptr;
    Spinner *m_spinner = nullptr;
    QStackedWidget *m_stack = nullptr;
    SymbolLabel *m_emptySymbol = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QListView *m_list = nullptr;
    DashboardLaneModel *m_model = nullptr;
    DashboardWorkRowDelegate *m_delegate = nullptr;
};
