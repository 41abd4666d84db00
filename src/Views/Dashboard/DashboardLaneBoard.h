#pragma once

#include "Models/RepositoryDashboard.h"
#include "Views/Dashboard/DashboardLaneContentHeights.h"
#include "Views/Dashboard/RepositoryDashboardBoardLayout.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <optional>

class DashboardEmptyLaneSummary;
class DashboardLaneColumn;

// The home board's lanes placed by RepositoryDashboardBoardLayout: lanes with items as
// columns in a grid at the top, sized to their cards, empty lanes as one-line cells in a
// grid below, each cell in a rounded outline. The lanes' widgets are made once and kept, so
// a merge updates their cards in place.
class DashboardLaneBoard : public QWidget
{
    Q_OBJECT

public:
    struct State
    {
        // Every lane of the display order has an entry, possibly empty.
        QHash<RepositoryDashboardLane, QList<RepositoryDashboardItem>> itemsByLane{};
        std::optional<QString> selectedItemID{};
        bool isRefreshing = false;
        bool hasSnapshot = false;
    };

    // The outline of a lane column and of an empty lane's cell.
    static constexpr double populatedOutlineOpacity = 0.14;
    static constexpr double emptyOutlineOpacity = 0.12;
    static constexpr int cellRadius = 8;

    explicit DashboardLaneBoard(QWidget *parent = nullptr);

    void setState(const State &state);
    // The layout of the board at its present size.
    RepositoryDashboardBoardLayout boardLayout() const;
    // The lane's column while the lane has items, its summary while it has none; else null.
    DashboardLaneColumn *laneColumn(RepositoryDashboardLane lane) const;
    DashboardEmptyLaneSummary *emptyLaneSummary(RepositoryDashboardLane lane) const;
    // Where each shown cell is, outline included.
    QRect cellRect(RepositoryDashboardLane lane) const { return m_cellRects.value(lane); }

signals:
    void itemSelected(const RepositoryDashboardItem &item);
    void itemOpened(const RepositoryDashboardItem &item);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();

    State m_state;
    DashboardLaneContentHeights m_heights;
    QHash<RepositoryDashboardLane, DashboardLaneColumn *> m_columns;
    QHash<RepositoryDashboardLane, DashboardEmptyLaneSummary *> m_summaries;
    QHash<RepositoryDashboardLane, QRect> m_cellRects;
    QList<RepositoryDashboardLane> m_populated;
};
