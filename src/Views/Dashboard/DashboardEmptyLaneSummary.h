#pragma once

#include "Models/RepositoryDashboard.h"

#include <QWidget>

class Spinner;

// What a lane says when it has nothing: shared by the empty-lane summary and the lane column.
QString laneEmptyText(RepositoryDashboardLane lane);

// A lane without items, shrunk to one 62-high line: its symbol, title and a "0" capsule, the
// lane's empty text (or "正在同步…" during the first load), and at the end a spinner during
// the first load or a green check.
class DashboardEmptyLaneSummary : public QWidget
{
    Q_OBJECT

public:
    DashboardEmptyLaneSummary(RepositoryDashboardLane lane, bool isRefreshing, bool hasSnapshot,
                              QWidget *parent = nullptr);

    RepositoryDashboardLane lane() const { return m_lane; }
    void setRefreshing(bool refreshing);
    void setHasSnapshot(bool hasSnapshot);
    // A refresh running before anything was ever shown.
    bool isFirstLoad() const { return m_isRefreshing && !m_hasSnapshot; }
    // The second line as shown.
    QString message() const;
    Spinner *spinner() const { return m_spinner; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateState();

    RepositoryDashboardLane m_lane;
    bool m_isRefreshing;
    bool m_hasSnapshot;
    Spinner *m_spinner;
};
